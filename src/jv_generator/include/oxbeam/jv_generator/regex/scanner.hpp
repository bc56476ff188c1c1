/*
 * Holds a regex as a flat token list and steps through it one token at a time. A scan has to fill
 * the list first; after that the current-token accessors read whatever the cursor points at, and
 * advance moves it on. RegexParseTree keeps its own copy of the scanner.
 */
#pragma once

// The scanner of the regex test-string generator: the regex as a list of
// tokens that tile it, with a cursor for the parser.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv_generator/regex/settings.hpp"

namespace oxbeam::jv_generator {

enum class RegexTokenType : std::int32_t {
  Alternation = 0,
  Star = 1,
  Plus = 2,
  Question = 3,
  Repeat = 4,
  LeftParen = 5,
  RightParen = 6,
  Character = 7,
  CharClass = 8,
  LeftBracket = 9,
  RightBracket = 10,
  Caret = 11,
  Dollar = 12,
  Hyphen = 13,
  WordBoundary = 14,
  NoGroupExt = 15,
  NamedGroupExt = 16,
  IgnoredExt = 17,
  Backreference = 18,
  End = 19,
};

struct RegexToken {
  RegexTokenType type = RegexTokenType::Character;
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::int32_t repeatLower = 0;
  std::int32_t repeatUpper = 0;  // -1 unbounded
  char ch = 0;
  std::int32_t groupNumber = 0;
  std::string name;
};

class RegexScanner {
public:
  /// Fills the token list. Throws EgretException.
  void scan(std::string_view regex);

  // Does no bounds check, and the inline accessors below index the list directly, so the cursor
  // must stay on an existing token.
  void advance() { ++cursor_; }
  RegexTokenType currentType() const;
  std::string currentTypeName() const { return typeName(currentType()); }
  RegexSpan currentLocation() const;
  char currentChar() const { return tokens_[cursor_].ch; }
  std::int32_t currentRepeatLower() const { return tokens_[cursor_].repeatLower; }
  std::int32_t currentRepeatUpper() const { return tokens_[cursor_].repeatUpper; }
  std::int32_t currentGroupNumber() const { return tokens_[cursor_].groupNumber; }
  // Refers into the token list, so copy the name if it must outlive that list.
  const std::string& currentName() const { return tokens_[cursor_].name; }

  bool atRange() const;
  bool continuesConcat() const;

  static std::string typeName(RegexTokenType type);
  void print(std::ostream& out) const;
  void addStats(EgretStats& stats) const;

  // Independent of the cursor. RegexChecker stores a reference to such a list, so the scanner must
  // outlive it.
  const std::vector<RegexToken>& tokens() const { return tokens_; }

private:
  std::vector<RegexToken> tokens_;
  std::uint32_t cursor_ = 0;
};

}  // namespace oxbeam::jv_generator
