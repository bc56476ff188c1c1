/*
 * Reads diff rule settings from a parsed config tree into one table of severities, and answers
 * which severity a change gets. Each rule holds three words, one per role, and a word holds slots
 * per kind of change, each kind with a plain, an if-true and an if-false slot. Reading goes from
 * the section to its rules, then through the reader the rule table names, down to readGrade, which
 * narrows a role and slot mask until a string is reached and written. Later writes replace earlier
 * ones slot by slot, so the recommended ruleset has to be read before the user's own rules.
 * Lookups then only index the table or search the extension maps.
 */
#include "oxbeam/openapi_diff/configuration.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "oxbeam/foundation/suggestion.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/yaml.hpp"
#include "recommended_ruleset.hpp"

namespace oxbeam::openapi_diff {

namespace {

using jv::JV;
using jv::JVError;
using jv::JVKind;
using Slot = NodeDiffConfig::Slot;

constexpr std::array<std::string_view, 2> kSectionKeys = {"extends", "rules"};
// Shown in parseSeverity's errors, so it has to list the same five strings that function accepts.
constexpr const char* kGrades = "'none', 'non_functional', 'non_breaking', 'breaking' and 'nested'";
constexpr std::array<std::string_view, 1> kDefaultsKeys = {"extensions"};
// "rules" holds "defaults" and the sections of the rule table.
constexpr std::string_view kDefaults = "defaults";
// Used both as a member of "defaults" and as a member of a section whose table entry has an
// extension node type.
constexpr std::string_view kExtensions = "extensions";
// The members of the objects a rule's grade may be written as.
constexpr std::array<std::string_view, 14> kGradeKeys = {
    "add",      "remove", "modify",   "add_item", "remove_item", "modify_item", "request",
    "response", "unused", "narrowed", "widened",  "if",          "then",        "else"};
// This and the constants below are taken from kGradeKeys at compile time, so the names the readers
// look up are the ones gradeKeys() hands out.
constexpr const char* kAdd = jv::listedKey(kGradeKeys, "add");
constexpr const char* kRemove = jv::listedKey(kGradeKeys, "remove");
constexpr const char* kModify = jv::listedKey(kGradeKeys, "modify");
constexpr const char* kAddItem = jv::listedKey(kGradeKeys, "add_item");
constexpr const char* kRemoveItem = jv::listedKey(kGradeKeys, "remove_item");
constexpr const char* kModifyItem = jv::listedKey(kGradeKeys, "modify_item");
constexpr const char* kRequest = jv::listedKey(kGradeKeys, "request");
constexpr const char* kResponse = jv::listedKey(kGradeKeys, "response");
constexpr const char* kUnused = jv::listedKey(kGradeKeys, "unused");
constexpr const char* kNarrowed = jv::listedKey(kGradeKeys, "narrowed");
constexpr const char* kWidened = jv::listedKey(kGradeKeys, "widened");
constexpr const char* kIf = jv::listedKey(kGradeKeys, "if");
constexpr const char* kThen = jv::listedKey(kGradeKeys, "then");
constexpr const char* kElse = jv::listedKey(kGradeKeys, "else");

// Throws with the value attached, so the error points at it. Being noreturn, it lets parseSeverity
// end without a return statement.
[[noreturn]] void fail(const JV& value, const std::string& message) { throw JVError(&value, message); }

void requireStringOrObject(const JV& value) {
  if (value.kind() != JVKind::String && value.kind() != JVKind::Object) {
    fail(value, "Expected string or object (a grade, or grades by change)");
  }
}

/// Fails unless every member of the object is one of the names; the error
/// stands at the first member that is not.
void requireOnly(const JV& object, std::initializer_list<std::string_view> names) {
  // An empty object passes, since there is no member to reject; the readers then leave the rule as
  // it was.
  for (const auto& member : object.members()) {
    bool known = false;
    for (std::string_view name : names) known = known || member.first == name;
    if (!known) {
      // The list for the message is built only on the failing path; a valid object costs just the
      // comparisons.
      const std::vector<std::string_view> listed(names);
      throw JVError(&object, member.second,
                    fmt::format("Unexpected property '{}' (the properties here are {})", member.first,
                                foundation::quotedChoice(listed)));
    }
  }
}

using Words = std::array<NodeDiffConfig, 3>;

/// The three slots a severity may be written to: the plain one and the two
/// conditional ones.
struct Family {
  // Written by a bare string, and by the "else" grade of a condition, but not by "then",
  // "narrowed" or "widened".
  Slot plain;
  // Takes "then" when "if" is true, otherwise "else"; also takes "narrowed".
  Slot ifTrue;
  // Takes "then" when "if" is false, otherwise "else"; also takes "widened".
  Slot ifFalse;
};

constexpr Family addFamily{Slot::Add, Slot::AddIfTrue, Slot::AddIfFalse};
constexpr Family removeFamily{Slot::Remove, Slot::RemoveIfTrue, Slot::RemoveIfFalse};
constexpr Family modifyFamily{Slot::Modify, Slot::ModifyIfTrue, Slot::ModifyIfFalse};
constexpr Family addItemFamily{Slot::AddItem, Slot::AddItemIfTrue, Slot::AddItemIfFalse};
constexpr Family removeItemFamily{Slot::RemoveItem, Slot::RemoveItemIfTrue, Slot::RemoveItemIfFalse};
constexpr Family modifyItemFamily{Slot::ModifyItem, Slot::ModifyItemIfTrue, Slot::ModifyItemIfFalse};

// Bits of Target: the roles (no role, request, response, in the order of a
// rule's words) and the slots of a family (plain, if true, if false).
constexpr unsigned everyRole = 7;
constexpr unsigned plainSlot = 1;
constexpr unsigned trueSlot = 2;
constexpr unsigned falseSlot = 4;
constexpr unsigned everySlot = 7;

/// What one severity of a rule sets.
struct Target {
  // Not owned: points at the three words of the rule being read, which must outlive the read.
  Words* words;
  unsigned roles = everyRole;
  unsigned slots = everySlot;
};

// Writes the severity to each slot the two masks select and leaves the others untouched. With
// roles 4 and slots 5, only the response word changes, in its plain and if-false slots.
void apply(const Target& target, const Family& family, ChangeSeverity severity) {
  for (std::size_t role = 0; role < 3; ++role) {
    if ((target.roles & (1U << role)) == 0) continue;
    NodeDiffConfig& word = (*target.words)[role];
    if ((target.slots & plainSlot) != 0) word.setSlot(family.plain, severity);
    if ((target.slots & trueSlot) != 0) word.setSlot(family.ifTrue, severity);
    if ((target.slots & falseSlot) != 0) word.setSlot(family.ifFalse, severity);
  }
}

bool hasAny(const JV& object, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (object.findMember(name) != nullptr) return true;
  }
  return false;
}

/// A severity: a string, or an object that gives it per role ("request",
/// "response", "unused"), per direction of a change ("narrowed", "widened")
/// or by a condition ("if", "then", "else"). Members of the nested objects are
/// grades themselves.
void readGrade(const JV& value, const Target& target, const Family& family);

/// A member that must be a grade: a value of another kind fails as a string
/// member would.
const JV& gradeMember(const JV& object, const char* name) {
  // Looked up once without regard to kind, so that both strings and nested objects can be
  // accepted.
  const JV* member = object.requireMember(name);
  if (member->kind() != JVKind::String && member->kind() != JVKind::Object) (void)object.requireString(name);
  return *member;
}

// Recurses through nested objects, and each level can only remove bits from the target, never add
// them. The masks therefore intersect: "request" nested inside "response" leaves 2 & 4 = 0 roles
// and writes nothing. Only a string ends the descent and writes.
void readGrade(const JV& value, const Target& target, const Family& family) {
  requireStringOrObject(value);
  if (value.kind() == JVKind::String) {
    apply(target, family, parseSeverity(value));
    return;
  }
  // The first form found decides how the whole object is read, and requireOnly then rejects
  // members of the other forms. An object with both "if" and "request" fails at "request" rather
  // than having one of them ignored.
  if (hasAny(value, {kIf, kThen, kElse})) {
    requireOnly(value, {kIf, kThen, kElse});
    const JV& otherwise = gradeMember(value, kElse);
    const JV& then = gradeMember(value, kThen);
    const bool ifValue = value.requireBoolean(kIf)->asBoolean();
    // With "if" true, "then" gets slot 2 and "else" gets 7 & ~2 = 5, the plain and if-false slots.
    // With "if" false, "then" gets slot 4 and "else" gets 3. The two masks never overlap, so the
    // order of the two reads below doesn't matter.
    const unsigned chosen = ifValue ? trueSlot : falseSlot;
    readGrade(otherwise, Target{target.words, target.roles, target.slots & ~chosen}, family);
    readGrade(then, Target{target.words, target.roles, target.slots & chosen}, family);
    return;
  }
  if (hasAny(value, {kRequest, kResponse, kUnused})) {
    requireOnly(value, {kRequest, kResponse, kUnused});
    // The bits follow the order of a rule's words: 1 is word 0 (no role), 2 is word 1 (request)
    // and 4 is word 2 (response). Roles that aren't named keep what they had.
    const std::pair<const char*, unsigned> roles[] = {{kUnused, 1U}, {kRequest, 2U}, {kResponse, 4U}};
    for (const auto& [name, bit] : roles) {
      if (value.findMember(name) != nullptr) {
        readGrade(gradeMember(value, name), Target{target.words, target.roles & bit, target.slots}, family);
      }
    }
    return;
  }
  // The form left over once the others are ruled out. It may give either direction alone, and it
  // never touches the plain slot, which keeps its earlier grade.
  requireOnly(value, {kNarrowed, kWidened});
  if (value.findMember(kNarrowed) != nullptr) {
    readGrade(gradeMember(value, kNarrowed), Target{target.words, target.roles, target.slots & trueSlot}, family);
  }
  if (value.findMember(kWidened) != nullptr) {
    readGrade(gradeMember(value, kWidened), Target{target.words, target.roles, target.slots & falseSlot}, family);
  }
}

/// Each named member that is present, read as a grade of its family.
void readMembers(const JV& object, Words& words, std::initializer_list<std::pair<const char*, const Family*>> members) {
  // An absent member is skipped, so its family keeps the grades from an earlier ruleset; a present
  // one starts again with all roles and all slots.
  for (const auto& [name, family] : members) {
    if (object.findMember(name) != nullptr) readGrade(gradeMember(object, name), Target{&words}, *family);
  }
}

// Reads a rule about the items of a collection. A string grades adding, removing and modifying an
// item alike, in nine slots of each of the three words; an object grades only the changes it
// names.
void readItem(const JV& value, Words& words) {
  requireStringOrObject(value);
  if (value.kind() == JVKind::String) {
    for (const Family* family : {&addItemFamily, &removeItemFamily, &modifyItemFamily}) {
      readGrade(value, Target{&words}, *family);
    }
    return;
  }
  requireOnly(value, {kAddItem, kRemoveItem, kModifyItem});
  readMembers(value, words,
              {{kAddItem, &addItemFamily}, {kRemoveItem, &removeItemFamily}, {kModifyItem, &modifyItemFamily}});
}

// The counterpart of readItem for a single value: it writes the add, remove and modify families
// and leaves the item families alone.
void readProperty(const JV& value, Words& words) {
  requireStringOrObject(value);
  if (value.kind() == JVKind::String) {
    for (const Family* family : {&addFamily, &removeFamily, &modifyFamily}) readGrade(value, Target{&words}, *family);
    return;
  }
  requireOnly(value, {kAdd, kRemove, kModify});
  readMembers(value, words, {{kAdd, &addFamily}, {kRemove, &removeFamily}, {kModify, &modifyFamily}});
}

// Writes the modify family only, whether the rule is a string or an object, so the add and remove
// slots keep their values.
void readModify(const JV& value, Words& words) {
  requireStringOrObject(value);
  if (value.kind() == JVKind::String) {
    readGrade(value, Target{&words}, modifyFamily);
    return;
  }
  if (value.findMember(kModify) == nullptr) fail(value, "Expected 'modified' property");
  readGrade(gradeMember(value, kModify), Target{&words}, modifyFamily);
}

// A member of another kind than a grade changes nothing here.
void readBoolean(const JV& value, Words& words) {
  requireStringOrObject(value);
  if (value.kind() == JVKind::String) {
    readProperty(value, words);
    return;
  }
  requireOnly(value, {kAdd, kRemove, kModify});
  const std::pair<const char*, const Family*> members[] = {
      {kAdd, &addFamily}, {kRemove, &removeFamily}, {kModify, &modifyFamily}};
  for (const auto& [name, family] : members) {
    const JV* member = value.findMember(name);
    if (member != nullptr && (member->kind() == JVKind::String || member->kind() == JVKind::Object)) {
      readGrade(*member, Target{&words}, *family);
    }
  }
}

// Picks the reader by the rule table's row. Each case returns, so control gets past the switch
// only for a value outside the enumeration.
void readRule(RuleReader reader, const JV& value, Words& words) {
  switch (reader) {
    case RuleReader::Item: return readItem(value, words);
    case RuleReader::Property: return readProperty(value, words);
    case RuleReader::Modify: return readModify(value, words);
    case RuleReader::Boolean: return readBoolean(value, words);
  }
  foundation::unreachable();
}

/// An extension rule: one severity, or one for each of add, remove and
/// modify.
void readExtensionRule(const JV& value, NodeDiffConfig& rule) {
  // Extension grades are plain strings per change: the object form goes through findString and
  // parseSeverity, not readGrade, so roles and conditions don't apply here.
  requireStringOrObject(value);
  if (value.kind() == JVKind::String) {
    const ChangeSeverity severity = parseSeverity(value);
    rule.setAdd(severity);
    rule.setRemove(severity);
    rule.setModify(severity);
    return;
  }
  requireOnly(value, {kAdd, kRemove, kModify});
  if (const JV* member = value.findString(kAdd)) rule.setAdd(parseSeverity(*member));
  if (const JV* member = value.findString(kRemove)) rule.setRemove(parseSeverity(*member));
  if (const JV* member = value.findString(kModify)) rule.setModify(parseSeverity(*member));
}

/// A string rules every extension ("*"); an object rules each named one.
template <class Rules>
void readExtensions(const JV& value, Rules& rules) {
  requireStringOrObject(value);
  if (value.kind() == JVKind::String) {
    NodeDiffConfig rule;
    readExtensionRule(value, rule);
    // Only the "*" entry is replaced. Rules already stored under an extension's own name stay, and
    // extensionRule finds those first.
    rules.insert_or_assign("*", rule);
    return;
  }
  for (const auto& [name, member] : value.members()) {
    // Starts from an empty rule, so naming an extension again replaces its whole rule instead of
    // merging. If an earlier ruleset gave "add" and this one gives only "modify", the earlier
    // "add" grade is gone.
    NodeDiffConfig rule;
    readExtensionRule(*member, rule);
    rules.insert_or_assign(name, rule);
  }
}

}  // namespace

// Matches the whole text exactly, including case, so "Breaking" is rejected. A new grade needs a
// branch here and an entry in kGrades.
ChangeSeverity parseSeverity(const JV& value) {
  if (value.kind() == JVKind::String) {
    const std::string_view text = value.asString();
    if (text == "none") return ChangeSeverity::None;
    if (text == "non_functional") return ChangeSeverity::NonFunctional;
    if (text == "non_breaking") return ChangeSeverity::NonBreaking;
    if (text == "breaking") return ChangeSeverity::Breaking;
    if (text == "nested") return ChangeSeverity::Nested;
    fail(value, fmt::format("Invalid grade '{}' (the grades are {})", text, kGrades));
  }
  fail(value, fmt::format("Invalid grade (the grades are {})", kGrades));
}

// The built-in texts hold no error that a node's location would place: they
// are read without locations, which every diff would otherwise write first.
std::unique_ptr<jv::JVDocument> loadRecommendedRuleset() {
  return jv::detail::readYamlUnindexed(recommendedRulesetText);
}

std::unique_ptr<jv::JVDocument> loadRecommendedDirections() {
  return jv::detail::readYamlUnindexed(recommendedDirectionsText);
}

// Reads the word for no role, the one a rule's "unused" member sets.
NodeDiffConfig Configuration::get(ConfigKey key) const { return get(key, Role::Unused); }

NodeDiffConfig Configuration::get(ConfigKey key, Role role) const {
  const auto value = static_cast<std::int32_t>(key);
  if (value < 0 || value >= configKeyCount) foundation::unreachable("Unsupported node type");
  // Both is not an index into the three words; grade() handles it by asking for each role
  // separately.
  if (role == Role::Both) foundation::unreachable("A rule has no word for both roles");
  // Role's numeric value is used as the index, so its order has to match the role bits that
  // readGrade and apply use.
  return rules_[static_cast<std::size_t>(value)][static_cast<std::size_t>(role)];
}

ChangeSeverity Configuration::grade(ConfigKey key, NodeDiffConfig::Slot slot, Role role) const {
  if (role != Role::Both) return get(key, role).slot(slot);
  // A node used in requests and responses takes the greater of the two grades, so this depends on
  // ChangeSeverity's values being ordered by weight.
  return std::max(get(key, Role::Request).slot(slot), get(key, Role::Response).slot(slot));
}

// Goes from the most specific rule to the least: the node type's rule for the name, the type's
// "*", the default for the name, the default "*", then an empty rule. A type's "*" therefore wins
// over a default that names the extension exactly.
NodeDiffConfig Configuration::extensionRule(openapi::NodeType type, std::string_view name) const {
  if (auto rules = extensionRules_.find(openapi::baseNodeType(type)); rules != extensionRules_.end()) {
    if (auto rule = rules->second.find(name); rule != rules->second.end()) return rule->second;
    if (auto rule = rules->second.find("*"); rule != rules->second.end()) return rule->second;
  }
  if (auto rule = defaultExtensionRules_.find(name); rule != defaultExtensionRules_.end()) return rule->second;
  if (auto rule = defaultExtensionRules_.find("*"); rule != defaultExtensionRules_.end()) return rule->second;
  return NodeDiffConfig{};
}

std::vector<std::string_view> gradeKeys() { return jv::keyList(kGradeKeys); }

// Lists the keys allowed at each path, built from the same rule table the readers walk, so a new
// table row shows up here without further edits.
std::vector<jv::ConfigSection> configurationSections() {
  std::vector<jv::ConfigSection> sections{{"", jv::keyList(kSectionKeys)},
                                          {"rules.defaults", jv::keyList(kDefaultsKeys)}};
  jv::ConfigSection rules{"rules", {kDefaults}};
  const auto table = ruleSections();
  for (std::size_t index = 0; index < table.size(); ++index) {
    const RuleSection& section = table[index];
    rules.keys.push_back(section.name);
    // A section that is itself one rule has no keys of its own to list; it appears only as a key
    // of "rules".
    if (section.ownRule) continue;
    jv::ConfigSection own{"rules." + std::string(section.name), {}};
    for (const ConfigKeyRow& row : configKeyTable()) {
      if (row.section == static_cast<std::int32_t>(index)) own.keys.push_back(row.configurationName);
    }
    if (section.extensionNodeType) own.keys.push_back(kExtensions);
    sections.push_back(std::move(own));
  }
  // Added last because its keys are collected while the loop runs.
  sections.push_back(std::move(rules));
  return sections;
}

void Configuration::configure(const JV& section) {
  // Rules without a ruleset change the recommended grading: a section that
  // only regrades one rule must not leave every other change ungraded.
  if (section.kind() == JVKind::Object && !section.hasMember(jv::listedKey(kSectionKeys, "extends"))) {
    readRecommended();
  }
  read(section);
}

// Lays a prebuilt ruleset over the current rules with the same effect as reading one: slots the
// image names are replaced, the others stay.
void Configuration::apply(const RulesetImage& image) {
  if (image.rules.size() != rules_.size()) foundation::unreachable("A ruleset image of another rule table");
  for (std::size_t key = 0; key < rules_.size(); ++key) {
    // An index into the image's words rather than the words themselves, so several rules can share
    // one entry.
    const std::uint16_t entry = image.rules[key];
    if (entry >= image.words.size()) foundation::unreachable("A ruleset image's rule without its words");
    for (std::size_t role = 0; role < 3; ++role) {
      const RulesetImage::Word& word = image.words[entry][role];
      NodeDiffConfig& rule = rules_[key][role];
      // The named mask selects which bits come from the image. With a current word of 1011, named
      // 1100 and grades 0100, the kept part is 0011 and the result is 0111.
      rule = NodeDiffConfig((rule.word() & ~word.named) | (word.grades & word.named));
    }
  }
  for (const RulesetImage::Extension& extension : image.extensions) {
    ExtensionRules& rules =
        extension.type < 0 ? defaultExtensionRules_ : extensionRules_[static_cast<openapi::NodeType>(extension.type)];
    // Replaces the whole extension rule, as readExtensions does; there is no mask to merge by.
    rules.insert_or_assign(std::string(extension.name), NodeDiffConfig(extension.grades));
  }
}

// True only if every rule word and every stored extension rule equals a default-constructed one.
// An empty extension map counts as ungraded.
bool Configuration::gradesNothing() const {
  const NodeDiffConfig none{};
  for (const auto& words : rules_) {
    for (const NodeDiffConfig& word : words) {
      if (!(word == none)) return false;
    }
  }
  const auto ungraded = [&](const ExtensionRules& rules) {
    for (const auto& [name, rule] : rules) {
      if (!(rule == none)) return false;
    }
    return true;
  };
  for (const auto& [type, rules] : extensionRules_) {
    if (!ungraded(rules)) return false;
  }
  return ungraded(defaultExtensionRules_);
}

void Configuration::read(const JV& configuration) {
  // Rulesets are applied before "rules" is read, whatever the order in the file, so the user's own
  // grades win.
  if (const JV* extends = configuration.findArray(jv::listedKey(kSectionKeys, "extends"))) {
    for (const JV* element : extends->elements()) {
      if (element->kind() != JVKind::String) fail(*element, "A string value is expected for 'extends'.");
      if (element->asString() != "recommended") {
        fail(*element, fmt::format("Unknown ruleset '{}' (the ruleset is 'recommended')", element->asString()));
      }
      readRecommended();
    }
  }
  if (const JV* rules = configuration.findObject(jv::listedKey(kSectionKeys, "rules"))) readRules(*rules);
}

void Configuration::readRules(const JV& rules) {
  // The key is passed as a C string, which works because kDefaults views a whole string literal
  // and so ends in a null.
  if (const JV* defaults = rules.findObject(kDefaults.data())) {
    if (const JV* extensions = defaults->findMember(jv::listedKey(kDefaultsKeys, "extensions"))) {
      readExtensions(*extensions, defaultExtensionRules_);
    }
  }
  const auto sections = ruleSections();
  // Walks the table rather than the members of the object, so sections are read in table order,
  // and the index doubles as the section number that the key rows refer to.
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
  // Scans the whole key table and keeps the rows of this section; a rule that isn't written keeps
  // its current grades.
  for (const ConfigKeyRow& row : configKeyTable()) {
    if (row.section != sectionIndex) continue;
    if (const JV* rule = value.findMember(row.configurationName)) {
      readRule(row.reader, *rule, rules_[static_cast<std::size_t>(row.key)]);
    }
  }
  if (const JV* extensions = value.findMember(kExtensions); extensions != nullptr && section.extensionNodeType) {
    // Indexing creates the node type's map on first use, and later reads add to it or replace
    // entries by name.
    readExtensions(*extensions, extensionRules_[*section.extensionNodeType]);
  }
}

}  // namespace oxbeam::openapi_diff
