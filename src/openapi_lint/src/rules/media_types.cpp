#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "media_type_registry.hpp"
#include "oxbeam/foundation/validators.hpp"
#include "rules/document_rules.hpp"

namespace oxbeam::openapi_lint {

namespace {

// Registered with IANA, and missing from the registry of the systems we
// build on.
constexpr std::array<std::string_view, 1> kMissingFromRegistry = {"text/event-stream"};

// The structured-syntax suffixes IANA registers, in byte order.
constexpr std::array<std::string_view, 16> kStructuredSuffixes = {
    "ber", "cbor",    "cbor-seq", "der",   "fastinfoset", "gzip", "json", "json-seq",
    "jwt", "sqlite3", "tlv",      "wbxml", "xml",         "yaml", "zip",  "zstd"};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// "type/subtype" without leading blanks and parameters, as the media type
// check takes it apart.
std::string_view essence(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isBlank(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && text[end] != ';' && !isBlank(text[end])) ++end;
  return text.substr(start, end - start);
}

bool isListedOrRegistered(std::string_view name) {
  if (foundation::isMediaType(name)) return true;
  const auto registered = detail::registeredMediaTypes();
  return std::binary_search(registered.begin(), registered.end(), name) ||
         std::find(kMissingFromRegistry.begin(), kMissingFromRegistry.end(), name) != kMissingFromRegistry.end();
}

}  // namespace

bool isStandardMediaType(std::string_view name) {
  const std::string_view type = essence(name);
  if (isListedOrRegistered(type)) return true;
  const std::size_t slash = type.find('/');
  const std::size_t plus = type.rfind('+');
  if (slash == std::string_view::npos || plus == std::string_view::npos || plus <= slash + 1) return false;
  const std::string_view suffix = type.substr(plus + 1);
  if (!std::binary_search(kStructuredSuffixes.begin(), kStructuredSuffixes.end(), suffix)) return false;
  return isListedOrRegistered(std::string(type.substr(0, slash + 1)).append(suffix));
}

}  // namespace oxbeam::openapi_lint
