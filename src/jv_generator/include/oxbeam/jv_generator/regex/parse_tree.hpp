#pragma once

// The parse tree of the regex test-string generator. Nodes live in one arena
// owned by the tree, so that neither building nor destroying a long sequence
// recurses once per element.

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>

#include "oxbeam/jv_generator/regex/char_set.hpp"
#include "oxbeam/jv_generator/regex/scanner.hpp"

namespace oxbeam::jv_generator {

enum class RegexNodeKind : std::int32_t {
  Alternation = 0,
  Concat = 1,
  Repeat = 2,
  Group = 3,
  Backreference = 4,
  Character = 5,
  CharSet = 6,
  Caret = 7,
  Dollar = 8,
  Ignored = 9,
};

struct BackrefInfo {
  std::string name;
  std::int32_t groupNumber = 0;
  std::pair<std::int32_t, std::int32_t> groupSpan{0, 0};
  std::string firstPrefix;
  std::string firstCapture;
  std::string currentPrefix;
  std::string currentCapture;

  void print(std::ostream& out) const;
};

struct RegexParseNode {
  RegexNodeKind kind = RegexNodeKind::Character;
  std::int32_t start = 0;
  std::int32_t end = 0;
  RegexParseNode* child1 = nullptr;
  RegexParseNode* child2 = nullptr;
  char ch = 0;
  std::shared_ptr<CharSet> charSet;
  std::int32_t repeatLower = 0;
  std::int32_t repeatUpper = 0;  // -1 unbounded
  std::shared_ptr<BackrefInfo> backref;
  std::string groupName;
};

class RegexParseTree {
public:
  /// Parses the scanner's tokens (copied). Throws EgretException.
  void parse(const RegexScanner& scanner);

  void print(std::ostream& out) const;
  void addStats(EgretStats& stats) const;

  const RegexParseNode* root() const { return root_; }
  const PunctuationMarks& punctuationMarks() const { return punctuationMarks_; }
  /// Every node made, children before their parents.
  const std::deque<RegexParseNode>& nodes() const { return nodes_; }

private:
  friend class RegexParser;

  std::deque<RegexParseNode> nodes_;
  RegexParseNode* root_ = nullptr;
  RegexScanner tokens_;
  PunctuationMarks punctuationMarks_;
  std::unordered_map<std::int32_t, std::pair<std::int32_t, std::int32_t>> groupSpans_;
  std::unordered_map<std::string, std::pair<std::int32_t, std::int32_t>> namedGroupSpans_;
  std::int32_t nextGroupNumber_ = 1;
};

}  // namespace oxbeam::jv_generator
