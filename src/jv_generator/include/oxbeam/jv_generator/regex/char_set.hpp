#pragma once

// One bracket expression of a regex, or a lone class such as \d or a dot.

#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "oxbeam/jv_generator/regex/settings.hpp"

namespace oxbeam::jv_generator {

struct NfaPath;

enum class CharSetElementKind : std::int32_t { Single = 0, Class = 1, Range = 2 };

struct CharSetElement {
  CharSetElementKind kind = CharSetElementKind::Single;
  char ch = 0;  // the character, or the class letter d D s S w W or "."
  char from = 0;
  char to = 0;
};

/// Literal punctuation of a regex, in ascending order.
using PunctuationMarks = std::set<unsigned char>;

/// ASCII punctuation; bytes above 0x7F are none.
bool isPunctuation(char c);

class CharSet {
public:
  /// In reverse order of their appearance in the regex.
  std::vector<CharSetElement> elements;
  bool negated = false;
  /// The test string of the first path through the set, up to the set.
  std::string prefix;
  bool analysed = false;

  bool contains(char c) const;
  /// The character the set contributes to a test string, other than `exclude`
  /// where it can. Throws EgretException.
  char validChar(char exclude) const;
  /// The characters tried in place of the set's own, ascending (as unsigned
  /// bytes).
  std::string representativeChars(const PunctuationMarks& punctuation) const;
  std::vector<std::string> substitutionStrings(const std::string& pathString,
                                               const PunctuationMarks& punctuation) const;
  bool acceptsWords() const;
  bool hasPunctuation() const;

  bool isSingleChar() const;
  bool isWildcard() const;
  bool isDigitSet() const;
  bool isPunctuationOnly() const;
  char punctuationChar() const;
  bool isSpaceOrPunctuation() const;
  std::string sortedChars() const;

  void print(std::ostream& out) const;

  /// Check mode: records the set's own suspicious constructs (a separator or
  /// a bracket without its partner, ranges across character classes,
  /// duplicates), once per set. `span` runs from the opening to the closing
  /// bracket; `path` makes the example strings.
  void check(const NfaPath& path, RegexSpan span);
  /// The set's text without the separator `sep`, with ranges written as
  /// separated items ("a|z") joined again.
  std::string separatorFix(RegexSpan span, char sep) const;
  /// The set's text with each range across character classes repaired.
  std::string badRangeFix(RegexSpan span) const;
  bool hasSeparatedRanges(RegexSpan span) const;

private:
  bool hasSpaceElement() const;
  bool punctuationOnlyStrict() const;
  mutable std::optional<char> plainChar_;
};

}  // namespace oxbeam::jv_generator
