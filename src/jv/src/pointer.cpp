/*
 * Turns JSON pointer texts into unescaped tokens and back, and matches slash-separated paths
 * against patterns. Parsing splits at slashes first and unescapes each piece afterwards, so an
 * escaped slash stays inside its token. Writing escapes each token again as it is appended. Path
 * matching works on the raw text and never unescapes.
 */
#include "oxbeam/jv/pointer.hpp"

#include <charconv>

namespace oxbeam::jv {

namespace {

// Unescapes into out; false on a "~" that is not followed by "0" or "1".
bool unescapeInto(std::string& out, std::string_view token) {
  out.reserve(out.size() + token.size());
  for (size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    if (c != '~') {
      out.push_back(c);
      continue;
    }
    // A tilde at the very end has no digit after it, so this check must come before the read of
    // the next character.
    if (i + 1 >= token.size()) return false;
    char next = token[++i];
    if (next == '0') {
      out.push_back('~');
    } else if (next == '1') {
      out.push_back('/');
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

// Earlier tokens are dropped before the text is checked, so a throw does not bring them back. The
// empty text gives no tokens, while "/" gives one empty token and "/a/" gives "a" and an empty
// one.
JVPointer& JVPointer::parse(std::string_view text) {
  tokens_.clear();
  if (text.empty()) return *this;
  if (text.front() != '/') {
    throw JVPointerError(std::string(text) + " does not represent a valid JSON pointer");
  }
  size_t start = 1;
  while (true) {
    size_t end = text.find('/', start);
    std::string_view raw = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::string token;
    if (!unescapeInto(token, raw)) throw JVPointerError("Invalid JSON pointer");
    tokens_.push_back(std::move(token));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return *this;
}

JVPointer& JVPointer::append(std::string token) {
  tokens_.push_back(std::move(token));
  return *this;
}

JVPointer JVPointer::parent() const {
  if (tokens_.empty()) throw JVPointerError("JSON pointer has no parent");
  JVPointer result;
  result.tokens_.assign(tokens_.begin(), tokens_.end() - 1);
  return result;
}

std::string JVPointer::toString() const {
  std::string out;
  for (const std::string& token : tokens_) {
    out.push_back('/');
    appendEscapedToken(out, token);
  }
  return out;
}

void appendEscapedToken(std::string& out, std::string_view token) {
  size_t runStart = 0;
  for (size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    if (c != '~' && c != '/') continue;
    // Copies the plain run before the special character in one go: "a/b" appends "a", then "~1",
    // and the tail "b" after the loop.
    out.append(token.data() + runStart, i - runStart);
    out.append(c == '~' ? "~0" : "~1", 2);
    runStart = i + 1;
  }
  out.append(token.data() + runStart, token.size() - runStart);
}

std::string unescapeToken(std::string_view token) {
  std::string out;
  if (!unescapeInto(out, token)) throw JVPointerError("Invalid JSON pointer");
  return out;
}

// The parent is taken as already escaped and only the key is escaped here. The key must not view
// into out, which is overwritten before the key is read.
void childPointer(std::string& out, std::string_view parent, std::string_view key) {
  out.assign(parent);
  out.push_back('/');
  appendEscapedToken(out, key);
}

void childPointer(std::string& out, std::string_view parent, size_t index) {
  // A 64-bit index has at most 20 digits, so the conversion fits and its error code needs no
  // check.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, index);
  out.assign(parent);
  out.push_back('/');
  out.append(digits, result.ptr);
}

// Gives at least one piece: an empty text yields one empty piece, and "/a" yields an empty piece
// and "a".
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

namespace {

bool segmentMatches(std::string_view segment, std::string_view pattern) {
  if (pattern == "*") return true;
  // "{a,b}" matches "a" or "b" exactly; a "*" between the braces is an ordinary character.
  if (pattern.size() >= 2 && pattern.front() == '{' && pattern.back() == '}') {
    std::string_view alternatives = pattern.substr(1, pattern.size() - 2);
    size_t start = 0;
    while (true) {
      size_t end = alternatives.find(',', start);
      if (alternatives.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == segment) {
        return true;
      }
      if (end == std::string_view::npos) return false;
      start = end + 1;
    }
  }
  return segment == pattern;
}

}  // namespace

bool pathMatches(std::string_view path, std::string_view pattern) {
  std::vector<std::string> pathSegments = split(path, '/');
  std::vector<std::string> patternSegments = split(pattern, '/');
  if (pathSegments.size() != patternSegments.size()) return false;
  for (size_t i = 0; i < pathSegments.size(); ++i) {
    if (!segmentMatches(pathSegments[i], patternSegments[i])) return false;
  }
  return true;
}

}  // namespace oxbeam::jv
