/*
 * Checks whether a text is well formed as one of several string formats, such as an e-mail
 * address, host name, IP address, URI, JSON pointer or media type, and answers with a bool. The
 * hand-written checks walk the text with a position that only moves forward, and accept only if
 * the grammar holds up to the point where they stop. URIs, URI templates and base64 go to parsers
 * whose failure becomes false, while media types, encodings and language codes are looked up in
 * constant tables. Those tables must stay sorted, since the lookup is a binary search. The checks
 * share no mutable state, so they can be called in any order.
 */
#include <algorithm>
#include <array>
#include <string>

#include "../ascii.hpp"
#include "oxbeam/foundation/base64.hpp"
#include "oxbeam/foundation/uri_parser.hpp"
#include "oxbeam/foundation/validators.hpp"
#include "oxbeam/uri_template/uri_template.hpp"

namespace oxbeam::foundation {

namespace {

// Decimal number of one or more digits; false when above `max`.
bool readDecimal(std::string_view text, std::size_t& pos, int max) {
  // Remembered so that a call that consumes no digit, at the end of the text or on another
  // character, returns false.
  const std::size_t start = pos;
  int value = 0;
  while (pos < text.size() && ascii::isDigit(text[pos])) {
    value = value * 10 + (text[pos] - '0');
    // Checking after each digit also keeps the value from overflowing: with a max of 255 it never
    // exceeds 2559, however many digits follow. Leading zeros add nothing, so "000255" passes
    // here.
    if (value > max) return false;
    ++pos;
  }
  return pos > start;
}

// Four dot-separated decimal numbers of at most 255, leading zeros allowed.
bool isDottedQuadWithZeros(std::string_view text) {
  std::size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    // The size test must come before the read, and the increment steps over the dot so that the
    // next number starts right behind it.
    if (i > 0 && (pos >= text.size() || text[pos++] != '.')) return false;
    if (!readDecimal(text, pos, 255)) return false;
  }
  return pos == text.size();
}

// A successful parse is split by whether the text has a scheme, which is all that separates isUri
// from isUriReference.
enum class UriParse { Failed, Relative, Absolute };

UriParse parseUri(std::string_view text) {
  // uriparser refuses null pointers, which an empty view may hold.
  const char* first = text.empty() ? "" : text.data();
  UriUriA uri;
  const char* errorPos = nullptr;
  const int rc = uri_parser::parseSingleUriEx(&uri, first, first + text.size(), &errorPos);
  if (rc != URI_SUCCESS) return UriParse::Failed;
  // Taken before the members are released, so that the answer does not depend on what the release
  // leaves in the structure.
  const bool absolute = uri.scheme.first != nullptr;
  uri_parser::freeUriMembers(&uri);
  return absolute ? UriParse::Absolute : UriParse::Relative;
}

// Compares whole entries byte by byte, so "JSON" does not match "json". The table must be in
// ascending byte order or entries that are present could be missed.
bool sortedContains(const auto& table, std::string_view text) {
  return std::binary_search(std::begin(table), std::end(table), text);
}

constexpr std::string_view kMediaTypes[] = {
    "*", "application", "audio", "example", "font", "image", "message", "model", "multipart", "text", "video",
};

constexpr std::string_view kMediaSubtypes[] = {
    "*",
    "atom+xml",
    "base64",
    "css",
    "csv",
    "ecmascript",
    "edi-x12",
    "edifact",
    "form-data",
    "gzip",
    "html",
    "javascript",
    "json",
    "mp4",
    "mpeg",
    "octet-stream",
    "ogg",
    "pdf",
    "plain",
    "png",
    "postscript",
    "problem+json",
    "soap+xml",
    "vnd.api+json",
    "vnd.google-earth.kml+xml",
    "vnd.google-earth.kmz",
    "vnd.ms-excel",
    "vnd.ms-fontobject",
    "vnd.ms-powerpoint",
    "vnd.oasis.opendocument.graphics",
    "vnd.oasis.opendocument.presentation",
    "vnd.oasis.opendocument.spreadsheet",
    "vnd.oasis.opendocument.text",
    "vnd.openxmlformats-officedocument.presentationml.presentation",
    "vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    "vnd.openxmlformats-officedocument.wordprocessingml.document",
    "vnd.visio",
    "vnd.wap.wml",
    "vnd.wap.wmlc",
    "vnd.wap.wmlscript",
    "vnd.wap.wmlscriptc",
    "x-abiword",
    "x-bzip",
    "x-bzip2",
    "x-csh",
    "x-gzip",
    "x-rar-compressed",
    "x-sh",
    "x-shockwave-flash",
    "x-tar",
    "x-www-form-urlencoded",
    "xhtml+xml",
    "xml",
    "xml-dtd",
    "xop+xml",
    "xslt+xml",
    "xul",
    "zip",
};

constexpr std::string_view kContentEncodings[] = {
    "7bit", "8bit", "base16", "base32", "base64", "binary", "quoted-printable",
};

constexpr std::string_view kLanguageCodes[] = {
    "aa", "ab", "ae", "af", "ak", "am", "an", "ar", "as", "av", "ay", "az", "ba", "be", "bg", "bi", "bm", "bn", "bo",
    "br", "bs", "ca", "ce", "ch", "co", "cr", "cs", "cu", "cv", "cy", "da", "de", "dv", "dz", "ee", "el", "en", "eo",
    "es", "et", "eu", "fa", "ff", "fi", "fj", "fo", "fr", "fy", "ga", "gd", "gl", "gn", "gu", "gv", "ha", "he", "hi",
    "ho", "hr", "ht", "hu", "hy", "hz", "ia", "id", "ie", "ig", "ii", "ik", "io", "is", "it", "iu", "ja", "jv", "ka",
    "kg", "ki", "kj", "kk", "kl", "km", "kn", "ko", "kr", "ks", "ku", "kv", "kw", "ky", "la", "lb", "lg", "li", "ln",
    "lo", "lt", "lu", "lv", "mg", "mh", "mi", "mk", "ml", "mn", "mr", "ms", "mt", "my", "na", "nb", "nd", "ne", "ng",
    "nl", "nn", "no", "nr", "nv", "ny", "oc", "oj", "om", "or", "os", "pa", "pi", "pl", "ps", "pt", "qu", "rm", "rn",
    "ro", "ru", "rw", "sa", "sc", "sd", "se", "sg", "si", "sk", "sl", "sm", "sn", "so", "sq", "sr", "ss", "st", "su",
    "sv", "sw", "ta", "te", "tg", "th", "ti", "tk", "tl", "tn", "to", "tr", "ts", "tt", "tw", "ty", "ug", "uk", "ur",
    "uz", "ve", "vi", "vo", "wa", "wo", "xh", "yi", "yo", "za", "zh", "zu",
};

// Strict ordering refuses duplicates as well as misplaced entries.
constexpr bool isSortedTable(const auto& table) {
  for (std::size_t i = 1; i < std::size(table); ++i) {
    if (!(table[i - 1] < table[i])) return false;
  }
  return true;
}
static_assert(isSortedTable(kMediaTypes));
// The size is pinned too, so adding or removing an entry means changing this count, and likewise
// for the language codes below.
static_assert(isSortedTable(kMediaSubtypes) && std::size(kMediaSubtypes) == 58);
static_assert(isSortedTable(kContentEncodings));
static_assert(isSortedTable(kLanguageCodes) && std::size(kLanguageCodes) == 183);

}  // namespace

bool isAtext(char c) {
  if (ascii::isAlnum(c)) return true;
  constexpr std::string_view kSpecials = "!#$%&'*+-/=?^_`{|}~";
  return kSpecials.find(c) != std::string_view::npos;
}

// Accepts a local part, either quoted or a dot-atom, then "@" and at least one more character.
// Both branches leave pos just behind the local part, where the "@" must stand.
bool isEmail(std::string_view text) {
  std::size_t pos = 0;
  if (!text.empty() && text[0] == '"') {
    const std::size_t close = text.find('"', 1);
    if (close == std::string_view::npos) return false;
    pos = close + 1;
  } else {
    // Dot-atom: runs of atom characters joined by single dots.
    bool expectAtom = true;
    while (pos < text.size()) {
      if (isAtext(text[pos])) {
        expectAtom = false;
      } else if (text[pos] == '.' && !expectAtom) {
        expectAtom = true;
      } else {
        // Stops at the first character that cannot continue the local part. For "a..b@x" that is
        // the second dot, with expectAtom still true, so the text is refused below; for "a b@x" it
        // is the space, which then fails the test for "@".
        break;
      }
      ++pos;
    }
    if (expectAtom) return false;  // empty, or a dot last
  }
  if (pos >= text.size() || text[pos] != '@') return false;
  ++pos;
  if (pos == text.size()) return false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    // The two ranges leave out "[", "\" and "]", spaces, control characters and bytes outside
    // ASCII, whether char is signed or not.
    if (!((c >= '!' && c <= 'Z') || (c >= '^' && c <= '~'))) return false;
  }
  return true;
}

bool isHostname(std::string_view text) {
  if (text.empty()) return false;
  std::size_t labelLength = 0;
  for (char c : text) {
    if (c == '.') {
      if (labelLength == 0) return false;
      labelLength = 0;
    } else if (labelLength == 0 ? ascii::isAlpha(c) : (ascii::isAlnum(c) || c == '-')) {
      if (++labelLength > 63) return false;
    } else {
      return false;
    }
  }
  // Catches what the loop lets through at the very end, a last dot as in "a." or a last hyphen as
  // in "a-".
  return ascii::isAlnum(text.back());
}

bool isIPv4(std::string_view text) {
  std::size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && (pos >= text.size() || text[pos++] != '.')) return false;
    const std::size_t start = pos;
    if (!readDecimal(text, pos, 255)) return false;
    // A lone "0" is fine but "01" is not, unlike in isDottedQuadWithZeros.
    if (pos - start > 1 && text[start] == '0') return false;
  }
  return pos == text.size();
}

// Counts the colon-separated groups and notes whether "::" has occurred, which may happen once.
// For "1::2" the first token makes one group, the double colon sets compressed and moves pos to
// the "2", and the second group ends the text.
bool isIPv6(std::string_view text) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  int groups = 0;
  bool compressed = false;
  if (text.starts_with("::")) {
    compressed = true;
    pos = 2;
    if (pos < text.size() && text[pos] == ':') return false;
  } else if (text[0] == ':') {
    return false;
  }
  while (pos < text.size()) {
    std::size_t end = text.find(':', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view token = text.substr(pos, end - pos);
    if (token.find('.') != std::string_view::npos) {
      // An embedded IPv4 address stands for the last two groups and ends the text.
      if (end != text.size()) return false;
      if (compressed ? groups > 6 : groups != 6) return false;
      return isDottedQuadWithZeros(token);
    }
    if (token.empty() || token.size() > 4 || !std::all_of(token.begin(), token.end(), ascii::isHexDigit)) {
      return false;
    }
    ++groups;
    pos = end;
    if (pos == text.size()) break;
    if (pos + 1 < text.size() && text[pos + 1] == ':') {
      if (compressed) return false;
      compressed = true;
      pos += 2;
      if (pos < text.size() && text[pos] == ':') return false;
    } else {
      ++pos;
      // A single colon at the end is refused, as in "1:2:", whereas "1::" takes the branch above
      // and ends the loop normally.
      if (pos == text.size()) return false;
    }
  }
  return compressed ? groups <= 8 : groups == 8;
}

bool isUri(std::string_view text) { return parseUri(text) == UriParse::Absolute; }

bool isUriReference(std::string_view text) {
  // A backslash is refused here, whatever the parser would say about it.
  return text.find('\\') == std::string_view::npos && parseUri(text) != UriParse::Failed;
}

bool isUriTemplate(std::string_view text) {
  // Only the absence of an exception matters; the parsed template is dropped. Something thrown
  // that is not a std::exception would reach the caller.
  try {
    URI::Template::parse(text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool isJsonPointer(std::string_view text) {
  if (text.empty()) return true;
  if (text[0] != '/') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "~" must be followed by "0" or "1". Testing for the end first keeps the next character
    // from being read past the view.
    if (text[i] == '~' && (i + 1 == text.size() || (text[i + 1] != '0' && text[i + 1] != '1'))) {
      return false;
    }
  }
  return true;
}

bool isRelativeJsonPointer(std::string_view text) {
  if (text.empty()) return false;
  // Splits the text into the numeric prefix and the pointer: "1+2/a" gives "1+2" and "/a".
  std::size_t end = text.find_first_of("/#");
  if (end == std::string_view::npos) end = text.size();
  const std::string_view prefix = text.substr(0, end);

  // A non-negative integer without leading zeros, then an optional signed
  // positive offset without leading zeros.
  std::size_t pos = 0;
  auto integer = [&](bool positive) {
    if (pos >= prefix.size() || !ascii::isDigit(prefix[pos])) return false;
    if (prefix[pos] == '0') {
      ++pos;
      // Takes just the one zero, so "01" leaves a digit over and fails the test that the whole
      // prefix was used. As an offset zero is refused, so "0+0" fails.
      return !positive;
    }
    while (pos < prefix.size() && ascii::isDigit(prefix[pos])) ++pos;
    return true;
  };
  if (!integer(false)) return false;
  if (pos < prefix.size() && (prefix[pos] == '+' || prefix[pos] == '-')) {
    ++pos;
    if (!integer(true)) return false;
  }
  if (pos != prefix.size()) return false;

  std::string_view rest = text.substr(end);
  // "0#" leaves an empty rest once the "#" is removed, which isJsonPointer accepts.
  if (!rest.empty() && rest[0] == '#') rest.remove_prefix(1);
  return isJsonPointer(rest);
}

bool isUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Hyphens must stand at exactly these indexes, and index 19, the first character after the
    // third hyphen, is limited to five values in either case. All others are hexadecimal digits.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (i == 19) {
      const char lower = ascii::toLower(c);
      if (!(lower == '0' || lower == '8' || lower == '9' || lower == 'a' || lower == 'b')) return false;
    } else if (!ascii::isHexDigit(c)) {
      return false;
    }
  }
  return true;
}

bool isMediaType(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && ascii::isSpace(text[pos])) ++pos;
  // The minimum turns a missing slash into the end of the text. "text" then gets an empty subtype,
  // which is not in the table, and is refused.
  const std::size_t slash = std::min(text.find('/', pos), text.size());
  const std::string_view type = text.substr(pos, slash - pos);
  pos = slash == text.size() ? slash : slash + 1;
  std::size_t end = pos;
  while (end < text.size() && text[end] != ';' && !ascii::isSpace(text[end])) ++end;
  // For " text/html; charset=utf-8" the type is "text" and the subtype "html"; what follows the
  // semicolon or space is not examined.
  const std::string_view subtype = text.substr(pos, end - pos);
  return sortedContains(kMediaTypes, type) && sortedContains(kMediaSubtypes, subtype);
}

bool isContentEncoding(std::string_view text) { return sortedContains(kContentEncodings, text); }

bool isLanguageCode(std::string_view text) { return sortedContains(kLanguageCodes, text); }

bool isBase64(std::string_view text) {
  try {
    // The decoded bytes are discarded, since only whether decoding throws decides the answer.
    base64::decode(text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace oxbeam::foundation
