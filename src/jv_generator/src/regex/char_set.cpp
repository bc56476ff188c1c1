/*
 * Decides which characters a regex character set matches and picks characters from it for test
 * strings. A set is a list of single characters, ranges and class letters plus a negated flag.
 * contains() answers membership, while the later predicates inspect the elements directly to sort
 * sets into words, digits and punctuation. validChar() supplies one member, and
 * representativeChars() picks the characters that substitutionStrings() puts in the set's place in
 * a string. Elements are held in reverse of the written order, so printing walks them backwards.
 * The only state changed here is the character that validChar() remembers.
 */
#include "oxbeam/jv_generator/regex/char_set.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <string_view>

#include "oxbeam/jv_generator/regex/settings.hpp"

namespace oxbeam::jv_generator {

namespace {

using Kind = CharSetElementKind;

// Bytes above 0x7F compare above every ASCII character, as unsigned bytes.
unsigned byte(char c) { return static_cast<unsigned char>(c); }

bool inRange(char c, char from, char to) { return byte(from) <= byte(c) && byte(c) <= byte(to); }
bool isLower(char c) { return inRange(c, 'a', 'z'); }
bool isUpper(char c) { return inRange(c, 'A', 'Z'); }
bool isDigit(char c) { return inRange(c, '0', '9'); }
bool isWordChar(char c) { return isLower(c) || isUpper(c) || isDigit(c) || c == '_'; }
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

[[noreturn]] void invalidClass(char letter) {
  throw EgretException(std::string("ERROR (internal): Invalid character class in character set: ") + letter);
}

// The space is the only character that \s matches here, and \S is its exact complement. An unknown
// letter throws instead of counting as no match.
bool classContains(char letter, char c) {
  switch (letter) {
    case '.': return true;
    case 'd': return isDigit(c);
    case 'D': return !isDigit(c);
    case 's': return c == ' ';
    case 'S': return c != ' ';
    case 'w': return isWordChar(c);
    case 'W': return !isWordChar(c);
    default: invalidClass(letter);
  }
}

// The order is a preference: in check mode, once letters and digits are ruled out, validChar()
// takes the first mark here that the set accepts.
constexpr std::string_view kCheckPunctuation = "!\"#$%&'*+/:;<=>?@\\^_`~-.{[(}]),|";

// Returns the lowest byte in the inclusive range that passes the test, or nothing, also when from
// lies above to. The counter is wider than a char, so a range ending at 0xFF still terminates.
template <typename F>
std::optional<char> firstOf(char from, char to, F&& accept) {
  for (unsigned c = byte(from); c <= byte(to); ++c) {
    if (accept(static_cast<char>(c))) return static_cast<char>(c);
  }
  return std::nullopt;
}

// Ends from different classes, as in A-z or 0-Z, fail, and representativeChars() then throws.
bool sameClassRange(char from, char to) {
  return (isLower(from) && isLower(to)) || (isUpper(from) && isUpper(to)) || (isDigit(from) && isDigit(to));
}

}  // namespace

// 33 to 126 are the printable ASCII characters after the space, so spaces, control characters and
// bytes above 0x7F do not count.
bool isPunctuation(char c) {
  const unsigned b = byte(c);
  return b > 32 && b < 127 && !isLower(c) && !isUpper(c) && !isDigit(c);
}

// The first matching element settles the answer, and negation only flips it. A set without
// elements therefore matches nothing, or everything when negated.
bool CharSet::contains(char c) const {
  for (const CharSetElement& e : elements) {
    const bool match = e.kind == Kind::Single  ? e.ch == c
                       : e.kind == Kind::Range ? inRange(c, e.from, e.to)
                                               : classContains(e.ch, c);
    if (match) return !negated;
  }
  return negated;
}

// Ignores negated, so the caller has to combine the two: the set matches a space exactly when
// negated differs from this result.
bool CharSet::hasSpaceElement() const {
  for (const CharSetElement& e : elements) {
    if (e.kind == Kind::Single && e.ch == ' ') return true;
    if (e.kind == Kind::Range && inRange(' ', e.from, e.to)) return true;
    if (e.kind == Kind::Class && std::string_view(".DWs").find(e.ch) != std::string_view::npos) return true;
  }
  return false;
}

// Returns a member of the set other than exclude where one can be found; an exclude of 0 means no
// exclusion. Check mode tries letters, digits, marks and then the space, and falls through to the
// ordinary choice if none of them fits.
char CharSet::validChar(char exclude) const {
  const bool checkMode = EgretSettings::instance().checkMode;
  // Only the plain request may use the remembered character: with an exclusion or in check mode
  // the right answer can differ. Nothing here clears it, so elements and negated must not change
  // after the first plain call.
  if (exclude == 0 && !checkMode && plainChar_) return *plainChar_;
  const auto usable = [&](char c) { return c != exclude && contains(c); };
  const auto alphanumeric = [&]() {
    if (auto c = firstOf('a', 'z', usable)) return c;
    if (auto c = firstOf('A', 'Z', usable)) return c;
    return firstOf('0', '9', usable);
  };
  if (checkMode) {
    if (auto c = alphanumeric()) return *c;
    for (const char c : kCheckPunctuation) {
      if (usable(c)) return c;
    }
    // Negated without a space element, or not negated with one: in both cases the set matches a
    // space.
    if (exclude != ' ' && negated != hasSpaceElement()) return ' ';
  }
  char result = 0;
  // A negated set has no listed member to take, so candidates are tested against contains():
  // letters and digits, the space, then the four blocks of ASCII punctuation around them.
  if (negated) {
    if (auto c = alphanumeric()) {
      result = *c;
    } else if (exclude != ' ' && !hasSpaceElement()) {
      result = ' ';
    } else if (auto p = firstOf('!', '/', usable)) {
      result = *p;
    } else if (auto q = firstOf(':', '@', usable)) {
      result = *q;
    } else if (auto r = firstOf('[', '`', usable)) {
      result = *r;
    } else if (auto s = firstOf('{', '~', usable)) {
      result = *s;
    } else {
      throw EgretException("ERROR (internal): Could not valid character in char set");
    }
  } else {
    // Without negation the elements themselves offer a member. A single character is preferred,
    // and a range or class is used only when no single differs from exclude.
    const auto single = std::find_if(elements.begin(), elements.end(), [&](const CharSetElement& e) {
      return e.kind == Kind::Single && e.ch != exclude;
    });
    const auto other =
        std::find_if(elements.begin(), elements.end(), [](const CharSetElement& e) { return e.kind != Kind::Single; });
    if (single != elements.end()) {
      result = single->ch;
    } else if (other != elements.end() && other->kind == Kind::Range) {
      result = exclude == other->from ? static_cast<char>(other->from + 1) : other->from;
    } else if (other != elements.end()) {
      switch (other->ch) {
        case '.':
        case 'D':
        case 'S':
        case 'w': result = exclude == 'a' ? 'b' : 'a'; break;
        case 'W': result = exclude == ';' ? '&' : ';'; break;
        case 'd': result = exclude == '0' ? '1' : '0'; break;
        case 's': result = exclude == ' ' ? '\t' : ' '; break;
        default: invalidClass(other->ch);
      }
    } else if (contains(exclude)) {
      // Reached when the set's elements are all singles equal to exclude, so [(] asked to avoid (
      // still gives (. Callers cannot rely on the result differing from exclude.
      result = exclude;
    } else {
      throw EgretException("ERROR (internal): Could not find good char in regular char set");
    }
  }
  if (exclude == 0 && !checkMode) plainChar_ = result;
  return result;
}

// Collects the characters worth trying in the set's place, including some that it does not match.
// chosen holds the result, and marked holds the letters and digits that singles and ranges already
// cover. With [a-f], a is chosen and a to f are marked, then the first unmarked lower-case letter
// is added, giving "ag".
std::string CharSet::representativeChars(const PunctuationMarks& punctuation) const {
  std::bitset<256> chosen;
  std::bitset<256> marked;
  bool lower = false;
  bool upper = false;
  bool digit = false;
  bool punct = false;
  for (const CharSetElement& e : elements) {
    if (e.kind != Kind::Single) continue;
    chosen.set(byte(e.ch));
    if (isLower(e.ch) || isUpper(e.ch) || isDigit(e.ch)) marked.set(byte(e.ch));
    lower = lower || isLower(e.ch);
    upper = upper || isUpper(e.ch);
    digit = digit || isDigit(e.ch);
  }
  // Singles were marked in the loop before, so a range can pick a character that no single has
  // already taken.
  for (const CharSetElement& e : elements) {
    if (e.kind != Kind::Range) continue;
    if (!sameClassRange(e.from, e.to)) {
      throw EgretException(std::string("ERROR (bad range): Invalid range: ") + e.from + "-" + e.to);
    }
    lower = lower || isLower(e.from);
    upper = upper || isUpper(e.from);
    digit = digit || isDigit(e.from);
    bool inserted = false;
    // The whole range is marked, but only its first character not yet marked is chosen. For a-c
    // followed by a-z in elements, the first gives a and the second gives d.
    for (unsigned c = byte(e.from); c <= byte(e.to); ++c) {
      if (!inserted && !marked.test(c)) {
        chosen.set(c);
        inserted = true;
      }
      marked.set(c);
    }
  }
  const auto all = [&] { lower = upper = digit = punct = true; };
  for (const CharSetElement& e : elements) {
    if (e.kind != Kind::Class) continue;
    switch (e.ch) {
      case '.':
        chosen.set(' ');
        all();
        break;
      case 'D':
      case 'S':
      case 'W':
        // The underscore is added by hand because \w matches it and \W does not, and the caller's
        // punctuation marks may lack it.
        chosen.set('_');
        chosen.set(' ');
        all();
        break;
      case 'd': digit = true; break;
      case 's': chosen.set(' '); break;
      case 'w':
        chosen.set('_');
        lower = upper = digit = true;
        break;
      default: invalidClass(e.ch);
    }
  }
  // The listed characters stay chosen although a negated set rejects them. With no punctuation
  // marks given, [^b] yields space, 0, A, _, a and b.
  if (negated) {
    chosen.set(' ');
    all();
  }
  // Adds nothing when the whole block is marked, as after a-z.
  const auto firstUnmarked = [&](char from, char to) {
    if (auto c = firstOf(from, to, [&](char x) { return !marked.test(byte(x)); })) chosen.set(byte(*c));
  };
  if (lower) firstUnmarked('a', 'z');
  if (upper) firstUnmarked('A', 'Z');
  if (digit) firstUnmarked('0', '9');
  if (punct) {
    if (punctuation.empty()) chosen.set('_');
    for (const unsigned char c : punctuation) chosen.set(c);
  }
  std::string result;
  // Walking the bitset gives each character once, in byte order, whatever the order of the
  // elements.
  for (unsigned c = 0; c < 256; ++c) {
    if (chosen.test(c)) result += static_cast<char>(c);
  }
  return result;
}

// Builds one string per representative character by replacing the single character that follows
// prefix. With prefix "ab" and path string "abcd", the character x gives "abxd".
std::vector<std::string> CharSet::substitutionStrings(const std::string& pathString,
                                                      const PunctuationMarks& punctuation) const {
  // The set must own a character in the string; without this test, the substr below could start
  // past the end.
  if (prefix.size() >= pathString.size()) {
    throw EgretException("ERROR (internal): character set lies outside its test string");
  }
  std::vector<std::string> result;
  const std::string_view rest = std::string_view(pathString).substr(prefix.size() + 1);
  for (const char c : representativeChars(punctuation)) {
    std::string text;
    text.reserve(pathString.size());
    text.append(prefix).append(1, c).append(rest);
    result.push_back(std::move(text));
  }
  return result;
}

// Full a-z or A-Z ranges and the classes with letters count as words. A full 0-9 is tolerated
// without counting, while a partial range such as a-f rejects the set even if another element has
// qualified. Singles have no influence.
bool CharSet::acceptsWords() const {
  if (negated) return true;
  bool words = false;
  for (const CharSetElement& e : elements) {
    if (e.kind == Kind::Range) {
      const bool lowerRange = e.from == 'a' && e.to == 'z';
      const bool upperRange = e.from == 'A' && e.to == 'Z';
      if (!lowerRange && !upperRange && !(e.from == '0' && e.to == '9')) return false;
      words = words || lowerRange || upperRange;
    } else if (e.kind == Kind::Class) {
      words = words || std::string_view(".DSw").find(e.ch) != std::string_view::npos;
    }
  }
  return words;
}

bool CharSet::hasPunctuation() const {
  if (negated) return true;
  return std::any_of(elements.begin(), elements.end(), [](const CharSetElement& e) {
    return e.kind == Kind::Class ? std::string_view(".DS").find(e.ch) != std::string_view::npos
                                 : e.kind == Kind::Single && isPunctuation(e.ch);
  });
}

bool CharSet::isSingleChar() const { return elements.size() == 1 && elements[0].kind == Kind::Single; }

bool CharSet::isWildcard() const {
  return elements.size() == 1 && elements[0].kind == Kind::Class && elements[0].ch == '.';
}

// Both 0-9 and 1-9 qualify, but a range such as 2-9 or a second element does not.
bool CharSet::isDigitSet() const {
  if (elements.size() != 1) return false;
  const CharSetElement& e = elements[0];
  return (e.kind == Kind::Class && e.ch == 'd') ||
         (e.kind == Kind::Range && (e.from == '0' || e.from == '1') && e.to == '9');
}

// \W is allowed but is not enough by itself: [\W;] passes and [\W] does not. A space fails the
// test, unlike in isSpaceOrPunctuation().
bool CharSet::punctuationOnlyStrict() const {
  if (negated) return false;
  bool any = false;
  for (const CharSetElement& e : elements) {
    if (e.kind == Kind::Single) {
      if (!isPunctuation(e.ch)) return false;
      any = true;
    } else if (e.kind == Kind::Range) {
      for (unsigned c = byte(e.from); c <= byte(e.to); ++c) {
        if (!isPunctuation(static_cast<char>(c))) return false;
        any = true;
      }
    } else if (e.ch != 'W') {
      return false;
    }
  }
  return any;
}

// Looser than its name: a single full stop or comma is enough in a set that is not negated, so
// [0-9.] passes.
bool CharSet::isPunctuationOnly() const {
  if (punctuationOnlyStrict()) return true;
  return !negated && std::any_of(elements.begin(), elements.end(), [](const CharSetElement& e) {
    return e.kind == Kind::Single && (e.ch == '.' || e.ch == ',');
  });
}

// Follows the same cases as isPunctuationOnly(), so for [0-9.] it returns the full stop. X is the
// fallback for sets outside those cases.
char CharSet::punctuationChar() const {
  if (punctuationOnlyStrict()) return validChar(0);
  if (negated || elements.empty()) return 'X';
  const auto hasSingle = [&](char c) {
    return std::any_of(elements.begin(), elements.end(),
                       [c](const CharSetElement& e) { return e.kind == Kind::Single && e.ch == c; });
  };
  if (hasSingle('.')) return '.';
  if (hasSingle(',')) return ',';
  return 'X';
}

bool CharSet::isSpaceOrPunctuation() const {
  if (negated) return false;
  bool any = false;
  const auto fits = [&](char c) {
    // Only a punctuation mark sets the flag, so a set of nothing but spaces ends up false.
    any = any || isPunctuation(c);
    return isSpace(c) || isPunctuation(c);
  };
  for (const CharSetElement& e : elements) {
    if (e.kind == Kind::Single) {
      if (!fits(e.ch)) return false;
    } else if (e.kind == Kind::Range) {
      for (unsigned c = byte(e.from); c <= byte(e.to); ++c) {
        if (!fits(static_cast<char>(c))) return false;
      }
    } else if (e.ch != 's' && e.ch != 'W') {
      return false;
    }
  }
  return any;
}

// Sorting makes the key independent of the written order, so [,;] and [;,] compare equal in
// checkDuplicatePunctuationSets().
std::string CharSet::sortedChars() const {
  std::string result;
  for (const CharSetElement& e : elements) result += e.ch;
  std::sort(result.begin(), result.end(), [](char a, char b) { return byte(a) < byte(b); });
  return result;
}

void CharSet::print(std::ostream& out) const {
  if (negated) out << '^';
  for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
    switch (e->kind) {
      case Kind::Single: out << e->ch; break;
      case Kind::Class: out << '\\' << e->ch; break;
      case Kind::Range: out << e->from << '-' << e->to; break;
    }
  }
}

}  // namespace oxbeam::jv_generator
