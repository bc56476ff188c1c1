/*
 * Lists the rules, rulesets and formatters in constant tables and creates any of them by id. A
 * table row pairs the id of a class with a function that constructs it, so the callers need no
 * knowledge of the concrete classes. The lookup maps are built from the tables on first use and
 * point into them. A new class becomes available through a row in its table; an unknown name ends
 * in a std::runtime_error.
 */
#include "oxbeam/openapi_lint/registry.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "formatters/checkstyle.hpp"
#include "formatters/html.hpp"
#include "formatters/json.hpp"
#include "formatters/junit.hpp"
#include "formatters/line.hpp"
#include "formatters/stylish.hpp"
#include "formatters/tap.hpp"
#include "oxbeam/openapi_lint/rule.hpp"
#include "rules/document_rules.hpp"
#include "rules/info.hpp"
#include "rules/operations.hpp"
#include "rules/parameters.hpp"
#include "rules/paths.hpp"
#include "rules/safe_markdown.hpp"
#include "rules/schema_validation.hpp"
#include "rules/schemas.hpp"
#include "rulesets.hpp"

namespace oxbeam::openapi_lint {

namespace {

// Short names keep a rule's row on one line. The row (E, W, W, _) means an error in "all", a
// warning in "strict" and "recommended", and off in "json-api".
constexpr RulesetLevel _ = RulesetLevel::Off;
constexpr RulesetLevel W = RulesetLevel::Warning;
constexpr RulesetLevel E = RulesetLevel::Error;

// Gives every rule class a creating function of the same signature, so that the rows can hold a
// plain function pointer.
template <class T>
std::unique_ptr<Rule> makeRule(Severity severity) {
  return std::make_unique<T>(severity);
}

// A rule row; the rule class gives its id and fixability, and the members of
// its options object where it takes one.
template <class T>
constexpr RuleEntry rule(RulesetLevel all, RulesetLevel strict, RulesetLevel recommended, RulesetLevel jsonApi) {
  // The requires test makes optionKeys optional for a rule class. Without it the span stays empty,
  // which configurationSections() reads as a rule that takes no options.
  std::span<const std::string_view> optionKeys;
  if constexpr (requires { T::optionKeys; }) optionKeys = T::optionKeys;
  return {T::id, T::fixable, &makeRule<T>, all, strict, recommended, jsonApi, optionKeys};
}

// Every rule, by id, with its level in "all", "strict", "recommended" and
// "json-api".
constexpr std::array rules = {
    rule<AudienceDefined>(E, E, _, _),
    rule<ContactDefined>(E, E, _, _),
    rule<IDDefined>(E, E, _, _),
    rule<InfoDefined>(E, E, E, _),
    rule<JSONAPIContentType>(_, _, _, E),
    rule<ResourceTypeUnique>(_, _, _, E),
    rule<JSONAPISchemaValidation>(_, _, _, E),
    rule<JSONSchemaValidation>(E, E, _, _),
    rule<LicenseDefined>(E, E, _, _),
    rule<NoContentResponseDefined>(E, E, E, _),
    rule<OpenAPIJSONSchemaValidation>(E, E, E, _),
    rule<OperationDescriptionDefined>(E, E, E, _),
    rule<OperationDocumentNotPrimitive>(W, W, _, _),
    rule<OperationIdDefined>(E, E, E, _),
    rule<OperationIdUnique>(E, E, E, _),
    rule<OperationRateLimitingDefined>(W, W, W, _),
    rule<OperationSecurityDefined>(E, W, W, _),
    rule<OperationSuccessResponse>(E, E, E, _),
    rule<OperationTagsDefined>(E, W, W, _),
    rule<ParameterDescriptionDefined>(E, W, W, _),
    rule<ParameterNaming>(E, W, W, _),
    rule<ParametersUnique>(E, E, E, _),
    rule<PathParametersDefined>(E, E, E, _),
    rule<PathParametersOnItems>(E, W, W, _),
    rule<PathsMaxCount>(E, W, W, _),
    rule<PathsMaxDepth>(E, W, W, _),
    rule<PathsSorted>(E, E, _, _),
    rule<PathsUnique>(E, E, _, _),
    rule<PathsWellFormed>(E, E, W, _),
    rule<SafeMarkdown>(E, E, W, _),
    rule<SchemaConstraints>(W, W, W, _),
    rule<SchemaDatetimeSuffix>(E, E, W, _),
    rule<SchemaDiscriminatorDefined>(E, E, W, _),
    rule<SchemaEnumNaming>(E, E, _, _),
    rule<SchemaEnumNoDuplicates>(E, E, E, _),
    rule<SchemaEnumTypes>(E, E, E, _),
    rule<SchemaExampleDefined>(E, E, W, _),
    rule<SchemaFormatDefined>(E, E, E, _),
    rule<SchemaFormatTypeMismatch>(E, E, E, _),
    rule<SchemaNoAdditionalProperties>(E, E, E, _),
    rule<SchemaPropertyNaming>(E, E, _, _),
    rule<ServerURLs>(E, E, W, _),
    rule<ServersDefined>(E, E, W, _),
    rule<SpellCheck>(W, W, W, _),
    rule<StandardMediaTypes>(E, E, W, _),
    rule<StandardResponseCodes>(E, E, E, _),
    rule<StandardResponseErrors>(W, W, _, _),
    rule<TagDescriptionDefined>(W, W, W, _),
    rule<TagsSorted>(E, E, _, _),
    rule<TagsUnique>(E, E, W, _),
    rule<UnambiguousResponseCodes>(E, E, E, _),
    rule<UnusedRequestBody>(E, E, W, _),
    rule<UnusedSharedComponent>(E, E, W, _),
};

template <class T>
std::unique_ptr<Ruleset> makeRuleset() {
  return std::make_unique<T>();
}

template <class T>
constexpr RulesetEntry ruleset() {
  return {T::id, &makeRuleset<T>};
}

constexpr std::array rulesets = {
    ruleset<AllRuleset>(),
    ruleset<JSONAPIRuleset>(),
    ruleset<RecommendedRuleset>(),
    ruleset<StrictRuleset>(),
};

// The formatter writes to the stream when it formats, not when it is created, so the stream must
// outlive it.
template <class T>
std::unique_ptr<Formatter> makeFormatter(std::ostream& out) {
  return std::make_unique<T>(out);
}

template <class T>
constexpr FormatterEntry formatter() {
  return {T::id, &makeFormatter<T>};
}

constexpr std::array formatters = {
    formatter<CheckstyleFormatter>(), formatter<CompactFormatter>(), formatter<HTMLFormatter>(),
    formatter<JSONFormatter>(),       formatter<JUnitFormatter>(),   formatter<StylishFormatter>(),
    formatter<TAPFormatter>(),        formatter<UnixFormatter>(),    formatter<VisualStudioFormatter>(),
};

// The registry stores the addresses of the rows, so the table has to live as long as the registry;
// the tables above are static. Ids must be unique within a table: emplace() keeps the first row of
// an id and ignores a later one.
template <class Entry>
Registry<Entry> byId(std::span<const Entry> table) {
  Registry<Entry> registry;
  for (const Entry& entry : table) registry.emplace(entry.id, &entry);
  return registry;
}

// `what` begins the message, as in "Rule not found: x".
template <class Entry>
const Entry& find(const Registry<Entry>& registry, std::string_view name, const char* what) {
  const auto found = registry.find(name);
  if (found == registry.end()) throw std::runtime_error(std::string(what) + " not found: " + std::string(name));
  return *found->second;
}

}  // namespace

// The spans view static arrays, so they and the entries they show stay valid for the whole
// program.
std::span<const RuleEntry> ruleTable() { return rules; }
std::span<const RulesetEntry> rulesetTable() { return rulesets; }
std::span<const FormatterEntry> formatterTable() { return formatters; }

// The map is built once, on the first call, and is constant afterwards. The language makes that
// first initialisation happen once even with several threads, and a call made during static
// initialisation also finds the map ready.
const Registry<RuleEntry>& ruleRegistry() {
  static const Registry<RuleEntry> registry = byId(ruleTable());
  return registry;
}

const Registry<RulesetEntry>& rulesetRegistry() {
  static const Registry<RulesetEntry> registry = byId(rulesetTable());
  return registry;
}

const Registry<FormatterEntry>& formatterRegistry() {
  static const Registry<FormatterEntry> registry = byId(formatterTable());
  return registry;
}

std::unique_ptr<Formatter> createFormatter(std::string_view name, std::ostream& out) {
  return find(formatterRegistry(), name, "Formatter").create(out);
}

// The linter looks a configured name up in ruleRegistry() before it comes here, to report an
// unknown one with its place. Other callers get the plain error of find().
std::unique_ptr<Rule> createRule(std::string_view name, Severity severity) {
  return find(ruleRegistry(), name, "Rule").create(severity);
}

std::unique_ptr<Ruleset> createRuleset(std::string_view name) {
  return find(rulesetRegistry(), name, "Ruleset").create();
}

}  // namespace oxbeam::openapi_lint
