#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace oxbeam::jv_generator {

/// Test strings for a regular expression: the alert texts of the expression,
/// the line "BEGIN", then strings the expression is meant to accept. An
/// expression the generator cannot handle gives one line "ERROR (...): ...".
/// `baseSubstring` (two or more ASCII letters) stands for runs of letters.
/// The debug print and the statistics go to `out`.
///
/// The generator keeps its settings in one process-wide object: runs must not
/// overlap.
std::vector<std::string> generateRegexTestStrings(std::string regex, std::string baseSubstring, bool checkMode,
                                                  bool webMode, bool debugMode, bool statMode, std::ostream& out);

/// As above, printing to standard output.
std::vector<std::string> generateRegexTestStrings(std::string regex, std::string baseSubstring, bool checkMode,
                                                  bool webMode, bool debugMode, bool statMode);

}  // namespace oxbeam::jv_generator
