/*
 * Transforms and checks text byte by byte: lines and indentation, ASCII case, replacement,
 * quoting, escapes for HTML, XML, terminals and URIs, and number parsing. Single and double
 * quoting share one escaper and differ only in the quote passed to it. XML, terminal and plain
 * UTF-8 clean-up go through appendMapped, which copies unchanged runs whole and hands the other
 * characters, decoded by decodeUtf8, to an emitter for the format. The number parsers share
 * convertWhole, which turns the end pointer and errno of the C conversions into exceptions.
 */
#include "oxbeam/foundation/text.hpp"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "ascii.hpp"
#include "oxbeam/foundation/word_bytes.hpp"

namespace oxbeam::foundation {

namespace {

// The views point into `text`, so it must outlive them. A newline ends a line instead of
// separating two: "a\nb\n" gives two lines, not three, while "a\n\nb" keeps its empty middle line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Empty lines are padded as well, and no newline follows the last line, so indenting "a\nb\n" by 2
// gives "  a\n  b".
std::string joinIndented(const std::vector<std::string_view>& lines, std::uint32_t spaces) {
  std::string out;
  for (std::string_view line : lines) {
    if (!out.empty()) out += '\n';
    out.append(spaces, ' ');
    out += line;
  }
  return out;
}

std::string_view trimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && ascii::isSpace(text[i])) ++i;
  return text.substr(i);
}

std::string_view trimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && ascii::isSpace(text[n - 1])) --n;
  return text.substr(0, n);
}

std::size_t leadingSpaces(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

// Runs of characters that need no escape are appended whole: the
// documentation site quotes megabytes of JSON this way.
std::string quoted(std::string_view text, char quote) {
  // The bytes with an escape besides the quote, looked up a byte a step:
  // most quoted texts (paths, names) hold none of them.
  static constexpr auto kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (const unsigned char c : {'\b', '\t', '\n', '\f', '\r', '\\'}) escaped[c] = true;
    return escaped;
  }();
  std::string out;
  // Room for both quotes and about one escape in sixteen bytes; with more escapes the string
  // simply grows.
  out.reserve(text.size() + text.size() / 16 + 2);
  out += quote;
  std::size_t run = 0;
  // The loop has no end condition because the last run must be appended before leaving at the end
  // of the text. The `++i` steps over the byte just escaped: for a"b in double quotes, `a` is
  // copied, the quote is written with its backslash, and the next run starts at 2.
  for (std::size_t i = 0;; ++i) {
    while (i < text.size() && !kEscaped[static_cast<unsigned char>(text[i])] && text[i] != quote) ++i;
    out.append(text.data() + run, i - run);
    if (i == text.size()) break;
    const char c = text[i];
    out += '\\';
    switch (c) {
      case '\b': out += 'b'; break;
      case '\t': out += 't'; break;
      case '\n': out += 'n'; break;
      case '\f': out += 'f'; break;
      case '\r': out += 'r'; break;
      default: out += c;  // the backslash or the quote
    }
    run = i + 1;
  }
  out += quote;
  return out;
}

// The runtime conversions need a terminated buffer; embedded zero bytes then
// show up as text left over.
template <typename T, typename Convert>
T convertWhole(std::string_view text, Convert convert, const char* invalid, const char* range, const char* leftover) {
  const std::string buffer(text);
  const char* begin = buffer.c_str();
  char* end = nullptr;
  // The strto functions set errno on failure but do not clear it on success, so a stale ERANGE
  // would pass for a range error.
  errno = 0;
  const T value = convert(begin, &end);
  const bool rangeError = errno == ERANGE;
  // The order decides which exception a caller sees: no number at all, as in empty text, then the
  // range, then leftovers. Parsed as a 64-bit integer, "99999999999999999999x" therefore throws
  // out_of_range, not invalid_argument.
  if (end == begin) throw std::invalid_argument(invalid);
  if (rangeError) throw std::out_of_range(range);
  if (end != begin + buffer.size()) throw std::invalid_argument(leftover);
  return value;
}

}  // namespace

int compareIgnoreCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so that bytes from 0x80 up sort after ASCII whether or not char is
    // signed.
    const auto x = static_cast<unsigned char>(ascii::toLower(a[i]));
    const auto y = static_cast<unsigned char>(ascii::toLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When the common part is equal, the shorter text sorts first: "ab" comes before "ABC".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string toLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii::toLower(c);
  return out;
}

std::string toUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii::toUpper(c);
  return out;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

bool endsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

std::string trim(std::string_view text) { return std::string(trimRight(trimLeft(text))); }

std::string indent(std::string_view text, std::uint32_t spaces) { return joinIndented(splitLines(text), spaces); }

// Drops a blank first line and a blank last line, then takes from each line at most as many
// leading spaces as the first remaining line has: "\n    a\n      b\n  " becomes "a\n  b". If the
// text starts on the very first line, that line is trimmed to no indentation and the later lines
// keep theirs.
std::string trimIndent(std::string_view text) {
  std::vector<std::string_view> lines = splitLines(text);
  if (lines.empty()) return {};
  lines.front() = trimLeft(lines.front());
  if (lines.front().empty()) lines.erase(lines.begin());
  // front() and back() need a line to refer to, so emptiness is tested again after each removal.
  if (lines.empty()) return {};
  lines.back() = trimRight(lines.back());
  if (lines.back().empty()) lines.pop_back();
  if (lines.empty()) return {};

  const std::string_view first = lines.front();
  const std::size_t firstSpaces = leadingSpaces(first);
  // A first line of nothing but spaces sets no limit, and the other lines then lose all their
  // leading spaces.
  const std::size_t indentation = firstSpaces == first.size() ? std::numeric_limits<std::size_t>::max() : firstSpaces;
  for (std::string_view& line : lines) {
    // A line indented less than the first gives up only the spaces it has, so the prefix never
    // reaches into its text.
    line.remove_prefix(std::min(leadingSpaces(line), indentation));
  }
  return joinIndented(lines, 0);
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty `from` would be found at `start` again and again without moving it on, and the loop
  // would not end.
  if (from.empty()) return;
  std::size_t pos = text.find(from);
  if (pos == std::string::npos) return;
  // Building the result apart keeps `text` unchanged during the search. Inserted text is not
  // searched again, and matches are taken from the left without overlap: replacing "aa" by "b" in
  // "aaa" gives "ba".
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (pos != std::string::npos) {
    out.append(text, start, pos - start);
    out += to;
    start = pos + from.size();
    pos = text.find(from, start);
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

void replaceChars(std::string& text, std::string_view characters, std::string_view replacement) {
  if (characters.empty()) return;
  bool member[256] = {};
  // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed. The
  // table works by byte, so a multi-byte character in `characters` counts as its separate bytes.
  for (char c : characters) member[static_cast<unsigned char>(c)] = true;
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (member[static_cast<unsigned char>(c)]) {
      out += replacement;
    } else {
      out += c;
    }
  }
  text = std::move(out);
}

bool isIdentifier(std::string_view text) {
  if (text.empty() || !(ascii::isAlpha(text[0]) || text[0] == '_')) return false;
  for (char c : text.substr(1)) {
    if (!(ascii::isAlnum(c) || c == '_')) return false;
  }
  return true;
}

std::string singleQuoted(std::string_view text) { return quoted(text, '\''); }

std::string doubleQuoted(std::string_view text) { return quoted(text, '"'); }

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '"': entity = "&quot;"; break;
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '{': entity = "&lcub;"; break;
      case '}': entity = "&rcub;"; break;
      // This continues the for loop, so an ordinary byte only lengthens the pending run. For
      // "a<b", `a` is written ahead of the entity and `b` by the append after the loop.
      default: continue;
    }
    out.append(text.substr(run, i - run));
    out.append(entity);
    run = i + 1;
  }
  out.append(text.substr(run));
  return out;
}

// Escaping has to come first: it turns inner double quotes into entities, while the outer quotes
// added afterwards stay literal. What doubleQuoted still escapes are backslashes and the control
// characters in its table.
std::string quoteHtml(std::string_view text) { return doubleQuoted(escapeHtml(text)); }

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `text`, with its
// code point; or 0 and, in `consumed`, the length of the maximal ill-formed
// prefix (at least 1), which is replaced as one character.
std::size_t decodeUtf8(std::string_view text, char32_t& codePoint, std::size_t& consumed) {
  // `text` must not be empty, because the lead byte is read without a check.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII. They end in
  // the last branch, along with stray continuation bytes and leads from 0xF5 up.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    consumed = 1;
    return 0;
  }
  // Each further byte adds six bits. For E2 82 AC the lead gives 0x2, then 0x82, then 0x20AC. Only
  // the second byte has the narrowed range, since it alone settles overlong forms, surrogates and
  // the upper limit.
  for (std::size_t i = 1; i < length; ++i) {
    const bool inRange = i < text.size() && (i == 1 ? byte(i) >= low && byte(i) <= high : isContinuation(byte(i)));
    if (!inRange) {
      // The bytes accepted so far form the bad prefix, and the offending one is left to be decoded
      // afresh: E2 82 41 consumes 2, and the `A` survives.
      consumed = i;
      return 0;
    }
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  return length;
}

// The Char production of XML 1.0, for code points that UTF-8 can encode.
bool isXmlChar(char32_t c) {
  // Surrogates need no test here, because decodeUtf8 already rejects them.
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  return c != 0xFFFE && c != 0xFFFF;
}

// Whether a byte of the word is from 0x80 up.
bool anyHigh(std::uint64_t word) { return (word & kHighs) != 0; }
// Whether a byte of the word is below the bound (at most 0x80).
bool anyBelow(std::uint64_t word, unsigned char bound) { return bytesBelow(word, bound) != 0; }
// Whether a byte of the word is the byte.
bool anyEqual(std::uint64_t word, unsigned char byte) { return bytesEqual(word, byte) != 0; }

// Appends the text to `out` character by character through `emit` (the
// output, the character's bytes, its code point); every ill-formed sequence
// becomes U+FFFD.
// Runs of ASCII bytes that `plain` says the mapping copies unchanged are
// copied whole, found eight at a time where `special` (a word test that
// holds for any byte that is not plain) says a word holds none: document
// texts are mostly such runs.
template <class Special, class Plain, class Emit>
void appendMapped(std::string& out, std::string_view text, Special special, Plain plain, Emit emit) {
  std::size_t i = 0;
  while (i < text.size()) {
    // The word loop stops at the first word with a special byte or when fewer than eight bytes
    // remain; the byte loop then finds the exact end of the run. A word test that is too strict
    // therefore costs time but not correctness, while one that misses a byte would let it through
    // unmapped.
    std::size_t run = i;
    while (run + 8 <= text.size() && !special(wordAt(text.data() + run))) run += 8;
    while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
    if (run != i) {
      out.append(text.data() + i, run - i);
      i = run;
      // decodeUtf8 needs at least one byte, so a run that reaches the end of the text must leave
      // here.
      if (i == text.size()) break;
    }
    char32_t codePoint = 0;
    std::size_t consumed = 0;
    // Both outcomes advance `i`, by the sequence's length or by the at least one byte consumed, so
    // the outer loop ends.
    const std::size_t length = decodeUtf8(text.substr(i), codePoint, consumed);
    if (length == 0) {
      out += kReplacement;
      i += consumed;
    } else {
      emit(out, text.substr(i, length), codePoint);
      i += length;
    }
  }
}

template <class Special, class Plain, class Emit>
std::string mapCharacters(std::string_view text, Special special, Plain plain, Emit emit) {
  std::string out;
  out.reserve(text.size());
  appendMapped(out, text, special, plain, emit);
  return out;
}

}  // namespace

std::string escapeXml(std::string_view text) {
  const auto special = [](std::uint64_t word) {
    return anyHigh(word) || anyBelow(word, 0x20) || anyEqual(word, '&') || anyEqual(word, '<') || anyEqual(word, '>') ||
           anyEqual(word, '"') || anyEqual(word, '\'');
  };
  const auto plain = [](unsigned char byte) {
    return byte >= 0x20 && byte < 0x80 && byte != '&' && byte != '<' && byte != '>' && byte != '"' && byte != '\'';
  };
  // The emitter sees the five markup characters, control characters and well-formed multi-byte
  // characters. Tab, newline and carriage return are not plain, but they pass isXmlChar and are
  // copied; 0x01 becomes U+FFFD.
  return mapCharacters(text, special, plain, [](std::string& out, std::string_view character, char32_t codePoint) {
    switch (codePoint) {
      case '&': out += "&amp;"; return;
      case '<': out += "&lt;"; return;
      case '>': out += "&gt;"; return;
      case '"': out += "&quot;"; return;
      case '\'': out += "&#39;"; return;
      default: break;
    }
    if (isXmlChar(codePoint)) {
      out += character;
    } else {
      out += kReplacement;
    }
  });
}

// All ASCII counts as plain, control characters and zero bytes included, so the emitter gets only
// well-formed multi-byte characters and copies them. Ill-formed sequences are replaced inside
// appendMapped.
std::string toValidUtf8(std::string_view text) {
  return mapCharacters(
      text, [](std::uint64_t word) { return anyHigh(word); }, [](unsigned char byte) { return byte < 0x80; },
      [](std::string& out, std::string_view character, char32_t) { out += character; });
}

// Adds to what `out` already holds. Control characters come out as visible escapes, so the text
// cannot move the cursor, break the line or start an escape sequence.
void appendTerminalText(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // A tab ends a word's run; the bytes then copy it.
  const auto special = [](std::uint64_t word) { return anyHigh(word) || anyBelow(word, 0x20) || anyEqual(word, 0x7F); };
  const auto plain = [](unsigned char byte) { return (byte >= 0x20 && byte < 0x7F) || byte == '\t'; };
  appendMapped(out, text, special, plain, [](std::string& out, std::string_view character, char32_t codePoint) {
    if (codePoint == '\n') {
      out += "\\n";
    } else if (codePoint == '\r') {
      out += "\\r";
    } else if ((codePoint < 0x20 && codePoint != '\t') || codePoint == 0x7F) {
      // The code point is below 0x80 here, so two hex digits suffice: 0x1B is written as \x1b.
      out += "\\x";
      out += kHex[codePoint >> 4];
      out += kHex[codePoint & 0xF];
    } else if (codePoint >= 0x80 && codePoint < 0xA0) {
      out += "\\u00";
      out += kHex[codePoint >> 4];
      out += kHex[codePoint & 0xF];
    } else {
      out += character;
    }
  });
}

std::string toTerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendTerminalText(out, text);
  return out;
}

// Only the unreserved characters of URIs stay as they are. Separators are encoded too, `/` as %2F,
// so this suits a single component and not a whole URI.
std::string percentEncode(const char* first, const char* last) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(static_cast<std::size_t>(last - first));
  for (const char* p = first; p != last; ++p) {
    const char c = *p;
    if (ascii::isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      // Shifting a negative char would give a negative index into kHex, hence the unsigned byte.
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::string percentEncode(std::string_view text) { return percentEncode(text.data(), text.data() + text.size()); }

std::string percentDecode(const char* first, const char* last) {
  std::string out;
  out.reserve(static_cast<std::size_t>(last - first));
  for (const char* p = first; p != last; ++p) {
    // The length test comes before p[1] and p[2] are read. A `%` without two hex digits after it
    // is copied literally, so "%4" and "%zz" stay unchanged, while "%41" gives 4 * 16 + 1 = 65,
    // the letter A.
    if (*p == '%' && last - p >= 3 && ascii::isHexDigit(p[1]) && ascii::isHexDigit(p[2])) {
      out += static_cast<char>(ascii::hexValue(p[1]) * 16 + ascii::hexValue(p[2]));
      // With the loop's own step this passes the three bytes of the escape. The decoded byte is
      // not looked at again, so "%2541" gives "%41".
      p += 2;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string percentDecode(std::string_view text) { return percentDecode(text.data(), text.data() + text.size()); }

double parseDouble(std::string_view text) {
  // Only overflow and underflow to zero count as out of range: glibc also
  // flags subnormal results, which are exact enough to keep.
  return convertWhole<double>(
      text,
      [](const char* s, char** end) {
        const double value = std::strtod(s, end);
        // Clears the flag for a result such as 1e-310. An overflow (1e999) or an underflow to zero
        // (1e-400) keeps it, and convertWhole, which reads errno after this returns, throws.
        if (errno == ERANGE && value != 0.0 && !std::isinf(value)) errno = 0;
        return value;
      },
      "invalid stod argument", "stod argument out of range", "strtod: whole string is not converted");
}

std::int64_t parseInt64(std::string_view text) {
  // With base 10 fixed, "010" is ten, and "0x10" stops after the zero and fails as leftover text.
  return convertWhole<std::int64_t>(
      text, [](const char* s, char** end) { return static_cast<std::int64_t>(std::strtoll(s, end, 10)); },
      "invalid stoll argument", "stoll argument out of range", "strtol: whole string is not converted");
}

std::uint64_t parseUInt64(std::string_view text) {
  // strtoull negates a "-" magnitude modulo 2^64; a negative value is out of
  // range for an unsigned result instead.
  return convertWhole<std::uint64_t>(
      text,
      [](const char* s, char** end) {
        const std::uint64_t value = std::strtoull(s, end, 10);
        // strtoull skips leading white space itself, so the sign has to be looked for behind it.
        // The terminator ends the scan.
        std::size_t i = 0;
        while (ascii::isSpace(s[i])) ++i;
        // "-1" would otherwise come back as 2^64 - 1 without an error. "-0" is accepted as zero,
        // and an error already set is left alone.
        if (s[i] == '-' && value != 0 && errno == 0) errno = ERANGE;
        return value;
      },
      "invalid stoull argument", "stoull argument out of range", "strtoul: whole string is not converted");
}

}  // namespace oxbeam::foundation
