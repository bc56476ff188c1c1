// URI resolution for identifiers and references. uriparser follows RFC 3986
// strictly, so characters it refuses but documents use anyway (spaces,
// braces, non-ASCII, a stray "%") are percent-encoded first. Every map key is
// built here, so keys and references always meet in the same spelling.

#include "uri.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/foundation/uri_parser.hpp"

namespace oxbeam::jv::schema::detail {
namespace {

namespace uri_parser = foundation::uri_parser;

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

void appendEncoded(std::string& out, unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  out += '%';
  out += digits[c >> 4];
  out += digits[c & 15];
}

// Encodes what uriparser rejects; valid "%XX" triplets stay as written.
std::string preEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    bool encode = c <= 0x20 || c >= 0x7f || std::strchr("\"<>`{}|\\^", c) != nullptr;
    if (c == '%') encode = !(i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2]));
    if (encode)
      appendEncoded(out, c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

class ParsedUri {
public:
  ParsedUri() { std::memset(&uri_, 0, sizeof uri_); }
  ~ParsedUri() { uri_parser::freeUriMembers(&uri_); }
  ParsedUri(const ParsedUri&) = delete;
  ParsedUri& operator=(const ParsedUri&) = delete;

  bool parse(const std::string& text) {
    text_ = text;
    const char* errorPos = nullptr;
    return uri_parser::parseSingleUriEx(&uri_, text_.data(), text_.data() + text_.size(), &errorPos) == URI_SUCCESS;
  }
  UriUriA* get() { return &uri_; }

private:
  std::string text_;
  UriUriA uri_;
};

std::optional<std::string> serialise(UriUriA* uri) {
  int length = 0;
  if (uri_parser::toStringCharsRequired(uri, &length) != URI_SUCCESS) return std::nullopt;
  std::string out(static_cast<std::size_t>(length) + 1, '\0');
  if (uri_parser::toString(out.data(), uri, length + 1, nullptr) != URI_SUCCESS) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

// The port a special scheme implies, which the URL Standard never writes.
std::string_view defaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return {};
}

// uriparser leaves "http://host" without a path and keeps a default or empty
// port; the URL Standard, which the keys follow, writes the root path and
// drops such a port.
void urlStandardForm(std::string& uri) {
  auto colon = uri.find("://");
  if (colon == std::string::npos) return;
  std::string_view port = defaultPort(std::string_view(uri).substr(0, colon));
  if (port.empty()) return;
  auto authorityStart = colon + 3;
  auto pathStart = uri.find_first_of("/?#", authorityStart);
  if (pathStart == std::string::npos) pathStart = uri.size();
  std::string_view authority = std::string_view(uri).substr(authorityStart, pathStart - authorityStart);
  auto hostStart = authority.rfind('@');
  hostStart = hostStart == std::string_view::npos ? 0 : hostStart + 1;
  auto portColon = authority.rfind(':');
  if (portColon != std::string_view::npos && portColon >= hostStart &&
      authority.find(']', portColon) == std::string_view::npos) {
    std::string_view written = authority.substr(portColon + 1);
    std::string_view digits = written.substr(std::min(written.find_first_not_of('0'), written.size()));
    if (written.empty() || digits == port) {
      std::size_t cut = written.size() + 1;
      uri.erase(authorityStart + portColon, cut);
      pathStart -= cut;
    }
  }
  if (pathStart == uri.size() || uri[pathStart] != '/') uri.insert(pathStart, 1, '/');
}

}  // namespace

namespace {

// Every schema's key passes through here while a document is compiled: a
// table rather than a search of the punctuation for each character.
constexpr std::array<bool, 256> keptTable = [] {
  std::array<bool, 256> table{};
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  for (char c : std::string_view("-._~!$&'()*+,;=:@/?")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

bool keptInFragment(unsigned char c) { return keptTable[c]; }

}  // namespace

bool isCanonicalFragment(std::string_view fragment) {
  return std::all_of(fragment.begin(), fragment.end(),
                     [](char ch) { return keptInFragment(static_cast<unsigned char>(ch)); });
}

void appendCanonicalFragment(std::string& out, std::string_view fragment) {
  // Most fragments are plain pointers that neither decoding nor encoding
  // changes ("%" itself is never kept): they go in as written.
  if (isCanonicalFragment(fragment)) {
    out += fragment;
    return;
  }
  std::string decoded = foundation::percentDecode(fragment);
  out.reserve(out.size() + decoded.size());
  for (char ch : decoded) {
    auto c = static_cast<unsigned char>(ch);
    if (keptInFragment(c))
      out += ch;
    else
      appendEncoded(out, c);
  }
}

std::string canonicalFragment(std::string_view fragment) {
  std::string out;
  appendCanonicalFragment(out, fragment);
  return out;
}

std::optional<std::string> resolveUri(std::string_view reference, std::string_view base) {
  std::string_view refPart = reference;
  std::optional<std::string_view> fragment;
  if (auto hash = reference.find('#'); hash != std::string_view::npos) {
    refPart = reference.substr(0, hash);
    fragment = reference.substr(hash + 1);
  }
  if (auto hash = base.find('#'); hash != std::string_view::npos) base = base.substr(0, hash);

  std::optional<std::string> resolved;
  // Most references of a document are fragments read against the same base:
  // whether that base parses is remembered rather than asked each time.
  thread_local std::string parsedBaseText;
  if (refPart.empty() && !parsedBaseText.empty() && base == parsedBaseText) {
    resolved = std::string(base);
  } else {
    ParsedUri parsedBase;
    bool baseOk = parsedBase.parse(preEncode(base));
    if (baseOk) parsedBaseText = base;
    if (refPart.empty() && baseOk) {
      resolved = std::string(base);
    } else {
      ParsedUri parsedRef;
      if (!parsedRef.parse(preEncode(refPart))) return std::nullopt;
      ParsedUri absolute;
      if (parsedRef.get()->scheme.first != nullptr) {
        if (uri_parser::addBaseUriEx(absolute.get(), parsedRef.get(), parsedRef.get(), URI_RESOLVE_STRICTLY) !=
            URI_SUCCESS)
          return std::nullopt;
      } else {
        if (!baseOk || parsedBase.get()->scheme.first == nullptr) return std::nullopt;
        if (uri_parser::addBaseUriEx(absolute.get(), parsedRef.get(), parsedBase.get(), URI_RESOLVE_STRICTLY) !=
            URI_SUCCESS)
          return std::nullopt;
      }
      unsigned mask = URI_NORMALIZE_SCHEME | URI_NORMALIZE_HOST | URI_NORMALIZE_PATH | URI_NORMALIZE_QUERY |
                      URI_NORMALIZE_USER_INFO;
      if (uri_parser::normalizeSyntaxEx(absolute.get(), mask) != URI_SUCCESS) return std::nullopt;
      resolved = serialise(absolute.get());
      if (!resolved) return std::nullopt;
      urlStandardForm(*resolved);
    }
  }
  if (fragment && !fragment->empty()) {
    *resolved += '#';
    appendCanonicalFragment(*resolved, *fragment);
  }
  return resolved;
}

}  // namespace oxbeam::jv::schema::detail
