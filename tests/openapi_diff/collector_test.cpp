/*
 * Plays the walker of a document comparison by hand and checks what a ChangeCollector leaves in a
 * DetailedReport. Tests hand run() a lambda that opens a frame with enter(), may give it a head
 * with recordNode(), records property or extension changes under it and lets the scope object
 * close the frame. What is left after the run shows which heads were kept and with what kind,
 * grade and position. The Bounds tests add beginComparison(), whose guard has to live as long as
 * the pair is being compared. The last test is separate and holds a PointerFinder against the
 * document's own pointers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "diff_test_support.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"
#include "oxbeam/openapi_diff/report.hpp"
#include "pointer_finder.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi_diff {
namespace {

using S = ChangeSeverity;
using K = ChangeKind;

// Two versions of a small document: the info and the /pets path item stand at
// known lines.
constexpr const char* oldText = R"(openapi: 3.1.0
info:
  title: Old
  version: 1.0.0
paths:
  /pets:
    get:
      responses: {'200': {description: ok}}
)";

constexpr const char* newText = R"(openapi: 3.1.0
info:
  title: New
  summary: Added
  version: 1.0.0
x-root: 1
paths:
  /pets:
    summary: Pets
    get:
      responses: {'200': {description: ok}}
)";

// Fixture that keeps both documents and the last report alive for a whole test, because changes
// refer to nodes by address and the expectations compare those addresses after the collector is
// gone.
class Collector : public ::testing::Test {
protected:
  // Each call starts from an empty report, so a test may call it in a loop and still index
  // changes() from 0. The collector lives only for this call and writes into report_, which stays
  // readable afterwards.
  void run(const Configuration& configuration, const std::function<void(ChangeCollector&)>& walk) {
    report_ = DetailedReport();
    ChangeCollector collector(configuration, report_);
    collector.setOldDocument(*old_);
    collector.setNewDocument(*new_);
    walk(collector);
    // A walk has to close each frame it opened. The scopes are locals of the lambda, so by now
    // they are destroyed and the depth must be back at 0, also when the walk threw and caught an
    // error inside.
    EXPECT_EQ(collector.depth(), 0U);
  }

  // Refers to the member that run() refills, so it shows the changes of the latest run only.
  const std::vector<Change>& changes() const { return report_.changes; }

  // Expectations such as changes()[0].node == newRoot() compare addresses, so these accessors have
  // to give the same node on each call, inside the walk and after it.
  const openapi::OpenAPI* oldRoot() const { return old_->openapi(); }
  const openapi::OpenAPI* newRoot() const { return new_->openapi(); }
  const openapi::Info* oldInfo() const { return old_->openapi()->info(); }
  const openapi::Info* newInfo() const { return new_->openapi()->info(); }

  // The documents are declared before report_ and so destroyed after it. The report holds plain
  // pointers to them, as ReportKnowsBothDocuments checks.
  std::unique_ptr<openapi::Document> old_ = test::readYaml(oldText, "old.yaml");
  std::unique_ptr<openapi::Document> new_ = test::readYaml(newText, "new.yaml");
  DetailedReport report_;
};

TEST_F(Collector, ReportKnowsBothDocuments) {
  // The walk does nothing, so the names and document pointers checked below come from the
  // collector's setup alone and not from a recorded change.
  run(test::recommended(), [](ChangeCollector&) {});
  ASSERT_TRUE(report_.oldFileName && report_.newFileName);
  EXPECT_EQ(*report_.oldFileName, "old.yaml");
  EXPECT_EQ(*report_.newFileName, "new.yaml");
  EXPECT_EQ(report_.oldDocument, old_.get());
  EXPECT_EQ(report_.newDocument, new_.get());
}

TEST_F(Collector, ModifiedHeadAloneIsDropped) {
  run(test::recommended(), [&](ChangeCollector& collector) {
    auto scope = collector.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIInfo);
    // Two non-null nodes make a head of kind Modified. Equal versions record nothing under it, and
    // since openapi.info is graded Nested in the recommended rules, the head has no grade to take
    // and goes away with its frame.
    collector.recordNode(oldInfo(), newInfo());
    collector.compareProperty(ConfigKey::InfoVersion, newInfo(), std::string("1.0.0"), std::string("1.0.0"));
  });
  EXPECT_TRUE(changes().empty());
}

TEST_F(Collector, NestedHeadTakesTheHighestSeverityBelow) {
  run(test::recommended(), [&](ChangeCollector& collector) {
    auto scope = collector.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIInfo);
    // The head has to be recorded before the changes under it, as it comes first in the report.
    // Its rule is Nested, so its grade is the highest below: Breaking (3) from the title against
    // NonFunctional (1) from the summary gives Breaking.
    collector.recordNode(oldInfo(), newInfo());
    collector.compareProperty(ConfigKey::InfoTitle, newInfo(), std::string("Old"), std::string("New"));
    collector.compareProperty(ConfigKey::InfoSummary, newInfo(), std::optional<std::string>(),
                              std::optional<std::string>("Added"));
  });
  ASSERT_EQ(changes().size(), 3U);
  // The head: converted to a property change on the frame's new node.
  EXPECT_EQ(changes()[0].kind, K::PropertyModified);
  EXPECT_EQ(changes()[0].severity, S::Breaking);
  EXPECT_EQ(changes()[0].configKey, ConfigKey::OpenAPIInfo);
  // Node and position come from different places. The node is the one that holds the property, the
  // root given to enter(), while the position is that of the info value given to recordNode().
  EXPECT_EQ(changes()[0].node, newRoot());
  EXPECT_EQ(changes()[0].pos, new_->position(newInfo()));
  EXPECT_EQ(changes()[1].kind, K::PropertyModified);
  EXPECT_EQ(changes()[1].severity, S::Breaking);
  EXPECT_EQ(changes()[2].kind, K::PropertyAdded);
  EXPECT_EQ(changes()[2].severity, S::NonFunctional);
  EXPECT_EQ(changes()[2].node, newInfo());
  // The report's status follows the worst change in it, not the last one recorded, which is
  // NonFunctional here.
  EXPECT_EQ(report_.status, S::Breaking);
}

TEST_F(Collector, HeadGradedNoneOrWithNothingBelowDropsTheFrame) {
  struct Case {
    const char* rules;
  };
  const Case cases[] = {
      // A head graded None drops even a breaking change.
      {R"({"extends": ["recommended"], "rules": {"openapi": {"info": "none"}}})"},
      // A Nested head over changes all graded None.
      {R"({"extends": ["recommended"], "rules": {"info": {"title": "none", "summary": "none"}}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    // In the first case the title is still Breaking by the recommended rules, and the None on the
    // head wins over it. In the second the head stays Nested, but both changes below are None, so
    // it finds no grade to take.
    run(test::configuration(c.rules), [&](ChangeCollector& collector) {
      auto scope = collector.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIInfo);
      collector.recordNode(oldInfo(), newInfo());
      collector.compareProperty(ConfigKey::InfoTitle, newInfo(), std::string("Old"), std::string("New"));
      collector.propertyAdded(ConfigKey::InfoSummary, newInfo(), std::optional<std::string>("Added"));
    });
    EXPECT_TRUE(changes().empty());
  }
}

// The same info nodes serve as server, path item and external docs, since the kind of a head
// depends on the frame and on which side is null. An index gives an Element kind, a key a Key
// kind, and neither a Property kind.
TEST_F(Collector, HeadKindsFollowTheFrame) {
  // Nothing is extended, so a rule not named here is None. The title is Breaking throughout, which
  // makes it visible when a title recorded inside an added or removed node takes the node's grade
  // in its place.
  const Configuration configuration = test::configuration(
      R"({"rules": {"openapi": {"servers": "breaking", "externalDocs": "non_breaking"},
                    "paths": {"remove_item": "non_functional"}, "info": {"title": "breaking"}}})");
  const openapi::Node* newPaths = newRoot()->paths();
  run(configuration, [&](ChangeCollector& collector) {
    {
      // The index is given as std::int64_t and comes back in the change as index 2 with an empty
      // key. The null old side makes the head an addition.
      auto scope = collector.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIServers, std::int64_t{2});
      collector.recordNode(nullptr, newInfo());
      collector.propertyAdded(ConfigKey::InfoTitle, newInfo(), std::string("New"));
    }
    {
      // The null new side makes the head a removal. Its position then has to come from the old
      // document, although its node is still the new paths object that lost the key.
      auto scope = collector.enter(oldRoot()->paths(), newPaths, ConfigKey::Paths, "/pets");
      collector.recordNode(oldInfo(), nullptr);
      collector.propertyRemoved(ConfigKey::InfoTitle, oldInfo(), std::string("Old"));
    }
    {
      // The frame itself has no old node here. That does not change the outcome: with neither key
      // nor index, the head becomes a PropertyAdded on the new root.
      auto scope = collector.enter(nullptr, newRoot(), ConfigKey::OpenAPIExternalDocs);
      collector.recordNode(nullptr, newInfo());
      collector.propertyAdded(ConfigKey::InfoTitle, newInfo(), std::string("New"));
    }
  });
  // An empty key and an index of -1 mean that the frame had none. The position is optional and is
  // compared as such.
  struct Expected {
    K kind;
    S severity;
    const openapi::Node* node;
    std::string key;
    std::int64_t index;
    std::optional<jv::Position> pos;
  };
  // What a node added or removed whole holds takes the node's own grade; a
  // property change stands where its value does.
  const auto title = [](const openapi::Document& document, const openapi::Node* info) {
    return document.source(info)->findMember("title")->position();
  };
  // Two entries for each frame, the head and then the title below it. In the second frame
  // remove_item is non_functional, so the removed title is NonFunctional too, although info.title
  // itself is graded breaking.
  const Expected expected[] = {
      {K::ElementAdded, S::Breaking, newRoot(), "", 2, new_->position(newInfo())},
      {K::PropertyAdded, S::Breaking, newInfo(), "", -1, title(*new_, newInfo())},
      {K::KeyRemoved, S::NonFunctional, newPaths, "/pets", -1, old_->position(oldInfo())},
      {K::PropertyRemoved, S::NonFunctional, oldInfo(), "", -1, title(*old_, oldInfo())},
      {K::PropertyAdded, S::NonBreaking, newRoot(), "", -1, new_->position(newInfo())},
      {K::PropertyAdded, S::NonBreaking, newInfo(), "", -1, title(*new_, newInfo())},
  };
  // The loop below indexes changes() by the expected entries, so a different size has to end the
  // test here.
  ASSERT_EQ(changes().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(changes()[i].kind, expected[i].kind);
    EXPECT_EQ(changes()[i].severity, expected[i].severity);
    EXPECT_EQ(changes()[i].node, expected[i].node);
    EXPECT_EQ(changes()[i].key, expected[i].key);
    EXPECT_EQ(changes()[i].index, expected[i].index);
    EXPECT_EQ(changes()[i].pos, expected[i].pos);
  }
}

TEST_F(Collector, KeyedFrameWithoutHeadLeavesAsOneSummary) {
  // The three item slots get three different grades, so the severity of the summary shows which
  // slot it came from.
  const Configuration configuration = test::configuration(
      R"({"rules": {"link": {"parameters": {"add_item": "non_breaking", "remove_item": "breaking",
                                            "modify_item": "non_functional"}}}})");
  const openapi::Node* oldNode = oldInfo();
  const openapi::Node* newNode = newInfo();
  // Each record function is run inside a frame with the key "limit" and without a head. The frame
  // then leaves one change about the key instead of the property changes recorded in it.
  struct Case {
    const char* name;
    std::function<void(ChangeCollector&)> record;
    K kind;
    S severity;
  };
  const Case cases[] = {
      {"added", [&](ChangeCollector& c) { c.propertyAdded(ConfigKey::LinkParameters, newNode, std::string("v")); },
       K::KeyAdded, S::NonBreaking},
      {"removed", [&](ChangeCollector& c) { c.propertyRemoved(ConfigKey::LinkParameters, oldNode, std::string("v")); },
       K::KeyRemoved, S::Breaking},
      {"modified",
       [&](ChangeCollector& c) {
         c.compareProperty(ConfigKey::LinkParameters, newNode, std::string("a"), std::string("b"));
       },
       K::KeyModified, S::NonFunctional},
      {"mixed",
       [&](ChangeCollector& c) {
         // An addition and a removal together make neither KeyAdded nor KeyRemoved but
         // KeyModified. The grade expected with it is non_breaking, the one of add_item, and not
         // the non_functional of modify_item.
         c.propertyAdded(ConfigKey::LinkParameters, newNode, std::string("v"));
         c.propertyRemoved(ConfigKey::LinkParameters, oldNode, std::string("v"));
       },
       K::KeyModified, S::NonBreaking},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(configuration, [&](ChangeCollector& collector) {
      auto scope = collector.enter(oldNode, newNode, ConfigKey::LinkParameters, "limit");
      c.record(collector);
    });
    ASSERT_EQ(changes().size(), 1U);
    EXPECT_EQ(changes()[0].kind, c.kind);
    EXPECT_EQ(changes()[0].severity, c.severity);
    EXPECT_EQ(changes()[0].key, "limit");
    EXPECT_EQ(changes()[0].index, -1);
    // A summary stands on the frame's new node and at that node's position in all four cases, the
    // removal included. This differs from a head with a null new side, which stands at the old
    // node's position.
    EXPECT_EQ(changes()[0].node, newNode);
    EXPECT_EQ(changes()[0].pos, new_->position(newNode));
  }
}

// A property change stands where its value does, in the old document when
// removed; one the source does not hold, where its node does.
TEST_F(Collector, PropertyChangesStandAtTheirValues) {
  const openapi::Node* oldPets = oldRoot()->paths()->pathItem("/pets");
  const openapi::Node* newPets = newRoot()->paths()->pathItem("/pets");
  run(test::recommended(), [&](ChangeCollector& collector) {
    auto scope = collector.enter(oldPets, newPets, ConfigKey::Paths, "/pets");
    collector.recordNode(oldPets, newPets);
    collector.propertyAdded(ConfigKey::PathItemSummary, newPets, std::optional<std::string>("Pets"));
    // The old path item has no description in its source, so no value can be located and the
    // change falls back to the position of the path item, in the old document.
    collector.propertyRemoved(ConfigKey::PathItemDescription, oldPets, std::optional<std::string>("Gone"));
  });
  ASSERT_EQ(changes().size(), 3U);
  EXPECT_EQ(changes()[0].kind, K::KeyModified);
  EXPECT_EQ(changes()[0].key, "/pets");
  // paths.modify_item is Nested in the recommended rules, and the summary and description below
  // are both non_functional, so the head becomes NonFunctional.
  EXPECT_EQ(changes()[0].severity, S::NonFunctional);
  EXPECT_EQ(changes()[1].pos, (jv::Position{9, 14}));
  EXPECT_FALSE(changes()[1].inOld);
  EXPECT_EQ(changes()[2].pos, old_->position(oldPets));
  EXPECT_TRUE(changes()[2].inOld);
  EXPECT_NE(old_->position(oldPets), new_->position(newPets));
  ASSERT_TRUE(old_->position(oldPets).has_value());
  EXPECT_EQ(old_->position(oldPets)->line, 7);
}

TEST_F(Collector, TopLevelChanges) {
  const Configuration configuration = test::configuration(
      R"({"rules": {"defaults": {"extensions": "none"}, "openapi": {"jsonSchemaDialect": "none",
                    "openapi": "breaking"}}})");
  // No frame is open in this walk, so there is no head to fold into and each change is judged by
  // its own rule. The first two are graded none and the third breaking.
  run(configuration, [&](ChangeCollector& collector) {
    collector.compareProperty(ConfigKey::OpenAPIJsonSchemaDialect, newRoot(), std::optional<std::string>("a"),
                              std::optional<std::string>());
    collector.extensionRemoved(newRoot(), "x-gone");
    collector.compareProperty(ConfigKey::OpenAPISpecVersion, newRoot(), std::string("3.0.3"), std::string("3.1.0"));
  });
  // A change graded None is not reported, an extension's no more than a
  // property's.
  ASSERT_EQ(changes().size(), 1U);
  EXPECT_EQ(changes()[0].kind, K::PropertyModified);
  EXPECT_EQ(changes()[0].severity, S::Breaking);
  // The position is that of the openapi value in the document, column 10 after the nine characters
  // of "openapi: ". The compared strings play no part in it; the old document does not even say
  // 3.0.3.
  EXPECT_EQ(changes()[0].pos, (jv::Position{1, 10}));
  EXPECT_EQ(report_.count(S::None), 0);
}

// Every kind of value goes through the same comparison: what counts as given
// and as the same is the kind's own, and so is its text.
TEST_F(Collector, PropertyValuesOfEachKind) {
  // All cases go through this one key, whichever type of value they pass. Its rule is breaking for
  // every change, so a case without a change is due to the values and never to the grade.
  const Configuration configuration = test::configuration(R"({"rules": {"info": {"description": "breaking"}}})");
  // The first two elements are equal objects at different places and the third is a different
  // value. The cases refer to them by reference, so this document has to outlive the loop.
  const std::unique_ptr<jv::JVDocument> values = jv::parse(R"([{"a": 1}, {"a": 1}, [2]])", jv::DocumentFormat::Json);
  const jv::Elements& list = values->root()->elements();
  const std::string dialect = "https://example.com/dialect";
  // A copy with the same characters at another address. Texts passed by pointer are compared by
  // address, so this pair counts as modified even though both sides print alike.
  const std::string sameDialect = dialect;
  using Bound = std::optional<openapi::NumericBound>;
  using Count = std::optional<std::int64_t>;
  using Text = std::optional<std::string>;
  // The expected texts are JSON, so strings carry their quotes. A side that was not given has no
  // text at all, which differs from the two quotes of an empty string.
  struct Case {
    const char* name;
    std::function<void(ChangeCollector&, ConfigKey, const openapi::Node*)> walk;
    std::optional<K> kind;  // none: no change
    Text oldText;
    Text newText;
  };
  const std::vector<Case> cases = {
      {"texts differ",
       [](auto& c, auto k, auto n) { c.compareProperty(k, n, std::string("3.0.3"), std::string("3.1.0")); },
       K::PropertyModified, "\"3.0.3\"", "\"3.1.0\""},
      {"an empty text compared is still a text",
       [](auto& c, auto k, auto n) { c.compareProperty(k, n, std::string(), std::string("x")); }, K::PropertyModified,
       "\"\"", "\"x\""},
      {"an empty text added is no change", [](auto& c, auto k, auto n) { c.propertyAdded(k, n, std::string()); },
       std::nullopt, std::nullopt, std::nullopt},
      {"optional text removed", [](auto& c, auto k, auto n) { c.compareProperty(k, n, Text("a"), Text()); },
       K::PropertyRemoved, "\"a\"", std::nullopt},
      {"optional texts absent on both sides", [](auto& c, auto k, auto n) { c.compareProperty(k, n, Text(), Text()); },
       std::nullopt, std::nullopt, std::nullopt},
      {"numbers equal in value",
       [](auto& c, auto k, auto n) {
         // A floating 1.0 and an integer 1 are the same number, so a change of notation alone must
         // not be reported.
         c.compareProperty(k, n, std::optional<number::Number>(1.0), std::optional<number::Number>(std::int64_t{1}));
       },
       std::nullopt, std::nullopt, std::nullopt},
      {"count added", [](auto& c, auto k, auto n) { c.compareProperty(k, n, Count(), Count(3)); }, K::PropertyAdded,
       std::nullopt, "3"},
      {"bound made exclusive",
       [](auto& c, auto k, auto n) {
         // Both limits are 2 and only the flag differs. The exclusive one prints as an object,
         // which keeps the two sides distinguishable in the report.
         c.compareBound(k, n, true, Bound(openapi::NumericBound{std::int64_t{2}, false}),
                        Bound(openapi::NumericBound{std::int64_t{2}, true}));
       },
       K::PropertyModified, "2", "{\"exclusive\":2}"},
      {"equal JSON values at two places", [&](auto& c, auto k, auto n) { c.compareProperty(k, n, list[0], list[1]); },
       std::nullopt, std::nullopt, std::nullopt},
      {"JSON value replaced", [&](auto& c, auto k, auto n) { c.compareProperty(k, n, list[0], list[2]); },
       K::PropertyModified, R"({"a":1})", "[2]"},
      {"JSON value of a list removed", [&](auto& c, auto k, auto n) { c.valueRemoved(k, n, *list[2], std::nullopt); },
       K::PropertyRemoved, "[2]", std::nullopt},
      {"shared texts are the same only as one object",
       [&](auto& c, auto k, auto n) { c.compareProperty(k, n, &dialect, &sameDialect); }, K::PropertyModified,
       "\"https://example.com/dialect\"", "\"https://example.com/dialect\""},
      {"flag turned on", [](auto& c, auto k, auto n) { c.compareProperty(k, n, false, true); }, K::PropertyModified,
       "false", "true"},
      {"flag added at its default", [](auto& c, auto k, auto n) { c.propertyAdded(k, n, false, false); }, std::nullopt,
       std::nullopt, std::nullopt},
      {"flag removed off its default", [](auto& c, auto k, auto n) { c.propertyRemoved(k, n, true, false); },
       K::PropertyRemoved, "true", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(configuration, [&](ChangeCollector& collector) { c.walk(collector, ConfigKey::InfoDescription, newRoot()); });
    // Without an expected kind nothing may be reported, so there is no change whose texts could be
    // checked.
    if (!c.kind) {
      EXPECT_TRUE(changes().empty());
      continue;
    }
    ASSERT_EQ(changes().size(), 1U);
    EXPECT_EQ(changes()[0].kind, *c.kind);
    EXPECT_EQ(changes()[0].oldValue, c.oldText);
    EXPECT_EQ(changes()[0].newValue, c.newText);
  }
}

// Nested belongs to heads; anything else graded Nested has nothing below it
// and counts as None, which is not reported, instead of reaching the report
// as a fifth severity.
TEST_F(Collector, NestedOutsideAHeadIsNone) {
  // The severities are compared as a whole list, so a change that slipped through with the grade
  // Nested would show up as an extra entry.
  struct Case {
    const char* name;
    const char* rules;
    std::function<void(ChangeCollector&)> walk;
    std::vector<S> expected;
  };
  const openapi::Node* oldNode = oldInfo();
  const openapi::Node* newNode = newInfo();
  const Case cases[] = {
      {"a property under a head",
       R"({"rules": {"openapi": {"info": "breaking"}, "info": {"title": "nested"}}})",
       [&](ChangeCollector& c) {
         // The head has a grade of its own, breaking, and is reported even though the title below
         // it counts as None. The title itself leaves no entry.
         auto scope = c.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIInfo);
         c.recordNode(oldNode, newNode);
         c.compareProperty(ConfigKey::InfoTitle, newNode, std::string("Old"), std::string("New"));
       },
       {S::Breaking}},
      {"an item slot",
       R"({"rules": {"link": {"parameters": "nested"}}})",
       [&](ChangeCollector& c) {
         auto scope = c.enter(oldNode, newNode, ConfigKey::LinkParameters, "p");
         c.compareProperty(ConfigKey::LinkParameters, newNode, std::string("a"), std::string("b"));
       },
       {}},
      {"the default extension rule",
       R"({"rules": {"defaults": {"extensions": "nested"}}})",
       [&](ChangeCollector& c) {
         // The rule is tried twice: once with no frame open and once inside a frame, because the
         // two are recorded under different circumstances.
         c.extensionAdded(newRoot(), "x-root");
         auto scope = c.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIServers);
         c.extensionModified(newNode, "x-a");
       },
       {}},
      {"a top-level property",
       R"({"rules": {"openapi": {"openapi": "nested"}}})",
       [&](ChangeCollector& c) {
         c.compareProperty(ConfigKey::OpenAPISpecVersion, newRoot(), std::string("3.0.0"), std::string("3.1.0"));
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(test::configuration(c.rules), c.walk);
    std::vector<S> severities;
    for (const Change& change : changes()) severities.push_back(change.severity);
    EXPECT_EQ(severities, c.expected);
  }
}

// Deeper than the frames reserved up front: each Nested head takes the
// breaking change at the bottom, and the changes keep their order.
TEST_F(Collector, DeepFramesFoldInOrder) {
  constexpr int depth = 40;
  run(test::recommended(), [&](ChangeCollector& collector) {
    // A std::function lets the lambda call itself. Each level keeps its scope open while the
    // deeper ones run, so 40 frames are open at the bottom and close from the innermost outwards.
    std::function<void(int)> descend = [&](int level) {
      auto scope = collector.enter(oldRoot(), newRoot(), ConfigKey::ComponentsSchemas, "s" + std::to_string(level));
      collector.recordNode(oldInfo(), newInfo());
      if (level + 1 < depth) {
        descend(level + 1);
      } else {
        collector.compareProperty(ConfigKey::SchemaFormat, newInfo(), std::string("a"), std::string("b"));
      }
    };
    descend(0);
  });
  // One head for each of the 40 levels and the single property change at the bottom make 41.
  ASSERT_EQ(changes().size(), static_cast<std::size_t>(depth + 1));
  // Heads come outermost first, s0 up to s39, although their frames close in the opposite order.
  // The grade has travelled from the bottom through every Nested head.
  for (int level = 0; level < depth; ++level) {
    EXPECT_EQ(changes()[level].kind, K::KeyModified);
    EXPECT_EQ(changes()[level].key, "s" + std::to_string(level));
    EXPECT_EQ(changes()[level].severity, S::Breaking);
  }
  EXPECT_EQ(changes()[depth].kind, K::PropertyModified);
  EXPECT_EQ(report_.count(S::Breaking), depth + 1);
}

TEST_F(Collector, ScopesLeftByAnErrorAreDiscarded) {
  run(test::recommended(), [&](ChangeCollector& collector) {
    // The try block sits inside the walk, so both scopes are destroyed while the exception is on
    // its way and the walk then returns normally to run(). On a normal exit the breaking title
    // would have been reported; leaving by an error must drop it along with both heads.
    try {
      auto outer = collector.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIInfo);
      collector.recordNode(oldInfo(), newInfo());
      collector.compareProperty(ConfigKey::InfoTitle, newInfo(), std::string("Old"), std::string("New"));
      auto inner = collector.enter(oldInfo(), newInfo(), ConfigKey::InfoContact);
      collector.recordNode(nullptr, newInfo());
      throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
  });
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(report_.total(), 0);
}

// Adds what the tests of beginComparison() need. A comparison is identified by a type and the old
// and new node together.
class Bounds : public Collector {
protected:
  // Empty types used only through typeid, so that one pair of nodes can be compared under two
  // identities.
  struct SchemaDiff {};
  struct OtherDiff {};

  // Nodes that serve only as distinct keys.
  std::vector<std::unique_ptr<openapi::Node>> nodes(int count) {
    // The nodes have to be alive all at once. If one were freed before the next was made, the same
    // address could be handed out again and two keys would coincide.
    std::vector<std::unique_ptr<openapi::Node>> result;
    for (int i = 0; i < count; ++i)
      result.push_back(std::make_unique<openapi::Node>(nullptr, openapi::NodeType::Schema));
    return result;
  }
};

TEST_F(Bounds, PairInProgressIsSkipped) {
  const openapi::Node* a = oldInfo();
  const openapi::Node* b = newInfo();
  run(test::recommended(), [&](ChangeCollector& collector) {
    auto scope = collector.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIInfo);
    // The pair counts as in progress for as long as this guard lives, so it needs a name. The
    // guards created inside the expectations below are temporaries and end with their statement.
    auto outer = collector.beginComparison(typeid(SchemaDiff), a, b);
    // A failed ASSERT returns from the lambda only; run() and the rest of the test still go on.
    ASSERT_TRUE(outer);
    EXPECT_FALSE(collector.beginComparison(typeid(SchemaDiff), a, b));
    // Another class, one side null or both null: a different comparison.
    EXPECT_TRUE(collector.beginComparison(typeid(OtherDiff), a, b));
    EXPECT_TRUE(collector.beginComparison(typeid(SchemaDiff), a, nullptr));
    // This guard is held while the same null pair is asked for once more, and the second request
    // is granted too. Two null nodes identify nothing, so they are not taken for a repetition.
    auto nulls = collector.beginComparison(typeid(SchemaDiff), nullptr, nullptr);
    EXPECT_TRUE(nulls);
    EXPECT_TRUE(collector.beginComparison(typeid(SchemaDiff), nullptr, nullptr));
  });
}

TEST_F(Bounds, DepthCap) {
  const auto keys = nodes(1001);
  run(test::recommended(), [&](ChangeCollector& collector) {
    // Holds the guards open, one level each. They are removed by hand from the back at the end,
    // because a vector's destructor promises no order for its elements.
    std::vector<ComparisonGuard> guards;
    auto scope = collector.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIInfo);
    collector.recordNode(oldInfo(), newInfo());
    collector.compareProperty(ConfigKey::InfoTitle, newInfo(), std::string("Old"), std::string("New"));
    for (int i = 0; i < 1000; ++i)
      guards.push_back(collector.beginComparison(typeid(SchemaDiff), keys[i].get(), nullptr));
    try {
      (void)collector.beginComparison(typeid(SchemaDiff), keys[1000].get(), nullptr);
      // Reached only if the 1001st comparison was allowed: 1000 are open at this point and that is
      // the limit.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Cannot compare documents nested deeper than 1000 levels");
    }
    guards.pop_back();
    // With 999 left open there is room for one more. The key is the one just refused, so this also
    // shows that a refused attempt is not remembered as in progress or as already compared.
    EXPECT_TRUE(collector.beginComparison(typeid(SchemaDiff), keys[1000].get(), nullptr));
    // Comparisons end innermost first.
    while (!guards.empty()) guards.pop_back();
  });
  // The head and the title survive. The error was caught while the frame was still open, so it did
  // not leave the scope and discards nothing.
  EXPECT_EQ(changes().size(), 2U);
}

// A pair compared before is not compared again: where it leaves something,
// its head stands for it with the grade of what it held.
TEST_F(Bounds, PairComparedBeforeLeavesItsHeadAlone) {
  const openapi::Node* a = oldInfo();
  const openapi::Node* b = newInfo();
  run(test::recommended(), [&](ChangeCollector& collector) {
    for (int round = 0; round < 2; ++round) {
      auto scope = collector.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIInfo);
      // Declared after the scope and so destroyed before it: the comparison ends while its frame
      // is still open.
      auto guard = collector.beginComparison(typeid(SchemaDiff), a, b);
      EXPECT_EQ(static_cast<bool>(guard), round == 0) << round;
      // In the second round nothing is recorded by hand, not even a head. The refused comparison
      // itself leaves the head in the open frame, graded Breaking after the title found in round
      // 0.
      if (!guard) continue;
      collector.recordNode(a, b);
      collector.compareProperty(ConfigKey::InfoTitle, b, std::string("Old"), std::string("New"));
    }
    // Unchanged, it leaves nothing the second time either.
    for (int round = 0; round < 2; ++round) {
      auto scope = collector.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIInfo);
      auto guard = collector.beginComparison(typeid(OtherDiff), a, b);
      if (guard) collector.recordNode(a, b);
    }
    // One reuse from the second round of each loop. The unchanged pair counts as reused as well,
    // although it leaves no change.
    EXPECT_EQ(collector.reusedComparisons(), 2U);
  });
  // Round 0 leaves the head and the title, round 1 a head without details, and the unchanged pair
  // nothing.
  ASSERT_EQ(changes().size(), 3U);
  EXPECT_EQ(changes()[2].kind, K::PropertyModified);
  EXPECT_EQ(changes()[2].configKey, ConfigKey::OpenAPIInfo);
  EXPECT_EQ(changes()[2].severity, S::Breaking);
}

// Two pairs that reach each other: the one met second finishes before the
// change of the first is known, and still takes its grade once both are done.
TEST_F(Bounds, PairsThatReachEachOtherShareTheirGrade) {
  const openapi::Node* a = oldInfo();
  const openapi::Node* b = newInfo();
  run(test::recommended(), [&](ChangeCollector& collector) {
    {
      auto scope = collector.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIInfo);
      auto first = collector.beginComparison(typeid(SchemaDiff), a, b);
      ASSERT_TRUE(first);
      collector.recordNode(a, b);
      {
        // The second comparison runs inside the first and meets it again under the license frame.
        // The first is still in progress, so the cycle is cut there, and the second ends with
        // nothing found so far.
        auto inner = collector.enter(a, b, ConfigKey::InfoContact);
        auto second = collector.beginComparison(typeid(OtherDiff), a, b);
        ASSERT_TRUE(second);
        collector.recordNode(a, b);
        auto back = collector.enter(a, b, ConfigKey::InfoLicense);
        EXPECT_FALSE(collector.beginComparison(typeid(SchemaDiff), a, b));
        EXPECT_EQ(collector.cutCycles(), 1U);
      }
      // Recorded after the inner comparison has ended. This is the change whose grade the finished
      // comparison still has to receive.
      collector.compareProperty(ConfigKey::InfoTitle, b, std::string("Old"), std::string("New"));
    }
    // Opened after both comparisons are done. Asking for the inner one again leaves only its head,
    // which now has to be Breaking because of the title of the outer one.
    auto scope = collector.enter(oldRoot(), newRoot(), ConfigKey::OpenAPIInfo);
    EXPECT_FALSE(collector.beginComparison(typeid(OtherDiff), a, b));
  });
  // The outer head, the title and the head of the repeated comparison. The contact and license
  // frames leave no entry, as the title standing at index 1 shows.
  ASSERT_EQ(changes().size(), 3U);
  EXPECT_EQ(changes()[1].configKey, ConfigKey::InfoTitle);
  EXPECT_EQ(changes()[2].severity, S::Breaking);
}

TEST_F(Collector, ExtensionComparison) {
  auto oldDocument = test::readYaml(R"(openapi: 3.1.0
info: {title: T, version: 1.0.0, x-same: 1, x-changed: [1], x-gone: a}
paths: {}
)");
  auto newDocument = test::readYaml(R"(openapi: 3.1.0
info: {title: T, version: 1.0.0, x-same: 1, x-changed: [2], x-new: b}
paths: {}
)");
  const openapi::Node* oldNode = oldDocument->openapi()->info();
  const openapi::Node* newNode = newDocument->openapi()->info();
  run(test::recommended(), [&](ChangeCollector& collector) {
    const NodeDiff diff(nullptr);
    diff.compareExtensions(oldNode, newNode, collector);
    // With no new node, all three extensions of the old node count as removed, the one that was
    // equal before included.
    diff.compareExtensions(oldNode, nullptr, collector);
  });
  std::vector<std::pair<K, std::string>> seen;
  for (const Change& change : changes()) seen.emplace_back(change.kind, change.key);
  // The first call lists additions, then removals, then modifications. The second lists removals
  // by name, not in the order of the text, where x-same comes first.
  const std::vector<std::pair<K, std::string>> expected = {
      {K::ExtensionAdded, "x-new"},       {K::ExtensionRemoved, "x-gone"}, {K::ExtensionModified, "x-changed"},
      {K::ExtensionRemoved, "x-changed"}, {K::ExtensionRemoved, "x-gone"}, {K::ExtensionRemoved, "x-same"}};
  EXPECT_EQ(seen, expected);
  // A removed extension is attached to the new node as long as there is one, and to the old node
  // otherwise.
  EXPECT_EQ(changes()[1].node, newNode);
  EXPECT_EQ(changes()[3].node, oldNode);
  EXPECT_EQ(changes()[0].severity, S::NonFunctional);
}

// Every value of a document read without locations gets the pointer the
// document's own index gives it: found by position where the value has one
// (JSON), from the index otherwise (YAML scalars, values made in memory, a
// value of another document).
TEST(PointerFinderTest, GivesEachValueThePointerOfTheDocument) {
  const oxbeam::test::TempDir directory;
  // The texts bring in what pointers handle specially: a key with a tilde and a slash, an empty
  // key, empty containers and arrays inside arrays.
  const std::pair<const char*, std::string> texts[] = {
      {"a.json", R"({"openapi": "3.1.0", "a~b/c": {"x": [1, {"y": [], "z": {}}, [2, 3]], "": "empty"},
  "paths": {"/p/{id}": {"get": {"responses": {"200": {"description": "ok"}}}}}, "n": null})"},
      {"a.yaml",
       "openapi: 3.1.0\na~b/c:\n  x: [1, {y: [], z: {}}, [2, 3]]\n  '': empty\n"
       "paths:\n  /p/{id}:\n    get: {responses: {'200': {description: ok}}}\n"},
  };
  const std::unique_ptr<jv::JVDocument> other = jv::parse(R"({"a~b/c": {"x": [1]}})", jv::DocumentFormat::Json);
  for (const auto& [name, text] : texts) {
    SCOPED_TRACE(name);
    jv::LoadOptions options;
    options.locations = false;
    const std::unique_ptr<jv::JVDocument> document = jv::load(directory.write(name, text), options).document;
    // Added after loading, so this value stands nowhere in the file and cannot be found by a
    // position.
    document->root()->requireObject("a~b/c")->addString("made", "in memory");
    std::vector<const jv::JV*> values;
    // Collects a value before what it holds, so the root is at index 0 and its first member at
    // index 1.
    const std::function<void(const jv::JV*)> collect = [&](const jv::JV* value) {
      values.push_back(value);
      if (value->kind() == jv::JVKind::Object) {
        for (const auto& member : value->members()) collect(member.second);
      } else if (value->kind() == jv::JVKind::Array) {
        for (const jv::JV* element : value->elements()) collect(element);
      }
    };
    collect(document->root());
    // A value that belongs to the other document. The finder has to answer for it just as this
    // document's own pointerOf() does.
    values.push_back(other->root()->findMember("a~b/c")->findMember("x")->elements()[0]);
    PointerFinder finder(*document);
    std::vector<std::string> found;
    // The finder answers for all values before the document is asked below, so those questions
    // cannot have helped it.
    for (const jv::JV* value : values) found.push_back(finder.pointerOf(value));
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(found[i], document->pointerOf(values[i])) << i;
    // In a JSON pointer "~" is written "~0" and "/" is written "~1", so a~b/c becomes a~0b~1c. It
    // is at index 1 although openapi stands first in the text, since members are visited by name.
    EXPECT_EQ(found[1], "/a~0b~1c");
  }
}

}  // namespace
}  // namespace oxbeam::openapi_diff
