#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/parse_error.hpp"
#include "oxbeam/jv/position.hpp"

namespace oxbeam::jv {

/// Any failure to read a JSON text; the message of a syntax error says what is
/// wrong ("Trailing comma before '}'"), its position where the reader stopped.
class JSONReaderError : public ParseError {
public:
  using ParseError::ParseError;
  explicit JSONReaderError(const ParseError& error) : ParseError(error) {}
};

enum class JSONToken {
  Bool,
  Colon,
  Comma,
  EndOfInput,
  Error,
  LeftBracket,
  LeftBrace,
  Null,
  RightBracket,
  RightBrace,
  Integer,
  Double,
  String,
  EscapedString,
};

/// Cuts a complete JSON text into tokens. Line ends can only stand between
/// tokens, so the lexer counts lines as it skips white space.
class JSONLexer {
public:
  /// The next token at offset, which is advanced; text and length give the token's
  /// characters (a string without its quotes).
  JSONToken lex(const char* input, size_t length, size_t& offset, const char*& text, size_t& textLength);
  /// Offset of the first character of the last token.
  size_t tokenStart() const { return tokenStart_; }
  /// Line and byte column of the last token, both from 1.
  Position position() const { return {line_, static_cast<int32_t>(tokenStart_ - lineStart_ + 1)}; }
  /// Appends the bytes of an escaped string token to out.
  static void decodeString(const char* text, size_t length, std::string& out);

private:
  size_t tokenStart_ = 0;
  size_t lineStart_ = 0;
  int32_t line_ = 1;
};

/// Receives the events of a parse. Each operation gives false to stop it.
class Handler {
public:
  virtual ~Handler() = default;
  virtual bool onString(const char* text, size_t length, Position position) = 0;
  virtual bool onInteger(int64_t value, Position position) = 0;
  virtual bool onDouble(double value, Position position) = 0;
  virtual bool onNumber(const char* text, size_t length, Position position) = 0;
  virtual bool onStartObject(Position position) = 0;
  virtual bool onObjectKey(const char* text, size_t length, Position position) = 0;
  virtual bool onEndObject(Position position) = 0;
  virtual bool onStartArray(Position position) = 0;
  virtual bool onEndArray(Position position) = 0;
  virtual bool onBoolean(bool value, Position position) = 0;
  virtual bool onNull(Position position) = 0;

  bool wantsNumberText = false;
};

namespace detail {
std::unique_ptr<JVDocument> readJsonUnindexed(std::string_view text);
std::unique_ptr<JV> readJsonValueAt(std::string_view text, size_t offset, int32_t line, size_t lineStart);
}  // namespace detail
std::unique_ptr<JVDocument> readJson(std::string_view text);

/// Builds a document from the events: positions, key orders and locations.
class DefaultHandler : public Handler {
public:
  /// indexWhenDone clear: the finished document is left for the caller to index.
  explicit DefaultHandler(bool indexWhenDone = true);
  ~DefaultHandler() override;

  bool onString(const char* text, size_t length, Position position) override;
  bool onInteger(int64_t value, Position position) override;
  bool onDouble(double value, Position position) override;
  bool onNumber(const char* text, size_t length, Position position) override;
  bool onStartObject(Position position) override;
  bool onObjectKey(const char* text, size_t length, Position position) override;
  bool onEndObject(Position position) override;
  bool onStartArray(Position position) override;
  bool onEndArray(Position position) override;
  bool onBoolean(bool value, Position position) override;
  bool onNull(Position position) override;

  void context_push(JV* container, Position position);
  void context_add_value(JV* value, Position position);
  JV* context_pop();

  /// The finished document; empty until the root value has ended.
  std::unique_ptr<JVDocument> takeDocument();

private:
  /// The tree reader of readJson: the same grammar without the events.
  class TreeReader;
  friend std::unique_ptr<JVDocument> detail::readJsonUnindexed(std::string_view text);
  friend std::unique_ptr<JV> detail::readJsonValueAt(std::string_view text, size_t offset, int32_t line,
                                                     size_t lineStart);
  friend std::unique_ptr<JVDocument> readJson(std::string_view text);

  struct Entry {
    JV* container;
    std::string key;
    bool hasKey;
    /// The object's members as their keys come; its recorded order once it ends.
    std::vector<const Members::value_type*> order;
  };
  bool addValue(JV* value, Position position);
  void installRoot(JV* root);

  std::vector<Entry> stack_;
  size_t depth_ = 0;
  bool indexWhenDone_;
  std::unique_ptr<JV> pendingRoot_;
  std::unique_ptr<JVDocument> document_;
};

enum class ParserState {
  Start,
  ParseComplete,
  ParseError,
  LexicalError,
  ObjectStart,
  ObjectColon,
  ObjectNeedValue,
  ObjectGotValue,
  ObjectNeedKey,
  ArrayStart,
  ArrayGotValue,
  ArrayNeedValue,
};

/// Checks the grammar of one complete text and reports its values to a handler.
class JSONParser {
public:
  enum class Result { Ok, Stopped, Error };

  /// Containers may nest this deep; deeper input is refused.
  static constexpr size_t kMaxDepth = 1000;

  explicit JSONParser(Handler& handler) : handler_(handler) {}
  Result parse(const char* text, size_t length);
  Result finish();

private:
  bool valueDone();
  bool push(ParserState state);

  Handler& handler_;
  JSONLexer lexer_;
  std::string decodeBuffer_;
  std::vector<ParserState> states_{ParserState::Start};
};

namespace detail {
/// The tree of a JSON text without its locations: the caller may release the
/// text first and then rebuild them, which lowers the peak memory of a load.
std::unique_ptr<JVDocument> readJsonUnindexed(std::string_view text);
/// The one value that starts at the offset of a text whose grammar is known
/// to be sound (see JsonSkim), without locations; its nodes have the
/// positions a read of the whole text gives them, the line and the offset
/// of its start being those of the offset. What follows the value is not read.
std::unique_ptr<JV> readJsonValueAt(std::string_view text, size_t offset, int32_t line, size_t lineStart);
}  // namespace detail

/// Reads a JSON text into a document; JSONReaderError on any fault.
std::unique_ptr<JVDocument> readJson(std::string_view text);
std::unique_ptr<JVDocument> readJson(std::istream& input);

}  // namespace oxbeam::jv
