#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::jv {
class JV;
}

namespace oxbeam::openapi_lint {

class Rule;
class Ruleset;

/// The objects of a lint section that the linter reads and their members:
/// the section itself (path "") and the options object of each rule that
/// takes one ("rules.spell-check[1]").
std::vector<jv::ConfigSection> configurationSections();

/// The lint engine: the configured rules and the findings of one document.
/// It neither prints nor writes files: the caller prints the configuration
/// warnings and the reports and writes back what a fix changed.
class Linter {
public:
  using RuleMap = std::map<std::string, std::unique_ptr<Rule>, std::less<>>;

  Linter();
  ~Linter();
  Linter(const Linter&) = delete;
  Linter& operator=(const Linter&) = delete;

  void setAutoFix(bool autoFix) { autoFix_ = autoFix; }

  /// Applies a lint section: the rulesets of "extends" in turn ("recommended"
  /// when it is absent, none for an empty list), then "rules", which adds,
  /// re-grades or removes ("off") rules. Null changes nothing. Anything that
  /// cannot be applied (an unknown ruleset or rule, a severity or options a
  /// rule does not take) throws jv::JVError at the value, naming the rule and
  /// what it takes.
  void configure(const oxbeam::jv::JV* section);
  /// Applies {"extends": ["recommended"]}.
  void configureDefault();

  /// Lints one document read from `path`: the result names the file by its
  /// canonical path.
  LintResult lintFile(openapi::Document& document, const std::string& path);
  /// One pass over the document into the result: fixes (with auto-fix), then
  /// checks. The result tells whether a fix changed the document.
  void run(openapi::Document& document, LintResult& result);

  const RuleMap& rules() const { return rules_; }

private:
  void applyExtends(const oxbeam::jv::JV& section);
  void applyRules(const oxbeam::jv::JV& section);
  void applyRule(const std::string& name, const oxbeam::jv::JV& value);
  void applyRuleset(const Ruleset& ruleset);

  bool autoFix_ = false;
  RuleMap rules_;
};

}  // namespace oxbeam::openapi_lint
