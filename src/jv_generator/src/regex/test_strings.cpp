/*
 * Turns a regex into test strings, or in check mode into a list of alerts. The public function
 * validates the base substring, resets the shared settings and hands over to run, which passes the
 * regex through scanner, parse tree and NFA to a list of paths. Those paths then feed either the
 * checker or the string generator. An EgretException from any step comes back as a single message
 * in the result.
 */
#include "oxbeam/jv_generator/regex/test_strings.hpp"

#include <algorithm>
#include <iostream>

#include "oxbeam/jv_generator/regex/checker.hpp"
#include "oxbeam/jv_generator/regex/nfa.hpp"
#include "oxbeam/jv_generator/regex/parse_tree.hpp"
#include "oxbeam/jv_generator/regex/scanner.hpp"
#include "oxbeam/jv_generator/regex/settings.hpp"

namespace oxbeam::jv_generator {

namespace {

// Compares ranges directly, so the result does not depend on the locale and bytes above 127 are
// refused.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::vector<std::string> run(const std::string& regex, bool checkMode, bool debugMode, bool statMode,
                             std::ostream& out) {
  EgretSettings& settings = EgretSettings::instance();
  // The length is tested before scanning, so the work and the 32-bit token positions stay bounded.
  if (regex.size() > kMaxRegexLength) {
    throw EgretException("ERROR (unsupported): regex longer than " + std::to_string(kMaxRegexLength) + " bytes");
  }
  EgretStats stats;
  if (debugMode) out << "RegEx: " << regex << '\n';
  RegexScanner scanner;
  scanner.scan(regex);
  if (debugMode) scanner.print(out);
  if (statMode) scanner.addStats(stats);
  RegexParseTree tree;
  tree.parse(scanner);
  if (debugMode) tree.print(out);
  if (statMode) tree.addStats(stats);
  Nfa nfa;
  nfa.build(tree);
  if (debugMode) nfa.print(out);
  if (statMode) nfa.addStats(stats);
  std::vector<NfaPath> paths = nfa.findPaths();
  // The paths are processed in place, and both the checker and the generator receive them in that
  // state.
  for (NfaPath& path : paths) path.process();
  if (checkMode) {
    RegexChecker(paths, scanner.tokens()).run();
    if (statMode) stats.print(out);
    // Check mode returns alerts without a BEGIN marker, or one fixed sentence when there are none.
    if (settings.alerts.empty()) return {"No violations detected."};
    return settings.alerts;
  }
  TestStringGenerator generator(std::move(paths), tree.punctuationMarks(), debugMode);
  std::vector<std::string> strings = generator.generate(out);
  if (statMode) generator.addStats(stats);
  if (statMode) stats.print(out);
  std::vector<std::string> result = settings.alerts;
  result.reserve(result.size() + 1 + strings.size());
  // BEGIN separates the alerts from the test strings, and is present even without alerts, so a
  // reader can split the list there.
  result.emplace_back("BEGIN");
  std::move(strings.begin(), strings.end(), std::back_inserter(result));
  return result;
}

}  // namespace

std::vector<std::string> generateRegexTestStrings(std::string regex, std::string baseSubstring, bool checkMode,
                                                  bool webMode, bool debugMode, bool statMode, std::ostream& out) {
  // Argument errors return before reset, which leaves the shared settings as they were.
  if (baseSubstring.size() < 2) return {"ERROR (bad arguments): Base substring must have at least two letters"};
  if (!std::all_of(baseSubstring.begin(), baseSubstring.end(), isAsciiLetter)) {
    return {"ERROR (bad arguments): Base substring can only contain letters"};
  }
  EgretSettings& settings = EgretSettings::instance();
  settings.reset(std::move(regex), checkMode, webMode, std::move(baseSubstring));
  try {
    // run gets a reference to the settings' own copy of the regex, so the settings must not be
    // reset while it works.
    return run(settings.regex, checkMode, debugMode, statMode, out);
  } catch (const EgretException& e) {
    return {e.message()};
  }
}

std::vector<std::string> generateRegexTestStrings(std::string regex, std::string baseSubstring, bool checkMode,
                                                  bool webMode, bool debugMode, bool statMode) {
  return generateRegexTestStrings(std::move(regex), std::move(baseSubstring), checkMode, webMode, debugMode, statMode,
                                  std::cout);
}

}  // namespace oxbeam::jv_generator
