/*
 * Exercises the object model through its public calls: references and the targets that record
 * them, extension values and their readers, the name-ordered node map, casts and library errors.
 * The reference tests look at one link from both ends, since a reference knows its target and the
 * target keeps a set of the references to it. The map tests compare results with the order and
 * bytes of plain string views. Each test builds its own nodes, so none depends on another having
 * run.
 */
#include "oxbeam/openapi/node.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/node_map.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "test_json.hpp"

namespace oxbeam::openapi {
namespace {

using test::Json;

// The target sits in a unique pointer so that it can die while both references still live. Its end
// has to clear the link in each of them, which is what lets them be read and destroyed later.
TEST(Reference, TargetDestroyedBeforeItsReferences) {
  auto target = std::make_unique<Schema>(nullptr);
  auto first = target->makeReference(nullptr);
  auto second = target->makeReference(nullptr);
  EXPECT_EQ(target->references().size(), 2u);
  EXPECT_EQ(first->resolve(), target.get());

  target.reset();
  EXPECT_EQ(first->target(), nullptr);
  EXPECT_EQ(second->resolve(), nullptr);
  // A cast through a reference whose target is gone gives null instead of throwing, unlike
  // makeReference on such a reference.
  EXPECT_EQ(asSchema(first.get()), nullptr);
  // Destroying them afterwards must not touch the freed target.
  first.reset();
  second.reset();
}

TEST(Reference, ReferenceDestroyedBeforeItsTarget) {
  Schema target(nullptr);
  {
    // The inner scope ends the reference's life while the target is still there, so the set must
    // lose the entry by the closing brace.
    auto reference = target.makeReference(nullptr);
    EXPECT_EQ(target.references().count(reference.get()), 1u);
  }
  EXPECT_TRUE(target.references().empty());
}

TEST(Reference, MakeReferenceOnReferencePointsAtFinalTarget) {
  Schema target(nullptr);
  Schema owner(nullptr);
  auto reference = target.makeReference(&owner);
  // Asked for a reference to a reference, the call skips the one in between and links to the
  // schema itself. The target therefore counts two entries, and no chain builds up.
  auto again = reference->makeReference(&owner);
  EXPECT_EQ(again->target(), &target);
  EXPECT_EQ(again->parent(), &owner);
  EXPECT_EQ(target.references().size(), 2u);
}

TEST(Reference, MakeReferenceOnDanglingReferenceThrows) {
  auto target = std::make_unique<Schema>(nullptr);
  auto reference = target->makeReference(nullptr);
  // From here the reference has no target, so makeReference has nothing to link a new one to and
  // must report that by throwing.
  target.reset();
  try {
    reference->makeReference(nullptr);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Reference target no longer exists");
  }
}

TEST(Reference, SetTargetMovesBetweenSets) {
  Schema a(nullptr);
  Schema b(nullptr);
  auto reference = a.makeReference(nullptr);
  // Setting the target it already has must leave exactly one entry: neither a second one nor none,
  // as could happen if the reference left the set without joining it again.
  reference->setTarget(&a);
  EXPECT_EQ(a.references().size(), 1u);
  reference->setTarget(&b);
  EXPECT_TRUE(a.references().empty());
  EXPECT_EQ(b.references().count(reference.get()), 1u);
  EXPECT_EQ(reference->resolve(), &b);
}

// References leave their target's set in any order, one by one or moved to
// another target: every one left is there once, the others not at all.
TEST(Reference, SetsStayRightWhateverOrderReferencesLeave) {
  struct Case {
    const char* name;
    // Positions in the list of six references, in the order in which they leave. Those not named
    // stay to the end: {4, 0} leaves 1, 2, 3 and 5 in place.
    std::vector<std::size_t> leaving;
  };
  const std::vector<Case> cases = {
      {"first to last", {0, 1, 2, 3, 4, 5}},
      {"last to first", {5, 4, 3, 2, 1, 0}},
      {"middle first", {2, 3, 0, 5, 1, 4}},
      {"some stay", {4, 0}},
  };
  for (const Case& c : cases) {
    // Each order runs twice, because a reference can leave the set by being destroyed or by being
    // given another target.
    for (const bool moved : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (moved ? ", moved" : ", destroyed"));
      Schema target(nullptr);
      Schema other(nullptr);
      // Declared after both schemas, so the references still held are destroyed first, while their
      // targets are alive.
      std::vector<std::unique_ptr<Reference>> references;
      for (int i = 0; i < 6; ++i) references.push_back(target.makeReference(nullptr));
      std::vector<const Reference*> staying;
      for (const auto& reference : references) staying.push_back(reference.get());
      for (const std::size_t index : c.leaving) {
        // Taken before the reference may be destroyed. Afterwards the pointer serves only as a
        // value to look for and is not followed.
        const Reference* leaving = references[index].get();
        if (moved) {
          references[index]->setTarget(&other);
          EXPECT_EQ(other.references().count(leaving), 1u);
        } else {
          references[index].reset();
        }
        staying.erase(std::find(staying.begin(), staying.end(), leaving));
        // When the reference was destroyed, the comparison of the whole set below shows that it is
        // gone.
        if (moved) {
          EXPECT_EQ(target.references().count(leaving), 0u);
        }
        std::vector<const Reference*> held(target.references().begin(), target.references().end());
        // Both lists are sorted because the set's own order is not part of what is checked. An
        // entry held twice would still show, as it would make this list longer than the expected
        // one.
        std::sort(held.begin(), held.end());
        std::vector<const Reference*> expected = staying;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(held, expected);
        for (const Reference* reference : staying) EXPECT_EQ(target.references().count(reference), 1u);
      }
      // With {4, 0} moved, the other schema ends with two references; when they are destroyed
      // instead, it has none.
      EXPECT_EQ(other.references().size(), moved ? c.leaving.size() : 0u);
    }
  }
}

// A reference forgotten by its target (clearReferences) and destroyed later
// leaves the references the target has taken since in place.
TEST(Reference, ForgottenReferenceLeavesNewOnesAlone) {
  Schema target(nullptr);
  auto forgotten = target.makeReference(nullptr);
  target.clearReferences();
  auto kept = target.makeReference(nullptr);
  // The target's set holds only the newer reference at this point, so the older one's destructor
  // finds no entry of its own and must not remove the one that is there.
  forgotten.reset();
  EXPECT_EQ(target.references().size(), 1u);
  EXPECT_EQ(target.references().count(kept.get()), 1u);
}

TEST(Node, RootAndExtensions) {
  OpenAPI root;
  EXPECT_EQ(root.root(), &root);
  EXPECT_EQ(root.info()->root(), &root);

  Json first(R"({"a": 1})");
  Json second(R"("text")");
  root.setExtension("x-a", *first);
  root.setExtension("x-b", *first);
  // A second value under the same name replaces the first, so the count below is two and not
  // three.
  root.setExtension("x-a", *second);
  ASSERT_EQ(root.extensions().size(), 2u);
  ASSERT_NE(root.extension("x-a"), nullptr);
  EXPECT_EQ(root.extension("x-a")->asString(), "text");
  // The node holds a value of its own at another address, not the caller's object.
  EXPECT_NE(root.extension("x-a"), second.get());
  EXPECT_EQ(root.extension("x-missing"), nullptr);
  // The caller keeps its value unchanged.
  EXPECT_EQ(second->asString(), "text");
}

TEST(Node, BaseNodeType) {
  struct Case {
    int kind;
    int base;
  };
  // Pairs of a kind and its expected base, as plain numbers cast to the enum. Kinds 12, 13 and 15
  // share base 11, while 26, 0 and 42 are their own base.
  const Case cases[] = {{12, 11}, {13, 11}, {15, 11}, {31, 30}, {33, 30}, {35, 30},
                        {38, 37}, {40, 37}, {41, 37}, {26, 26}, {0, 0},   {42, 42}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(static_cast<int>(baseNodeType(static_cast<NodeType>(c.kind))), c.base);
  }
}

// The readers have three outcomes: no value when the extension or the member is absent, an error
// when something is there with the wrong type, and otherwise the value. The pointers are followed
// from the root of the x-oxbeam value.
TEST(Extensions, Readers) {
  jv::JVPointer disabled;
  disabled.parse("/codegen/disabled");
  jv::JVPointer name;
  name.parse("/codegen/name");

  Schema plain(nullptr);
  EXPECT_EQ(extensions::getBool(&plain, disabled), std::nullopt);

  Schema withArray(nullptr);
  withArray.setExtension("x-oxbeam", *Json("[1]"));
  try {
    extensions::getBool(&withArray, disabled);
    FAIL();
  } catch (const extensions::ExtensionError& error) {
    EXPECT_STREQ(error.what(), "Extension root is not an object");
  }

  Schema hinted(nullptr);
  // "disabled" holds the text "true", not a boolean. The reader must refuse it and not convert it,
  // and the error names the pointer that was asked for.
  hinted.setExtension("x-oxbeam", *Json(R"({"codegen": {"disabled": "true", "name": "Pet", "flag": true}})"));
  try {
    extensions::getBool(&hinted, disabled);
    FAIL();
  } catch (const extensions::ExtensionError& error) {
    EXPECT_STREQ(error.what(), "Extension '/codegen/disabled' does not represent a boolean");
  }
  EXPECT_EQ(extensions::getString(&hinted, name), "Pet");
  jv::JVPointer flag;
  flag.parse("/codegen/flag");
  EXPECT_EQ(extensions::getBool(&hinted, flag), true);
  try {
    extensions::getString(&hinted, flag);
    FAIL();
  } catch (const extensions::ExtensionError& error) {
    EXPECT_STREQ(error.what(), "Extension '/codegen/flag' does not represent a string");
  }
  jv::JVPointer absent;
  absent.parse("/codegen/other");
  // The extension and its "codegen" object exist but the member does not, which counts as absent
  // and not as an error.
  EXPECT_EQ(extensions::getString(&hinted, absent), std::nullopt);
}

TEST(NodeMapIterator, WalksInNameOrderAndResolvesVariants) {
  Components components(nullptr);
  EXPECT_TRUE(components.schemasBegin() == components.schemasEnd());
  Schema* pet = components.addSchema("Pet");
  Schema* error = components.addSchema("Error");
  Schema* tag = components.addSchema("Tag");

  std::vector<std::pair<std::string, const Node*>> seen;
  for (auto it = components.schemasBegin(); it != components.schemasEnd(); ++it) seen.push_back(*it);
  // The schemas went in as Pet, Error, Tag; the walk gives them by name.
  const std::vector<std::pair<std::string, const Node*>> expected = {{"Error", error}, {"Pet", pet}, {"Tag", tag}};
  EXPECT_EQ(seen, expected);

  auto it = components.schemasBegin();
  // Reading the iterator twice without a step gives the same object, so the address of the pair
  // holds between the two reads.
  const auto* firstAddress = &*it;
  EXPECT_EQ(&*it, firstAddress);
  EXPECT_EQ(it->first, "Error");
}

// An entry goes in at its place whatever the hint says; a name held already
// keeps its node, and the node offered for it is let go.
TEST(NodeMap, HintsAndTakenNames) {
  NodeMap map;
  Schema owner(nullptr);
  const auto add = [&](NodeMap::const_iterator hint, std::string_view name) {
    return map.emplace_hint(hint, name, std::make_unique<Schema>(&owner));
  };
  // Right and wrong hints are mixed. The end is wrong for "b", which belongs before "m", and the
  // start is wrong for "z"; the start is right for "a", and the position of "z" is right for "n".
  add(map.end(), "m");
  add(map.end(), "b");
  add(map.begin(), "z");
  add(map.begin(), "a");
  add(map.find("z"), "n");
  const Node* held = map.find("n")->second.get();
  // The returned position is that of the entry already there, so its node must be the same one as
  // before the call.
  const auto again = add(map.begin(), "n");
  EXPECT_EQ(again->second.get(), held);
  const auto [position, added] = map.emplace("c", std::make_unique<Schema>(&owner));
  EXPECT_TRUE(added);
  EXPECT_EQ(position->first, "c");
  EXPECT_FALSE(map.emplace("c", std::make_unique<Schema>(&owner)).second);

  std::vector<std::string> names;
  for (const auto& [name, node] : map) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "m", "n", "z"}));
  // No name equals "d", so the result is the first one after it: "m" follows "c" here.
  EXPECT_EQ(map.lower_bound("d")->first, "m");
  EXPECT_EQ(map.count("m"), 1u);
  EXPECT_EQ(map.find("y"), map.end());
  EXPECT_THROW(map.at("y"), std::out_of_range);
  map.erase(map.find("m"));
  EXPECT_FALSE(map.contains("m"));
  EXPECT_EQ(map.size(), 5u);
}

// Names of every length about the 23 bytes held in line, zero bytes
// included, keep their bytes and their zero end as entries move before new
// ones, as the map moves and as a name is copied or moved; a name past 23
// bytes keeps its place in memory while its entry moves.
TEST(NodeMap, NamesInLineAndInBlocks) {
  using namespace std::string_view_literals;
  const std::string long64(64, 'p');
  const std::string_view names[] = {
      ""sv,
      "a"sv,
      "fifteen-bytes-x"sv,
      "sixteen-bytes-xx"sv,
      "twenty-two-bytes-xxxxx"sv,
      "twenty-three-bytes-xxxx"sv,
      "twenty-four-bytes-xxxxxx"sv,
      "twenty-four\0bytes-xxxxxx"sv,
      "twenty-three-bytes-xxx\0"sv,
      long64,
  };
  // String view order takes the length into account, so names with zero bytes inside or at the end
  // stay distinct here.
  std::vector<std::string_view> sorted(std::begin(names), std::end(names));
  std::sort(sorted.begin(), sorted.end());
  NodeMap map;
  Schema owner(nullptr);
  std::vector<const char*> longTexts;
  // From the last name to the first: each entry moves at every new one.
  for (auto name = sorted.rbegin(); name != sorted.rend(); ++name) {
    map.emplace(*name, std::make_unique<Schema>(&owner));
  }
  for (const auto& [name, node] : map) {
    // Three of the names are longer than 23 bytes: two of 24 and the one of 64. Their addresses
    // are noted in map order, to be matched after the whole map has moved.
    if (name.size() > 23) longTexts.push_back(name.data());
  }
  const NodeMap moved = std::move(map);
  std::vector<std::string_view> kept;
  std::size_t nextLong = 0;
  for (const auto& [name, node] : moved) {
    kept.push_back(name);
    // The zero end lies just past the counted bytes, even for a name whose last counted byte is
    // itself zero.
    EXPECT_EQ(name.c_str()[name.size()], '\0');
    if (name.size() > 23) {
      EXPECT_EQ(name.data(), longTexts[nextLong++]);
    }
    EXPECT_EQ(moved.find(name.view())->second.get(), node.get());
  }
  EXPECT_EQ(kept, sorted);
  // Makes sure the address check above ran for each long name and was not passed over.
  EXPECT_EQ(nextLong, longTexts.size());
  for (std::string_view text : names) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    NodeName name(text);
    NodeName copy(name);
    EXPECT_EQ(copy, text);
    // A copy of a long name needs its own block, or two names would share one. The check exempts
    // names of up to 23 bytes.
    EXPECT_TRUE(text.size() <= 23 || copy.data() != name.data());
    NodeName taken(std::move(name));
    EXPECT_EQ(taken, text);
    EXPECT_TRUE(name.empty());
    // Assigns to a name that was just moved from, and the next assignment does the same with the
    // copy: both must be usable again.
    name = std::move(copy);
    EXPECT_EQ(name, text);
    copy = name;
    EXPECT_EQ(std::string(copy), std::string(text));
    EXPECT_EQ(fmt::format("<{}>", copy), "<" + std::string(text) + ">");
  }
}

// Names sort in byte order whatever their bytes and lengths: zero bytes,
// bytes past 0x7F, one a prefix of the other, a difference before, at or past
// the eighth byte. Maps and required lists filled in any order agree.
TEST(NodeMap, ByteOrderOfNames) {
  using namespace std::string_view_literals;
  const std::string_view names[] = {
      ""sv,          "a"sv,        "a\0"sv,      "a\0\0\0\0\0\0\0\0"sv,
      "ab"sv,        "abcdefg"sv,  "abcdefgh"sv, "abcdefgh\0"sv,
      "abcdefghi"sv, "abcdefgi"sv, "abcdefh"sv,  "b"sv,
      "\x7f"sv,      "\x80"sv,     "\xff"sv,     "\xff\xff\xff\xff\xff\xff\xff\xff\x01"sv,
      "Zebra"sv,     "zebra"sv,    "abc"sv,      "ab\0"sv,
      "abcd"sv,      "abce"sv,     "abc\0"sv,    "abcdef"sv,
      "abcde\xff"sv, "a\xff"sv,
  };
  for (std::string_view a : names) {
    for (std::string_view b : names) {
      // The pairs run both ways and include each name with itself, so a name must not come before
      // its equal. The view's order compares bytes as unsigned: "\x7f" comes before "\x80", and
      // "a" before "a\0" as its prefix.
      EXPECT_EQ(nameBefore(a, b), a < b) << testing::PrintToString(std::string(a)) << " "
                                         << testing::PrintToString(std::string(b));
    }
  }
  std::vector<std::string_view> sorted(std::begin(names), std::end(names));
  std::sort(sorted.begin(), sorted.end());
  // Filling in sorted and in reverse order puts each new name at the end in one run and at the
  // start in the other.
  for (bool reversed : {false, true}) {
    NodeMap map;
    RequiredNames required;
    Schema owner(nullptr);
    std::vector<std::string_view> order = sorted;
    if (reversed) std::reverse(order.begin(), order.end());
    for (std::string_view name : order) {
      map.emplace(name, std::make_unique<Schema>(&owner));
      required.insert(name);
    }
    std::vector<std::string_view> mapped;
    for (const auto& [name, node] : map) mapped.push_back(name);
    EXPECT_EQ(mapped, sorted);
    EXPECT_EQ(std::vector<std::string_view>(required.begin(), required.end()), sorted);
    RequiredNames batch;
    // The batch insert takes a span of views it may write to, so it gets its own copy and not the
    // list used above.
    std::vector<std::string_view> copy = order;
    batch.insert(std::span<std::string_view>(copy));
    EXPECT_EQ(batch, required);
    for (std::string_view name : sorted) EXPECT_TRUE(map.contains(name) && required.contains(name));
  }
}

// The casts differ on references: asLink looks through one to its target, while asParameter gives
// null for a reference even though its target is a parameter.
TEST(Casts, ResolveOnlyWhereDocumented) {
  Components components(nullptr);
  QueryParameter* parameter = components.addQueryParameter("limitParam", "limit");
  Link* link = components.addLink("next");
  Schema owner(nullptr);
  auto parameterReference = parameter->makeReference(&owner);
  auto linkReference = link->makeReference(&owner);
  EXPECT_EQ(asParameter(parameter), parameter);
  EXPECT_EQ(asParameter(parameterReference.get()), nullptr);
  EXPECT_EQ(asLink(linkReference.get()), link);
  EXPECT_EQ(asOperation(link), nullptr);
}

// Texts users see in reader reports, with the bases callers catch by.
TEST(LibraryErrors, TextsAndBases) {
  // The last argument is there only for its type, which becomes the class of the catch clause. An
  // error not derived from it falls through to the second handler and fails, even if its text is
  // right.
  const auto check = [](void (*raise)(), const char* text, auto base) {
    SCOPED_TRACE(text);
    try {
      raise();
      FAIL() << "expected an error";
    } catch (const decltype(base)& error) {
      EXPECT_STREQ(error.what(), text);
    } catch (...) {
      FAIL() << "wrong class";
    }
  };
  check(throwBadVariantAccess, "bad variant access", std::bad_variant_access{});
  check(throwBadOptionalAccess, "Bad optional access", std::bad_optional_access{});
  check(throwInvalidVectorSubscript, "invalid vector subscript", std::out_of_range(""));
  check(throwInvalidStringPosition, "invalid string position", std::out_of_range(""));
  check(throwInvalidMapKey, "invalid map<K, T> key", std::out_of_range(""));
  check(throwInvalidUnorderedMapKey, "invalid unordered_map<K, T> key", std::out_of_range(""));
  // One class for the text, whether the value layer or the model raises it;
  // it must not pass for a runtime error, which the parameter-list capture
  // catches.
  EXPECT_THROW(throwBadVariantAccess(), jv::BadVariantAccess);
  // Handlers are tried in order, so the runtime error must come first: the one for std::exception
  // would take it too and hide the failure.
  try {
    throwBadVariantAccess();
  } catch (const std::runtime_error&) {
    FAIL() << "must not be a runtime error";
  } catch (const std::exception&) {
  }
}

}  // namespace
}  // namespace oxbeam::openapi
