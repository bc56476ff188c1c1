/*
 * Checks parameters for a meaningful description, for names in the configured case style, and for
 * duplicates within one list. The rules hold the options and the handlers read them during the
 * walk: the naming handler asks its rule for the convention of a parameter's location, and the
 * description handler refers to the rule's minimum length. The duplicate check works on the lists
 * of operations and path items instead of on single parameters.
 */
#include "rules/parameters.hpp"

#include <fmt/format.h>

#include <string>
#include <unordered_set>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

namespace {

class ParameterDescriptionDefinedHandler final : public RuleHandler {
public:
  ParameterDescriptionDefinedHandler(const Rule& rule, LintResult& result, const number::Number& minLength)
      : RuleHandler(rule, result), minLength_(minLength) {}

  // The name goes into the message, since one operation may have several parameters without a
  // description.
  void visitParameter(const openapi::Parameter* parameter) override {
    if (disabled(parameter) || isMeaningfulText(parameter->description(), minLength_)) return;
    report(fmt::format("Parameter '{}' has no meaningful description", parameter->name()), parameter);
  }

private:
  // Refers to the number passed in, so that number has to outlive the handler.
  const number::Number& minLength_;
};

class ParameterNamingHandler final : public RuleHandler {
public:
  // The rule is passed twice: the base class takes it as a plain Rule, while naming_ keeps the
  // type that offers convention().
  ParameterNamingHandler(const ParameterNaming& rule, LintResult& result) : RuleHandler(rule, result), naming_(rule) {}

  void visitParameter(const openapi::Parameter* parameter) override {
    if (disabled(parameter)) return;
    // A name conforms when converting it changes nothing. In camel case, "user_id" would become
    // "userId", which differs, so it is reported with "userId" as the suggestion.
    const std::string expected = foundation::convertCase(parameter->name(), naming_.convention(parameter->location()));
    if (expected != parameter->name()) report(fmt::format("Parameter should be named {}", expected), parameter);
  }

private:
  const ParameterNaming& naming_;
};

class ParametersUniqueHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  // An operation's list and its path item's list are checked apart, because OpenAPI lets an
  // operation override a path item's parameter of the same name and location.
  void visitOperation(const openapi::Operation* operation) override { check(operation, operation->parameters()); }
  void visitPathItem(const openapi::PathItem* item) override { check(item, item->parameters()); }

private:
  void check(const openapi::Node* node, const openapi::NodeList& parameters) {
    // A list with fewer than two entries cannot hold a duplicate.
    if (parameters.size() < 2 || disabled(node)) return;
    // One key per (location, name): the location's number, then the name.
    std::unordered_set<std::string> seen;
    for (const auto& entry : parameters) {
      const auto* parameter = openapi::resolveAs<openapi::Parameter>(entry.get());
      // An entry that does not resolve to a parameter has no name or location to compare.
      if (parameter == nullptr) continue;
      // The location takes exactly one character, so it cannot run into the name: "id" in a
      // location numbered 1 gives "1id", and the same name in location 2 gives "2id", which is no
      // duplicate.
      std::string key(1, static_cast<char>('0' + static_cast<int>(parameter->location())));
      key += parameter->name();
      // The key is moved away here, so the message below is built from the parameter itself.
      if (!seen.insert(std::move(key)).second) {
        report(fmt::format("Duplicate parameter name '{}' in location '{}'", parameter->name(),
                           openapi::parameterLocationName(parameter->location())),
               parameter);
      }
    }
  }
};

}  // namespace

void ParameterDescriptionDefined::configure(const jv::JV& options) {
  minLength_ = positiveNumberOption(*this, options, "Minimal description length must be a positive number");
}

std::unique_ptr<RuleHandler> ParameterDescriptionDefined::checkHandler(LintResult& result) {
  return makeHandler<ParameterDescriptionDefinedHandler>(*this, result, minLength_);
}

// A location without an entry of its own uses the default. If only "header" is overridden, path,
// query and cookie parameters follow the default.
foundation::CaseStyle ParameterNaming::convention(openapi::ParameterLocation location) const {
  const auto found = conventions_.find(location);
  return found == conventions_.end() ? defaultConvention_ : found->second;
}

// Takes either one string, which applies to all locations, or an object with a required "default"
// and optional overrides per location.
void ParameterNaming::configure(const jv::JV& options) {
  if (options.kind() == jv::JVKind::Null) throw RuleConfigurationError(name(), "Options must not be null");
  if (options.kind() == jv::JVKind::String) {
    defaultConvention_ = parseNamingConvention(options.asString(), name());
    // Drops overrides left from an earlier configuration, so that the single string really covers
    // every location.
    conventions_.clear();
    return;
  }
  if (options.kind() != jv::JVKind::Object) {
    throw RuleConfigurationError(name(), "Options must be a string or an object");
  }
  try {
    defaultConvention_ =
        parseNamingConvention(options.requireStringValue(jv::listedKey(optionKeys, "default")), name());
  } catch (const std::exception&) {
    // Whatever standard exception reading or parsing the default throws, the caller gets this one
    // message under the rule's name.
    throw RuleConfigurationError(name(), "Invalid default convention");
  }
  // Collected apart from conventions_, so a location whose convention is refused leaves the map in
  // use as it was.
  Conventions conventions;
  const std::pair<const char*, openapi::ParameterLocation> locations[] = {
      {jv::listedKey(optionKeys, "path"), openapi::ParameterLocation::Path},
      {jv::listedKey(optionKeys, "query"), openapi::ParameterLocation::Query},
      {jv::listedKey(optionKeys, "header"), openapi::ParameterLocation::Header},
      {jv::listedKey(optionKeys, "cookie"), openapi::ParameterLocation::Cookie},
  };
  for (const auto& [member, location] : locations) {
    if (const jv::JV* text = options.findString(member))
      conventions[location] = parseNamingConvention(text->asString(), name());
  }
  // Replaces the whole map: a location not named in these options loses its former override.
  conventions_ = std::move(conventions);
}

std::unique_ptr<RuleHandler> ParameterNaming::checkHandler(LintResult& result) {
  return makeHandler<ParameterNamingHandler>(*this, result);
}

std::unique_ptr<RuleHandler> ParametersUnique::checkHandler(LintResult& result) {
  return makeHandler<ParametersUniqueHandler>(*this, result);
}

}  // namespace oxbeam::openapi_lint
