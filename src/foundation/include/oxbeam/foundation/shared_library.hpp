#pragma once

// Third-party libraries that only some commands use are loaded when first
// needed rather than with the program: each one loaded at start is mapped and
// linked at every run of every command.

namespace oxbeam::foundation {

/// The address of `symbol` in the shared library `library` (a file name as
/// the dynamic loader searches for it), loading the library at the first
/// request. Throws std::runtime_error naming the library when it cannot be
/// loaded or does not define the symbol.
void* sharedLibrarySymbol(const char* library, const char* symbol);

template <typename Function>
Function* sharedLibraryFunction(const char* library, const char* symbol) {
  return reinterpret_cast<Function*>(sharedLibrarySymbol(library, symbol));
}

}  // namespace oxbeam::foundation
