#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oxbeam::foundation {

/// Compares byte-wise after ASCII lower-casing; a proper prefix orders first.
int compareIgnoreCase(std::string_view a, std::string_view b);

std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

/// Strips space, tab, line feed, vertical tab, form feed and carriage return
/// from both ends.
std::string trim(std::string_view text);

/// Puts `spaces` spaces before every line and joins the lines with line feeds,
/// without a final one.
std::string indent(std::string_view text, std::uint32_t spaces);

/// Strips the common indentation of a block written as an indented literal,
/// dropping a blank first and last line.
std::string trimIndent(std::string_view text);

/// Replaces every occurrence of `from`, left to right, never rescanning the
/// inserted text.
void replaceAll(std::string& text, std::string_view from, std::string_view to);

/// Replaces every byte that belongs to `characters` by `replacement`.
void replaceChars(std::string& text, std::string_view characters, std::string_view replacement);

/// A letter or "_" followed by letters, digits and "_".
bool isIdentifier(std::string_view text);

std::string singleQuoted(std::string_view text);
std::string doubleQuoted(std::string_view text);
std::string escapeHtml(std::string_view text);
std::string quoteHtml(std::string_view text);

/// Text made safe for XML and HTML element content and quoted attribute
/// values: "&", "<", ">", '"' and "'" become character references, and every
/// character that XML 1.0 cannot carry (control characters other than tab,
/// line feed and carriage return, U+FFFE, U+FFFF) and every ill-formed UTF-8
/// sequence becomes U+FFFD. Everything else, braces included, is copied.
std::string escapeXml(std::string_view text);

/// The text with every ill-formed UTF-8 sequence (encoded surrogates and
/// overlong forms included) replaced by U+FFFD, as `escapeXml` replaces them;
/// everything else is copied.
std::string toValidUtf8(std::string_view text);

/// Document text made safe to print on a terminal: valid UTF-8 as
/// `toValidUtf8` makes it, with every control character but tab written in a
/// visible escape, so that a document cannot move the cursor, retitle or clear
/// the reader's terminal, or break a report's lines. Line feed and carriage
/// return become "\n" and "\r", the other C0 controls and DEL "\xNN", the C1
/// controls "\u00NN".
std::string toTerminalText(std::string_view text);
/// toTerminalText(text) appended to `out`.
void appendTerminalText(std::string& out, std::string_view text);

/// Keeps ASCII letters, digits and "-._~"; writes every other byte as %XX.
std::string percentEncode(const char* first, const char* last);
std::string percentEncode(std::string_view text);

/// Decodes every "%" followed by two hexadecimal digits; any other "%" is kept.
std::string percentDecode(const char* first, const char* last);
std::string percentDecode(std::string_view text);

/// Strict conversions of the whole text (leading whitespace and a sign are
/// accepted). They throw std::invalid_argument when nothing converts or text is
/// left over, and std::out_of_range when the value does not fit.
double parseDouble(std::string_view text);
std::int64_t parseInt64(std::string_view text);
std::uint64_t parseUInt64(std::string_view text);

}  // namespace oxbeam::foundation
