/*
 * Holds the skim to the answers of the full reader. One test runs both over a table of texts and
 * compares accept with refuse; another skims a single document with several pointers, fetches the
 * noted objects and reads each member's value in place, comparing it with the tree readJson
 * builds. The last covers keys written with escapes. A JsonSkim is filled by skim() first, and
 * object() and read() then answer from that text.
 */
#include "oxbeam/jv/json_skim.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/json_reader.hpp"

namespace oxbeam::jv {
namespace {

// Only JSONReaderError counts as a refusal. Another exception leaves the helper and fails the
// test, so it cannot pass for agreement with the skim.
bool readerTakes(std::string_view text) {
  try {
    (void)readJson(text);
    return true;
  } catch (const JSONReaderError&) {
    return false;
  }
}

bool skims(std::string_view text) {
  // With the root and "/a" asked for, the table reaches noted and unnoted objects alike: {"a": 1,
  // "a": 2} repeats a key in the noted root, {"x": {"b": {"c": 1, "c": 2}}} in an object no
  // pointer names.
  static constexpr std::string_view kPointers[] = {"", "/a"};
  JsonSkim skim;
  return skim.skim(text, kPointers);
}

// Whatever the skim lets through is never read whole, so it must refuse
// every text the reader refuses, and take the others.
TEST(JsonSkimTest, TakesWhatTheReaderTakes) {
  const std::string deep = std::string(1000, '[') + std::string(1000, ']');
  const std::string tooDeep = std::string(1001, '[') + std::string(1001, ']');
  std::string manyKeys = "{";
  // Each member ends in a comma, so the text stays open until "last" or a second "key17" closes
  // it. That repeat comes after 22 other keys, key18 to key39, so comparing neighbours would not
  // find it.
  for (int i = 0; i < 40; ++i) manyKeys += "\"key" + std::to_string(i) + "\": " + std::to_string(i) + ",";
  const std::string manyDistinct = manyKeys + "\"last\": 0}";
  const std::string manyRepeated = manyKeys + "\"key17\": 0}";
  const std::string texts[] = {
      // taken
      R"({"a": {"b": [1, -2.5e+3, true, false, null, "t\u00e9\n", {}], "c": {}}, "d": []})",
      "\xEF\xBB\xBF {\"a\": 1}\r\n",
      "\"top\"",
      " 0 ",
      "{\"\xC3\xA9\": \"\xF0\x9F\x98\x80\"}",
      R"({"x": {"a\u0062": 1, "ac": 2}})",
      deep,
      manyDistinct,
      // refused
      "",
      "  \n ",
      "{",
      "[1",
      "[1,]",
      "{\"a\":1,\n}",
      "1 2",
      "[1]]",
      "{1:2}",
      R"({"a" 1})",
      R"({"a": 1 "b": 2})",
      "[,1]",
      "tru",
      "nan",
      "-01",
      "[-]",
      "[1.]",
      "[1e]",
      "[01]",
      "[\"\\u123\"]",
      "[\"\\x\"]",
      "[\"a\nb\"]",
      "[\"open",
      "[\"\xC3\"]",
      "[\"\xED\xA0\x80\"]",
      "[\x01]",
      "{]",
      "[}",
      tooDeep,
      R"({"a": 1, "a": 2})",
      R"({"x": {"b": {"c": 1, "c": 2}}})",
      R"({"x": {"ab": 1, "a\u0062": 2}})",
      manyRepeated,
  };
  for (const std::string& text : texts) {
    // The deep texts run to 2,000 characters and more; 80 are enough to tell the cases apart.
    SCOPED_TRACE(text.substr(0, 80));
    EXPECT_EQ(skims(text), readerTakes(text));
  }
}

// Every node's position, key order and value, as the reader gives them.
void expectSameTree(const JVDocument& document, const JV& expected, const JV& actual) {
  // A wrong position is reported and the walk goes on, but a wrong kind ends this call, because
  // the branches below use both nodes as the same kind.
  EXPECT_EQ(actual.position(), expected.position());
  ASSERT_EQ(actual.kind(), expected.kind());
  if (actual.kind() == JVKind::Array) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      expectSameTree(document, *expected.elements()[i], *actual.elements()[i]);
    }
  } else if (actual.kind() == JVKind::Object) {
    std::vector<std::string_view> keys;
    // A value read by the skim belongs to no document, so an empty one is asked for its order,
    // while the expected side needs the document that built it.
    const JVDocument none;
    none.sortedProperties(&actual).forEach([&](std::string_view key, const JV*) { keys.push_back(key); });
    std::vector<std::string_view> expectedKeys;
    document.sortedProperties(&expected).forEach([&](std::string_view key, const JV*) { expectedKeys.push_back(key); });
    ASSERT_EQ(keys, expectedKeys);
    // The key lists are equal by now, so findMember hits on both sides and neither dereference
    // meets null.
    for (const std::string_view key : keys) {
      expectSameTree(document, *expected.findMember(key), *actual.findMember(key));
    }
  } else {
    EXPECT_TRUE(actual.equals(expected));
  }
}

TEST(JsonSkimTest, NotesMembersAndReadsThemInPlace) {
  // Line ends of both kinds, a byte order mark, members out of byte order
  // and values that are not objects at the pointers.
  const std::string text =
      "\xEF\xBB\xBF{\"z\": [1, {\"k\": \"v\"}],\r\n"
      "  \"a\": {\"y\": {\"b\": 2, \"a\": [true, null]},\n"
      "\t\"x\": \"caf\xC3\xA9 \\u00e9\", \"w\": -0.5e3},\n"
      "  \"n\": 3, \"e\": {}}\n";
  static constexpr std::string_view kPointers[] = {"", "/a", "/n", "/e", "/a/y/a", "/none"};
  JsonSkim skim;
  ASSERT_TRUE(skim.skim(text, kPointers));
  const std::unique_ptr<JVDocument> whole = readJson(text);

  const JsonSkim::Object* root = skim.object("");
  ASSERT_NE(root, nullptr);
  // The three bytes of the byte order mark count as columns, which puts the brace at column 4.
  EXPECT_EQ(root->place.position(), (Position{1, 4}));
  const JsonSkim::Object* a = skim.object("/a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->place.position(), whole->root()->findMember("a")->position());
  const JsonSkim::Object* e = skim.object("/e");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->members.empty());
  // Four ways to have no object: "/n" holds a number, "/a/y/a" an array, "/none" is missing from
  // the text, and "/elsewhere" was never asked for.
  for (const std::string_view absent : {"/n", "/a/y/a", "/none", "/elsewhere"}) {
    EXPECT_EQ(skim.object(absent), nullptr) << absent;
  }

  const auto keysOf = [](const JsonSkim::Object& object) {
    std::vector<std::string_view> keys;
    for (const JsonSkim::Member& member : object.members) keys.push_back(member.key);
    return keys;
  };
  // Members come in the order of the text, whatever their values are; sorted keys would give a, e,
  // n, z.
  EXPECT_EQ(keysOf(*root), (std::vector<std::string_view>{"z", "a", "n", "e"}));
  EXPECT_EQ(keysOf(*a), (std::vector<std::string_view>{"y", "x", "w"}));
  for (const JsonSkim::Object* object : {root, a}) {
    const JV* container = object == root ? whole->root() : whole->root()->findMember("a");
    for (const JsonSkim::Member& member : object->members) {
      SCOPED_TRACE(member.key);
      // Reading starts in the middle of the text, yet the comparison includes positions, so a
      // noted value has to carry its own line and column.
      const std::unique_ptr<JV> value = skim.read(member.value);
      expectSameTree(*whole, *container->findMember(member.key), *value);
    }
  }
}

// A noted key is compared as written; one with an escape is left to the
// full read rather than decoded.
TEST(JsonSkimTest, RefusesAnEscapedKeyOnTheWayToAPointer) {
  static constexpr std::string_view kPointers[] = {"/a/b"};
  JsonSkim skim;
  EXPECT_FALSE(skim.skim(R"({"\u0061": {"b": {}}})", kPointers));
  EXPECT_FALSE(skim.skim(R"({"a": {"\u0062": {}}})", kPointers));
  // Without pointers there is no path to match, so the same kind of escaped key is taken.
  ASSERT_TRUE(skim.skim(R"({"a": {"b": {"c\u0064": 1}, "z\u0061": 2}})", std::span<const std::string_view>()));
  // Escapes below the wanted object, as in "c", or beside the path, as in "y", do no harm. Only
  // "c" itself is a member of "/a/b", hence the count of one.
  ASSERT_TRUE(skim.skim(R"({"a": {"b": {"c": {"\u0061": 1}}}, "y": {"z\u0061": 2}})", kPointers));
  ASSERT_NE(skim.object("/a/b"), nullptr);
  EXPECT_EQ(skim.object("/a/b")->members.size(), 1u);
}

}  // namespace
}  // namespace oxbeam::jv
