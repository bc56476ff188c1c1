/*
 * These tests pin down what a JVDocument keeps about its tree of JV nodes: the recorded key order
 * of objects, the JSON pointer of each node, and source positions. An order comes either from
 * recordKeys or from reading a text; after edits, keyOrder gives the recorded list as it stands,
 * while sortedProperties gives the members present, listed keys first and the others after them in
 * byte order. Pointers run both ways: findByPointer walks the tree as it is now, whereas the
 * location held by a node is filled in by a read or a rebuild and stays empty on a node added
 * since. Tests that edit a tree therefore rebuild before they compare locations.
 */
#include "oxbeam/jv/document.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/jv/yaml.hpp"

namespace oxbeam::jv {
namespace {

// Goes through key() by index, so it checks indexed access; forEach is compared with the same
// result separately further down.
std::vector<std::string> orderOf(const SortedProperties& properties) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < properties.size(); ++i) keys.emplace_back(properties.key(i).first);
  return keys;
}

// Each case adds the members in one order, records another and compares the walk. With keys a, b,
// c and the list b, a, b, the walk gives b, then a, skips the repeated b, and ends with the
// unlisted c.
TEST(SortedPropertiesTest, RecordedOrderThenByteOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> order;
    std::vector<std::string> expected;
  };
  std::vector<std::string> many;
  std::vector<std::string> manyReversed;
  // Starting at 100 keeps every key at three digits, k100 to k139, so byte order equals numeric
  // order and the reversed list disagrees with the map from end to end.
  for (int i = 0; i < 40; ++i) many.push_back("k" + std::to_string(100 + i));
  manyReversed.assign(many.rbegin(), many.rend());
  const Case cases[] = {
      {"duplicates count at their first place", {"a", "b", "c"}, {"b", "a", "b"}, {"b", "a", "c"}},
      {"no list is map order", {"a", "B"}, {}, {"B", "a"}},
      {"absent keys after listed ones", {"z", "y", "a"}, {"y", "gone"}, {"y", "a", "z"}},
      {"long lists", many, manyReversed, manyReversed},
      {"long list with repeats", {"a", "b", "c"}, std::vector<std::string>(20, "c"), {"c", "a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JVDocument doc;
    JV* object = doc.reset(JVKind::Object);
    for (const std::string& key : c.keys) object->addNull(key);
    doc.recordKeys(object, c.order);
    SortedProperties properties = doc.sortedProperties(object);
    // Recording an empty list counts as having no order, so the walk falls back to the map's: "B"
    // (0x42) before "a" (0x61).
    EXPECT_EQ(properties.mapOrder(), c.order.empty());
    EXPECT_EQ(orderOf(properties), c.expected);
    // key() gives the member too, in any access order.
    ASSERT_GT(properties.size(), 0u);
    // The last key is asked for before the first, so key() cannot rely on being called with rising
    // indexes.
    auto last = properties.key(properties.size() - 1);
    EXPECT_EQ(last.second, object->findMember(last.first));
    EXPECT_EQ(properties.key(0).first, c.expected[0]);
  }
  // The constructor accepts only an object; any array, even an empty one, makes it throw.
  JV notObject(ArrayTag{});
  EXPECT_THROW(SortedProperties{&notObject}, BadVariantAccess);
}

// The list belongs to the object and not to its members, so removing, adding or clearing members
// leaves it alone until clearKeyOrder drops it.
TEST(JVDocumentTest, KeyOrderSurvivesMemberChanges) {
  JVDocument doc;
  JV* object = doc.reset(JVKind::Object);
  object->addNull("a");
  object->addNull("b");
  // "later" is recorded before such a member exists; the list may name keys that the object does
  // not hold.
  doc.recordKeys(object, {"b", "later", "a"});
  object->removeMember("b");
  object->addNull("later");
  // The member added back takes its recorded place at the front, not a new one at the end.
  object->addNull("b");
  std::vector<std::string_view> expected{"b", "later", "a"};
  KeyList order = doc.keyOrder(object);
  EXPECT_EQ(std::vector<std::string_view>(order.begin(), order.end()), expected);
  EXPECT_EQ(orderOf(doc.sortedProperties(object)), (std::vector<std::string>{"b", "later", "a"}));
  // Emptying the object keeps its kind, and with it the recorded list.
  object->clearChildren();
  order = doc.keyOrder(object);
  EXPECT_EQ(std::vector<std::string_view>(order.begin(), order.end()), expected);
  doc.clearKeyOrder(object);
  EXPECT_TRUE(doc.keyOrder(object).empty());
  // Added as y, then x, but walked as x, y: without a list the order of insertion is not
  // remembered.
  object->addNull("y");
  object->addNull("x");
  EXPECT_EQ(orderOf(doc.sortedProperties(object)), (std::vector<std::string>{"x", "y"}));
  // An object that never had a list, and one made anew, have none.
  object->setNull();
  object->ensureObject();
  EXPECT_TRUE(doc.keyOrder(object).empty());
}

// Keys read in byte order stand for the recorded order without a list of
// their own; edits find the same order as in any other read object.
TEST(JVDocumentTest, KeysReadInByteOrderAreTheRecordedOrder) {
  for (const char* text : {R"({"a": 1, "c": {"x": 1, "y": 2}})", "a: 1\nc:\n  x: 1\n  y: 2\n"}) {
    SCOPED_TRACE(text);
    // The first character picks the reader, so both formats are held to the same expectations.
    std::unique_ptr<JVDocument> doc = text[0] == '{' ? readJson(text) : readYaml(std::string_view(text));
    auto keys = [&doc](const JV* object) {
      KeyList order = doc->keyOrder(object);
      return std::vector<std::string_view>(order.begin(), order.end());
    };
    JV* root = doc->root();
    EXPECT_EQ(keys(root), (std::vector<std::string_view>{"a", "c"}));
    // "b" sorts between the two keys that were read, but it is not recorded, so it must come after
    // "c". The map's order and the recorded one part here, and the recorded one must still be
    // known.
    root->addNull("b");
    EXPECT_EQ(orderOf(doc->sortedProperties(root)), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(keys(root), (std::vector<std::string_view>{"a", "c"}));
    JV* inner = root->findMember("c");
    inner->removeMember("x");
    EXPECT_EQ(keys(inner), (std::vector<std::string_view>{"x", "y"}));
    // The recorded list is now x, y, w. The walk below skips x, which was removed, and puts v last
    // because it is unlisted, although it sorts before w.
    doc->recordKey(inner, "w");
    inner->addNull("w");
    inner->addNull("v");
    EXPECT_EQ(orderOf(doc->sortedProperties(inner)), (std::vector<std::string>{"y", "w", "v"}));
  }
}

// An object of two members whose keys came the wrong way round keeps that
// order without a list of its own; walks and edits find it as they find any
// other recorded order.
TEST(JVDocumentTest, TwoKeysReadTheWrongWayRoundAreTheRecordedOrder) {
  using Keys = std::vector<std::string>;
  // The two lists differ where an edit adds an unlisted key or removes a listed one: recorded is
  // what keyOrder must return, walked is what the members present must give.
  struct Case {
    const char* name;
    std::function<void(JVDocument&, JV*)> edit;
    Keys recorded;
    Keys walked;
  };
  const Case cases[] = {
      {"as read", [](JVDocument&, JV*) {}, {"b", "a"}, {"b", "a"}},
      {"a new key after them", [](JVDocument&, JV* o) { o->addNull("c"); }, {"b", "a"}, {"b", "a", "c"}},
      {"a new key before them", [](JVDocument&, JV* o) { o->addNull("0"); }, {"b", "a"}, {"b", "a", "0"}},
      {"a member replaced", [](JVDocument&, JV* o) { o->addBoolean("a", true); }, {"b", "a"}, {"b", "a"}},
      {"the first one gone", [](JVDocument&, JV* o) { o->removeMember("b"); }, {"b", "a"}, {"a"}},
      {"the last one gone", [](JVDocument&, JV* o) { o->removeMember("a"); }, {"b", "a"}, {"b"}},
      {"a key recorded",
       [](JVDocument& d, JV* o) {
         d.recordKey(o, "c");
         o->addNull("c");
       },
       {"b", "a", "c"},
       {"b", "a", "c"}},
      {"the order cleared", [](JVDocument& d, JV* o) { d.clearKeyOrder(o); }, {}, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<JVDocument> doc = readJson(R"({"o": {"b": 1, "a": 2}})");
    JV* object = doc->root()->findMember("o");
    c.edit(*doc, object);
    const KeyList order = doc->keyOrder(object);
    EXPECT_EQ(Keys(order.begin(), order.end()), c.recorded);
    const SortedProperties properties = doc->sortedProperties(object);
    EXPECT_EQ(orderOf(properties), c.walked);
    Keys visited;
    properties.forEach([&](std::string_view key, const JV* value) {
      EXPECT_EQ(value, object->findMember(key)) << key;
      visited.emplace_back(key);
    });
    EXPECT_EQ(visited, c.walked);
    // key() in any order of access, back to front here.
    for (size_t i = properties.size(); i-- > 0;) {
      const auto [key, value] = properties.key(i);
      EXPECT_EQ(key, c.walked[i]);
      EXPECT_EQ(value, object->findMember(key));
    }
    // A writer that takes the recorded order writes the keys in it.
    JSONWriter writer;
    writer.setKeyOrder(doc->defaultKeyOrder());
    writer.write(*doc);
    // Reading the output back turns the written order into a recorded one. It is compared with
    // walked, because only members present are written: once "b" is removed, the new text records
    // just "a".
    std::unique_ptr<JVDocument> written = readJson(writer.output());
    const KeyList writtenOrder = written->keyOrder(written->root()->findMember("o"));
    EXPECT_EQ(Keys(writtenOrder.begin(), writtenOrder.end()), c.walked) << writer.output();
  }
}

TEST(JVDocumentTest, FindByPointerWalksTheCurrentTree) {
  // The keys cover the special cases of a pointer: "a/b" needs ~1, "~" needs ~0, and the empty key
  // is reached by "/", while the empty pointer means the root.
  auto doc = readJson(R"({"a/b": 1, "x": [0, 1, 2, {"~": true}], "": "empty key"})");
  EXPECT_EQ(doc->findByPointer(""), doc->root());
  EXPECT_EQ(doc->findByPointer("/a~1b")->asNumber().compare(int64_t{1}), 0);
  EXPECT_EQ(doc->findByPointer("/x/3"), doc->root()->findMember("x")->elements()[3]);
  EXPECT_EQ(doc->findByPointer("/x/3/~0"), doc->root()->findMember("x")->elements()[3]->findMember("~"));
  EXPECT_EQ(doc->findByPointer("/")->asString(), "empty key");
  // An index must be plain digits without a leading zero or a sign, and 4 is one past the last
  // element. The others are an empty index, an absent key, a pointer without its leading slash,
  // ~2, which is no escape, and a step below a number.
  for (const char* missing : {"/x/03", "/x/4", "/x/-1", "/x/+1", "/x/", "/nope", "a", "/a~2", "/a~1b/0"}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(doc->findByPointer(missing), nullptr);
  }
  doc->root()->removeMember("x");
  EXPECT_EQ(doc->findByPointer("/x/3"), nullptr);
  EXPECT_EQ(doc->findByPointer("/x"), nullptr);
  // A document without a root has nothing even for the empty pointer.
  EXPECT_EQ(JVDocument().findByPointer(""), nullptr);
}

TEST(JVDocumentTest, LocationsFollowEveryRebuild) {
  auto doc = readJson(R"({"p": {"/pets": [1, {"a~b": 2}]}})");
  const JV* inner = doc->findByPointer("/p/~1pets/1/a~0b");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->location(), "/p/~1pets/1/a~0b");
  EXPECT_EQ(doc->root()->location(), "");
  JV* added = doc->root()->addString("new", "v");
  // An empty location is ambiguous: it is the root's true pointer, and also what a node shows
  // before a rebuild has reached it.
  EXPECT_EQ(added->location(), "");
  // Passing the current root back keeps the tree; the true argument asks for the locations to be
  // rebuilt.
  doc->setRoot(doc->root(), true);
  EXPECT_EQ(added->location(), "/new");

  // A reset to Number starts as the integer zero, not as a double.
  JV* root = doc->reset(JVKind::Number);
  EXPECT_EQ(root->asNumber().kind(), number::NumberKind::Int64);
  EXPECT_EQ(root->asNumber().compare(int64_t{0}), 0);
  EXPECT_EQ(root->location(), "");
  EXPECT_EQ(doc->findByPointer(""), root);
  for (JVKind kind : {JVKind::Null, JVKind::Boolean, JVKind::String, JVKind::Array, JVKind::Object}) {
    EXPECT_EQ(doc->reset(kind)->kind(), kind);
  }
}

// Every node's location names the path to it, whatever happened to the
// recorded orders that the rebuild may walk instead of the maps.
TEST(JVDocumentTest, RebuiltLocationsNameEveryNode) {
  // Builds each expected path from the parent's while walking the maps and arrays themselves, so
  // it does not depend on the recorded orders. Each node is checked in both directions, node to
  // path and path to node, and the count of nodes visited is returned.
  auto checkLocations = [](const JVDocument& doc) {
    std::vector<std::pair<const JV*, std::string>> pending{{doc.root(), ""}};
    size_t checked = 0;
    while (!pending.empty()) {
      // Taken by value on purpose: a reference into the vector would dangle after pop_back.
      auto [node, path] = pending.back();
      pending.pop_back();
      ++checked;
      EXPECT_EQ(node->location(), path);
      EXPECT_EQ(doc.findByPointer(path), node) << path;
      if (node->kind() == JVKind::Object) {
        for (const auto& [key, value] : node->members()) {
          std::string child;
          childPointer(child, path, key);
          pending.emplace_back(value, child);
        }
      } else if (node->kind() == JVKind::Array) {
        for (size_t i = 0; i < node->size(); ++i) {
          std::string child;
          childPointer(child, path, i);
          pending.emplace_back(node->elements()[i], child);
        }
      }
    }
    return checked;
  };
  // The keys of the root stand out of byte order, so there is a recorded order to follow, and
  // "y/z" and "c~" need escaping in their pointers.
  const char* text = R"({"b": {"x": [1, {"y/z": 2}]}, "a": 1, "c~": {}})";
  struct Case {
    const char* name;
    std::function<void(JVDocument&)> change;
  };
  const Case cases[] = {
      {"as read", [](JVDocument&) {}},
      {"member removed and added again",
       [](JVDocument& d) {
         // The recorded place of "b" now leads to a different node with other children.
         d.root()->removeMember("b");
         d.root()->addObject("b")->addNull("new");
       }},
      {"member added", [](JVDocument& d) { d.root()->addArray("d")->appendNull(); }},
      {"member replaced", [](JVDocument& d) { d.root()->addString("a", "text"); }},
      {"key recorded again", [](JVDocument& d) { d.recordKey(d.root(), "a"); }},
      {"order cleared", [](JVDocument& d) { d.clearKeyOrder(d.root()); }},
      {"children cleared and refilled",
       [](JVDocument& d) {
         JV* b = d.root()->findMember("b");
         b->clearChildren();
         b->addNull("x");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = readJson(text);
    c.change(*doc);
    doc->rebuildLocations();
    // Guards against a walk that stopped early and so compared almost nothing.
    EXPECT_GT(checkLocations(*doc), 3u);
  }
}

// A tree read without locations works each pointer out on request; it must
// be the location the same text gets when read with them.
TEST(JVDocumentTest, PointersWithoutLocationsAreTheLocations) {
  struct Case {
    const char* name;
    const char* text;
    bool yaml;
  };
  const Case cases[] = {
      {"escapes, arrays, nesting", R"({"p": {"/a~b": [1, {"~1": [[], {}]}]}, "": {"": 0}, "é/": [null, true]})", false},
      {"array root", R"([[0, [1, {"x": 2}]], "s"])", false},
      {"aliases and merges", "a: &x {k: [1, 2]}\nb: *x\nc:\n  <<: *x\n  m: 3\nd/e~: [*x]\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto indexed = c.yaml ? readYaml(c.text) : readJson(c.text);
    auto bare = c.yaml ? detail::readYamlUnindexed(c.text) : detail::readJsonUnindexed(c.text);
    ASSERT_TRUE(indexed && bare);
    // The two trees are walked in step, pairing nodes that stand at the same place.
    std::vector<std::pair<const JV*, const JV*>> pending{{indexed->root(), bare->root()}};
    size_t checked = 0;
    while (!pending.empty()) {
      auto [withLocation, without] = pending.back();
      pending.pop_back();
      ++checked;
      // Asking for a pointer must not store it in the node, so the location stays empty for nodes
      // of this tree.
      EXPECT_EQ(without->location(), "");
      EXPECT_EQ(bare->pointerOf(without), withLocation->location());
      EXPECT_EQ(indexed->pointerOf(withLocation), withLocation->location());
      // Must stop the test on a mismatch: the loops below are bounded by the first tree only and
      // would run past the end of a smaller second one.
      ASSERT_EQ(withLocation->size(), without->size());
      if (withLocation->kind() == JVKind::Object) {
        for (auto a = withLocation->members().begin(), b = without->members().begin();
             a != withLocation->members().end(); ++a, ++b) {
          pending.emplace_back(a->second, b->second);
        }
      } else if (withLocation->kind() == JVKind::Array) {
        for (size_t i = 0; i < withLocation->size(); ++i) {
          pending.emplace_back(withLocation->elements()[i], without->elements()[i]);
        }
      }
    }
    EXPECT_GE(checked, 5u);
    // A node the tree does not hold has no pointer.
    JV stray(ObjectTag{});
    // The answer for an unknown node equals the root's pointer, so a caller cannot tell the two
    // apart by the text alone.
    EXPECT_EQ(bare->pointerOf(&stray), "");
    EXPECT_EQ(bare->pointerOf(nullptr), "");
  }
  // The first requests walk the tree as it is; once enough were made to index
  // it, a node added after that is not in the index and has no pointer, and
  // a new root forgets the old tree's index.
  auto bare = detail::readJsonUnindexed(R"({"a": [1]})");
  const JV* element = bare->root()->findMember("a")->elements()[0];
  EXPECT_EQ(bare->pointerOf(element), "/a/0");
  // Added after a request was already answered, and still found, because the tree is walked afresh
  // at this stage.
  JV* b = bare->root()->addNull("b");
  EXPECT_EQ(bare->pointerOf(b), "/b");
  // Enough repeated requests to have the index built; "c" must be added only after this loop for
  // the next check to hold.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(bare->pointerOf(element), "/a/0");
  JV* c = bare->root()->addNull("c");
  EXPECT_EQ(bare->pointerOf(c), "");
  EXPECT_EQ(c->location(), "");
  bare->setRoot(bare->root(), true);
  EXPECT_EQ(bare->pointerOf(c), "/c");
}

// The document and the caller exchange trees through one unique_ptr: the new root goes in and the
// old one comes back in the same variable.
TEST(JVDocumentTest, SwapRootHandsBackTheOldTree) {
  auto doc = readJson(R"({"a": [1]})");
  auto replacement = std::make_unique<JV>(ArrayTag{});
  replacement->appendString("x");
  std::unique_ptr<JV> held = std::move(replacement);
  // Taken before the swap, since held owns the old tree afterwards.
  JV* newRoot = held.get();
  doc->swapRoot(held);
  EXPECT_EQ(doc->root(), newRoot);
  EXPECT_EQ(doc->findByPointer("/0")->asString(), "x");
  EXPECT_EQ(doc->findByPointer("/0")->location(), "/0");
  ASSERT_TRUE(held);
  // The old nodes lose their locations, as they no longer stand in this document, while the new
  // tree got its own during the swap.
  EXPECT_EQ(held->findMember("a")->location(), "");
  EXPECT_EQ(held->findMember("a")->elements()[0]->location(), "");
  // The returned tree outlives the document safely.
  doc.reset();
  EXPECT_EQ(held->findMember("a")->size(), 1u);
}

TEST(JVDocumentTest, FirstPositionWins) {
  JVDocument doc;
  JV* root = doc.reset(JVKind::Null);
  doc.setPosition(root, {3, 4});
  doc.setPosition(root, {7, 8});
  EXPECT_EQ(root->line(), 3);
  EXPECT_EQ(root->column(), 4);
}

}  // namespace
}  // namespace oxbeam::jv
