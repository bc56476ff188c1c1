#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "oxbeam/number/number.hpp"
#include "oxbeam/openapi/path_template.hpp"
#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

/// "path-parameters-defined": every template expression of an operation's path
/// is declared in path by the operation or its path item.
class PathParametersDefined final : public Rule {
public:
  static constexpr std::string_view id = "path-parameters-defined";
  static constexpr bool fixable = false;
  explicit PathParametersDefined(Severity severity) : Rule(id, fixable, severity) {}
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;
};

/// "path-parameters-on-items": every template expression of a path is declared
/// in path by its path item. Counted as fixable; there is nothing to fix.
class PathParametersOnItems final : public Rule {
public:
  static constexpr std::string_view id = "path-parameters-on-items";
  static constexpr bool fixable = true;
  explicit PathParametersOnItems(Severity severity) : Rule(id, fixable, severity) {}
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;
};

/// "paths-max-count": no more paths than the limit.
class PathsMaxCount final : public Rule {
public:
  static constexpr std::string_view id = "paths-max-count";
  static constexpr bool fixable = false;
  explicit PathsMaxCount(Severity severity) : Rule(id, fixable, severity) {}
  void configure(const oxbeam::jv::JV& options) override;
  void check(LintResult& result) override;
  const number::Number& maxCount() const { return maxCount_; }

private:
  number::Number maxCount_{std::int64_t{8}};
};

/// "paths-max-depth": no path with more segments than the limit.
class PathsMaxDepth final : public Rule {
public:
  static constexpr std::string_view id = "paths-max-depth";
  static constexpr bool fixable = false;
  explicit PathsMaxDepth(Severity severity) : Rule(id, fixable, severity) {}
  void configure(const oxbeam::jv::JV& options) override;
  void check(LintResult& result) override;
  const number::Number& maxDepth() const { return maxDepth_; }

private:
  number::Number maxDepth_{std::int64_t{4}};
};

/// "paths-sorted": paths appear in byte order; the fix drops the recorded
/// order so that they are written sorted.
class PathsSorted final : public Rule {
public:
  static constexpr std::string_view id = "paths-sorted";
  static constexpr bool fixable = true;
  explicit PathsSorted(Severity severity) : Rule(id, fixable, severity) {}
  void check(LintResult& result) override;
  void fix(LintResult& result) override;

private:
  // Set by a fix that sorted the paths, until the check of the same pass:
  // the positions it reads are those of the file before the fix.
  bool sortedByFix_ = false;
};

/// "paths-unique": no two paths share a normal form.
class PathsUnique final : public Rule {
public:
  static constexpr std::string_view id = "paths-unique";
  static constexpr bool fixable = false;
  explicit PathsUnique(Severity severity) : Rule(id, fixable, severity) {}
  void check(LintResult& result) override;
};

/// "paths-well-formed": a leading slash, no empty segment, no trailing slash,
/// lower case outside template expressions; the fix renames the paths.
class PathsWellFormed final : public Rule {
public:
  static constexpr std::string_view id = "paths-well-formed";
  static constexpr bool fixable = true;
  explicit PathsWellFormed(Severity severity) : Rule(id, fixable, severity) {}
  void check(LintResult& result) override;
  void fix(LintResult& result) override;
};

/// Adds the name of every template expression of the path: from a "{" to the
/// first "}" after it, braces dropped ("{a{b}" gives "a{b", "{}" the empty
/// name); a "{" without a later "}" gives nothing. The views point into the
/// path.
void extractPathParameters(std::string_view path, std::unordered_set<std::string_view>& names);
using openapi::blankTemplateExpressions;
using openapi::collapseSlashes;
using openapi::normalizePath;
/// The name the "paths-well-formed" fix gives the path: slash runs collapsed,
/// lower case outside template expressions, "/" in front, one final slash
/// dropped. Empty for "", "/" and "//".
std::string wellFormedPath(std::string_view path);

}  // namespace oxbeam::openapi_lint
