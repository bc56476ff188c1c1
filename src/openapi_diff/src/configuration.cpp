#include "oxbeam/openapi_diff/configuration.hpp"

#include <fmt/format.h>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/deser.hpp"
#include "recommended_ruleset.hpp"

namespace oxbeam::openapi_diff {

namespace {

using jv::JV;
using jv::JVError;
using jv::JVKind;
using Slot = NodeDiffConfig::Slot;

constexpr std::array<std::string_view, 2> kSectionKeys = {"extends", "rules"};
constexpr std::array<std::string_view, 1> kDefaultsKeys = {"extensions"};
// "rules" holds "defaults" and the sections of the rule table.
constexpr std::string_view kDefaults = "defaults";
constexpr std::string_view kExtensions = "extensions";

[[noreturn]] void fail(const JV& value, const std::string& message) { throw JVError(&value, message); }

void requireStringOrObject(const JV& value) {
  if (value.kind() != JVKind::String && value.kind() != JVKind::Object) fail(value, "Expected string or object");
}

/// Fails unless every member of the object is one of the names.
void requireOnly(const JV& object, std::initializer_list<std::string_view> names) {
  for (const auto& member : object.members()) {
    bool known = false;
    for (std::string_view name : names) known = known || member.first == name;
    if (!known) fail(object, "Unexpected properties");
  }
}

/// The severity of a string member, when present.
std::optional<ChangeSeverity> severityMember(const JV& object, const char* name) {
  const JV* value = object.findString(name);
  if (value == nullptr) return std::nullopt;
  return parseSeverity(*value);
}

void readItem(const JV& value, NodeDiffConfig& rule) {
  requireStringOrObject(value);
  if (value.kind() == JVKind::String) {
    const ChangeSeverity severity = parseSeverity(value);
    rule.setSlot(Slot::AddItem, severity);
    rule.setSlot(Slot::RemoveItem, severity);
    rule.setSlot(Slot::ModifyItem, severity);
    return;
  }
  requireOnly(value, {"add_item", "remove_item", "modify_item"});
  if (auto severity = severityMember(value, "add_item")) rule.setSlot(Slot::AddItem, *severity);
  if (auto severity = severityMember(value, "remove_item")) rule.setSlot(Slot::RemoveItem, *severity);
  if (auto severity = severityMember(value, "modify_item")) rule.setSlot(Slot::ModifyItem, *severity);
}

void readProperty(const JV& value, NodeDiffConfig& rule) {
  requireStringOrObject(value);
  if (value.kind() == JVKind::String) {
    const ChangeSeverity severity = parseSeverity(value);
    rule.setAdd(severity);
    rule.setRemove(severity);
    rule.setModify(severity);
    return;
  }
  requireOnly(value, {"add", "remove", "modify"});
  if (auto severity = severityMember(value, "add")) rule.setAdd(*severity);
  if (auto severity = severityMember(value, "remove")) rule.setRemove(*severity);
  if (auto severity = severityMember(value, "modify")) rule.setModify(*severity);
}

void readModify(const JV& value, NodeDiffConfig& rule) {
  requireStringOrObject(value);
  if (value.kind() == JVKind::String) {
    rule.setModify(parseSeverity(value));
    return;
  }
  auto severity = severityMember(value, "modify");
  if (!severity) fail(value, "Expected 'modified' property");
  rule.setModify(*severity);
}

using ConditionalSetter = void (NodeDiffConfig::*)(bool, ChangeSeverity, ChangeSeverity);
using PlainSetter = void (NodeDiffConfig::*)(ChangeSeverity);

void readBooleanMember(const JV& object, const char* name, NodeDiffConfig& rule, PlainSetter plain,
                       ConditionalSetter conditional) {
  const JV* member = object.findMember(name);
  if (member == nullptr) return;
  if (member->kind() == JVKind::String) {
    (rule.*plain)(parseSeverity(*member));
  } else if (member->kind() == JVKind::Object) {
    const ChangeSeverity otherwise = parseSeverity(*member->requireString("else"));
    const ChangeSeverity then = parseSeverity(*member->requireString("then"));
    const bool ifValue = member->requireBoolean("if")->asBoolean();
    (rule.*conditional)(ifValue, then, otherwise);
  }
}

void readBoolean(const JV& value, NodeDiffConfig& rule) {
  requireStringOrObject(value);
  if (value.kind() == JVKind::String) {
    readProperty(value, rule);
    return;
  }
  requireOnly(value, {"add", "remove", "modify"});
  readBooleanMember(value, "add", rule, &NodeDiffConfig::setAdd, &NodeDiffConfig::setAddIf);
  readBooleanMember(value, "remove", rule, &NodeDiffConfig::setRemove, &NodeDiffConfig::setRemoveIf);
  readBooleanMember(value, "modify", rule, &NodeDiffConfig::setModify, &NodeDiffConfig::setModifyIf);
}

void readRule(RuleReader reader, const JV& value, NodeDiffConfig& rule) {
  switch (reader) {
    case RuleReader::Item: return readItem(value, rule);
    case RuleReader::Property: return readProperty(value, rule);
    case RuleReader::Modify: return readModify(value, rule);
    case RuleReader::Boolean: return readBoolean(value, rule);
  }
  foundation::unreachable();
}

/// A string rules every extension ("*"); an object rules each named one.
template <class Rules>
void readExtensions(const JV& value, Rules& rules) {
  requireStringOrObject(value);
  if (value.kind() == JVKind::String) {
    NodeDiffConfig rule;
    readProperty(value, rule);
    rules.insert_or_assign("*", rule);
    return;
  }
  for (const auto& [name, member] : value.members()) {
    NodeDiffConfig rule;
    readProperty(*member, rule);
    rules.insert_or_assign(name, rule);
  }
}

}  // namespace

ChangeSeverity parseSeverity(const JV& value) {
  if (value.kind() == JVKind::String) {
    const std::string& text = value.asString();
    if (text == "none") return ChangeSeverity::None;
    if (text == "non_functional") return ChangeSeverity::NonFunctional;
    if (text == "non_breaking") return ChangeSeverity::NonBreaking;
    if (text == "breaking") return ChangeSeverity::Breaking;
    if (text == "nested") return ChangeSeverity::Nested;
  }
  fail(value, "Invalid option");
}

std::unique_ptr<jv::JVDocument> loadRecommendedRuleset() {
  return jv::parse(recommendedRulesetText, jv::DocumentFormat::Yaml);
}

NodeDiffConfig Configuration::get(ConfigKey key) const {
  const auto value = static_cast<std::int32_t>(key);
  if (value < 0 || value >= configKeyCount) foundation::unreachable("Unsupported node type");
  return rules_[static_cast<std::size_t>(value)];
}

NodeDiffConfig Configuration::extensionRule(openapi::NodeType type, std::string_view name) const {
  if (auto rules = extensionRules_.find(openapi::baseNodeType(type)); rules != extensionRules_.end()) {
    if (auto rule = rules->second.find(name); rule != rules->second.end()) return rule->second;
    if (auto rule = rules->second.find("*"); rule != rules->second.end()) return rule->second;
  }
  if (auto rule = defaultExtensionRules_.find(name); rule != defaultExtensionRules_.end()) return rule->second;
  if (auto rule = defaultExtensionRules_.find("*"); rule != defaultExtensionRules_.end()) return rule->second;
  return NodeDiffConfig{};
}

std::vector<jv::ConfigSection> configurationSections() {
  std::vector<jv::ConfigSection> sections{{"", jv::keyList(kSectionKeys)},
                                          {"rules.defaults", jv::keyList(kDefaultsKeys)}};
  jv::ConfigSection rules{"rules", {kDefaults}};
  const auto table = ruleSections();
  for (std::size_t index = 0; index < table.size(); ++index) {
    const RuleSection& section = table[index];
    rules.keys.push_back(section.name);
    if (section.ownRule) continue;
    jv::ConfigSection own{"rules." + std::string(section.name), {}};
    for (const ConfigKeyRow& row : configKeyTable()) {
      if (row.section == static_cast<std::int32_t>(index)) own.keys.push_back(row.configurationName);
    }
    if (section.extensionNodeType) own.keys.push_back(kExtensions);
    sections.push_back(std::move(own));
  }
  sections.push_back(std::move(rules));
  return sections;
}

void Configuration::read(const JV& configuration) {
  if (const JV* extends = configuration.findArray(jv::listedKey(kSectionKeys, "extends"))) {
    for (const JV* element : extends->elements()) {
      if (element->kind() != JVKind::String) fail(*element, "Expected string");
      if (element->asString() != "recommended") fail(*element, fmt::format("Unknown ruleset: {}", element->asString()));
      const auto recommended = loadRecommendedRuleset();
      read(*recommended->root());
    }
  }
  if (const JV* rules = configuration.findObject(jv::listedKey(kSectionKeys, "rules"))) readRules(*rules);
}

void Configuration::readRules(const JV& rules) {
  if (const JV* defaults = rules.findObject(kDefaults.data())) {
    if (const JV* extensions = defaults->findMember(jv::listedKey(kDefaultsKeys, "extensions"))) {
      readExtensions(*extensions, defaultExtensionRules_);
    }
  }
  const auto sections = ruleSections();
  for (std::size_t index = 0; index < sections.size(); ++index) {
    const RuleSection& section = sections[index];
    const std::string name(section.name);
    // A section that is one rule may be a string; the others must be objects.
    const JV* value = section.ownRule ? rules.findMember(name) : rules.findObject(name.c_str());
    if (value == nullptr) continue;
    readSection(section, static_cast<std::int32_t>(index), *value);
  }
}

void Configuration::readSection(const RuleSection& section, std::int32_t sectionIndex, const JV& value) {
  if (section.ownRule) {
    // A section that is one rule takes the item reader alone, so it has no
    // room for extension rules.
    readItem(value, rules_[static_cast<std::size_t>(*section.ownRule)]);
    return;
  }
  for (const ConfigKeyRow& row : configKeyTable()) {
    if (row.section != sectionIndex) continue;
    if (const JV* rule = value.findMember(row.configurationName)) {
      readRule(row.reader, *rule, rules_[static_cast<std::size_t>(row.key)]);
    }
  }
  if (const JV* extensions = value.findMember(kExtensions); extensions != nullptr && section.extensionNodeType) {
    readExtensions(*extensions, extensionRules_[*section.extensionNodeType]);
  }
}

}  // namespace oxbeam::openapi_diff
