#pragma once

#include <memory>
#include <string_view>

struct MD_PARSER;

namespace oxbeam::markdown {

/// What a text callback carries, in md4c's order.
enum class TextKind {
  Normal,
  NullChar,
  HardBreak,
  SoftBreak,
  /// A character reference, from the ampersand to the semicolon.
  Entity,
  Code,
  Html,
  LatexMath,
};

/// md4c's callbacks as virtual operations. Every operation of the base does
/// nothing; parsing never stops early. Raw HTML is not recognised: it arrives
/// as ordinary text.
class MarkdownParser {
public:
  MarkdownParser();
  virtual ~MarkdownParser();
  MarkdownParser(const MarkdownParser&) = delete;
  MarkdownParser& operator=(const MarkdownParser&) = delete;

  /// Parses CommonMark with the tables extension; md4c's own result is ignored.
  void parse(std::string_view text);

protected:
  virtual void enterDocument() {}
  virtual void leaveDocument() {}
  virtual void enterQuote() {}
  virtual void leaveQuote() {}
  virtual void enterUnorderedList() {}
  virtual void leaveUnorderedList() {}
  virtual void enterOrderedList() {}
  virtual void leaveOrderedList() {}
  virtual void enterListItem() {}
  virtual void leaveListItem() {}
  virtual void enterThematicBreak() {}
  virtual void leaveThematicBreak() {}
  virtual void enterHeading(unsigned level) { (void)level; }
  virtual void leaveHeading(unsigned level) { (void)level; }
  virtual void enterCodeBlock() {}
  virtual void leaveCodeBlock() {}
  virtual void enterHtmlBlock() {}
  virtual void leaveHtmlBlock() {}
  virtual void enterParagraph() {}
  virtual void leaveParagraph() {}
  virtual void enterTable() {}
  virtual void leaveTable() {}
  virtual void enterTableHead() {}
  virtual void leaveTableHead() {}
  virtual void enterTableBody() {}
  virtual void leaveTableBody() {}
  virtual void enterTableRow() {}
  virtual void leaveTableRow() {}
  virtual void enterHeaderCell() {}
  virtual void leaveHeaderCell() {}
  virtual void enterDataCell() {}
  virtual void leaveDataCell() {}

  virtual void enterEmphasis() {}
  virtual void leaveEmphasis() {}
  virtual void enterStrong() {}
  virtual void leaveStrong() {}
  /// href and title are the raw attribute texts, references not decoded.
  virtual void enterLink(std::string_view href, std::string_view title) {
    (void)href;
    (void)title;
  }
  virtual void leaveLink() {}
  virtual void enterImage(std::string_view src, std::string_view title) {
    (void)src;
    (void)title;
  }
  virtual void leaveImage() {}
  virtual void enterCodeSpan() {}
  virtual void leaveCodeSpan() {}
  virtual void enterStrikethrough() {}
  virtual void leaveStrikethrough() {}
  virtual void enterLatexMath(bool display) { (void)display; }
  virtual void leaveLatexMath(bool display) { (void)display; }
  virtual void enterWikiLink(std::string_view target) { (void)target; }
  virtual void leaveWikiLink() {}
  virtual void enterUnderline() {}
  virtual void leaveUnderline() {}

  virtual void text(TextKind kind, std::string_view text) {
    (void)kind;
    (void)text;
  }

  /// Block and span kinds that a later md4c may add.
  virtual void enterOtherBlock(int kind) { (void)kind; }
  virtual void leaveOtherBlock(int kind) { (void)kind; }
  virtual void enterOtherSpan(int kind) { (void)kind; }
  virtual void leaveOtherSpan(int kind) { (void)kind; }

private:
  friend struct Dispatch;
  struct ParserDeleter {
    void operator()(MD_PARSER* parser) const;
  };
  std::unique_ptr<MD_PARSER, ParserDeleter> parser_;
};

}  // namespace oxbeam::markdown
