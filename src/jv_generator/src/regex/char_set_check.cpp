/*
 * Looks for likely mistakes inside one character set and raises alerts for them, with a proposed
 * correction where one can be built. CharSet::check() drives it: it tests for separators written
 * into the set, ranges that were hardly meant, duplicates and unpaired brackets. The corrections
 * start from the set's source text, cut from the regex by its span, and pass through rebuild(),
 * which decides for each hyphen whether it stays, is replaced or moves. Example strings come from
 * the path that is passed in. The analysed flag limits this to one run per set, however many paths
 * contain it.
 */
#include <bitset>
#include <optional>
#include <string_view>

#include "oxbeam/jv_generator/regex/char_set.hpp"
#include "oxbeam/jv_generator/regex/nfa.hpp"
#include "oxbeam/jv_generator/regex/settings.hpp"

namespace oxbeam::jv_generator {

namespace {

using Kind = CharSetElementKind;

// Control characters and bytes above 0x7F are compared as unsigned values, since a plain char may
// be negative.
unsigned byte(char c) { return static_cast<unsigned char>(c); }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A range a writer means as one: within one class of letters or digits, or a
// run of control characters excluded from a negated set, or a separator
// written as a one-character range.
bool meantRange(char from, char to, bool negated) {
  // Ranges across classes, such as A-z or 0-Z, fail every line here, and so does one between two
  // marks such as +-. in a set; check() reports those.
  return (isLower(from) && isLower(to) && from < 'z' && to > 'a') ||
         (isUpper(from) && isUpper(to) && from < 'Z' && to > 'A') ||
         (isDigit(from) && isDigit(to) && from < '9' && to > '0') || (negated && byte(to) < 32) ||
         (from == to && (from == '|' || from == ','));
}

// Both ends of the span are included. A span outside the regex gives an empty string, which
// rebuild() returns unchanged, so a correction may be empty.
std::string setText(RegexSpan span) {
  const std::string& regex = EgretSettings::instance().regex;
  if (span.start < 0 || span.end < span.start || static_cast<std::size_t>(span.end) >= regex.size()) return {};
  return regex.substr(static_cast<std::size_t>(span.start), static_cast<std::size_t>(span.end - span.start + 1));
}

// Keeps an alert type that is already recorded in the settings from being raised again.
bool reported(const char* type) { return EgretSettings::instance().reportedTypes.contains(type); }

// Writes a set's text again, keeping the hyphens of meant ranges; `repair`
// gives the text of an unmeant range x-y, or nothing to drop its hyphen. A
// dropped hyphen next to punctuation was probably meant literally and moves
// to the end of the set, where it is a character.
template <typename Repair>
std::string rebuild(const std::string& text, bool negated, Repair&& repair) {
  // From three characters up, the text between the brackets is not empty, which front() and the
  // size() - 1 below depend on.
  if (text.size() < 3 || text.front() != '[' || text.back() != ']') return text;
  const std::string_view inner = std::string_view(text).substr(1, text.size() - 2);
  std::string out = "[";
  std::size_t i = 0;
  if (inner.front() == '^') {
    out += '^';
    i = 1;
  }
  // A hyphen in the first or last place, counted after a leading ^, is a literal and is copied as
  // it stands.
  const std::size_t first = i;
  const std::size_t last = inner.size() - 1;
  bool movedHyphen = false;
  bool escaped = false;
  for (; i < inner.size(); ++i) {
    const char c = inner[i];
    if (c == '-' && !escaped && i > first && i < last) {
      const char x = inner[i - 1];
      const char y = inner[i + 1];
      if (meantRange(x, y, negated)) {
        out += c;
        continue;
      }
      if (std::optional<std::string> fragment = repair(x, y)) {
        // The range's first character is already in out, so it is taken back before the fragment,
        // and the extra step skips the last one. For [A-z] with the fragment A-Za-z, the result is
        // [A-Za-z].
        out.pop_back();
        out += *fragment;
        ++i;
        escaped = false;
        continue;
      }
      // In [+-.] the hyphen is dropped here and added again at the end, giving [+.-].
      movedHyphen = movedHyphen || isPunctuation(x) || isPunctuation(y);
      continue;
    }
    out += c;
    // A backslash that is itself escaped does not escape what follows it.
    escaped = c == '\\' && !escaped;
  }
  if (movedHyphen && out.back() != '-') out += '-';
  out += ']';
  return out;
}

void replaceFirst(std::string& text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

// Full ranges in which a separator stands where the hyphen belongs. separatorFix() replaces the
// middle character, so each entry must be three characters long.
constexpr std::string_view kSeparatedRanges[] = {"0|9", "0,9", "A|Z", "A,Z", "a|z", "a,z"};

}  // namespace

// True for any real range as well as for a full range spelled with a separator in the source text.
// check() uses it to choose between removing the bars and turning the set into a group.
bool CharSet::hasSeparatedRanges(RegexSpan span) const {
  for (const CharSetElement& e : elements) {
    if (e.kind == Kind::Range) return true;
  }
  const std::string text = setText(span);
  for (const std::string_view separated : kSeparatedRanges) {
    if (text.find(separated) != std::string::npos) return true;
  }
  return false;
}

// Drops the separator and mends what depended on it. [0|9] becomes [0-9], and [+,-,*] first
// becomes [+-*] and then, through rebuild(), [+*-].
std::string CharSet::separatorFix(RegexSpan span, char sep) const {
  std::string text = setText(span);
  for (const std::string_view separated : kSeparatedRanges) {
    std::string joined(separated);
    // This has to come before the erase, which would turn 0|9 into 09 and lose the range.
    joined[1] = '-';
    replaceFirst(text, separated, joined);
  }
  std::erase(text, sep);
  return rebuild(text, negated, [](char, char) { return std::optional<std::string>(); });
}

// Replaces a range that crosses classes with the full ranges it probably stood for, leaving out
// those the set already has. [A-z] becomes [A-Za-z], but [a-zA-z] becomes [a-zA-Z] because a-z is
// already present.
std::string CharSet::badRangeFix(RegexSpan span) const {
  bool upper = false;
  bool lower = false;
  bool digits = false;
  for (const CharSetElement& e : elements) {
    if (e.kind == Kind::Class) {
      const bool letters = std::string_view(".DSw").find(e.ch) != std::string_view::npos;
      upper = upper || letters;
      lower = lower || letters;
      digits = digits || std::string_view(".Sdw").find(e.ch) != std::string_view::npos;
    } else if (e.kind == Kind::Range) {
      upper = upper || (e.from == 'A' && e.to == 'Z');
      lower = lower || (e.from == 'a' && e.to == 'z');
      digits = digits || ((e.from == '0' || e.from == '1') && e.to == '9');
    }
  }
  const auto repair = [&](char x, char y) -> std::optional<std::string> {
    const std::string head(1, x);
    // The written first digit is kept, so 1-Z becomes 1-9A-Z.
    if ((x == '0' || x == '1') && y == 'Z') return digits ? "A-Z" : !upper ? head + "-9A-Z" : head + "-9";
    if ((x == '0' || x == '1') && y == 'z') return digits ? "a-z" : !lower ? head + "-9a-z" : head + "-9";
    if (x == 'A' && y == 'z') return upper ? "a-z" : !lower ? "A-Za-z" : "A-Z";
    if (x == 'A' && y == '9') return upper ? "0-9" : !digits ? "A-Z0-9" : "A-Z";
    if (x == 'a' && y == 'Z') return lower ? "A-Z" : upper ? "a-z" : "a-zA-Z";
    if (x == 'a' && y == '9') return lower ? "0-9" : digits ? "a-z" : "a-z0-9";
    return std::nullopt;
  };
  return rebuild(setText(span), negated, repair);
}

// Expects the span of this set in the regex, starting where its edge starts, because the examples
// find the edge by that position. Examples come from the path of the first call, as later calls
// return at once.
void CharSet::check(const NfaPath& path, RegexSpan span) {
  if (analysed) return;
  analysed = true;
  if (isSingleChar()) return;
  EgretSettings& settings = EgretSettings::instance();
  const auto separatorAlert = [&](char sep, std::string fix) {
    const char* type = "charset sep";
    if (reported(type)) return;
    RegexAlert alert(type,
                     sep == '|' ? "Likely use of | in character set for alternation"
                                : "Likely use of , in character set to separate cases",
                     std::move(fix), span);
    alert.hasExample = true;
    alert.example = path.exampleWithChar(span.start, sep);
    settings.addAlert(alert);
  };
  // Elements are held in reverse, and the tests for a middle position need the order in which they
  // were written.
  const std::vector<CharSetElement> written(elements.rbegin(), elements.rend());
  bool barGiven = false;
  bool commaGiven = false;
  // Three elements with a separator in the middle, as in [a|b] or [a-z,0-9], are the clearest
  // case. The two flags keep the same finding from being raised again further down.
  if (written.size() == 3 && !negated && written[1].kind == Kind::Single) {
    if (written[1].ch == '|') {
      separatorAlert('|', separatorFix(span, '|'));
      barGiven = true;
    } else if (written[1].ch == ',') {
      separatorAlert(',', separatorFix(span, ','));
      commaGiven = true;
    }
  }

  std::bitset<256> seen;
  std::bitset<256> duplicates;
  // The first sighting goes into seen and a later one into duplicates.
  const auto note = [&](char c) { (seen.test(byte(c)) ? duplicates : seen).set(byte(c)); };
  bool barInMiddle = false;
  bool punctuationAtEnd = false;
  bool otherPunctuation = false;
  bool commaInMiddle = false;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const CharSetElement& e = written[i];
    const bool middle = i > 0 && i + 1 < written.size();
    if (e.kind == Kind::Single) {
      note(e.ch);
      if (!isPunctuation(e.ch)) continue;
      if (e.ch == '|') {
        barInMiddle = barInMiddle || middle;
        // Position plays no part in this flag: a bar or any mark other than a comma sets it, and
        // it then rules out the comma finding for a comma in the middle.
        punctuationAtEnd = true;
      } else {
        otherPunctuation = true;
        punctuationAtEnd = punctuationAtEnd || e.ch != ',';
        commaInMiddle = commaInMiddle || (e.ch == ',' && middle);
      }
    } else if (e.kind == Kind::Range) {
      if (meantRange(e.from, e.to, negated)) {
        // Meant ranges are expanded, so the c in [a-zc] is found as a duplicate.
        for (unsigned c = byte(e.from); c <= byte(e.to); ++c) note(static_cast<char>(c));
      } else if (!reported("bad range")) {
        settings.addAlert(RegexAlert("bad range",
                                     std::string("The fragment ") + e.from + "-" + e.to + " is interpreted as a range",
                                     badRangeFix(span), span));
      }
    }
  }

  const bool duplicatedBar = duplicates.test('|');
  bool duplicatedComma = duplicates.test(',');
  bool otherDuplicates = false;
  // With both marks repeated, neither stands out as the separator, so they are handled as plain
  // duplicates.
  if (duplicatedBar && duplicatedComma) {
    otherDuplicates = true;
    duplicatedComma = false;
  }
  for (unsigned c = 0; c < 256; ++c) {
    if (duplicates.test(c) && c != '|' && c != ',') otherDuplicates = true;
  }
  // A repeated bar is enough, unless the comma is repeated too. A bar that occurs once must stand
  // in the middle of a set that is not negated and has no other mark as a single.
  const bool barCase = (duplicatedBar && !duplicates.test(',')) || (barInMiddle && !otherPunctuation && !negated);
  if (barCase) {
    if (!barGiven) {
      std::string fix = setText(span);
      // With ranges the set stays a set, so [a-z|0-9] becomes [a-z0-9]. Without them it was
      // probably an alternation, so [cat|dog] becomes (cat|dog).
      if (hasSeparatedRanges(span)) {
        fix = separatorFix(span, '|');
      } else if (fix.size() >= 2) {
        fix.front() = '(';
        fix.back() = ')';
      }
      separatorAlert('|', std::move(fix));
    }
  } else if (duplicatedComma || (commaInMiddle && !punctuationAtEnd && !negated)) {
    if (!commaGiven) separatorAlert(',', separatorFix(span, ','));
  } else if (otherDuplicates) {
    std::string message = "Duplicate characters in character set:";
    for (unsigned c = 0; c < 256; ++c) {
      if (duplicates.test(c)) (message += ' ') += static_cast<char>(c);
    }
    settings.addAlert(RegexAlert("duplicate char", std::move(message), span));
  }

  static constexpr struct {
    char found;
    char partner;
    const char* message;
  } kBrackets[] = {
      {'(', ')', "Found ( in charset but not ), could lead to unbalanced ()"},
      {'{', '}', "Found { in charset but not {, could lead to unbalanced {}"},
      {'[', ']', "Found [ in charset but not ], could lead to unbalanced []"},
      {')', '(', "Found ) in charset but not (, could lead to unbalanced ()"},
      {'}', '{', "Found } in charset but not {, could lead to unbalanced {}"},
      {']', '[', "Found ] in charset but not [, could lead to unbalanced []"},
  };
  for (const auto& bracket : kBrackets) {
    // Membership is tested, not the written text, so [^)x] also qualifies: it matches an opening
    // parenthesis but not a closing one.
    if (reported("charset brace") || !contains(bracket.found) || contains(bracket.partner)) continue;
    RegexAlert alert("charset brace", bracket.message, span);
    alert.hasExample = true;
    // The path may produce the partner from another set, so the example steers such sets to a
    // different character where they have one.
    alert.example = path.exampleAvoiding(span.start, bracket.found, bracket.partner);
    settings.addAlert(alert);
  }
}

}  // namespace oxbeam::jv_generator
