/*
 * Checks the JV value tree through its public calls: building by hand, reading from JSON and YAML,
 * lookup, copying, comparing, hashing and release. Table tests name the running row through
 * SCOPED_TRACE. A group of helpers makes the same keys in several orders, writes them as text and
 * feeds them to four readers, so that objects built in code and objects read from text are held to
 * the same member order. Nodes returned by add and append calls belong to the tree they were added
 * to; the tests hold them as plain pointers and never delete them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/yaml.hpp"

namespace oxbeam::jv {
namespace {

std::unique_ptr<JVDocument> json(std::string_view text) { return readJson(text); }

TEST(JVTest, KindNamesAndQueries) {
  EXPECT_STREQ(kindName(JVKind::Null), "null");
  EXPECT_STREQ(kindName(JVKind::Object), "object");
  auto doc = json(R"({"a": [1, 2.5, "x"], "b": 2.0, "c": "s"})");
  const JV& root = *doc->root();
  EXPECT_EQ(root.size(), 3u);
  EXPECT_EQ(root.findMember("a")->size(), 3u);
  // A string counts as having no children, so its size is 0 whatever the length of its text.
  EXPECT_EQ(root.findMember("c")->size(), 0u);
  // Being an integer depends on the value and not on how it was written: 2.0 passes, 2.5 does not,
  // and a string gives false without throwing.
  EXPECT_TRUE(root.findMember("b")->isInteger());
  EXPECT_FALSE(root.findMember("a")->elements()[1]->isInteger());
  EXPECT_FALSE(root.findMember("c")->isInteger());
  EXPECT_TRUE(root.hasMember("a"));
  EXPECT_FALSE(root.hasMember("z"));
  // hasMember answers false on a node that is no object, whereas findMember throws there.
  EXPECT_FALSE(root.findMember("c")->hasMember("a"));
}

TEST(JVTest, WrongKindAccessIsBadVariantAccess) {
  JV text("x");
  try {
    (void)text.asNumber();
    // The handler names the standard exception type, so code that knows just the standard library
    // can catch the error too.
    ADD_FAILURE() << "no error";
  } catch (const std::bad_variant_access& e) {
    EXPECT_STREQ(e.what(), "bad variant access");
  }
  EXPECT_THROW((void)text.elements(), BadVariantAccess);
  EXPECT_THROW((void)text.members(), BadVariantAccess);
  EXPECT_THROW((void)text.asBoolean(), BadVariantAccess);
  EXPECT_THROW((void)JV(true).asString(), BadVariantAccess);
  EXPECT_THROW((void)text.findMember("a"), BadVariantAccess);
  // Adding to a node of the wrong kind throws and does not turn it into a container; the ensure
  // calls are the ones that convert.
  EXPECT_THROW(text.appendNull(), BadVariantAccess);
  EXPECT_THROW(text.addNull("a"), BadVariantAccess);
  JV array(ArrayTag{});
  EXPECT_THROW((void)array.asString(), BadVariantAccess);
  EXPECT_THROW(array.addString("k", "v"), BadVariantAccess);
}

TEST(JVTest, MemberAccessorErrorsNameTheKeyAndCarryTheObject) {
  auto doc = json(R"({"x": 1, "r": 2.5, "i": 2.0, "s": "t", "o": {}, "a": [], "b": true})");
  const JV* root = doc->root();
  using Accessor = const JV* (JV::*)(const char*) const;
  // One pointer-to-member type fits every accessor in the table, so a single loop can run the find
  // and the require family alike.
  struct Case {
    const char* name;
    Accessor accessor;
    const char* key;
    const char* message;  // empty: the member comes back
  };
  // The find rows use keys that exist, since a missing key is no error for them; the require rows
  // also cover "zz", which is missing. The integral double 2.0 under "i" has to pass as an
  // integer, while 2.5 under "r" must be refused.
  const Case cases[] = {
      {"findString wrong", &JV::findString, "x", "A string value is expected for 'x'."},
      {"findString ok", &JV::findString, "s", ""},
      {"findArray wrong", &JV::findArray, "o", "An array value is expected for 'o'."},
      {"findBoolean wrong", &JV::findBoolean, "x", "A boolean value is expected for 'x'."},
      {"findInteger fraction", &JV::findInteger, "r", "An integer value is expected for 'r'."},
      {"findInteger integral double", &JV::findInteger, "i", ""},
      {"findInteger string", &JV::findInteger, "s", "An integer value is expected for 's'."},
      {"findNumber wrong", &JV::findNumber, "s", "A numeric value is expected for 's'."},
      {"findObject wrong", &JV::findObject, "a", "An object value is expected for 'a'."},
      {"requireString missing", &JV::requireString, "zz", "Required property 'zz' is missing."},
      {"requireString wrong", &JV::requireString, "b", "A string value is expected for 'b'."},
      {"requireObject missing", &JV::requireObject, "zz", "Required property 'zz' is missing."},
      {"requireObject wrong", &JV::requireObject, "s", "An object value is expected for 's'."},
      {"requireBoolean ok", &JV::requireBoolean, "b", ""},
      {"requireBoolean wrong", &JV::requireBoolean, "x", "A boolean value is expected for 'x'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const JV* member = (root->*c.accessor)(c.key);
      // Reached when the accessor returned, so a row that expects a message fails here. The
      // opposite mistake, an error on a row with an empty message, fails in the handler.
      EXPECT_STREQ(c.message, "");
      EXPECT_EQ(member, root->findMember(c.key));
    } catch (const JVError& e) {
      EXPECT_STREQ(e.what(), c.message);
      // The error carries the object that was searched and not the offending member, which lets a
      // caller report where the key was looked up even when the key is missing.
      EXPECT_EQ(e.value(), root);
    }
  }
  JV empty(ObjectTag{});
  // With no such key, find gives a null pointer, and the require call below throws for the same
  // lookup.
  EXPECT_EQ(empty.findString("x"), nullptr);
  EXPECT_EQ(empty.findMember("x"), nullptr);
  try {
    (void)empty.requireStringValue("x");
    ADD_FAILURE() << "no error";
  } catch (const JVError& e) {
    EXPECT_STREQ(e.what(), "Required property 'x' is missing.");
    EXPECT_EQ(e.value(), &empty);
  }
  EXPECT_EQ(root->requireStringValue("s"), "t");
  EXPECT_THROW((void)root->requireMember("nope"), JVError);
}

TEST(JVTest, BuildersReplaceAndRelease) {
  JV object(ObjectTag{});
  JV* first = object.addString("k", "one");
  JV* second = object.addInteger("k", -5);
  // The second add makes a new node for the key and does not rewrite the old one. The test
  // compares the two addresses and never reads through first again.
  EXPECT_NE(first, second);
  EXPECT_EQ(object.size(), 1u);
  // The builder picks the stored number kind: addInteger gives Int64 and addUnsigned gives UInt64,
  // even for a 5 that would fit both.
  EXPECT_EQ(object.findMember("k")->asNumber().kind(), number::NumberKind::Int64);
  EXPECT_EQ(object.addUnsigned("u", 5)->asNumber().kind(), number::NumberKind::UInt64);
  JV* array = object.addArray("a");
  array->appendNull();
  array->appendBoolean(true);
  array->appendNumber(Number(1.5));
  array->appendString(std::string_view("s"));
  array->appendObject()->addNull("n");
  EXPECT_EQ(array->size(), 5u);
  // The object takes over the node made with new, and the returned reference names the slot inside
  // the object, not a copy of the pointer.
  JV*& slot = object.setMember("k", new JV("replaced"));
  EXPECT_EQ(slot->asString(), "replaced");
  // Removing a key that is not there must do nothing; after "a" goes too, "k" and "u" remain,
  // hence the size of 2.
  object.removeMember("absent");
  object.removeMember("a");
  EXPECT_FALSE(object.hasMember("a"));
  EXPECT_EQ(object.size(), 2u);
}

// Members are walked in byte-wise key order whatever order they came in,
// and each keeps its place in memory while others come and go: key orders
// and callers hold on to it.
TEST(JVTest, MembersStayInKeyOrderAndKeepTheirPlace) {
  struct Case {
    const char* name;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::vector<std::string> expected;
  };
  const std::string longKey(40, 'z');
  // Bytes compare as unsigned values: "B" (0x42) comes before "a" (0x61), and the key starting
  // with 0xC3 comes last. A signed comparison would put that key first. A key that is a prefix of
  // another sorts ahead of it, so the empty key leads.
  const Case cases[] = {
      {"ascending", {"a", "b", "c"}, {}, {"a", "b", "c"}},
      {"descending", {"c", "b", "a"}, {}, {"a", "b", "c"}},
      {"bytes, not letters", {"b", "B", "\xC3\xA9", "a~", "a"}, {}, {"B", "a", "a~", "b", "\xC3\xA9"}},
      {"prefixes", {"ab", "a", "abc", ""}, {}, {"", "a", "ab", "abc"}},
      {"removed first, middle and last", {"d", "a", "c", "b", "e"}, {"a", "c", "e", "absent"}, {"b", "d"}},
      {"replaced", {"k", "j", "k"}, {}, {"j", "k"}},
      {"long keys", {longKey, "m", longKey + "a"}, {"m"}, {longKey, longKey + "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JV object(ObjectTag{});
    // Holds the address of each member beside the key it was added under, so that a member which
    // moved can be told from one that was merely found again.
    std::vector<std::pair<const Members::value_type*, std::string>> places;
    for (const std::string& key : c.added) {
      object.addString(key, key);
      places.emplace_back(&*object.members().find(key), key);
    }
    for (const std::string& key : c.removed) {
      object.removeMember(key);
      // The address of a removed member must not be looked at again, so its entry goes along with
      // it. The key "absent" has no entry and erases nothing.
      std::erase_if(places, [&](const auto& place) { return place.second == key; });
    }
    std::vector<std::string> walked;
    for (const auto& [key, value] : object.members()) {
      EXPECT_EQ(value->asString(), key);
      walked.push_back(key);
    }
    EXPECT_EQ(walked, c.expected);
    std::vector<std::string> backwards(c.expected.rbegin(), c.expected.rend());
    walked.clear();
    // end() names no member, so the iterator steps back before it is read, and the loop stops once
    // begin() itself has been visited.
    for (auto it = object.members().end(); it != object.members().begin();) walked.push_back((--it)->first);
    EXPECT_EQ(walked, backwards);
    for (const auto& [member, key] : places) {
      if (object.members().find(key) == object.members().end()) continue;  // replaced by a later add
      // In the row "replaced", "k" has two entries, and both must name the member found now. A
      // repeated add therefore swaps the value but leaves the member where it was.
      EXPECT_EQ(member, &*object.members().find(key)) << key;
      EXPECT_EQ(member->first, key);
    }
    // lower_bound must give end() exactly when no key reaches "b". The prefix keys "", "a", "ab"
    // and "abc" all sort below it, so that row expects end().
    EXPECT_EQ(object.members().lower_bound("b") == object.members().end(),
              std::none_of(c.expected.begin(), c.expected.end(), [](const std::string& k) { return k >= "b"; }));
  }
}

// Keys of large objects in the orders a builder meets: each way of building
// one a key at a time must walk them in key order, keep each member where it
// was made, find any of them while the object is still being built, and (the
// readers) record the keys in the order of the text.
std::vector<std::string> keysInOrder(size_t count, const std::string& order) {
  std::vector<size_t> numbers(count);
  for (size_t i = 0; i < count; ++i) numbers[i] = i;
  if (order == "descending") std::reverse(numbers.begin(), numbers.end());
  if (order == "shuffled") {
    // The fixed seed gives the same shuffle on each run, so a failure can be repeated.
    uint64_t seed = 7;
    for (size_t i = count; i > 1; --i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      // Swaps each place, from the last down, with one at or before it, so every number stays in
      // the list exactly once. The shift drops the low bits, which repeat with short periods in
      // this kind of generator.
      std::swap(numbers[i - 1], numbers[(seed >> 33) % i]);
    }
  }
  if (order == "from both ends") {
    // Takes the lowest and the highest remaining number in turn: for 40 keys that is 0, 39, 1, 38
    // and so on, meeting in the middle.
    for (size_t i = 0; i < count; ++i) numbers[i] = i % 2 == 0 ? i / 2 : count - 1 - i / 2;
  }
  if (order == "descending runs") {
    // Runs of ten count down while the runs themselves go up: 9 to 0, then 19 to 10. The count has
    // to be a multiple of ten, or the last run would name numbers past the end.
    for (size_t i = 0; i < count; ++i) numbers[i] = (i / 10) * 10 + 9 - i % 10;
  }
  std::vector<std::string> keys;
  for (size_t number : numbers) {
    const std::string digits = std::to_string(number);
    // Padding to six digits makes byte order agree with number order, as in "k000012". A number of
    // more than six digits would make the subtraction wrap around.
    keys.push_back("k" + std::string(6 - digits.size(), '0') + digits);
  }
  return keys;
}

// Reads the text through JSONParser and DefaultHandler, the event path, in place of readJson.
// finish runs only if parse returned Ok, and any other result becomes an exception, so a caller
// never gets a half-built document.
std::unique_ptr<JVDocument> readJsonByEvents(std::string_view text) {
  DefaultHandler handler;
  JSONParser parser(handler);
  if (parser.parse(text.data(), text.size()) != JSONParser::Result::Ok || parser.finish() != JSONParser::Result::Ok) {
    throw JSONReaderError("event parse failed");
  }
  return handler.takeDocument();
}

// Describes one way of reading an object, so that the same keys can run through all of them. read
// is a plain function pointer: it can be compared with a function's name, and lambdas stored in it
// may capture nothing. json tells objectText which syntax to write.
struct ObjectReader {
  const char* name;
  std::unique_ptr<JVDocument> (*read)(std::string_view);
  bool json;
};

const ObjectReader kObjectReaders[] = {
    {"JSON tree", [](std::string_view text) { return readJson(text); }, true},
    {"JSON events", readJsonByEvents, true},
    {"YAML", [](std::string_view text) { return readYaml(text); }, false},
    {"YAML events", detail::readYamlThroughEvents, false},
};

// One member a line, each key's value its place in the text.
std::string objectText(const std::vector<std::string>& keys, bool json) {
  std::string text = json ? "{\n" : "";
  for (size_t i = 0; i < keys.size(); ++i) {
    // The last JSON member gets no comma. The JSON text opens with a line for the brace, so key i
    // stands on line i + 2 there and on line i + 1 in YAML; the duplicate key test counts on this.
    text += json ? "\"" + keys[i] + "\": " + std::to_string(i) + (i + 1 < keys.size() ? ",\n" : "\n")
                 : keys[i] + ": " + std::to_string(i) + "\n";
  }
  return text + (json ? "}" : "");
}

// Checks that the members are walked in sorted order and that each value is the index of its key
// in keys, as objectText writes it. The index comes from the first match, so the keys must be
// distinct.
void expectMembers(const JV& object, const std::vector<std::string>& keys) {
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> walked;
  for (const auto& [key, value] : object.members()) {
    walked.push_back(key);
    const size_t place = static_cast<size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
    EXPECT_EQ(value->asNumber().toString(), std::to_string(place)) << key;
  }
  EXPECT_EQ(walked, sorted);
}

TEST(JVTest, LargeObjectsBuiltKeyByKeyInAnyOrder) {
  for (size_t count : {size_t{40}, size_t{300}}) {
    for (const char* order : {"ascending", "descending", "shuffled", "from both ends", "descending runs"}) {
      SCOPED_TRACE(std::string(order) + " " + std::to_string(count));
      const std::vector<std::string> keys = keysInOrder(count, order);
      {
        SCOPED_TRACE("built in code");
        JV object(ObjectTag{});
        std::vector<const Members::value_type*> places;
        for (size_t i = 0; i < keys.size(); ++i) {
          object.addInteger(keys[i], static_cast<int64_t>(i));
          // Looked up straight after the add, so the member must already have its final address
          // while more keys are still to come.
          places.push_back(object.members().lookup(keys[i]));
          ASSERT_NE(places.back(), nullptr);
          // Earlier members are found while later ones still wait.
          const JV* first = object.findMember(keys[0]);
          ASSERT_NE(first, nullptr);
          EXPECT_EQ(first->asNumber().toString(), "0");
          EXPECT_TRUE(object.hasMember(keys[i / 2]));
          // The doubled "k" gives a text such as "kk000000", which no order produces, so lookups
          // that must fail are tried during building as well.
          EXPECT_FALSE(object.hasMember("k" + keys[i]));
        }
        // Adding a key again replaces its value and adds no member.
        object.addInteger(keys[count / 3], static_cast<int64_t>(count / 3));
        EXPECT_EQ(object.size(), count);
        expectMembers(object, keys);
        // The addresses noted while building must still hold after all the later adds and after
        // the repeated one above.
        for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(places[i], &*object.members().find(keys[i])) << keys[i];
        object.removeMember(keys[count / 2]);
        EXPECT_EQ(object.findMember(keys[count / 2]), nullptr);
        EXPECT_EQ(object.size(), count - 1);
      }
      for (const ObjectReader& reader : kObjectReaders) {
        SCOPED_TRACE(reader.name);
        const auto document = reader.read(objectText(keys, reader.json));
        expectMembers(*document->root(), keys);
        // Walking the members gives sorted keys, so the order of the text has to be kept apart, in
        // the document's key order.
        const KeyList recorded = document->keyOrder(document->root());
        EXPECT_EQ(std::vector<std::string>(recorded.begin(), recorded.end()), keys);
      }
    }
  }
}

// Of two repeated keys in a large object, the first repeat in the text is
// named, though the other sorts first, whichever reader reads it.
TEST(JVTest, TheFirstRepeatInALargeObjectIsNamed) {
  std::vector<std::string> keys = keysInOrder(300, "shuffled");
  const std::string last = *std::max_element(keys.begin(), keys.end());
  const std::string first = *std::min_element(keys.begin(), keys.end());
  // The greatest key, k000299, is repeated at index 300 and the smallest, k000000, at index 301. A
  // reader that looked for repeats in sorted order would name k000000 instead.
  keys.push_back(last);
  keys.push_back(first);
  // Runs one reader and expects a ParseError that names the greatest key on the given line.
  const auto expectRefused = [&](const auto& read, int32_t line) {
    try {
      read();
      ADD_FAILURE() << "accepted";
    } catch (const ParseError& e) {
      // rfind with position 0 tests whether the message starts with this text, so whatever follows
      // it is free to differ.
      EXPECT_EQ(std::string(e.what()).rfind("Duplicate key '" + last + "'", 0), 0u) << e.what();
      EXPECT_EQ(e.position().value_or(Position{0, 0}).line, line);
    }
  };
  for (const ObjectReader& reader : kObjectReaders) {
    SCOPED_TRACE(reader.name);
    // The event parser stops at the repeat; its handler says why.
    if (reader.read == readJsonByEvents) continue;
    expectRefused([&] { (void)reader.read(objectText(keys, reader.json)); }, reader.json ? 302 : 301);
  }
  SCOPED_TRACE("the reader's handler");
  DefaultHandler handler;
  handler.onStartObject({1, 1});
  expectRefused(
      [&] {
        for (size_t i = 0; i < keys.size(); ++i) {
          const int32_t line = static_cast<int32_t>(i) + 2;
          handler.onObjectKey(keys[i].data(), keys[i].size(), {line, 1});
          handler.context_add_value(new JV(), {line, 1});
        }
      },
      302);
}

TEST(JVTest, SettersReleaseChildrenAndEnsureKeepsThem) {
  JV node(ArrayTag{});
  // The append returns the new child, so setString changes the element and the array stays an
  // array.
  node.appendString("x")->setString("y");
  // On a node that already has the wanted kind, ensure leaves its children alone; on the string
  // further down it changes the kind.
  node.ensureArray();
  EXPECT_EQ(node.size(), 1u);
  node.setString("now a string");
  EXPECT_EQ(node.kind(), JVKind::String);
  EXPECT_EQ(node.asString(), "now a string");
  node.ensureObject();
  EXPECT_EQ(node.kind(), JVKind::Object);
  node.addObject("o")->addNull("p");
  node.ensureObject();
  EXPECT_EQ(node.size(), 1u);
  // Drops the children but keeps the kind, so the node is an empty object and not null.
  node.clearChildren();
  EXPECT_EQ(node.kind(), JVKind::Object);
  EXPECT_EQ(node.size(), 0u);
  node.setDouble(2.5);
  EXPECT_EQ(node.asNumber().kind(), number::NumberKind::Double);
  node.setInteger(3);
  EXPECT_EQ(node.asNumber().kind(), number::NumberKind::Int64);
  node.setBoolean(false);
  EXPECT_FALSE(node.asBoolean());
  node.setNull();
  EXPECT_EQ(node.kind(), JVKind::Null);

  // A string taken from a child of the node being replaced.
  JV holder(ArrayTag{});
  holder.appendString(std::string(100, 'z'));
  // The argument refers to text held by a child that this very call releases. The text has to be
  // taken over before the child goes, or it would be read after its release.
  holder.setString(holder.elements()[0]->asString());
  EXPECT_EQ(holder.asString(), std::string(100, 'z'));
}

// Texts of each length a short text is copied by in its own way, on both
// sides of the length a node holds in line (31 bytes) and of the largest
// pooled block, each replaced by each: the bytes, the length and the zero
// byte after them survive every change of storage.
TEST(JVTest, StringTextsKeepTheirBytesAcrossEveryLength) {
  const std::vector<size_t> lengths{0, 1, 2, 3, 4, 7, 8, 15, 16, 23, 24, 30, 31, 32, 40, 767, 768, 769, 5000};
  const auto textOf = [](size_t length, char first) {
    std::string text(length, 'a');
    // Texts made from 'A' and from 'a' share no letters, so old bytes left behind by a change of
    // storage show up as a mismatch.
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(first + i % 23);
    if (length > 1) text[length / 2] = '\0';  // a zero byte inside is text too
    return text;
  };
  const auto check = [](const JV& node, const std::string& expected) {
    ASSERT_EQ(node.kind(), JVKind::String);
    EXPECT_EQ(node.asString(), expected);
    // The zero byte lies one past the text, so it is read through data() and not by an index into
    // the text.
    EXPECT_EQ(node.asString().data()[expected.size()], '\0');
  };
  for (size_t from : lengths) {
    for (size_t to : lengths) {
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      const std::string before = textOf(from, 'A');
      const std::string after = textOf(to, 'a');
      JV node(before);
      check(node, before);
      node.setString(after);
      check(node, after);
      // From a part of its own text, shorter or the same.
      const std::string_view own = node.asString();
      // The expected tail is copied out first, since own refers to the node's storage, which the
      // next call rewrites. With 32 bytes the cut is at 10 and leaves 22, so the text also moves
      // from outside storage to in line.
      const std::string tail(own.substr(own.size() / 3));
      node.setString(own.substr(own.size() / 3));
      check(node, tail);
      // Through another kind and back, and into a copy.
      node.setInteger(1);
      node.setString(before);
      check(node, before);
      const std::unique_ptr<JV> copy(node.clone());
      check(*copy, before);
      EXPECT_TRUE(copy->equals(node));
      EXPECT_EQ(copy->hash(), node.hash());
      // The two texts agree only when both are empty; at any other pair of lengths the length or
      // the first letter differs.
      EXPECT_EQ(JV(after).equals(node), before == after);
    }
  }
}

TEST(JVTest, MemberKeysKeepTheirBytesAndOrderAcrossEveryLength) {
  // Keys around the length held in line, which share their first bytes and
  // differ only past it, with a zero byte inside.
  std::vector<std::string> keys;
  for (size_t length : {0, 1, 7, 8, 15, 16, 22, 23, 24, 25, 31, 32, 100, 800}) {
    for (char last : {'a', 'b'}) {
      std::string key(length, 'k');
      if (length > 2) key[1] = '\0';
      if (length > 0) key.back() = last;
      // Length 0 gives the empty key for both endings, so it is added once. That makes 27 keys:
      // the empty one and two for each of the other 13 lengths.
      if (length > 0 || last == 'a') keys.push_back(key);
    }
  }
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  const auto keysOf = [](const JV& object) {
    std::vector<std::string> walked;
    for (const auto& [key, value] : object.members()) {
      // The size alone marks the end of a key, as a zero byte may stand inside; the closing zero
      // is checked on its own.
      EXPECT_EQ(key.c_str()[key.size()], '\0');
      walked.emplace_back(key);
    }
    return walked;
  };
  // Built key by key, and read from a text that names them backwards.
  const auto escaped = [](const std::string& key) {
    std::string out;
    // JSON allows no raw control characters inside a string, so the zero byte is written as an
    // escape that the reader must turn back into one byte.
    for (char c : key) out += c == '\0' ? std::string("\\u0000") : std::string(1, c);
    return out;
  };
  JV built(ObjectTag{});
  std::string text = "{";
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    built.addString(*it, *it);
    // The text already holds the opening brace, so a size above 1 means a member came before and a
    // comma is due.
    text += (text.size() > 1 ? ",\"" : "\"") + escaped(*it) + "\":0";
  }
  text += "}";
  const auto read = json(text);
  for (const JV* object : std::vector<const JV*>{&built, read->root()}) {
    EXPECT_EQ(keysOf(*object), sorted);
    for (const std::string& key : keys) {
      const JV* found = object->findMember(key);
      ASSERT_NE(found, nullptr) << key.size();
      const auto member = object->members().find(key);
      EXPECT_EQ(member->first, key);
      EXPECT_EQ(member->first.size(), key.size());
      EXPECT_EQ(member->first <=> std::string_view(key), std::strong_ordering::equal);
    }
    // This key has the length of two that exist but lacks their zero byte and their ending, so a
    // match on length alone would be caught.
    EXPECT_EQ(object->findMember(std::string(24, 'k')), nullptr);
  }
  // Checked on the built object only, since the members read from text all have the value 0.
  for (const std::string& key : keys) EXPECT_EQ(built.findMember(key)->asString(), key);
  // A member that goes leaves the others whole.
  built.removeMember(keys[9]);
  // keys[9] is the 16-byte key ending in 'a'. Its neighbour ending in 'b' shares the first 15
  // bytes and has to stay.
  std::erase(sorted, keys[9]);
  EXPECT_EQ(keysOf(built), sorted);
}

TEST(JVTest, CloneAndCopyDropPositionsAndLocations) {
  auto doc = json("{\n  \"a\": [1, {\"b\": null}]\n}");
  const JV* a = doc->root()->findMember("a");
  // Makes sure the source node really has a position and a location; otherwise the empty ones in
  // the copy would prove nothing.
  ASSERT_EQ(a->line(), 2);
  ASSERT_EQ(a->location(), "/a");
  std::unique_ptr<JV> copy(a->clone());
  EXPECT_TRUE(copy->equals(*a));
  EXPECT_EQ(copy->line(), -1);
  EXPECT_EQ(copy->column(), -1);
  EXPECT_EQ(copy->location(), "");
  // Positions have to be dropped at every depth, so a nested element is looked at as well as the
  // top node.
  EXPECT_EQ(copy->elements()[1]->line(), -1);
  JV constructed(*a);
  EXPECT_TRUE(constructed.equals(*a));
  EXPECT_EQ(constructed.elements()[1]->location(), "");

  // copyTo keeps the target's existing elements and members in front.
  JV target(ArrayTag{});
  target.appendString("kept");
  a->copyTo(target);
  // One element was there and two are copied in behind it, so the target ends with three.
  EXPECT_EQ(target.size(), 3u);
  EXPECT_EQ(target.elements()[0]->asString(), "kept");
  JV objectTarget(ObjectTag{});
  objectTarget.addString("b", "replaced");
  objectTarget.addString("z", "kept");
  a->elements()[1]->copyTo(objectTarget);
  // A member under the same key is replaced by the copied one, while "z", which the source lacks,
  // stays.
  EXPECT_EQ(objectTarget.findMember("b")->kind(), JVKind::Null);
  EXPECT_EQ(objectTarget.findMember("z")->asString(), "kept");
  JV self("same");
  // Copying a node onto itself must leave it as it was; clearing the target first would lose the
  // text.
  self.copyTo(self);
  EXPECT_EQ(self.asString(), "same");
}

TEST(JVTest, EqualityAndSchemaEquality) {
  struct Case {
    const char* left;
    const char* right;
    bool equals;
    bool schemaEquals;
  };
  // Numbers compare by exact value, not by bits or nearest double. -1 and 18446744073709551615
  // share the same 64 bits, yet differ. 0.1 and 0.1000000000000000000000001 round to the same
  // double, yet differ. 1e400 and 10e399 lie beyond the range of a double, yet are equal.
  const Case cases[] = {
      {"{}", "{}", true, true},
      {R"({"a":1,"b":2})", R"({"b":2,"a":1})", true, true},
      {"1", "1.0", true, true},
      {"[1, -1]", "[1.0, -1.0]", true, true},
      {"-1", "18446744073709551615", false, false},
      {"0.30000000000000004", "0.3", false, false},
      {"[0.30000000000000004]", "[0.3]", false, false},
      {"0.1", "0.1000000000000000000000001", false, false},
      {"1e-20", "2e-20", false, false},
      {"1.00000000000000001", "1", false, false},
      {"1e400", "10e399", true, true},
      {"1000000000000000000000000000000", "1000000000000000000000000000001", false, false},
      {"1", "\"1\"", false, false},
      {"null", "false", false, false},
      {"[1,2]", "[2,1]", false, false},
      {R"({"a":1})", R"({"a":1,"b":2})", false, false},
      {R"({"a":1})", R"({"b":1})", false, false},
      {"\"a\\u0000b\"", "\"a\\u0000c\"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
    auto left = json(c.left);
    auto right = json(c.right);
    EXPECT_EQ(left->root()->equals(*right->root()), c.equals);
    // Equality is asked from both sides, so a comparison that checks only the left object's
    // members cannot pass {"a":1} against {"a":1,"b":2}.
    EXPECT_EQ(right->root()->equals(*left->root()), c.equals);
    EXPECT_EQ(left->root()->schemaEquals(*right->root()), c.schemaEquals);
  }
  JV node(ObjectTag{});
  EXPECT_TRUE(node.equals(node));
  EXPECT_TRUE(node.schemaEquals(node));
}

TEST(JVTest, HashFollowsTheCombineRule) {
  EXPECT_EQ(JV().hash(), 0x9e3779b9ULL);
  auto ab = json(R"({"a": [1, "x", null], "b": {"c": true}})");
  JV built(ObjectTag{});
  // Built with "b" first, while the text has "a" first: the hash must not depend on the order in
  // which members were added.
  JV* b = built.addObject("b");
  b->addBoolean("c", true);
  JV* a = built.addArray("a");
  a->appendNumber(Number(uint64_t{1}));
  a->appendString("x");
  a->appendNull();
  EXPECT_EQ(built.hash(), ab->root()->hash());
  // The kind counts towards the hash, so the text "1" and the number 1 differ. The temporary
  // document lives until the end of the full expression, long enough for its root to be read.
  EXPECT_NE(JV("1").hash(), json("1")->root()->hash());
  EXPECT_NE(JV(true).hash(), JV(false).hash());
  EXPECT_NE(json("[1,2]")->root()->hash(), json("[2,1]")->root()->hash());
}

TEST(JVTest, ResolveReadsArrayIndexesLikeStrtoul) {
  auto doc = json(R"({"a": [true, "second"], "s": "x"})");
  const JV* root = doc->root();
  struct Case {
    std::vector<std::string> tokens;
    const JV* expected;
  };
  const JV* first = root->findMember("a")->elements()[0];
  const JV* second = root->findMember("a")->elements()[1];
  // Leading blanks, a sign and trailing letters are accepted as strtoul accepts them. Negative
  // input wraps at 32 bits: -4294967295 becomes 4294967296 - 4294967295 = 1, the second element.
  // Too large a positive input must not wrap, or 4294967297 would also give 1. Stepping into the
  // string "s" gives null and no error.
  const Case cases[] = {
      {{}, root},
      {{"a", "0"}, first},
      {{"a", "-0"}, first},
      {{"a", "01"}, second},
      {{"a", "1abc"}, second},
      {{"a", " +1"}, second},
      {{"a", "-1"}, nullptr},
      {{"a", "5"}, nullptr},
      {{"a", "4294967296"}, nullptr},
      {{"a", "4294967297"}, nullptr},
      {{"a", "-4294967295"}, second},
      {{"missing", "0"}, nullptr},
      {{"s", "0"}, nullptr},
  };
  for (const Case& c : cases) {
    JVPointer pointer;
    for (const std::string& token : c.tokens) pointer.append(token);
    SCOPED_TRACE(pointer.toString());
    EXPECT_EQ(root->resolve(pointer), c.expected);
  }
  // None of these tokens holds a digit, so there is no index to read, and the lookup throws. That
  // sets them apart from "5", a proper index that is merely out of range and gives null.
  for (const char* bad : {"x", "", "-", " "}) {
    SCOPED_TRACE(bad);
    JVPointer pointer;
    pointer.append("a").append(bad);
    try {
      (void)root->resolve(pointer);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "invalid stoul argument");
    }
  }
}

// Nesting as deep as the readers accept goes through every recursive operation.
TEST(JVTest, DeepTreesAtTheReaderLimit) {
  std::string arrays = std::string(1000, '[') + std::string(1000, ']');
  std::string objects;
  // 999 opened objects around an innermost "{}" make 1000 levels, the same depth as the arrays.
  for (int i = 0; i < 999; ++i) objects += "{\"k\": ";
  objects += "{}" + std::string(999, '}');
  for (const std::string& text : {arrays, objects}) {
    const bool isArray = text[0] == '[';
    SCOPED_TRACE(isArray ? "arrays" : "objects");
    auto doc = json(text);
    auto other = json(text);
    EXPECT_TRUE(doc->root()->equals(*other->root()));
    EXPECT_TRUE(doc->root()->schemaEquals(*other->root()));
    EXPECT_EQ(doc->root()->hash(), other->root()->hash());
    std::unique_ptr<JV> copy(doc->root()->clone());
    EXPECT_TRUE(copy->equals(*doc->root()));
    std::string pointer;
    // The root takes no token, so 999 steps reach the innermost of the 1000 levels.
    for (int i = 0; i < 999; ++i) pointer += isArray ? "/0" : "/k";
    ASSERT_NE(doc->findByPointer(pointer), nullptr);
    EXPECT_EQ(doc->findByPointer(pointer)->location(), pointer);
    JVPointer parsed;
    parsed.parse(pointer);
    // Both lookups must end at the very same node, not just at equal ones.
    EXPECT_EQ(doc->root()->resolve(parsed), doc->findByPointer(pointer));
  }
}

// Release does not recurse, whatever the depth of a built tree.
TEST(JVTest, ReleasingAVeryDeepTree) {
  auto root = std::make_unique<JV>(ObjectTag{});
  JV* node = root.get();
  // Containers alternate from the root object down: on even steps node is an object and gains an
  // array under "k", on odd steps it is an array and gains an object. Release therefore has to
  // pass through both kinds.
  for (int i = 0; i < 200000; ++i) node = (i % 2 == 0) ? node->addArray("k") : node->appendObject();
  root.reset();
  JV array(ArrayTag{});
  node = &array;
  for (int i = 0; i < 200000; ++i) node = node->appendArray();
  // Here the tree is released by a change of kind on a node that lives on, not by destroying its
  // root. node pointed into that tree and must not be used afterwards.
  array.setNull();
  EXPECT_EQ(array.kind(), JVKind::Null);
}

}  // namespace
}  // namespace oxbeam::jv
