/*
 * Checks how the rules of a diff configuration are stored, read and looked up. A rule is a 64-bit
 * word in which 18 slots of three bits each hold a severity, and the first tests pin down that
 * layout and the table of 196 keys. The later ones read JSON configurations and compare the
 * resulting words with words put together from shifts, so a mistake in the slot setters cannot
 * hide in the expectation. Readings build on each other: a later one replaces the slots it names
 * and keeps the others, which the built-in ruleset must also respect when applied from its image.
 */
#include "oxbeam/openapi_diff/configuration.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "diff_test_support.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_diff/config_key.hpp"
#include "oxbeam/openapi_diff/node_diff_config.hpp"

namespace oxbeam::openapi_diff {
namespace {

using Slot = NodeDiffConfig::Slot;
using S = ChangeSeverity;
using openapi::NodeType;

TEST(RuleTable, RowsFollowTheKeysAndNamesAreUniquePerSection) {
  // Key number, row number and position in recommendedWords are the same thing. A row inserted in
  // the middle therefore shifts the later keys and requires the same change in that list.
  const auto table = configKeyTable();
  ASSERT_EQ(table.size(), 196U);
  // A name may occur in several sections, as only the pair of section and name has to be unique.
  // For a section that is one rule the name is empty, so a second row in it would fail the
  // insertion as well.
  std::set<std::pair<std::int32_t, std::string_view>> seen;
  for (std::size_t index = 0; index < table.size(); ++index) {
    const ConfigKeyRow& row = table[index];
    SCOPED_TRACE(index);
    EXPECT_EQ(static_cast<std::size_t>(row.key), index);
    // Both bounds are asserted, not just expected, because the number is used as an index right
    // below.
    ASSERT_GE(row.section, 0);
    ASSERT_LT(static_cast<std::size_t>(row.section), ruleSections().size());
    const RuleSection& section = ruleSections()[static_cast<std::size_t>(row.section)];
    // A section that is one rule has exactly that row and no member name.
    EXPECT_EQ(section.ownRule.has_value(), row.configurationName.empty());
    // The reference from the section back to its row has to agree with the reference from the row
    // to its section.
    if (section.ownRule) {
      EXPECT_EQ(*section.ownRule, row.key);
    }
    EXPECT_TRUE(seen.insert({row.section, row.configurationName}).second) << row.configurationName;
    EXPECT_FALSE(configKeyName(row.key).empty());
  }
}

TEST(RuleTable, PrintedNames) {
  EXPECT_EQ(configKeyName(ConfigKey{0}), "specVersion");
  EXPECT_EQ(configKeyName(ConfigKey{60}), "location");
  // Keys 60 and 182 share a printed name. A printed name alone therefore does not identify a key.
  EXPECT_EQ(configKeyName(ConfigKey{182}), "location");
  EXPECT_EQ(configKeyName(ConfigKey{39}), "paths");
  EXPECT_EQ(configKeyName(ConfigKey{84}), "responses");
  EXPECT_EQ(configKeyName(ConfigKey{89}), "callback");
  EXPECT_EQ(configKeyName(ConfigKey{195}), "securityRequirement");
  EXPECT_EQ(configKeyName(ConfigKey{114}), "$ref");
  EXPECT_EQ(configKeyName(ConfigKey{43}), "operations");
  int descriptions = 0;
  // Adds 1 for each row whose printed name is "description" and 0 for the others.
  for (const ConfigKeyRow& row : configKeyTable()) descriptions += configKeyName(row.key) == "description" ? 1 : 0;
  EXPECT_EQ(descriptions, 16);
}

// Slot n occupies the bits from 3n on. Slot 5 holding Nested, which is 4, gives 4 << 15, and the
// last slot, 17, ends at bit 53.
TEST(NodeDiffConfig, SlotsTakeThreeBitsEach) {
  for (int slot = 0; slot < 18; ++slot) {
    NodeDiffConfig rule;
    rule.setSlot(static_cast<Slot>(slot), S::Nested);
    EXPECT_EQ(rule.word(), std::uint64_t{4} << (3 * slot));
    // Set over the earlier Nested. The exact word proves that the old bits were cleared first:
    // merely adding the new ones would leave 4 | 1, which is 5.
    rule.setSlot(static_cast<Slot>(slot), S::NonFunctional);
    EXPECT_EQ(rule.word(), std::uint64_t{1} << (3 * slot));
  }
}

// The condition picks among the three slots of a change: the plain one without a condition, IfTrue
// or IfFalse with one.
TEST(NodeDiffConfig, SeverityForPicksTheSlot) {
  NodeDiffConfig rule;
  // Fills the slots so that the three within the Add, Remove and Modify families differ. Add is
  // slot 0 with severity 0, AddIfTrue slot 6 with 6 % 5 = 1 and AddIfFalse slot 7 with 2.
  for (int slot = 0; slot < 18; ++slot) {
    // Each slot gets a severity of its own (0 to 4, repeating) to tell them apart.
    rule.setSlot(static_cast<Slot>(slot), static_cast<S>(slot % 5));
  }
  struct Case {
    ChangeKind kind;
    std::optional<bool> condition;
    Slot slot;
  };
  // Keys and elements share the item slots. The extension rows pass a condition and still expect
  // the plain slot, since extension rules are not split by condition.
  const Case cases[] = {
      {ChangeKind::PropertyAdded, std::nullopt, Slot::Add},
      {ChangeKind::PropertyAdded, true, Slot::AddIfTrue},
      {ChangeKind::PropertyAdded, false, Slot::AddIfFalse},
      {ChangeKind::PropertyRemoved, std::nullopt, Slot::Remove},
      {ChangeKind::PropertyRemoved, true, Slot::RemoveIfTrue},
      {ChangeKind::PropertyRemoved, false, Slot::RemoveIfFalse},
      {ChangeKind::PropertyModified, std::nullopt, Slot::Modify},
      {ChangeKind::PropertyModified, true, Slot::ModifyIfTrue},
      {ChangeKind::PropertyModified, false, Slot::ModifyIfFalse},
      {ChangeKind::KeyAdded, true, Slot::AddItemIfTrue},
      {ChangeKind::ElementAdded, std::nullopt, Slot::AddItem},
      {ChangeKind::KeyRemoved, false, Slot::RemoveItemIfFalse},
      {ChangeKind::ElementRemoved, std::nullopt, Slot::RemoveItem},
      {ChangeKind::KeyModified, std::nullopt, Slot::ModifyItem},
      {ChangeKind::ElementModified, true, Slot::ModifyItemIfTrue},
      {ChangeKind::ExtensionAdded, false, Slot::Add},
      {ChangeKind::ExtensionRemoved, true, Slot::Remove},
      {ChangeKind::ExtensionModified, std::nullopt, Slot::Modify},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(rule.severityFor(c.kind, c.condition), rule.slot(c.slot));
  }
}

TEST(NodeDiffConfigDeathTest, HeadKindsAreNotGradedByKind) {
  // Modified is the kind of a head before its frame has turned it into a property, key or element
  // kind, so no slot belongs to it. Asking for one ends the process, which the death test observes
  // in a child process.
  EXPECT_DEATH(NodeDiffConfig{}.severityFor(ChangeKind::Modified), "Unreachable code");
}

TEST(NodeDiffConfig, SettersReplaceOnlyTheirSlots) {
  // The shift leaves 54 one bits, exactly the 18 slots. 7 is not a severity, so a slot still
  // holding it was not touched by a setter.
  NodeDiffConfig rule(~std::uint64_t{0} >> 10);  // every slot 7
  // Sets the plain slot and both conditional ones, so a lookup with a condition finds the same
  // grade as one without.
  rule.setAdd(S::NonBreaking);
  EXPECT_EQ(rule.slot(Slot::Add), S::NonBreaking);
  EXPECT_EQ(rule.slot(Slot::AddIfTrue), S::NonBreaking);
  EXPECT_EQ(rule.slot(Slot::AddIfFalse), S::NonBreaking);
  EXPECT_EQ(static_cast<int>(rule.slot(Slot::Remove)), 7);
  EXPECT_EQ(static_cast<int>(rule.slot(Slot::AddItem)), 7);

  // The first argument says which condition gets the first grade: false gets Breaking and true
  // gets None. The plain slot takes the second grade, the one that applies when the condition is
  // not met.
  rule.setRemoveIf(false, S::Breaking, S::None);
  EXPECT_EQ(rule.slot(Slot::RemoveIfFalse), S::Breaking);
  EXPECT_EQ(rule.slot(Slot::RemoveIfTrue), S::None);
  EXPECT_EQ(rule.slot(Slot::Remove), S::None);

  rule.setModifyIf(true, S::Breaking, S::NonBreaking);
  EXPECT_EQ(rule.slot(Slot::ModifyIfTrue), S::Breaking);
  EXPECT_EQ(rule.slot(Slot::ModifyIfFalse), S::NonBreaking);
  EXPECT_EQ(rule.slot(Slot::Modify), S::NonBreaking);
  EXPECT_EQ(static_cast<int>(rule.slot(Slot::ModifyItem)), 7);
  // The ten bits above the last slot have to stay zero. Tests compare whole words, so a stray bit
  // there would make two equal rules look different.
  EXPECT_EQ(rule.word() >> 54, 0U);
}

TEST(Configuration, ParseSeverity) {
  const std::pair<const char*, S> valid[] = {{"none", S::None},
                                             {"non_functional", S::NonFunctional},
                                             {"non_breaking", S::NonBreaking},
                                             {"breaking", S::Breaking},
                                             {"nested", S::Nested}};
  // The words are matched exactly as written, which is why a capital letter or a hyphen in the
  // place of the underscore is refused below.
  for (const auto& [text, severity] : valid) EXPECT_EQ(parseSeverity(jv::JV(text)), severity);
  for (const char* text : {"Breaking", "non-breaking", "", "NONE"}) {
    // Needs a name and has to outlive the catch block, because the error is expected to point at
    // this very object.
    const jv::JV value(text);
    try {
      parseSeverity(value);
      ADD_FAILURE() << text;
    } catch (const jv::JVError& error) {
      EXPECT_EQ(error.what(),
                "Invalid grade '" + std::string(text) +
                    "' (the grades are 'none', 'non_functional', 'non_breaking', 'breaking' and 'nested')");
      EXPECT_EQ(error.value(), &value);
    }
  }
}

TEST(Configuration, EmptyObjectLeavesEveryRuleNone) {
  const Configuration configuration = test::configuration("{}");
  // None is 0 in each slot, so a rule that was never set is the word 0.
  for (const ConfigKeyRow& row : configKeyTable()) EXPECT_EQ(configuration.get(row.key).word(), 0U);
  EXPECT_EQ(configuration.extensionRule(NodeType::Schema, "x-a").word(), 0U);
}

// Rule words built bit by bit from the recommended ruleset's list, apart from
// the slot setters.
constexpr std::uint64_t N = 0, F = 1, NB = 2, B = 3, X = 4;

// Puts one kind of change together from its three slots, each given by the bit it starts at. The
// plain slot takes the otherwise grade. family(0, 18, 21, B, NB, true) gives 2 | 3 << 18 | 2 <<
// 21.
constexpr std::uint64_t family(unsigned plain, unsigned ifTrue, unsigned ifFalse, std::uint64_t then,
                               std::uint64_t otherwise, bool conditional) {
  // Without a condition both conditional slots have to carry the same grade as the plain one.
  if (!conditional) then = otherwise;
  return otherwise << plain | then << ifTrue | otherwise << ifFalse;
}
// Adding starts at the bits 0, 18 and 21, removing at 3, 24 and 27, modifying at 6, 30 and 33.
// prop(0, B, 0) is thus 3 << 3 | 3 << 24 | 3 << 27.
constexpr std::uint64_t prop(std::uint64_t add, std::uint64_t remove, std::uint64_t modify) {
  return family(0, 18, 21, add, add, false) | family(3, 24, 27, remove, remove, false) |
         family(6, 30, 33, modify, modify, false);
}
constexpr std::uint64_t prop(std::uint64_t all) { return prop(all, all, all); }
constexpr std::uint64_t mod(std::uint64_t modify) { return prop(0, 0, modify); }
// Grades a modification by the value of the condition and leaves the other slots at 0, so it can
// be combined with prop() for adding and removing by a plain OR. modIf(B, NB) is 2 << 6 | 3 << 30
// | 2 << 33.
constexpr std::uint64_t modIf(std::uint64_t then, std::uint64_t otherwise) {
  return family(6, 30, 33, then, otherwise, true);
}
// The item counterpart of prop(). The plain slots start at the bits 9, 12 and 15, and the
// conditional pairs follow from bit 36 on, true before false.
constexpr std::uint64_t items(std::uint64_t add, std::uint64_t remove, std::uint64_t modify) {
  return add << 9 | remove << 12 | modify << 15 | add << 36 | add << 39 | remove << 42 | remove << 45 | modify << 48 |
         modify << 51;
}
constexpr std::uint64_t items(std::uint64_t all) { return items(all, all, all); }
/// Every item slot `narrowed` but those of a change that widens.
constexpr std::uint64_t itemsIf(std::uint64_t narrowed, std::uint64_t widened) {
  // The IfFalse slots stand for widening. They are cleared before the new grade goes in, because
  // an OR of 3 and 2 would stay at 3 and the widened grade would be lost.
  return (items(narrowed) & ~(7ULL << 39 | 7ULL << 45 | 7ULL << 51)) | widened << 39 | widened << 45 | widened << 51;
}

// The expected word of each key, by key number. The order is all that ties a line to its key, so
// the ranges in the comments have to stay right when a line is added or removed.
const std::uint64_t recommendedWords[196] = {
    // openapi 0-9
    mod(B),
    mod(X),
    prop(N),
    items(NB, B, X),
    mod(X),
    items(NB, B, X),
    mod(X),
    items(B, B, X),
    items(NB, B, X),
    prop(NB, NB, X),
    // info 10-16
    mod(B),
    prop(F),
    prop(F),
    prop(B),
    prop(X),
    prop(B, NB, X),
    mod(N),
    // contact 17-19, license 20-22
    prop(NB, B, NB),
    prop(NB, B, NB),
    prop(NB, B, NB),
    prop(B),
    prop(B),
    prop(B),
    // server 23-25, serverVariable 26-28
    prop(B),
    prop(F),
    items(B, B, X),
    items(NB, B, N),
    prop(B),
    prop(F),
    // components 29-38
    items(NB, B, X),
    items(NB, B, X),
    items(NB, B, X),
    items(F),
    items(NB, B, X),
    items(NB, B, X),
    items(NB, B, X),
    items(NB, B, X),
    items(NB, B, X),
    items(NB, B, X),
    // paths 39, pathItem 40-44
    items(NB, B, X),
    prop(F),
    prop(F),
    items(NB, B, X),
    items(NB, B, X),
    items(NB, B, X),
    // operation 45-56
    items(NB),
    prop(F),
    prop(B),
    prop(F),
    prop(F),
    prop(NB),
    items(NB, B, X),
    prop(X),
    mod(X),
    items(B, B, X),
    items(B, B, X),
    items(NB, B, X),
    // externalDocumentation 57-58
    prop(F),
    prop(F),
    // parameter 59-71
    mod(B),
    mod(B),
    prop(F),
    modIf(B, NB),
    prop(NB),
    modIf(NB, B),
    prop(B),
    prop(B),
    modIf(NB, B),
    prop(B, B, X),
    items(B, B, X),
    prop(F),
    items(F),
    // requestBody 72-74
    prop(F),
    items(NB, B, X),
    family(0, 18, 21, B, NB, true) | prop(0, B, 0) | modIf(B, NB),
    // mediaType 75-78, encoding 79-83
    prop(B, B, X),
    items(B, B, X),
    prop(F),
    items(F),
    prop(B),
    items(NB, B, X),
    prop(B),
    prop(B),
    prop(B),
    // responses 84, response 85-88, callback 89
    items(B, B, X),
    prop(F),
    items(B, B, X),
    items(NB, B, X),
    items(NB, B, X),
    items(B, B, X),
    // example 90-93, link 94-99
    prop(F),
    prop(F),
    prop(F),
    prop(F),
    prop(F),
    prop(NB),
    prop(NB),
    prop(NB),
    items(NB),
    prop(NB),
    // header 100-110
    mod(B),
    prop(F),
    modIf(B, NB),
    prop(NB),
    prop(B),
    prop(B),
    prop(B),
    prop(B, B, X),
    items(B, B, X),
    prop(F),
    items(F),
    // tag 111-113, reference 114-116
    mod(B),
    prop(F),
    prop(F),
    mod(B),
    prop(NB),
    prop(F),
    // schema 117-171
    mod(B),
    prop(NB),
    prop(F),
    items(B),
    prop(B),
    prop(B),
    items(B, B, N),
    prop(NB),
    mod(F),
    mod(F),
    prop(B),
    prop(B),
    prop(B),
    prop(B),
    prop(B),
    prop(B),
    prop(B),
    prop(B),
    prop(B, NB, X),
    prop(B, B, X),
    prop(B),
    prop(B),
    items(B),
    prop(B),
    prop(B),
    prop(B),
    prop(B, B, X),
    items(B),
    items(NB, NB, X),
    items(NB, NB, X),
    items(NB),
    prop(B),
    prop(B),
    prop(B),
    prop(B, B, X),
    items(B, B, X),
    items(B, B, X),
    items(B, B, X),
    prop(B, B, X),
    prop(B, B, X),
    prop(B, B, X),
    prop(B, B, X),
    prop(N),
    prop(N),
    prop(N),
    prop(B),
    prop(B),
    prop(B),
    prop(X),
    prop(B, NB, X),
    prop(X),
    prop(F),
    prop(F),
    prop(B),
    prop(B),
    // discriminator 172-173, xml 174-178
    mod(B),
    items(B),
    prop(B),
    prop(B),
    prop(B),
    prop(B),
    prop(B),
    // securityScheme 179-186
    mod(B),
    prop(F),
    prop(B),
    prop(B),
    prop(B),
    prop(B),
    prop(B, B, X),
    prop(B),
    // oauthFlows 187-190, oauthFlow 191-194, securityRequirement 195
    prop(B, B, X),
    prop(B, B, X),
    prop(B, B, X),
    prop(B, B, X),
    prop(B),
    prop(B),
    prop(B),
    items(B, B, F),
    itemsIf(B, NB),
};

TEST(Configuration, RecommendedRuleset) {
  // Read through the same helper that the collector tests use, so those tests rest on the grades
  // checked here.
  const Configuration configuration = test::recommended();
  for (int key = 0; key < 196; ++key) {
    SCOPED_TRACE(key);
    // The whole word is compared, so a grade in a slot that the ruleset should leave alone is
    // noticed too.
    EXPECT_EQ(configuration.get(static_cast<ConfigKey>(key)).word(), recommendedWords[key]);
  }
  // The default extension rule, and no other.
  for (NodeType type : {NodeType::OpenAPI, NodeType::Operation, NodeType::Schema, NodeType::Paths}) {
    EXPECT_EQ(configuration.extensionRule(type, "x-anything").word(), prop(F));
  }
}

TEST(Configuration, LaterReadingRefinesEarlier) {
  // The ruleset named in "extends" comes first and the configuration's own rules go over it,
  // whatever they leave out.
  const Configuration configuration =
      test::configuration(R"({"extends": ["recommended"], "rules": {"info": {"title": "none"}}})");
  for (int key = 0; key < 196; ++key) {
    // Key 10 is info.title. It drops from breaking to the word 0, and the other 195 words have to
    // stay as they were.
    const std::uint64_t expected = key == 10 ? 0 : recommendedWords[key];
    EXPECT_EQ(configuration.get(static_cast<ConfigKey>(key)).word(), expected) << key;
  }
  // An object form sets only the slots it names; "add" is ignored by the modify reader.
  const Configuration title =
      test::configuration(R"({"rules": {"info": {"title": {"modify": "none", "add": "breaking"}}}})");
  EXPECT_EQ(title.get(ConfigKey::InfoTitle).word(), 0U);
  const Configuration summary = test::configuration(R"({"rules": {"info": {"summary": {"remove": "breaking"}}}})");
  // Nothing is extended here, so the add and modify slots keep None and only the three remove
  // slots are breaking.
  EXPECT_EQ(summary.get(ConfigKey::InfoSummary).word(), prop(0, B, 0));
}

TEST(Configuration, ConditionalBooleanRule) {
  const Configuration configuration = test::configuration(
      R"({"rules": {"operation": {"deprecated": {"modify": {"if": false, "then": "breaking", "else": "none"}}}}})");
  // The condition in the rule is false, so "then" lands in ModifyIfFalse and "else" in
  // ModifyIfTrue.
  const NodeDiffConfig rule = configuration.get(ConfigKey::OperationDeprecated);
  EXPECT_EQ(rule.severityFor(ChangeKind::PropertyModified, false), S::Breaking);
  EXPECT_EQ(rule.severityFor(ChangeKind::PropertyModified, true), S::None);
  // When the caller has no condition to give, the plain slot answers, and it holds the "else"
  // grade.
  EXPECT_EQ(rule.severityFor(ChangeKind::PropertyModified), S::None);
  EXPECT_EQ(rule.severityFor(ChangeKind::PropertyAdded, false), S::None);
}

TEST(Configuration, ExtensionLookupOrder) {
  // The kind's "*" rule comes before the default rule of the name.
  const Configuration configuration = test::configuration(
      R"({"rules": {"defaults": {"extensions": {"x-internal": "none", "x-other": "non_breaking"}},
                    "operation": {"extensions": "breaking"},
                    "schema": {"extensions": {"x-internal": {"add": "non_functional"}}},
                    "parameter": {"extensions": {"x-p": "breaking"}}}})");
  // A string for a kind's extensions is its "*" rule. It applies to x-internal before the default
  // rule of that name, which says none, is looked at.
  EXPECT_EQ(configuration.extensionRule(NodeType::Operation, "x-internal").word(), prop(B));
  // The kind's own rule for the name is taken alone. Its unnamed slots stay None and are not
  // filled from the defaults.
  EXPECT_EQ(configuration.extensionRule(NodeType::Schema, "x-internal").word(), prop(F, 0, 0));
  // The schema section has neither this name nor a "*" rule, so the lookup goes on to the
  // defaults.
  EXPECT_EQ(configuration.extensionRule(NodeType::Schema, "x-other").word(), prop(NB));
  EXPECT_EQ(configuration.extensionRule(NodeType::Schema, "x-none").word(), 0U);
  EXPECT_EQ(configuration.extensionRule(NodeType::Info, "x-internal").word(), 0U);
  // Located parameters take the parameter section's rules.
  EXPECT_EQ(configuration.extensionRule(NodeType::QueryParameter, "x-p").word(), prop(B));

  const Configuration defaults = test::configuration(
      R"({"rules": {"defaults": {"extensions": "non_breaking"}, "info": {"extensions": {"x-a": "breaking"}}}})");
  // The kind's rule for x-a hides the default. x-b has no rule in the info section and gets the
  // default meant for every name.
  EXPECT_EQ(defaults.extensionRule(NodeType::Info, "x-a").word(), prop(B));
  EXPECT_EQ(defaults.extensionRule(NodeType::Info, "x-b").word(), prop(NB));
}

TEST(Configuration, SectionsThatAreOneRule) {
  // A string sets the three item slots; they take no extension rules.
  const Configuration configuration = test::configuration(
      R"({"rules": {"paths": "breaking", "responses": {"remove_item": "none", "add_item": "nested"},
                    "callback": "non_functional", "securityRequirement": {"modify_item": "breaking"}}})");
  EXPECT_EQ(configuration.get(ConfigKey::Paths).word(), items(B));
  // Two of the three grades are given. The modify slot was not named and stays None, just like the
  // remove slot that was set to none.
  EXPECT_EQ(configuration.get(ConfigKey::Responses).word(), items(X, N, N));
  EXPECT_EQ(configuration.get(ConfigKey::Callback).word(), items(F));
  EXPECT_EQ(configuration.get(ConfigKey::SecurityRequirement).word(), items(N, N, B));
  // Paths is breaking in this configuration, but that grade is for its items. An extension of the
  // paths object does not inherit it.
  EXPECT_EQ(configuration.extensionRule(NodeType::Paths, "x-a").word(), 0U);
}

TEST(Configuration, ReadingErrors) {
  struct Case {
    const char* configuration;
    const char* message;
    const char* location;  // of the value the error names
  };
  // The location depends on who raises the error. A member of the wrong type is reported at the
  // object that holds it, so "add": 3 gives /rules/info/summary. An invalid grade or an unknown
  // ruleset is reported at the value itself, as in /rules/info/summary/add.
  const Case cases[] = {
      {R"({"extends": "recommended"})", "An array value is expected for 'extends'.", ""},
      {R"({"extends": [1]})", "A string value is expected for 'extends'.", "/extends/0"},
      {R"({"extends": ["recommended", "strict"]})", "Unknown ruleset 'strict' (the ruleset is 'recommended')",
       "/extends/1"},
      {R"({"rules": []})", "An object value is expected for 'rules'.", ""},
      {R"({"rules": {"defaults": 1}})", "An object value is expected for 'defaults'.", "/rules"},
      {R"({"rules": {"openapi": "breaking"}})", "An object value is expected for 'openapi'.", "/rules"},
      {R"({"rules": {"info": "breaking"}})", "An object value is expected for 'info'.", "/rules"},
      {R"({"rules": {"info": {"title": 1}}})", "Expected string or object (a grade, or grades by change)",
       "/rules/info/title"},
      {R"({"rules": {"paths": true}})", "Expected string or object (a grade, or grades by change)", "/rules/paths"},
      {R"({"rules": {"defaults": {"extensions": []}}})", "Expected string or object (a grade, or grades by change)",
       "/rules/defaults/extensions"},
      {R"({"rules": {"schema": {"extensions": {"x-a": 2}}}})",
       "Expected string or object (a grade, or grades by change)", "/rules/schema/extensions/x-a"},
      {R"({"rules": {"info": {"summary": {"add": "breaking", "rename": "none"}}}})",
       "Unexpected property 'rename' (the properties here are 'add', 'remove' or 'modify')", "/rules/info/summary"},
      {R"({"rules": {"components": {"schemas": {"add": "none"}}}})",
       "Unexpected property 'add' (the properties here are 'add_item', 'remove_item' or 'modify_item')",
       "/rules/components/schemas"},
      {R"({"rules": {"operation": {"deprecated": {"change": "none"}}}})",
       "Unexpected property 'change' (the properties here are 'add', 'remove' or 'modify')",
       "/rules/operation/deprecated"},
      {R"({"rules": {"paths": {"extensions": "breaking"}}})",
       "Unexpected property 'extensions' (the properties here are 'add_item', 'remove_item' or 'modify_item')",
       "/rules/paths"},
      {R"({"rules": {"info": {"title": {"add": "breaking"}}}})", "Expected 'modified' property", "/rules/info/title"},
      {R"({"rules": {"info": {"title": "Breaking"}}})",
       "Invalid grade 'Breaking' (the grades are 'none', 'non_functional', 'non_breaking', 'breaking' and 'nested')",
       "/rules/info/title"},
      {R"({"rules": {"info": {"summary": {"add": "Breaking"}}}})",
       "Invalid grade 'Breaking' (the grades are 'none', 'non_functional', 'non_breaking', 'breaking' and 'nested')",
       "/rules/info/summary/add"},
      {R"({"rules": {"info": {"summary": {"add": 3}}}})", "A string value is expected for 'add'.",
       "/rules/info/summary"},
      {R"({"rules": {"operation": {"deprecated": {"modify": {"if": true, "then": "breaking"}}}}})",
       "Required property 'else' is missing.", "/rules/operation/deprecated/modify"},
      {R"({"rules": {"operation": {"deprecated": {"modify": {"if": true, "then": 1, "else": "none"}}}}})",
       "A string value is expected for 'then'.", "/rules/operation/deprecated/modify"},
      {R"({"rules": {"operation": {"deprecated": {"modify": {"if": "yes", "then": "none", "else": "none"}}}}})",
       "A boolean value is expected for 'if'.", "/rules/operation/deprecated/modify"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configuration);
    // Declared outside the try block, because the error points to a value in this document and the
    // location is read from it in the catch block.
    const auto document = jv::parse(c.configuration, jv::DocumentFormat::Json);
    // A new configuration for each case, so that what was read before an error cannot affect the
    // next one.
    Configuration configuration;
    try {
      configuration.read(*document->root());
      ADD_FAILURE() << "no error";
    } catch (const jv::JVError& error) {
      EXPECT_STREQ(error.what(), c.message);
      // The next line dereferences the value, so a null pointer has to end the test here.
      ASSERT_NE(error.value(), nullptr);
      EXPECT_EQ(error.value()->location(), c.location);
    }
  }
}

// A severity may be given per role and per direction of a change; one
// severity still sets every role and direction, and what is not named keeps
// its grade.
TEST(Configuration, GradesByRoleAndDirection) {
  const Configuration recommended = test::recommended();
  const auto grade = [](const Configuration& c, ConfigKey key, Slot slot, Role role) {
    return c.grade(key, slot, role);
  };
  // The built-in grades: narrowing breaks requests, widening responses; a
  // component nothing reaches keeps the table's grade.
  EXPECT_EQ(grade(recommended, ConfigKey::SchemaMaxLength, Slot::ModifyIfTrue, Role::Request), S::Breaking);
  // IfTrue means that the change narrows what is accepted and IfFalse that it widens it. A lower
  // maximum length can reject requests that used to be valid, while a client can still handle the
  // shorter responses.
  EXPECT_EQ(grade(recommended, ConfigKey::SchemaMaxLength, Slot::ModifyIfTrue, Role::Response), S::NonBreaking);
  EXPECT_EQ(grade(recommended, ConfigKey::SchemaMaxLength, Slot::ModifyIfFalse, Role::Response), S::Breaking);
  EXPECT_EQ(grade(recommended, ConfigKey::SchemaMaxLength, Slot::ModifyIfFalse, Role::Unused), S::Breaking);
  // Narrowing is Breaking for requests and NonBreaking for responses. A schema used in both takes
  // the worse of the two.
  EXPECT_EQ(grade(recommended, ConfigKey::SchemaMaxLength, Slot::ModifyIfTrue, Role::Both), S::Breaking);
  EXPECT_EQ(grade(recommended, ConfigKey::SchemaProperties, Slot::RemoveItem, Role::Request), S::NonBreaking);
  // A property that disappears from a response may be missed by a client, so the grade differs
  // from the one for requests.
  EXPECT_EQ(grade(recommended, ConfigKey::SchemaProperties, Slot::RemoveItem, Role::Response), S::Breaking);
  EXPECT_EQ(grade(recommended, ConfigKey::SchemaProperties, Slot::RemoveItem, Role::Unused), S::NonBreaking);
  EXPECT_EQ(grade(recommended, ConfigKey::Responses, Slot::RemoveItemIfTrue, Role::Response), S::Breaking);
  // The direction matters only in the response role here. In the request role the widening removal
  // keeps the Breaking of the table.
  EXPECT_EQ(grade(recommended, ConfigKey::Responses, Slot::RemoveItemIfFalse, Role::Response), S::NonBreaking);
  EXPECT_EQ(grade(recommended, ConfigKey::Responses, Slot::RemoveItemIfFalse, Role::Request), S::Breaking);

  // Direction and role may be nested either way round: maxLength names the direction first,
  // minLength the role first. The plain string for properties stands for all of them.
  const Configuration custom = test::configuration(R"({"extends": ["recommended"], "rules": {
      "schema": {"maxLength": {"modify": {"narrowed": {"response": "breaking"}}}, "properties": "non_functional",
                 "minLength": {"add": {"unused": "none", "request": {"narrowed": "none"}}}}}})");
  EXPECT_EQ(grade(custom, ConfigKey::SchemaMaxLength, Slot::ModifyIfTrue, Role::Response), S::Breaking);
  // Only the narrowed response grade was named, so the widened request grade is still the built-in
  // one.
  EXPECT_EQ(grade(custom, ConfigKey::SchemaMaxLength, Slot::ModifyIfFalse, Role::Request), S::NonBreaking);
  EXPECT_EQ(grade(custom, ConfigKey::SchemaMaxLength, Slot::Add, Role::Request), S::Breaking);
  // The single string has replaced grades that differed by role before, the Breaking for a removal
  // in responses among them.
  for (const Role role : {Role::Unused, Role::Request, Role::Response}) {
    for (const Slot slot : {Slot::AddItem, Slot::RemoveItem, Slot::RemoveItemIfTrue, Slot::ModifyItemIfFalse}) {
      EXPECT_EQ(grade(custom, ConfigKey::SchemaProperties, slot, role), S::NonFunctional);
    }
  }
  EXPECT_EQ(grade(custom, ConfigKey::SchemaMinLength, Slot::Add, Role::Unused), S::None);
  // "narrowed" under "request" reaches the IfTrue slot alone. The plain Add slot, checked below,
  // keeps Breaking since no direction was given for it.
  EXPECT_EQ(grade(custom, ConfigKey::SchemaMinLength, Slot::AddIfTrue, Role::Request), S::None);
  EXPECT_EQ(grade(custom, ConfigKey::SchemaMinLength, Slot::Add, Role::Request), S::Breaking);
  // Everything else as the built-in grades.
  EXPECT_EQ(custom.get(ConfigKey::SchemaPattern, Role::Request),
            recommended.get(ConfigKey::SchemaPattern, Role::Request));

  struct Case {
    const char* rules;
    const char* message;
  };
  // One object has to stick to one way of naming. The first case starts with a role, so a
  // direction beside it is refused, while an unknown name with no role beside it is answered with
  // the directions.
  const Case errors[] = {
      {R"({"schema": {"maxLength": {"modify": {"request": "none", "narrowed": "none"}}}})",
       "Unexpected property 'narrowed' (the properties here are 'request', 'response' or 'unused')"},
      {R"({"schema": {"maxLength": {"modify": {"sideways": "none"}}}})",
       "Unexpected property 'sideways' (the properties here are 'narrowed' or 'widened')"},
      {R"({"schema": {"maxLength": {"modify": {"request": 1}}}})", "A string value is expected for 'request'."},
      {R"({"schema": {"maxLength": {"modify": {"widened": "Breaking"}}}})",
       "Invalid grade 'Breaking' (the grades are 'none', 'non_functional', 'non_breaking', 'breaking' and 'nested')"},
  };
  for (const Case& c : errors) {
    SCOPED_TRACE(c.rules);
    try {
      // The cases hold just the value of "rules", so the surrounding object is added here.
      test::configuration(std::string(R"({"rules": )") + c.rules + "}");
      ADD_FAILURE() << "no error";
    } catch (const jv::JVError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(Configuration, BooleanMembersOfOtherKindsChangeNothing) {
  const Configuration configuration =
      test::configuration(R"({"rules": {"parameter": {"required": {"add": 1, "remove": "breaking"}}}})");
  // The number given for "add" is passed over without an error, while the same in info.summary is
  // an error. The valid "remove" next to it still takes effect.
  EXPECT_EQ(configuration.get(ConfigKey::ParameterRequired).word(), prop(0, B, 0));
}

// A run takes the built-in ruleset from an image made when the program is
// built. Applied over no grades, over grades read before and over every slot
// graded, it must leave each rule word and extension rule as reading the
// ruleset's texts does: the slots the texts name replaced, the others kept.
TEST(Configuration, BuiltInRulesetIsWhatItsTextsRead) {
  // Takes the configuration by value, so the caller's starting point stays unchanged for the other
  // way of reading. The directions have to come second: a plain grade sets all roles and
  // directions and would wipe out the finer ones read before it.
  const auto fromTexts = [](Configuration configuration) {
    configuration.read(*loadRecommendedRuleset()->root());
    configuration.read(*loadRecommendedDirections()->root());
    return configuration;
  };
  const auto fromImage = [](Configuration configuration) {
    configuration.readRecommended();
    return configuration;
  };
  // One entry for each key, and in it a pair of words for each of the three roles. The keys beside
  // it run in parallel: entry i of the words belongs to entry i of the keys.
  std::vector<RulesetImage::Words> graded(configKeyCount);
  std::vector<std::uint16_t> keys(configKeyCount);
  for (std::size_t key = 0; key < graded.size(); ++key) {
    keys[key] = static_cast<std::uint16_t>(key);
    for (std::size_t role = 0; role < 3; ++role) {
      std::uint64_t word = 0;
      // Neighbouring keys, roles and slots get different grades, so a value copied from the wrong
      // one shows up. For key 1, role 0 and slot 5 the grade is 6 % 5 = 1, placed at bit 15.
      for (unsigned slot = 0; slot < 18; ++slot) word |= std::uint64_t{(key + role + slot) % 5} << (3 * slot);
      // The first word has all bits set, so that the second one counts for each of the 18 slots.
      graded[key][role] = {~std::uint64_t{0}, word};
    }
  }
  const std::array<RulesetImage::Extension, 2> gradedExtensions = {{{-1, "x-a", 0x3}, {0, "*", 0x9}}};
  Configuration everySlot;
  everySlot.apply(RulesetImage{graded, keys, gradedExtensions});

  // Mixes the ways a rule can be written: plain grades, a condition, a role, a direction, and
  // extension rules by name and by "*". Each leaves a different set of slots filled before the
  // built-in rules arrive.
  const std::string earlier = R"({"rules": {
      "defaults": {"extensions": {"x-a": "breaking", "*": "none"}},
      "schema": {"extensions": "breaking", "minimum": {"modify": {"if": true, "then": "none", "else": "nested"}},
                 "readOnly": {"modify": {"response": "breaking"}}, "title": "breaking"},
      "operation": {"deprecated": "breaking", "extensions": {"x-b": "non_breaking"}},
      "paths": "none", "securityRequirement": {"modify_item": {"narrowed": "breaking"}}}})";
  // From an empty start, a slot that the image wrongly leaves alone could pass as None. The filled
  // starts reveal this, and also a slot that the image overwrites although the texts do not name
  // it.
  const std::pair<const char*, Configuration> starts[] = {
      {"no grades", Configuration{}},
      {"grades read before", test::configuration(earlier)},
      {"every slot graded", everySlot},
  };
  for (const auto& [name, start] : starts) {
    SCOPED_TRACE(name);
    // Both results start from a copy of the same configuration, so they may differ only in how the
    // ruleset was applied.
    const Configuration expected = fromTexts(start);
    const Configuration actual = fromImage(start);
    for (std::int32_t key = 0; key < configKeyCount; ++key) {
      // The three roles that have words of their own are compared, so a difference between roles
      // is not averaged away.
      for (const Role role : {Role::Unused, Role::Request, Role::Response}) {
        EXPECT_EQ(actual.get(static_cast<ConfigKey>(key), role).word(),
                  expected.get(static_cast<ConfigKey>(key), role).word())
            << configKeyName(static_cast<ConfigKey>(key)) << " role " << static_cast<int>(role);
      }
    }
    // Extension rules are kept apart from the words of the keys, so the loop above does not cover
    // them.
    EXPECT_TRUE(actual.extensionRules() == expected.extensionRules());
    EXPECT_TRUE(actual.defaultExtensionRules() == expected.defaultExtensionRules());
  }
}

TEST(Configuration, RecommendedTextIsParsedOnEachUse) {
  const auto first = loadRecommendedRuleset();
  const auto second = loadRecommendedRuleset();
  // Two calls give two separate documents with equal content, so each caller has one of its own
  // and may drop it without regard to the other.
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(first->root()->equals(*second->root()));
}

}  // namespace
}  // namespace oxbeam::openapi_diff
