#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "oxbeam/openapi_lint/result.hpp"

namespace oxbeam::jv {
class JV;
}

namespace oxbeam::openapi_lint {

class Formatter;
class Rule;

/// The lint engine: the configured rules, their findings and the formatter
/// that prints them.
class Linter {
public:
  using RuleMap = std::map<std::string, std::unique_ptr<Rule>, std::less<>>;

  /// Reports and configuration messages go to `out`; the formatter is
  /// "stylish" until another is chosen.
  explicit Linter(std::ostream& out);
  ~Linter();
  Linter(const Linter&) = delete;
  Linter& operator=(const Linter&) = delete;

  void setAutoFix(bool autoFix) { autoFix_ = autoFix; }
  /// Replaces the formatter; an unknown name throws and keeps the old one.
  void setFormatter(std::string_view name);

  /// Applies a lint section ("extends" and "rules"); null changes nothing.
  void configure(const oxbeam::jv::JV* section);
  /// Applies {"extends": ["recommended"]}.
  void configureDefault();

  /// Lints one document read from `path` and prints its report. Each file
  /// gets a report of its own findings.
  void lintFile(openapi::Document& document, const std::string& path);
  /// One pass over the document: fixes (with auto-fix), checks, write-back
  /// when a fix changed the document, report.
  void run(openapi::Document& document);

  const RuleMap& rules() const { return rules_; }
  const LintResult& result() const { return result_; }

private:
  void applyExtends(const oxbeam::jv::JV& section);
  void applyRules(const oxbeam::jv::JV& section);
  void applyRule(const std::string& name, const oxbeam::jv::JV& value);

  std::ostream& out_;
  LintResult result_;
  bool autoFix_ = false;
  RuleMap rules_;
  std::unique_ptr<Formatter> formatter_;
};

}  // namespace oxbeam::openapi_lint
