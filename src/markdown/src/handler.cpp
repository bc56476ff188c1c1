#include "handler.hpp"

#include <utf8cpp/utf8.h>

#include <array>
#include <cstddef>
#include <iterator>
#include <string>

#include "oxbeam/foundation/shared_library.hpp"
#include "oxbeam/markdown/to_html.hpp"

// md4c-html exports its table of HTML5 named references but installs no
// header for it. Names are looked up with their ampersand and semicolon.
extern "C" {
struct entity {
  const char* name;
  unsigned codepoints[2];
};
}

namespace oxbeam::markdown {
namespace {

using EntityLookup = const entity* (*)(const char* name, size_t nameSize);

// The library is loaded at the first named reference: loaded with the
// program, it relocated its whole table at every start of every command.
EntityLookup entityLookup() {
  static const EntityLookup lookup =
      foundation::sharedLibraryFunction<const entity*(const char*, size_t)>(OXBEAM_MD4C_HTML_SONAME, "entity_lookup");
  return lookup;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;
constexpr std::uint32_t kLastCodepoint = 0x10FFFF;

const char* htmlEscape(unsigned char c) {
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '{': return "&lcub;";
    case '}': return "&rcub;";
    case '\0': return "";
    default: return nullptr;
  }
}

bool urlNeedsPercent(unsigned char c) {
  return (c >= 1 && c <= 32) || c == '"' || c == '\'' || c == '<' || c == '>' || (c >= 91 && c <= 94) || c == '`' ||
         (c >= 123 && c <= 125) || c >= 127;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// md4c reports a numeric reference only with at most 7 digits, but the value
// saturates so that no text can wrap it round into the valid range.
std::uint32_t numericValue(std::string_view digits, bool hex) {
  std::uint32_t value = 0;
  for (char c : digits) {
    const int digit = hex ? hexValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) break;
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    if (value > kLastCodepoint) return kLastCodepoint + 1;
  }
  return value;
}

// Bytes that mean nothing to the parser inside a line that starts with a
// letter: no emphasis, code, link, reference, escape, markup or table cell
// can start with them, and none is blank.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 'a'; c <= 'z'; ++c) plain[static_cast<std::size_t>(c)] = true;
  for (int c = 'A'; c <= 'Z'; ++c) plain[static_cast<std::size_t>(c)] = true;
  for (int c = '0'; c <= '9'; ++c) plain[static_cast<std::size_t>(c)] = true;
  for (const char c : std::string_view(" ,.;:'\"()/?%@=+-{}")) plain[static_cast<unsigned char>(c)] = true;
  return plain;
}();

// One line of words and plain punctuation, as most descriptions are: a
// paragraph of its text alone. It starts with a letter (no block marker, no
// indent), ends with no blank and holds no two blanks in a row.
bool isPlainLine(std::string_view text) {
  if (text.empty() || text.back() == ' ') return false;
  const char first = text.front();
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
  char previous = first;
  for (const char c : text) {
    if (!kPlainBytes[static_cast<unsigned char>(c)] || (c == ' ' && previous == ' ')) return false;
    previous = c;
  }
  return true;
}

}  // namespace

void Handler::escapeHtml(std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* escape = htmlEscape(static_cast<unsigned char>(text[i]));
    if (escape == nullptr) continue;
    out_.append(text, run, i - run);
    out_ += escape;
    run = i + 1;
  }
  out_.append(text, run, text.size() - run);
}

void Handler::escapeUrl(std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '&' && !urlNeedsPercent(c)) continue;
    out_.append(text, run, i - run);
    if (c == '&') {
      out_ += "&amp;";
    } else {
      out_ += '%';
      out_ += kHexDigits[c >> 4];
      out_ += kHexDigits[c & 0xF];
    }
    run = i + 1;
  }
  out_.append(text, run, text.size() - run);
}

void Handler::renderEntity(std::string_view text) {
  if (text.size() > 3 && text[1] == '#') {
    const bool hex = text[2] == 'x' || text[2] == 'X';
    const std::string_view digits = text.substr(hex ? 3 : 2, text.size() - (hex ? 4 : 3));
    appendCodepoint(numericValue(digits, hex));
    return;
  }
  const entity* found = entityLookup()(text.data(), text.size());
  if (found == nullptr) {
    out_.append(text);
    return;
  }
  appendCodepoint(found->codepoints[0]);
  if (found->codepoints[1] != 0) appendCodepoint(found->codepoints[1]);
}

void Handler::appendCodepoint(std::uint32_t codepoint) {
  // A reference to a surrogate is a parse error that CommonMark resolves to
  // the replacement character; one description must not end the run.
  if (codepoint == 0 || codepoint > kLastCodepoint || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
    codepoint = kReplacementCharacter;
  }
  // A reference must not turn back into the markup or the Astro expression
  // it stood for: &lt;script&gt; and &#123;...&#125; stay text.
  if (codepoint < 0x80) {
    const char c = static_cast<char>(codepoint);
    escapeHtml(std::string_view(&c, 1));
    return;
  }
  utf8::append(static_cast<char32_t>(codepoint), std::back_inserter(out_));
}

void Handler::enterHeading(unsigned level) {
  out_ += "<h";
  out_ += static_cast<char>('0' + level);
  out_ += '>';
}

void Handler::leaveHeading(unsigned level) {
  out_ += "</h";
  out_ += static_cast<char>('0' + level);
  out_ += ">\n";
}

void Handler::appendElementStart(std::string_view tag, std::string_view url, std::string_view title) {
  out_ += tag;
  out_ += '"';
  escapeUrl(url);
  if (!title.empty()) {
    out_ += "\" title=\"";
    escapeHtml(title);
  }
  out_ += "\">";
}

void Handler::enterLink(std::string_view href, std::string_view title) {
  const bool safe = isSafeLinkUrl(href) && openImages_.empty();
  openLinks_.push_back(safe);
  if (safe) appendElementStart("<a href=", href, title);
}

void Handler::leaveLink() {
  if (openLinks_.empty()) return;
  if (openLinks_.back()) out_ += "</a>";
  openLinks_.pop_back();
}

void Handler::enterImage(std::string_view src, std::string_view title) {
  // The description is the element's alt text; it is written as text where
  // the image itself is left out (an unsafe address, an image in an image).
  OpenImage image;
  image.altStart = out_.size();
  image.written = isSafeLinkUrl(src) && openImages_.empty();
  if (image.written) {
    image.src = src;
    image.title = title;
  }
  openImages_.push_back(std::move(image));
}

void Handler::leaveImage() {
  if (openImages_.empty()) return;
  OpenImage image = std::move(openImages_.back());
  openImages_.pop_back();
  if (!image.written) return;
  // The text written since the image opened is escaped as for an
  // attribute already: quotes and angle brackets are references.
  std::string alt = out_.substr(image.altStart);
  out_.resize(image.altStart);
  out_ += "<img src=\"";
  escapeUrl(image.src);
  out_ += "\" alt=\"";
  out_ += alt;
  if (!image.title.empty()) {
    out_ += "\" title=\"";
    escapeHtml(image.title);
  }
  out_ += "\">";
}

void Handler::text(TextKind kind, std::string_view text) {
  switch (kind) {
    case TextKind::NullChar: out_ += "&#x0000;"; break;
    case TextKind::HardBreak: out_ += openImages_.empty() ? "<br>\n" : "\n"; break;
    case TextKind::SoftBreak: out_ += "\n"; break;
    case TextKind::Entity: renderEntity(text); break;
    // Raw HTML is not recognised by the parser; should it ever arrive, it is
    // shown as text like everything else.
    case TextKind::Normal:
    case TextKind::Code:
    case TextKind::Html:
    case TextKind::LatexMath: escapeHtml(text); break;
  }
}

std::string toHtml(std::string_view markdown) {
  Handler handler;
  if (isPlainLine(markdown)) {
    // What the parser would report for it, without its cost, which a large
    // document's thousands of one-line descriptions pay for many times.
    handler.paragraph(markdown);
    return handler.take();
  }
  handler.parse(markdown);
  return handler.take();
}

}  // namespace oxbeam::markdown
