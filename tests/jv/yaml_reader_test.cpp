/*
 * Checks the YAML reader in two ways. The first half reads small texts and compares kinds, key
 * order, positions, aliases, limits and error messages with literal expectations. The second half
 * uses libyaml's events as the reference: expectEventsAnswer reads a text by several routes and
 * demands the same tree, places and errors from them, and expectEventsAnswerWithBothLineEnds
 * repeats that with Windows line ends and can also demand that the block reader took the text
 * itself. Hand-written texts come first there, then generated ones, the YAML test suite and a
 * large real document.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "error_of.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/parse_error.hpp"
#include "oxbeam/jv/yaml.hpp"
#include "yaml_support.hpp"

using namespace oxbeam::jv;
using oxbeam::number::NumberKind;

namespace {

// Gives null when the text holds no document, so tests that expect a tree may use the result
// without a check only for texts known to have one.
std::unique_ptr<JVDocument> read(const std::string& text) { return readYaml(std::string_view(text)); }

// Takes YAML text instead of a callable and hands the shared helper the read to run, with
// std::runtime_error as the exception type.
std::string errorOf(const std::string& text) {
  return oxbeam::test::errorOf<std::runtime_error>([&] { read(text); });
}

// Key order is asked of the document, not of the object. The keys are copied into strings so that
// they compare directly with a list of literals.
std::vector<std::string> keysOf(const JVDocument& document, const JV* object) {
  std::vector<std::string> keys;
  for (auto key : document.keyOrder(object)) keys.emplace_back(key);
  return keys;
}

// The text with every line feed after a carriage return, as Windows editors
// save it.
std::string withCarriageReturns(const std::string& text) {
  // Turns "a\nb" into "a\r\nb". A line feed that already follows a carriage return gets a second
  // one, so a text with Windows line ends comes out with "\r\r\n".
  std::string result;
  for (char c : text) {
    if (c == '\n') result.push_back('\r');
    result.push_back(c);
  }
  return result;
}

TEST(YamlReader, StreamsWithoutADocumentGiveNothing) {
  for (const std::string text : {"", "# only a comment\n", "\n\n  # indented\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(read(text), nullptr);
  }
}

TEST(YamlReader, OfSeveralDocumentsTheLastIsKeptAndAllAreCounted) {
  auto document = read("a: 1\n---\nb: 2\n---\n[3]\n");
  ASSERT_NE(document, nullptr);
  // All three documents count, but the root is the array of the third.
  EXPECT_EQ(document->documentCount(), 3u);
  ASSERT_EQ(document->root()->kind(), JVKind::Array);
  EXPECT_EQ(document->root()->elements()[0]->asNumber().compare(int64_t{3}), 0);

  auto single = read("x: 1\n");
  EXPECT_EQ(single->documentCount(), 1u);
}

TEST(YamlReader, ScalarsResolveByTheCoreSchema) {
  struct Case {
    const char* text;
    JVKind kind;
    // Left empty for values that are not numbers, which skips the check of the number's kind
    // below.
    std::optional<NumberKind> number = std::nullopt;
  };
  // The number kind follows sign, form and size: +5 is unsigned, -3 signed, 1e3 a double, and the
  // 24-digit integer, too large for 64 bits, a decimal. Forms such as .5, 1. and 0x1F stay
  // strings, as does a block scalar holding only 12.
  const Case cases[] = {
      {"42", JVKind::Number, NumberKind::UInt64},
      {"007", JVKind::Number, NumberKind::UInt64},
      {"+5", JVKind::Number, NumberKind::UInt64},
      {"-3", JVKind::Number, NumberKind::Int64},
      {"1.50", JVKind::Number, NumberKind::Double},
      {"1e3", JVKind::Number, NumberKind::Double},
      {"123456789012345678901234", JVKind::Number, NumberKind::Decimal},
      {".5", JVKind::String},
      {"1.", JVKind::String},
      {"0x1F", JVKind::String},
      {"\"123\"", JVKind::String},
      {"'true'", JVKind::String},
      {"null", JVKind::Null},
      {"true", JVKind::Boolean},
      {"false", JVKind::Boolean},
      // Null and booleans in every spelling of the core schema.
      {"~", JVKind::Null},
      {"Null", JVKind::Null},
      {"NULL", JVKind::Null},
      {"True", JVKind::Boolean},
      {"TRUE", JVKind::Boolean},
      {"False", JVKind::Boolean},
      {"FALSE", JVKind::Boolean},
      {"nULL", JVKind::String},
      {"tRUE", JVKind::String},
      {"'~'", JVKind::String},
      {"\"Null\"", JVKind::String},
      {"yes", JVKind::String},
      {".inf", JVKind::String},
      // Tags are not consulted; a tag makes even a quoted scalar resolve.
      {"!!str 12", JVKind::Number, NumberKind::UInt64},
      {"!!int \"12\"", JVKind::Number, NumberKind::UInt64},
      {"|\n  12\n", JVKind::String},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto document = read(c.text);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->root(), nullptr);
    EXPECT_EQ(document->root()->kind(), c.kind);
    // asNumber is asked only where a number is expected.
    if (c.number) {
      EXPECT_EQ(document->root()->asNumber().kind(), *c.number);
    }
  }
  // An empty value is null; an empty quoted one is the empty text.
  EXPECT_EQ(read("key:")->root()->findMember("key")->kind(), JVKind::Null);
  // The quotes make the difference: without them the value would be null, as in the line above.
  EXPECT_EQ(read("key: ''")->root()->findMember("key")->asString(), "");
  auto listDocument = read("- \n- a\n");
  const JV* list = listDocument->root();
  // The empty first entry must still count, or the list would have one element instead of two.
  ASSERT_EQ(list->elements().size(), 2u);
  EXPECT_EQ(list->elements()[0]->kind(), JVKind::Null);
}

TEST(YamlReader, KeysStayTextAndKeepTheirOrder) {
  // As values, 200, true, ~ and Null would resolve to other kinds, but as keys they keep their
  // spelling, and an empty key is allowed. zeta standing before alpha shows that the order is that
  // of the text, not a sorted one.
  auto document = read("zeta: 1\n200: two\ntrue: x\n\"\": 1\nalpha: [1, 2]\n~: t\nNull: n\n");
  const JV* root = document->root();
  ASSERT_EQ(root->kind(), JVKind::Object);
  EXPECT_EQ(keysOf(*document, root), (std::vector<std::string>{"zeta", "200", "true", "", "alpha", "~", "Null"}));
  EXPECT_EQ(root->findMember("~")->asString(), "t");
  EXPECT_EQ(root->findMember("200")->asString(), "two");
  EXPECT_EQ(root->findMember("")->asNumber().compare(int64_t{1}), 0);
  auto nested = read("b: 1\na: {y: 1, x: 2}\n");
  // An inner mapping keeps its own order as well: y before x.
  EXPECT_EQ(keysOf(*nested, nested->root()->findMember("a")), (std::vector<std::string>{"y", "x"}));
}

// Every value carries its place, counted from 1 like the JSON reader's.
TEST(YamlReader, ValuesCarryOneBasedPositions) {
  auto document = read("a: 1\nlist:\n  - x\n  - {k: v}\n  - &s y\n  - *s\nempty:\n");
  const JV* root = document->root();
  EXPECT_EQ(root->position(), (Position{1, 1}));
  const JV* list = root->findMember("list");
  EXPECT_EQ(list->position(), (Position{3, 3}));
  EXPECT_EQ(list->elements()[0]->position(), (Position{3, 5}));
  const JV* inner = list->elements()[1];
  EXPECT_EQ(inner->position(), (Position{4, 5}));
  EXPECT_EQ(inner->findMember("k")->position(), (Position{4, 9}));
  EXPECT_EQ(root->findMember("a")->position(), (Position{1, 4}));
  // An alias is placed where it stands.
  EXPECT_EQ(list->elements()[3]->position(), (Position{6, 5}));
  EXPECT_EQ(list->elements()[3]->asString(), "y");
  // An empty value stands where its value would have begun.
  ASSERT_TRUE(root->findMember("empty")->position());
  EXPECT_EQ(read("42\n")->root()->position(), (Position{1, 1}));
}

// A syntax error says what the parser found wrong and what it was reading.
TEST(YamlReader, MalformedTextFails) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"[1, 2", "did not find expected ',' or ']' while parsing a flow sequence"},
      {"a:\n\t- b\n", "found character that cannot start any token while scanning for the next token"},
      {"a: 'open", "found unexpected end of stream while scanning a quoted scalar"},
      {"a: b: c\n", "mapping values are not allowed in this context"},
      {"- a\nb: c\n", "did not find expected '-' indicator while parsing a block collection"},
  };
  // The whole message is compared, so both the problem and the context that follows it must match.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(errorOf(c.text), c.message);
  }
}

TEST(YamlReader, AliasesBecomeCopiesAndKeepKeysPaired) {
  // An alias may stand for a value, as in b and t, or for a scalar key, as in *s, which becomes
  // the key plain. The entry c comes right after an aliased mapping: a reader that lost its
  // alternation of key and value while copying would misplace it.
  auto document = read(
      "a: &x {z: 1, y: [1, 2]}\n"
      "b: *x\n"
      "c: 1\n"
      "s: &s plain\n"
      "t: *s\n"
      "*s : from an aliased key\n"
      "<<: *x\n");
  ASSERT_NE(document, nullptr);
  const JV* root = document->root();
  EXPECT_EQ(keysOf(*document, root), (std::vector<std::string>{"a", "b", "c", "s", "t", "plain", "<<"}));
  const JV* b = root->findMember("b");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->equals(*root->findMember("a")));
  // Equal but not the same node: the alias has a subtree of its own, so each node keeps a single
  // place in the tree.
  EXPECT_NE(b, root->findMember("a"));
  // Since the order of keys is looked up by object, the copy needs its own entry for it. Comparing
  // the values alone would not show that it is missing.
  EXPECT_EQ(keysOf(*document, b), (std::vector<std::string>{"z", "y"}));
  EXPECT_EQ(root->findMember("c")->asNumber().compare(int64_t{1}), 0);
  EXPECT_EQ(root->findMember("t")->asString(), "plain");
  EXPECT_EQ(root->findMember("plain")->asString(), "from an aliased key");
  // Merge keys are not interpreted: "<<" is an ordinary key.
  EXPECT_TRUE(root->findMember("<<")->equals(*root->findMember("a")));
  EXPECT_EQ(keysOf(*document, root->findMember("<<")), (std::vector<std::string>{"z", "y"}));
}

// A key named twice is refused at its repeat, with the place of the first,
// whether the block is read directly or through the events, and whatever the
// key's quoting; an anchor on the first member changes nothing.
TEST(YamlReader, DuplicateKeysAreRefusedWithBothPlaces) {
  // repeat is the place of the second key and after is the text that follows the position in the
  // message, naming the first.
  struct Case {
    const char* text;
    Position repeat;
    const char* after;
  };
  // In the flow case title stands first in column 8 and again in column 32. In the case with the
  // anchor, the alias after the repeat is never reached, as the error comes at the second a.
  const Case cases[] = {
      {"b: 1\na: {y: 1, x: 2}\nb: 3\n", {3, 1}, "; first at (1, 1)"},
      {"paths:\n  /a:\n    get: {}\n  '/a':\n    delete: {}\n", {4, 3}, "; first at (2, 3)"},
      {"info: {title: t, version: \"1\", title: u}\n", {1, 32}, "; first at (1, 8)"},
      {"a: &x [1, {k: v}]\na: 2\nb: *x\n", {2, 1}, "; first at (1, 1)"},
      {"- k: 1\n  \"k\": 2\n", {2, 3}, "; first at (1, 3)"},
      {"a: |\n  text\na: 1\n", {3, 1}, "; first at (1, 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same places are expected for both forms, so a carriage return may shift neither line nor
    // column.
    for (const std::string& form : {std::string(c.text), withCarriageReturns(c.text)}) {
      try {
        (void)read(form);
        // Reached only if the read did not throw. It records the failure without leaving the loop,
        // so the remaining cases still run.
        ADD_FAILURE() << "accepted";
      } catch (const ParseError& e) {
        // rfind with start 0 can match only at the beginning, which makes this a prefix test.
        EXPECT_EQ(std::string(e.what()).rfind("Duplicate key '", 0), 0u) << e.what();
        EXPECT_EQ(e.position(), c.repeat);
        EXPECT_EQ(e.afterPosition(), c.after);
      }
    }
  }
  // The same key in different mappings is no repeat.
  EXPECT_EQ(read("a: {a: 1}\nb: {a: 2}\n")->root()->size(), 2u);
}

// Many anchors, each name defined again and again, read in linear time.
TEST(YamlReader, ManyAnchorsRedefined) {
  // Searching all earlier anchors at each of the first 50000 definitions would take about 1.25
  // billion steps. No time is measured, so such a slowdown would show in the length of the run and
  // not as a failed check.
  const int n = 50000;
  std::string text;
  for (int i = 0; i < n; ++i)
    text += "s" + std::to_string(i) + ": &s" + std::to_string(i) + " [" + std::to_string(i) + "]\n";
  // The names alternate between d0 and d1, so each is defined 25000 times: for i = 3 the line is
  // "d3: &d1 [x]".
  for (int i = 0; i < n; ++i) text += "d" + std::to_string(i) + ": &d" + std::to_string(i % 2) + " [x]\n";
  text += "e: [*s0, *d0, *d1]\n";
  auto document = read(text);
  const JV* e = document->root()->findMember("e");
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->size(), 3u);
  // s0 was defined on the very first line and must still be found after all later definitions.
  EXPECT_EQ(e->elements()[0]->elements()[0]->asNumber().compare(int64_t{0}), 0);
  EXPECT_EQ(e->elements()[2]->elements()[0]->asString(), "x");
}

TEST(YamlReader, UnusableAliasesFail) {
  struct Case {
    const char* text;
    const char* message;
  };
  // In the second case the name r is already known when its alias is met, but its mapping is not
  // finished. A copy of a node into itself would have no end, so it gets its own message.
  const Case cases[] = {
      {"a: *nowhere\n", "Unknown alias '*nowhere'"},
      {"c: &r {k: *r}\n", "The alias '*r' stands inside the node it names"},
      {"a: &x [1]\n*x : 2\n", "Failed to parse YAML"},  // a collection used as a key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(errorOf(c.text), c.message);
  }
}

TEST(YamlReader, ExponentialAliasesExhaustTheBudgetQuickly) {
  std::string text = "l0: &l0 [x, x, x, x, x, x, x, x, x, x]\n";
  // Each level repeats the one before ten times. l0 holds 10 scalars, l1 holds 100, and l10 would
  // hold 10 to the power of 11, all from eleven lines of text.
  for (int level = 1; level <= 10; ++level) {
    const std::string previous = "*l" + std::to_string(level - 1);
    text += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " [";
    for (int i = 0; i < 10; ++i) text += (i ? ", " : "") + previous;
    text += "]\n";
  }
  // The refusal has to come while the copies are being made, since the full tree would not fit in
  // memory.
  EXPECT_EQ(errorOf(text), "Failed to parse YAML");
}

// Few nodes can still hold long text: a megabyte repeated by hundreds of
// aliases is refused, while a handful of repeats reads.
TEST(YamlReader, AliasesOfLongTextExhaustTheBudget) {
  // One megabyte is 1048576 bytes. Eight aliases ask for 8 megabytes more and must pass, while 200
  // ask for 200 and must fail, so the budget may lie anywhere between the two.
  const std::string big = std::string(1 << 20, 'x');
  auto repeated = [&](const std::string& anchored, int times) {
    std::string text = "a: &a " + anchored + "\nb: [";
    for (int i = 0; i < times; ++i) text += i ? ", *a" : "*a";
    return text + "]\n";
  };
  // The long text stands alone, in a sequence and in a mapping, so the length must be counted
  // inside copied collections as well as for a bare scalar.
  for (const std::string& anchored : {big, "[" + big + "]", "{k: " + big + "}"}) {
    // Two characters are enough to tell the three forms apart and keep a megabyte out of the
    // failure output.
    SCOPED_TRACE(anchored.substr(0, 2));
    EXPECT_EQ(errorOf(repeated(anchored, 200)), "Failed to parse YAML");
    auto few = read(repeated(anchored, 8));
    ASSERT_NE(few, nullptr);
    EXPECT_EQ(few->root()->findMember("b")->size(), 8u);
  }
}

TEST(YamlReader, CollectionsUsedAsKeysAreRefused) {
  // Covers the explicit key of a block mapping with both kinds of collection, and a key inside a
  // flow mapping.
  for (const std::string text : {"? [a, b]\n: c\n", "? {a: 1}\n: c\n", "{[a]: 1}\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(errorOf(text), "Failed to parse YAML");
  }
}

// For depth 2 this gives "[[]]": the innermost collection is empty, so the depth counts
// collections only.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(YamlReader, NestingIsLimitedToAThousandCollections) {
  auto deep = read(nested(1000));
  ASSERT_NE(deep, nullptr);
  // 1001 is the first depth refused. The text of 100000 brackets below must end in the same error
  // and not in an exhausted call stack.
  EXPECT_EQ(errorOf(nested(1001)), kNestingTooDeep);
  EXPECT_EQ(errorOf(nested(100000)), kNestingTooDeep);
  // An alias may not carry a collection past the limit either.
  const std::string anchored = "a: &x " + nested(998) + "\nb: [*x]\n";
  // The outer mapping, the list in b and the 998 copied lists make exactly 1000. One more list
  // around the alias, in the next check, makes 1001.
  ASSERT_NE(read(anchored), nullptr);
  EXPECT_EQ(errorOf("a: &x " + nested(998) + "\nb: [[*x]]\n"), kNestingTooDeep);
  // The tree of depth 1000 survives copies, comparison and release.
  auto copy = std::unique_ptr<JV>(deep->root()->clone());
  EXPECT_TRUE(copy->equals(*deep->root()));
}

TEST(YamlReader, ReadsFromAStream) {
  std::istringstream in("a: [1, 2]\n");
  auto document = readYaml(in);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->root()->findMember("a")->size(), 2u);

  std::istringstream failed("a: 1\n");
  // A stream that has already failed yields no text, and without an error that would look like an
  // empty document.
  failed.setstate(std::ios::failbit);
  EXPECT_THROW(readYaml(failed), std::runtime_error);
}

// Block text is read without libyaml's events; the tree, its key orders and
// every node's position must be those the events give, and so must an error.
std::string readThrough(std::unique_ptr<JVDocument> (*reader)(std::string_view), const std::string& text,
                        std::unique_ptr<JVDocument>& document) {
  try {
    // The document leaves through the reference and the returned string stays empty. When the
    // reader throws a ParseError, the reference is left as it was.
    document = reader(text);
    return "";
  } catch (const ParseError& error) {
    // Adding the place to the message, as in " at 3:1", makes two readers that agree on the words
    // but not on the position compare unequal.
    const auto position = error.position();
    return std::string(error.what()) +
           (position ? " at " + std::to_string(position->line) + ":" + std::to_string(position->column) : "");
  }
}

// Reads the text by three routes: without indexing, through the events, and by the public
// readYaml. The events' result is the reference for the other two. The assertions return from this
// function only, so a caller goes on with its next text.
void expectEventsAnswer(const std::string& text) {
  std::unique_ptr<JVDocument> direct;
  std::unique_ptr<JVDocument> events;
  const std::string directError = readThrough(&detail::readYamlUnindexed, text, direct);
  const std::string eventsError = readThrough(&detail::readYamlThroughEvents, text, events);
  ASSERT_EQ(directError, eventsError);
  ASSERT_EQ(direct == nullptr, events == nullptr);
  // Both are null here, either because both failed with the same error or because the text holds
  // no document. There is no tree to compare.
  if (!direct) return;
  EXPECT_EQ(direct->documentCount(), events->documentCount());
  ASSERT_EQ(test::compareDocuments(*events, *direct), "");
  // Locations written while the text is read are those a pass over the tree
  // writes afterwards.
  const std::unique_ptr<JVDocument> indexed = readYaml(text);
  // The walk below depends on this comparison and the one before it: it steps through the other
  // two trees without checking where they end, so their shapes must already agree.
  ASSERT_EQ(test::compareDocuments(*events, *indexed), "");
  // Only the events' tree gets its locations from this separate pass. It is compared with the
  // indexed tree, whose locations must have been there since reading.
  events->rebuildLocations();
  // A stack of its own instead of recursion keeps deeply nested trees off the call stack. Each
  // entry holds the same node in all three trees.
  std::vector<std::tuple<const JV*, const JV*, const JV*>> work{{events->root(), direct->root(), indexed->root()}};
  while (!work.empty()) {
    auto [a, b, c] = work.back();
    work.pop_back();
    // Line and column are compared with the unindexed tree, the location with the indexed one.
    ASSERT_EQ(a->line(), b->line());
    ASSERT_EQ(a->column(), b->column());
    ASSERT_EQ(a->location(), c->location());
    if (a->kind() == JVKind::Object) {
      auto itB = b->members().begin();
      auto itC = c->members().begin();
      for (const auto& member : a->members()) work.emplace_back(member.second, (itB++)->second, (itC++)->second);
    } else if (a->kind() == JVKind::Array) {
      for (size_t i = 0; i < a->elements().size(); ++i) {
        work.emplace_back(a->elements()[i], b->elements()[i], c->elements()[i]);
      }
    }
  }
}

// The events' answer for the text with either line end; direct: read without
// libyaml too.
void expectEventsAnswerWithBothLineEnds(const std::string& text, bool direct) {
  for (const std::string& form : {text, withCarriageReturns(text)}) {
    SCOPED_TRACE(form);
    // With false nothing is demanded about the route: the block reader may or may not take the
    // text, and only the answer counts.
    if (direct) {
      // Null from the block reader means that it left the text to libyaml.
      EXPECT_NE(detail::readYamlBlock(form), nullptr);
    }
    expectEventsAnswer(form);
  }
}

TEST(YamlReader, BlockTextReadsAsLibyamlsEventsGiveIt) {
  // The groups describe the route expected for each text, but the loop below checks only that the
  // answers agree. The group of errors matters as much as the rest, since message and position
  // must match too.
  const char* texts[] = {
      // Read directly.
      "a: 1\nb:\n  c: true\n  d: [x, y]\ne: {}\nf: []\n",
      "list:\n- 1\n- two\n-   three  \n- - nested\n  - - deeper\n- key: value\n  other: 2\n-\n  late: map\n",
      "seq:\n  - a\n  - b\nnext: 1\n",
      "\"quoted key\": 'single ''quote'''\n'200': \"tab\\there \\\"x\\\" \\\\ \\u00e9 \\x41 \\U0001F600 "
      "\\N\\_\\L\\P\\0\"\n",
      "é: ü value\nnaïve: \"ç\"\nkey: élan\n  \n\nlast: 1",
      "dup: 1\ndup: 2\nnull: ~\nempty: ''\nnum: -1.5e3\nbool: false\ntext: a:b#c, [x] {y}\n",
      "- a\n- b: 1\n  c:\n  - d\n  e: f\n- []\n",
      "a:\n  b:\n    c:\n      d: 1\n    e: 2\nf: 3\n",
      "url: http://example.com/a?b=c\nat: x@y\nslashes: //x\nweird: -x\nq: ?x\nc: :x\n",
      "a: 'one  \n\n  \n   two  three '\nb: \"x \\t  \n  y\"\nc: 'end\n\n  '\n- \n",
      "- 'it''s\n  folded'\n- k: \"v\n    w\"\n  l: 1\n",
      // Left to libyaml: documents, anchors, tags, block and multi-line
      // scalars, tabs, and comments where a key could be meant.
      "- f #g: h\n",
      "a #b: c\n",
      "a: 'x'#y\n",
      "# only a comment\n",
      "---\na: 1\n",
      "a: 1\n...\n",
      "a: &x 1\nb: *x\n",
      "a: !!str 1\n",
      "a: |\n  text\n",
      "a: >-\n  text\n",
      "a: one\n  two\n",
      "a: 'one\n  two'\n",
      "a: \"one\\\n  two\"\n",
      "a:\tb\n",
      "? a\n: b\n",
      "a:\n",
      "- \n",
      "a: b\n\n  c: d\n",
      "plain\n",
      "\xEF\xBB\xBF"
      "a: 1\n",
      "a: 1\r\nb: 2\r\n",
      "a: \"\\/\"\n",
      "%YAML 1.2\n---\na: 1\n",
      // Errors, which libyaml reports.
      "a: b: c\n",
      "a: 1\n b: 2\n",
      "  a: 1\nb: 2\n",
      "- a\nb: 1\n",
      "a:\n  - x\n  b: 1\n",
      "a: 'open\n",
      "a: \"\\q\"\n",
      "a: \"\\uD800\"\n",
      "a: 1\n- b\n",
      "a:\n  b: 'x\n  y'\n",
      "a: 'x\n---\n'\n",
      "key\n",
      "a: 1\nb\n",
      "[]: x\n",
      "a: \x01\n",
      "a: \xFF\n",
      "x: 1\n  - y\n",
      "- a\n  - b\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    expectEventsAnswer(text);
    // One text already has Windows line ends, so this call also covers doubled carriage returns.
    expectEventsAnswer(withCarriageReturns(text));
  }
  // Comments are read past directly, wherever they stand.
  const char* commented[] = {
      "# head\n  # indented\na: # after a key\n  b: 1 # after a value\n# between\n  c: 'q' # after a quote\n"
      "  d: [] # after a flow collection\n  e: x#y # z: w\nlist: #x\n- # after a dash\n  f: 1\n- 'x:#y' #z\n",
      "a:\n  b: 1\n# fewer\n  c: 2\n   # more\n  d: \"x #y\"\n  e: 'multi\n   # line' # end\n#",
  };
  for (const char* text : commented) expectEventsAnswerWithBothLineEnds(text, true);
  // Line i is indented by i spaces, so every k holds the next mapping. With the last line that
  // makes 1002 nested mappings, past the limit of 1000, and the readers must refuse it alike.
  std::string deep;
  for (size_t i = 0; i < 1001; ++i) deep += std::string(i, ' ') + "k:\n";
  deep += std::string(1001, ' ') + "v: 1\n";
  expectEventsAnswer(deep);
  // YAML limits a key without a question mark to 1024 characters. At 1100 the direct reader has to
  // follow whatever libyaml answers.
  expectEventsAnswer(std::string(1100, 'k') + ": 1\n");
}

// Flow collections that close on their line are read directly; what flow
// context reads otherwise, or what libyaml's versions read differently, is
// left to libyaml, and so are the errors.
TEST(YamlReader, FlowCollectionsOnALineReadAsLibyamlsEventsGiveThem) {
  // Quotes, ! and & are ordinary characters once a plain scalar has begun, as in it's or x!y, so
  // these entries need no fallback.
  const char* direct[] = {
      "a: [1, 2]\nb: {c: 1}\n",
      "a: [ x , 'y z',\"w\\u00e9 \\\"q\\\"\", -1, -.5, .5, ~, null, true, 1e3, 0x1F ]\n",
      "a: {b: 1, 'c d': [e, {f: g}], \"h\": {}, i: [], j: [ ], k: { }}\n",
      "- [a, b]\n- {c: d}\n- - [e]\n  - {f: [g]}\n",
      "a: [it's, a\"b, x!y, p&q, 50%, a - b, a*b, x|y, x>y, a@b, a`b]\n",
      "k: {a: 1,b: 2}  # note\nl: [x,y] #z\nm:\n  - {n: o}\n",
      "\xC3\xA9: [\xC3\xBC, '\xC3\xA7', {\xC3\xB1: \xC3\xB6}] \nnext: [\xC3\xA9, \xC3\xA9]\n",
      "a: [[[[1]]], {b: [c, {d: [e]}]}, [{}]]\n",
      "a: {if: true, then: {request: breaking, response: non_breaking}, else: none}\n",
      "list:\n- a\n- [b, c]\nmap:\n  x: [y]\n  z: 1\n",
  };
  for (const char* text : direct) expectEventsAnswerWithBothLineEnds(text, true);
  // Valid and broken texts stand side by side. A trailing comma and an entry that runs on to the
  // next line are legal YAML, while a bracket closed by a brace is an error and {b: 1, b: 2} is
  // refused for its repeated key.
  const char* others[] = {
      "a: [x,\n  y]\n",
      "a: {b: 1,\n  c: 2}\n",
      "a: [x, , y]\n",
      "a: [x, y, ]\n",
      "a: [,]\n",
      "a: {b}\n",
      "a: {b: }\n",
      "a: {b:c}\n",
      "a: {\"b\":c}\n",
      "a: {b: 1, c}\n",
      "a: [b: c]\n",
      "a: ['b': c]\n",
      "a: [&x b, *x]\n",
      "a: [!!str 1]\n",
      "a: [b#c]\n",
      "a: [b #c]\n",
      "a: [b?c]\n",
      "a: [?b]\n",
      "a: [:b]\n",
      "a: [b:c]\n",
      "a: [- b]\n",
      "a: [-]\n",
      "a: [-b]\n",
      "a: [b}\n",
      "a: {b: c]\n",
      "a: [b] c\n",
      "a: {b: 1, b: 2}\n",
      "a: [b]: c\n",
      "- [a]: b\n",
      "a: [b [c]]\n",
      "a: {b: c d: e}\n",
      "[a, b]\n",
      "{a: b}\n",
      "a: {? b : c}\n",
      "a: ['x\n  y']\n",
      "a: {b : c}\n",
      "a: [b]#c\n",
      "a: [b], c\n",
      "a: [\"x\"y]\n",
      "a: [b\n",
      "a: [http://x.y/z]\n",
      "a: {'b' : c}\n",
      "a: [b] # c: d\n",
      "- {a: b}: c\n",
      "a: [[b], {c: d}: e]\n",
  };
  for (const char* text : others) expectEventsAnswerWithBothLineEnds(text, false);
  // With the mapping around them, the 1001 lists nest 1002 deep, so the limit must give the same
  // error for flow collections on one line.
  std::string deep = "a: ";
  for (size_t i = 0; i < 1001; ++i) deep += "[";
  for (size_t i = 0; i < 1001; ++i) deep += "]";
  expectEventsAnswer(deep + "\n");
  // Many entries on one long line, wide characters among them.
  std::string wide = "a: [";
  // Every third entry begins with a character of two bytes that fills one column. There are 667 of
  // them, so a column counted in bytes would drift further from libyaml's with each one.
  for (size_t i = 0; i < 2000; ++i) wide += (i == 0 ? "" : ", ") + std::string(i % 3 == 0 ? "\xC3\xA9x" : "y");
  expectEventsAnswerWithBothLineEnds(wide + "]\n", true);
}

// Literal and folded scalars as their lines, breaks and indentation make them.
TEST(YamlReader, BlockScalarsReadAsLibyamlsEventsGiveThem) {
  // The texts cover the ways of ending and folding. In the second, one and two join with a space,
  // the blank line becomes a break, and the deeper line keeps its own break and extra space: "one
  // two\nthree\n more\nfour\n". A minus drops the final breaks and a plus keeps them, so b in the
  // third ends in three.
  const char* direct[] = {
      "a: |\n  one\n  two\nb: 1\n",
      "a: >\n  one\n  two\n\n  three\n   more\n  four\nb: 1\n",
      "a: |-\n  one\n\n\nb: >+\n  two\n\n\nc: >-\n  x\n  y\n",
      "a: | # note\n\n\n    deep\n      deeper\n\n    back\n  \n# after\nb: |\n  end",
      "- |\n  item\n- >\n two\n three\n- k: |\n    v\n  l: 1\n",
      "k:\n- >-\n  a\n   b\n  c\nl: |+\n  kept\n\n",
      "a:\n  b: >\n    x   \n    y\n     \n    z\n  c: '#'\n",
      "a: |\n  line # not a comment\n  ---\n  'quoted'\n  key: value\n",
  };
  for (const char* text : direct) expectEventsAnswerWithBothLineEnds(text, true);
  // Left to libyaml, which also reports the errors.
  const char* others[] = {
      "a: |2\n   x\n", "a: >-1\n  x\n", "a: |#c\n  x\n",   "a: |x\n  x\n",   "a: |\n    \n  x\n",
      "a: |\nb: 1\n",  "a: |\n",        "a: |\n  x\n b\n", "- |\n x\n- |\n",
  };
  // False again leaves the route open. What is checked is that values and errors match those of
  // the events.
  for (const char* text : others) expectEventsAnswerWithBothLineEnds(text, false);
}

// The block reader scans lines sixteen bytes and checks the text sixty-four
// bytes at a time: whatever it looks for must count wherever it falls in a
// block, and so must the end of the text.
TEST(YamlReader, MarksAnywhereInAScannedBlockReadAsTheEventsGiveThem) {
  // Seventy successive lengths move each mark through every offset of a 64-byte block, and so of a
  // 16-byte one, and past its edge into the next.
  for (size_t n = 0; n < 70; ++n) {
    const std::string pad(n, 'x');
    // Holds n characters of two bytes and a final k, 2n + 1 bytes in n + 1 columns, so characters
    // also fall across the edges of blocks.
    std::string wide;
    for (size_t i = 0; i < n; ++i) wide += "\xC3\xA9";
    wide += "k";
    // direct tells whether the block reader must take the text. Two cases need n > 0, because
    // without padding no value stands before the comment. A dash in line with v is no entry of
    // that mapping and leads to an error, but the same dash after "w:" begins its list, as YAML
    // lets a sequence stand at the indentation of its key. The later cases place a tab, a lone
    // carriage return, a control character and a cut-off UTF-8 sequence after the padding.
    const struct {
      std::string text;
      bool direct;
    } cases[] = {
        {pad + "k: v\n", true},
        {"k: v" + pad, true},
        {"k:\n" + std::string(n + 1, ' ') + "v: 1\n" + std::string(n + 1, ' ') + "- x\n", false},
        {"k:\n" + std::string(n + 1, ' ') + "v: 1\n" + std::string(n + 1, ' ') + "w:\n" + std::string(n + 1, ' ') +
             "- x\n",
         true},
        {"k: " + pad + ":x#y\n", true},
        {"k: " + pad + ": x\n", false},
        {"k: " + pad + " #c\n", n > 0},
        {"k: " + pad + " #c: d\n" + std::string(n, ' ') + "# e\nl: 1", n > 0},
        {"- " + pad + "k #c: 1\n", false},
        {"- " + wide + ": v\n  " + wide + "2: '" + wide + "'\n  z: " + wide + "\n", true},
        {"k: [" + wide + ", '" + wide + "', {" + wide + ": " + wide + "}]\n", true},
        {"a: 1\n" + pad + "k:", false},
        {"k: " + pad + "\t\n", false},
        {"k: " + pad + "\ry\n", false},
        {"k: " + pad + "\x01\n", false},
        {"k: " + pad + "\xC3\n", false},
    };
    for (const auto& [text, direct] : cases) expectEventsAnswerWithBothLineEnds(text, direct);
  }
}

TEST(YamlReader, EveryCaseOfTheSuiteReadsAsLibyamlsEventsGiveIt) {
  const auto suite = std::filesystem::path(OXBEAM_TESTDATA_DIR) / "yaml-test-suite" / "data";
  size_t cases = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(suite)) {
    // Only the input texts are read. The expected results come from the events and not from other
    // files of the suite.
    if (entry.path().filename() != "in.yaml") continue;
    // Binary mode keeps the line ends as they are in the file, which a text-mode read could change
    // on some platforms.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    SCOPED_TRACE(entry.path().string());
    expectEventsAnswer(text.str());
    expectEventsAnswer(withCarriageReturns(text.str()));
    ++cases;
  }
  // Without this the test would pass without having compared anything if the directory held no
  // in.yaml.
  EXPECT_GT(cases, 0u);
}

TEST(YamlReader, TheRealDocumentReadsAsLibyamlsEventsGiveIt) {
  std::ifstream in(std::filesystem::path(OXBEAM_TESTDATA_DIR) / "real" / "api.github.com.yaml", std::ios::binary);
  // An unopened file would otherwise read as an empty text, on which the routes could agree
  // without proving anything.
  ASSERT_TRUE(in);
  std::ostringstream text;
  text << in.rdbuf();
  // Read without falling back to libyaml.
  EXPECT_NE(detail::readYamlBlock(text.str()), nullptr);
  expectEventsAnswer(text.str());
  // Its first few hundred kilobytes as a Windows editor saves them, up to a path.
  const size_t cut = text.str().find("\n  /", 400'000);
  // npos plus 1 wraps to 0, so without this check a failed search would give an empty head.
  ASSERT_NE(cut, std::string::npos);
  const std::string head = withCarriageReturns(text.str().substr(0, cut + 1));
  EXPECT_NE(detail::readYamlBlock(head), nullptr);
  expectEventsAnswer(head);
}

}  // namespace
