// Runs the text utilities on the input; none may crash, and each keeps its
// promise: the XML escape writes well-formed UTF-8 made only of characters XML
// can carry, with no markup character left bare and the text of valid input
// recoverable; percent encoding round-trips; the HTML escape leaves no markup
// character bare; trimming is idempotent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "oxbeam/foundation/text.hpp"

namespace fd = oxbeam::foundation;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Undoes the five references the escape writes.
std::string unescape(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kReferences[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    bool known = false;
    for (const auto& [reference, character] : kReferences) {
      if (text.substr(i, reference.size()) == reference) {
        out += character;
        i += reference.size();
        known = true;
        break;
      }
    }
    check(known);
  }
  return out;
}

// Well-formed UTF-8 of XML characters only, and no bare markup character.
void checkEscaped(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    check(lead != '<' && lead != '>' && lead != '"' && lead != '\'');
    check(lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r');
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    check(lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4));
    check(i + length <= text.size());
    std::uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      check((byte & 0xC0) == 0x80);
      codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    check(codePoint >= smallest[length] && codePoint <= 0x10FFFF);
    check(codePoint < 0xD800 || codePoint > 0xDFFF);
    check(codePoint != 0xFFFE && codePoint != 0xFFFF);
    i += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string escaped = fd::escapeXml(text);
  checkEscaped(escaped);
  const std::string unescaped = unescape(escaped);
  // Text that needed no replacement comes back unchanged.
  if (unescaped.find("\xEF\xBF\xBD") == std::string::npos) check(unescaped == text);
  check(fd::escapeXml(unescaped) == escaped);

  check(fd::percentDecode(fd::percentEncode(text)) == text);
  fd::percentDecode(text);

  const std::string html = fd::escapeHtml(text);
  check(html.find_first_of("<>\"{}") == std::string::npos);

  const std::string trimmed = fd::trim(text);
  check(fd::trim(trimmed) == trimmed);
  check(fd::toLower(text).size() == text.size() && fd::toUpper(text).size() == text.size());
  return 0;
}
