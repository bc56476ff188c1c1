#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace oxbeam::cli {

/// Writes to standard output. Every byte the program prints goes through
/// std::cout, so nothing depends on the order of two buffers.
void write(std::string_view text);

/// The value of an option that takes 0 or 1 value: absent when the option was
/// not given or given without a value.
std::optional<std::string> optionalValue(const CLI::App& app, const std::string& name);

/// The value of an option that takes exactly one value: present whenever the
/// option was given, even as the empty string.
std::optional<std::string> givenValue(const CLI::App& app, const std::string& name);

/// The value of an option that has no default; throws std::logic_error
/// "No value provided for '--name'." when it was not given.
std::string requiredValue(const CLI::App& app, const std::string& name);

/// Every value of a repeatable option, in command-line order; bare
/// occurrences give nothing.
std::vector<std::string> allValues(const CLI::App& app, const std::string& name);

/// Prints that the command has no engine in this build and returns 1.
int notAvailable(std::string_view command);

}  // namespace oxbeam::cli
