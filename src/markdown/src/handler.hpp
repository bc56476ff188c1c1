#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oxbeam/markdown/markdown_parser.hpp"

namespace oxbeam::markdown {

/// Appends the HTML of what the parser reports to one output string.
class Handler final : public MarkdownParser {
public:
  Handler() { out_.reserve(1024); }

  std::string take() { return std::move(out_); }
  /// A paragraph of the text, as the parser reports a line of plain text.
  void paragraph(std::string_view text) {
    enterParagraph();
    escapeHtml(text);
    leaveParagraph();
  }

  /// Quote, ampersand, angle brackets and braces as references; NUL dropped.
  void escapeHtml(std::string_view text);
  /// Ampersand as a reference; controls, blanks, non-ASCII bytes and the
  /// characters that may end or break an attribute percent-encoded.
  void escapeUrl(std::string_view text);
  /// A whole "&...;" reference decoded; an unknown name is copied.
  void renderEntity(std::string_view text);
  /// UTF-8 of a code point, escaped as text; 0, surrogates and values
  /// beyond U+10FFFF give U+FFFD.
  void appendCodepoint(std::uint32_t codepoint);

protected:
  void enterQuote() override { out_ += "<blockquote>\n"; }
  void leaveQuote() override { out_ += "</blockquote>\n"; }
  void enterUnorderedList() override { out_ += "<ul>\n"; }
  void leaveUnorderedList() override { out_ += "</ul>\n"; }
  void enterOrderedList() override { out_ += "<ol>\n"; }
  void leaveOrderedList() override { out_ += "</ol>\n"; }
  void enterListItem() override { out_ += "<li>\n"; }
  void leaveListItem() override { out_ += "</li>\n"; }
  void enterThematicBreak() override { out_ += "<hr>\n"; }
  void enterHeading(unsigned level) override;
  void leaveHeading(unsigned level) override;
  // A block that scrolls sideways must take the keyboard focus to be read.
  void enterCodeBlock() override { out_ += "<pre tabindex=\"0\"><code>\n"; }
  void leaveCodeBlock() override { out_ += "</code></pre>\n"; }
  void enterParagraph() override { out_ += "<p>"; }
  void leaveParagraph() override { out_ += "</p>\n"; }
  void enterTable() override { out_ += "<table>\n"; }
  void leaveTable() override { out_ += "</table>\n"; }
  void enterTableHead() override { out_ += "<thead>\n"; }
  void leaveTableHead() override { out_ += "</thead>\n"; }
  void enterTableBody() override { out_ += "<tbody>\n"; }
  void leaveTableBody() override { out_ += "</tbody>\n"; }
  void enterTableRow() override { out_ += "<tr>\n"; }
  void leaveTableRow() override { out_ += "</tr>\n"; }
  void enterHeaderCell() override { out_ += "<th>\n"; }
  void leaveHeaderCell() override { out_ += "</th>\n"; }
  void enterDataCell() override { out_ += "<td>\n"; }
  void leaveDataCell() override { out_ += "</td>\n"; }

  // Inside an image the text becomes its alt attribute, which holds no markup.
  void enterEmphasis() override { appendMarkup("<em>"); }
  void leaveEmphasis() override { appendMarkup("</em>"); }
  void enterStrong() override { appendMarkup("<strong>"); }
  void leaveStrong() override { appendMarkup("</strong>"); }
  void enterLink(std::string_view href, std::string_view title) override;
  void leaveLink() override;
  void enterImage(std::string_view src, std::string_view title) override;
  void leaveImage() override;
  void enterCodeSpan() override { appendMarkup("<code>"); }
  void leaveCodeSpan() override { appendMarkup("</code>"); }

  void text(TextKind kind, std::string_view text) override;

private:
  void appendElementStart(std::string_view tag, std::string_view url, std::string_view title);
  void appendMarkup(const char* markup) {
    if (openImages_.empty()) out_ += markup;
  }

  /// An image whose description is being read: where its alt text starts in
  /// the output, and whether its element is written (a safe address).
  struct OpenImage {
    std::size_t altStart = 0;
    bool written = false;
    std::string src;
    std::string title;
  };

  std::string out_;
  /// Per open link: whether its element was written (its URL was safe).
  std::vector<bool> openLinks_;
  std::vector<OpenImage> openImages_;
};

}  // namespace oxbeam::markdown
