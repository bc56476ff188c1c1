#pragma once

// Check mode of the regex test-string generator: looks through the paths of
// the automaton for constructs that commonly accept unintended strings and
// records each finding as an alert.

#include <vector>

#include "oxbeam/jv_generator/regex/nfa.hpp"
#include "oxbeam/jv_generator/regex/scanner.hpp"

namespace oxbeam::jv_generator {

class RegexChecker {
public:
  RegexChecker(const std::vector<NfaPath>& paths, const std::vector<RegexToken>& tokens)
      : paths_(paths), tokens_(tokens) {}

  /// Runs every analysis; the paths must have been processed.
  void run();
  void checkAnchorUsage() const;
  /// The whole expression, anchored at both ends.
  std::string anchoredFix() const;

private:
  const std::vector<NfaPath>& paths_;
  const std::vector<RegexToken>& tokens_;
};

}  // namespace oxbeam::jv_generator
