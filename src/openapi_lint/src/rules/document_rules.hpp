#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/foundation/spell_checker.hpp"
#include "oxbeam/number/number.hpp"
#include "oxbeam/openapi_lint/rule.hpp"
#include "rules/check_only_rule.hpp"

namespace oxbeam::openapi_lint {

/// Root server URLs use HTTPS (plain HTTP only to localhost) in lower case.
OXBEAM_CHECK_ONLY_RULE(ServerURLs, "server-urls");
/// The root declares a server.
OXBEAM_CHECK_ONLY_RULE(ServersDefined, "servers-defined");
/// Media type names are standard (see `isStandardMediaType`).
OXBEAM_WALK_CHECK_RULE(StandardMediaTypes, "standard-media-types");
/// Status codes are three digits or a class range such as 2XX.
OXBEAM_WALK_CHECK_RULE(StandardResponseCodes, "standard-response-codes");
/// No responses object gives a class range next to an exact code of its class.
OXBEAM_WALK_CHECK_RULE(UnambiguousResponseCodes, "unambiguous-response-codes");
/// No tag name is listed twice at the root.
OXBEAM_CHECK_ONLY_RULE(TagsUnique, "tags-unique");
/// GET, HEAD and TRACE operations declare no request body.
OXBEAM_WALK_CHECK_RULE(UnusedRequestBody, "unused-request-body");
/// Every component is referred to (security schemes also by requirements).
OXBEAM_WALK_CHECK_RULE(UnusedSharedComponent, "unused-shared-component");
/// Request bodies and responses offer application/vnd.api+json.
OXBEAM_WALK_CHECK_RULE(JSONAPIContentType, "json-api/content-type");

/// "json-api/schema-validation": registered and configurable; checks nothing.
class JSONAPISchemaValidation final : public Rule {
public:
  static constexpr std::string_view id = "json-api/schema-validation";
  static constexpr bool fixable = false;
  explicit JSONAPISchemaValidation(Severity severity) : Rule(id, fixable, severity) {}
};

/// "json-api/resource-type-unique": registered and configurable; checks nothing.
class ResourceTypeUnique final : public Rule {
public:
  static constexpr std::string_view id = "json-api/resource-type-unique";
  static constexpr bool fixable = false;
  explicit ResourceTypeUnique(Severity severity) : Rule(id, fixable, severity) {}
};

/// How 4xx and 5xx responses describe their errors.
enum class ErrorConvention : std::int32_t { ProblemJson = 0, JsonApi = 1 };

/// "standard-response-errors": 4xx and 5xx responses use Problem JSON with its
/// schema (under "json-api" nothing is checked).
class StandardResponseErrors final : public Rule {
public:
  static constexpr std::string_view id = "standard-response-errors";
  static constexpr bool fixable = false;
  explicit StandardResponseErrors(Severity severity) : Rule(id, fixable, severity) {}
  void configure(const oxbeam::jv::JV& options) override;
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;
  ErrorConvention convention() const { return convention_; }

private:
  ErrorConvention convention_ = ErrorConvention::ProblemJson;
};

/// "spell-check": the API's title, summary and description and the root
/// servers' descriptions pass the configured dictionary. Counted as fixable;
/// there is nothing to fix.
class SpellCheck final : public Rule {
public:
  static constexpr std::string_view id = "spell-check";
  static constexpr bool fixable = true;
  /// The members of the options object.
  static constexpr std::array<std::string_view, 2> optionKeys = {"dictionary", "affix"};
  explicit SpellCheck(Severity severity);
  ~SpellCheck() override;
  void configure(const oxbeam::jv::JV& options) override;
  std::unique_ptr<RuleHandler> checkHandler(LintResult& result) override;

private:
  std::string dictionaryPath_;
  std::string affixPath_;
  std::unique_ptr<foundation::SpellChecker> spellChecker_;
};

/// The words of a text that go to the spell checker: split at white space,
/// letters and digits kept at both ends (bytes of non-ASCII characters count
/// as letters), and tokens dropped that are then empty or hold a digit or one
/// of / @ _ { } < > = # (addresses, identifiers, templates, markup).
std::vector<std::string_view> spellCheckWords(std::string_view text);

/// "tag-description-defined": every root tag has a meaningful description.
class TagDescriptionDefined final : public Rule {
public:
  static constexpr std::string_view id = "tag-description-defined";
  static constexpr bool fixable = false;
  explicit TagDescriptionDefined(Severity severity) : Rule(id, fixable, severity) {}
  void configure(const oxbeam::jv::JV& options) override;
  void check(LintResult& result) override;
  const number::Number& minLength() const { return minLength_; }

private:
  number::Number minLength_{std::int64_t{10}};
};

/// "tags-sorted": root tags in byte order of their names; the fix sorts them.
class TagsSorted final : public Rule {
public:
  static constexpr std::string_view id = "tags-sorted";
  static constexpr bool fixable = true;
  explicit TagsSorted(Severity severity) : Rule(id, fixable, severity) {}
  void check(LintResult& result) override;
  void fix(LintResult& result) override;
};

/// Whether the text is a status code: three digits, the first from 1 to 5.
bool isExactStatusCode(std::string_view code);
/// Whether the text is a status class range: a digit from 1 to 5 and "XX".
bool isStatusRange(std::string_view code);
/// Whether the media type name (parameters aside) is a well-known type with a
/// well-known subtype, one that the system's registry lists (as written or in
/// lower case), or one whose structured-syntax suffix names such a type
/// ("application/scim+json" for "application/json").
bool isStandardMediaType(std::string_view name);

}  // namespace oxbeam::openapi_lint
