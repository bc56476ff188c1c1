#pragma once

#include <source_location>

namespace oxbeam::foundation {

/// Stops the process for a state no input can reach: prints "Unreachable code",
/// the message when given, and the caller's file and line to standard error,
/// then aborts without unwinding.
[[noreturn]] void unreachable(const char* message, const char* file, int line);

/// The same, taking the file and line of the call site.
[[noreturn]] inline void unreachable(const char* message = nullptr,
                                     std::source_location where = std::source_location::current()) {
  unreachable(message, where.file_name(), static_cast<int>(where.line()));
}

}  // namespace oxbeam::foundation
