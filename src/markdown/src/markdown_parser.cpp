/*
 * Feeds a text to md4c and turns the C callbacks it makes into virtual calls on a MarkdownParser,
 * so a subclass such as Handler receives enter, leave and text events in document order. The
 * constructor fills md4c's table with the static functions of Dispatch; parse hands over that
 * table together with the object's own address, which comes back as the user pointer of a
 * callback. The library function is looked up at the first parse.
 */
#include "oxbeam/markdown/markdown_parser.hpp"

#include <md4c.h>

#include "oxbeam/foundation/shared_library.hpp"

namespace oxbeam::markdown {
namespace {

// An attribute that was not given, such as a missing link title, becomes an empty view. The view
// points into memory md4c lends for the callback, so an override that needs it later must copy it,
// as Handler::enterImage does.
std::string_view attributeText(const MD_ATTRIBUTE& attribute) {
  return attribute.text == nullptr ? std::string_view() : std::string_view(attribute.text, attribute.size);
}

}  // namespace

struct Dispatch {
  // What detail points to depends on the block type, so it may be cast only inside the matching
  // case. Returning 0 lets md4c go on; any other value would stop the parse.
  static int enterBlock(MD_BLOCKTYPE type, void* detail, void* user) {
    auto& p = *static_cast<MarkdownParser*>(user);
    switch (type) {
      case MD_BLOCK_DOC: p.enterDocument(); break;
      case MD_BLOCK_QUOTE: p.enterQuote(); break;
      case MD_BLOCK_UL: p.enterUnorderedList(); break;
      case MD_BLOCK_OL: p.enterOrderedList(); break;
      case MD_BLOCK_LI: p.enterListItem(); break;
      case MD_BLOCK_HR: p.enterThematicBreak(); break;
      case MD_BLOCK_H: p.enterHeading(static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level); break;
      case MD_BLOCK_CODE: p.enterCodeBlock(); break;
      case MD_BLOCK_HTML: p.enterHtmlBlock(); break;
      case MD_BLOCK_P: p.enterParagraph(); break;
      case MD_BLOCK_TABLE: p.enterTable(); break;
      case MD_BLOCK_THEAD: p.enterTableHead(); break;
      case MD_BLOCK_TBODY: p.enterTableBody(); break;
      case MD_BLOCK_TR: p.enterTableRow(); break;
      case MD_BLOCK_TH: p.enterHeaderCell(); break;
      case MD_BLOCK_TD: p.enterDataCell(); break;
      default: p.enterOtherBlock(static_cast<int>(type)); break;
    }
    return 0;
  }

  // md4c passes the detail on leaving as well as on entering, which is how a closing tag gets its
  // level: for "## Title" both calls report 2.
  static int leaveBlock(MD_BLOCKTYPE type, void* detail, void* user) {
    auto& p = *static_cast<MarkdownParser*>(user);
    switch (type) {
      case MD_BLOCK_DOC: p.leaveDocument(); break;
      case MD_BLOCK_QUOTE: p.leaveQuote(); break;
      case MD_BLOCK_UL: p.leaveUnorderedList(); break;
      case MD_BLOCK_OL: p.leaveOrderedList(); break;
      case MD_BLOCK_LI: p.leaveListItem(); break;
      case MD_BLOCK_HR: p.leaveThematicBreak(); break;
      case MD_BLOCK_H: p.leaveHeading(static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level); break;
      case MD_BLOCK_CODE: p.leaveCodeBlock(); break;
      case MD_BLOCK_HTML: p.leaveHtmlBlock(); break;
      case MD_BLOCK_P: p.leaveParagraph(); break;
      case MD_BLOCK_TABLE: p.leaveTable(); break;
      case MD_BLOCK_THEAD: p.leaveTableHead(); break;
      case MD_BLOCK_TBODY: p.leaveTableBody(); break;
      case MD_BLOCK_TR: p.leaveTableRow(); break;
      case MD_BLOCK_TH: p.leaveHeaderCell(); break;
      case MD_BLOCK_TD: p.leaveDataCell(); break;
      default: p.leaveOtherBlock(static_cast<int>(type)); break;
    }
    return 0;
  }

  static int enterSpan(MD_SPANTYPE type, void* detail, void* user) {
    auto& p = *static_cast<MarkdownParser*>(user);
    switch (type) {
      case MD_SPAN_EM: p.enterEmphasis(); break;
      case MD_SPAN_STRONG: p.enterStrong(); break;
      case MD_SPAN_A: {
        const auto* a = static_cast<const MD_SPAN_A_DETAIL*>(detail);
        p.enterLink(attributeText(a->href), attributeText(a->title));
        break;
      }
      case MD_SPAN_IMG: {
        const auto* img = static_cast<const MD_SPAN_IMG_DETAIL*>(detail);
        p.enterImage(attributeText(img->src), attributeText(img->title));
        break;
      }
      case MD_SPAN_CODE: p.enterCodeSpan(); break;
      case MD_SPAN_DEL: p.enterStrikethrough(); break;
      case MD_SPAN_LATEXMATH: p.enterLatexMath(false); break;
      case MD_SPAN_LATEXMATH_DISPLAY: p.enterLatexMath(true); break;
      case MD_SPAN_WIKILINK:
        p.enterWikiLink(attributeText(static_cast<const MD_SPAN_WIKILINK_DETAIL*>(detail)->target));
        break;
      case MD_SPAN_U: p.enterUnderline(); break;
      default: p.enterOtherSpan(static_cast<int>(type)); break;
    }
    return 0;
  }

  // A link's address is not passed on here, so an override must remember what it did on entering;
  // Handler keeps openLinks_ and openImages_ for this.
  static int leaveSpan(MD_SPANTYPE type, void* /*detail*/, void* user) {
    auto& p = *static_cast<MarkdownParser*>(user);
    switch (type) {
      case MD_SPAN_EM: p.leaveEmphasis(); break;
      case MD_SPAN_STRONG: p.leaveStrong(); break;
      case MD_SPAN_A: p.leaveLink(); break;
      case MD_SPAN_IMG: p.leaveImage(); break;
      case MD_SPAN_CODE: p.leaveCodeSpan(); break;
      case MD_SPAN_DEL: p.leaveStrikethrough(); break;
      case MD_SPAN_LATEXMATH: p.leaveLatexMath(false); break;
      case MD_SPAN_LATEXMATH_DISPLAY: p.leaveLatexMath(true); break;
      case MD_SPAN_WIKILINK: p.leaveWikiLink(); break;
      case MD_SPAN_U: p.leaveUnderline(); break;
      default: p.leaveOtherSpan(static_cast<int>(type)); break;
    }
    return 0;
  }

  // The text need not end in a NUL, so size bounds it. A run may arrive in pieces: "a &lt; b"
  // gives Normal, Entity, Normal.
  static int text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* user) {
    auto& p = *static_cast<MarkdownParser*>(user);
    // Stands for a text type without a case below, which Handler then escapes as ordinary text.
    TextKind kind = TextKind::Normal;
    switch (type) {
      case MD_TEXT_NORMAL: kind = TextKind::Normal; break;
      case MD_TEXT_NULLCHAR: kind = TextKind::NullChar; break;
      case MD_TEXT_BR: kind = TextKind::HardBreak; break;
      case MD_TEXT_SOFTBR: kind = TextKind::SoftBreak; break;
      case MD_TEXT_ENTITY: kind = TextKind::Entity; break;
      case MD_TEXT_CODE: kind = TextKind::Code; break;
      case MD_TEXT_HTML: kind = TextKind::Html; break;
      case MD_TEXT_LATEXMATH: kind = TextKind::LatexMath; break;
    }
    p.text(kind, std::string_view(text, size));
    return 0;
  }

  static void debugLog(const char* /*message*/, void* /*user*/) {}
};

void MarkdownParser::ParserDeleter::operator()(MD_PARSER* parser) const { delete parser; }

// The braces zero the table, so fields not set here are null.
MarkdownParser::MarkdownParser() : parser_(new MD_PARSER{}) {
  parser_->abi_version = 0;
  // Raw HTML would reach the page as markup (and Astro evaluates braces in
  // it at build time), so md4c reports it as text, which gets escaped.
  parser_->flags = MD_FLAG_TABLES | MD_FLAG_NOHTML;
  parser_->enter_block = &Dispatch::enterBlock;
  parser_->leave_block = &Dispatch::leaveBlock;
  parser_->enter_span = &Dispatch::enterSpan;
  parser_->leave_span = &Dispatch::leaveSpan;
  parser_->text = &Dispatch::text;
  parser_->debug_log = &Dispatch::debugLog;
}

MarkdownParser::~MarkdownParser() = default;

void MarkdownParser::parse(std::string_view text) {
  // The static keeps the function found by the first call for later ones. decltype takes only the
  // type from md4c.h, so md_parse is not needed at link time.
  static auto* const parse = foundation::sharedLibraryFunction<decltype(md_parse)>(OXBEAM_MD4C_SONAME, "md_parse");
  // Here this is a MarkdownParser pointer, the exact type the callbacks cast user back to. They
  // run before the call returns, so toHtml can take the output straight after.
  parse(text.data(), static_cast<MD_SIZE>(text.size()), parser_.get(), this);
}

}  // namespace oxbeam::markdown
