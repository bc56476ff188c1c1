#pragma once

// The automaton of a regex (repetition carried by loop edges, not cycles),
// its paths, and the test strings built from them.

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "oxbeam/jv_generator/regex/parse_tree.hpp"

namespace oxbeam::jv_generator {

enum class EdgeKind : std::int32_t {
  Character = 0,
  CharSet = 1,
  String = 2,
  BeginLoop = 3,
  EndLoop = 4,
  Caret = 5,
  Dollar = 6,
  Backreference = 7,
  Epsilon = 8,
};

struct StringInfo {
  std::shared_ptr<CharSet> charSet;
  std::int32_t lower = 0;
  std::int32_t upper = -1;
  std::string firstPrefix;
  std::string text;
};

struct LoopInfo {
  std::int32_t lower = 0;
  std::int32_t upper = -1;  // -1 unbounded
  std::string firstPrefix;
  std::string firstBody;
  // Where the loop began in the string being built; the text before it is
  // that string's own beginning, so its length is enough.
  std::size_t currentPrefixLength = 0;
  std::string currentBody;
};

struct NfaPath;

struct NfaEdge {
  EdgeKind kind = EdgeKind::Epsilon;
  std::int32_t start = -1;
  std::int32_t end = -1;
  bool processed = false;
  char ch = 0;
  std::shared_ptr<CharSet> charSet;
  std::unique_ptr<StringInfo> stringInfo;
  std::shared_ptr<LoopInfo> loopInfo;
  std::shared_ptr<BackrefInfo> backref;

  /// Records what the edge needs of the path's string so far; true when the
  /// edge becomes a substitution edge of this path.
  bool process(const std::string& prefix, const NfaPath& path);
  void appendText(std::string& out) const;
  std::string text() const;
  void appendMinimal(std::string& out) const;
  std::vector<std::string> alternatives(const std::string& pathString, const PunctuationMarks& punctuation) const;
  void print(std::ostream& out) const;

  // What the checker asks of an edge.
  std::int32_t lowerBound() const;
  std::int32_t upperBound() const;
  /// The set of a CHAR_SET or STRING edge, else null.
  const CharSet* set() const;
  char representativeChar() const;
  bool isDigitSet() const;
  bool isOptionalLoopBegin() const;
  bool isOptionalLoopEnd() const;
  bool isRepeatingLoopBegin() const;
  bool isRepeatingLoopEnd() const;
  bool isZeroMinimumLoopBegin() const;
  bool isZeroMinimumLoopEnd() const;
  bool isPunctuation() const;
  bool isPunctuationRun() const;
  bool canProduce(char c) const;
  bool isWildcard() const;
  /// The edge's regex text changed so that it no longer accepts `c`.
  std::string excludePunctuationFix(char c) const;
};

/// A route from the initial to the final state. Only its edges are kept:
/// nothing reads its states once it is found.
struct NfaPath {
  std::vector<NfaEdge*> edges;
  std::string testString;
  std::vector<std::int32_t> substitutionEdges;

  void process();

  // Check mode: each analysis records its own alerts.
  bool checkAnchorInMiddle() const;
  /// `tokens` are the scanner's, to find where each set ends.
  void checkDuplicatePunctuationSets(const std::vector<RegexToken>& tokens) const;
  void checkOptionalBrackets() const;
  void checkWildcardPunctuation() const;
  void checkRepeatedPunctuation() const;
  void checkOptionalDigits() const;
  bool startsWithCaret() const;
  bool endsWithDollar() const;

  // Example strings: the path's string with the text of some edges replaced.
  // An edge "at p" is one whose span starts at regex position p.
  std::string exampleWithChar(std::int32_t p, char c) const;
  std::string exampleWithTwoChars(std::int32_t p1, char c1, std::int32_t p2, char c2) const;
  std::string exampleDropping(std::int32_t p1, char c, std::int32_t p2) const;
  std::string exampleAvoiding(std::int32_t p, char c, char partner) const;
  std::string exampleReplacingSpan(RegexSpan span, const std::string& text) const;
  /// The path's string with every loop at its fewest iterations.
  std::string minimalString() const;
};

class Nfa {
public:
  /// Builds the automaton of the tree. Throws EgretException.
  void build(const RegexParseTree& tree);
  /// Paths from the initial to the final state, in discovery order. Throws
  /// EgretException when they would take too many steps together.
  std::vector<NfaPath> findPaths() const;

  void print(std::ostream& out) const;
  void addStats(EgretStats& stats) const;

  std::uint32_t stateCount() const { return static_cast<std::uint32_t>(out_.size()); }
  std::int32_t initialState() const { return initialState_; }
  std::int32_t finalState() const { return finalState_; }
  /// The edges leaving a state, by ascending target.
  const std::vector<std::pair<std::int32_t, NfaEdge*>>& edgesFrom(std::int32_t state) const {
    return out_[static_cast<std::size_t>(state)];
  }

private:
  NfaEdge* addEdge(std::int32_t from, std::int32_t to, EdgeKind kind, RegexSpan span);

  std::vector<std::vector<std::pair<std::int32_t, NfaEdge*>>> out_;
  std::int32_t initialState_ = 0;
  std::int32_t finalState_ = 0;
  std::deque<NfaEdge> edges_;
  NfaEdge epsilon_;
};

class TestStringGenerator {
public:
  TestStringGenerator(std::vector<NfaPath> paths, PunctuationMarks punctuation, bool debug)
      : paths_(std::move(paths)), punctuation_(std::move(punctuation)), debug_(debug) {}

  /// The distinct test strings, the latest found first. Throws EgretException.
  std::vector<std::string> generate(std::ostream& out);
  void addStats(EgretStats& stats) const;

private:
  std::vector<NfaPath> paths_;
  PunctuationMarks punctuation_;
  bool debug_ = false;
  std::uint32_t stringCount_ = 0;
};

}  // namespace oxbeam::jv_generator
