/*
 * Turns template text into a tree of nodes and expressions. parseTemplate creates the result,
 * clears the thread's scratch stacks and runs a recursive-descent parser over the source. That
 * parser separates text from tags, lexes tag contents on demand at one shared position, and
 * collects finished items on the stacks until the list around them is complete and can be copied
 * into the arena. Once the tree stands, blocks are indexed by name and the literals move into the
 * result last. A syntax error ends the parse as a TemplateError carrying a line and column.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <initializer_list>

#include "ast.hpp"

namespace oxbeam::template_engine::detail {
namespace {

// A function known to the parser itself; `argc` is the exact number of arguments a call must pass.
struct BuiltinInfo {
  std::string_view name;
  Builtin id;
  int argc;
};

constexpr BuiltinInfo kBuiltins[] = {
    {"length", Builtin::Length, 1},     {"upper", Builtin::Upper, 1},       {"join", Builtin::Join, 2},
    {"exists", Builtin::Exists, 1},     {"existsIn", Builtin::ExistsIn, 2}, {"isString", Builtin::IsString, 1},
    {"isObject", Builtin::IsObject, 1}, {"isArray", Builtin::IsArray, 1},   {"default", Builtin::Default, 2},
};

// Compares whole names, case included, so "exists" does not match "existsIn". Returns null for an
// unknown name, which lets parseCall go on to the callbacks.
const BuiltinInfo* findBuiltin(std::string_view name) {
  for (const auto& info : kBuiltins) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

// What the "-" of the previous closing tag removes from the next text.
enum class Trim { None, All, OneLine };

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
constexpr bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

// The bytes a dotted name goes on with, looked up rather than tested range
// by range: names make most of a template's expressions.
constexpr auto kInName = [] {
  std::array<bool, 256> table{};
  // The dot is included, so "user.name" is lexed as one Name token; parseName checks its segments
  // later. Bytes from 128 up are in no name.
  for (int c = 0; c < 256; ++c) table[c] = isNameChar(static_cast<char>(c)) || c == '.';
  return table;
}();

// Returns a view into the same bytes and copies nothing. All eats blanks across any number of
// lines, while OneLine stops after one line end.
std::string_view trimLeading(std::string_view text, Trim trim) {
  if (trim == Trim::All) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
  }
  // The spaces and tabs go even when no line end follows them: "  \n  x" becomes "  x", and "  x"
  // becomes "x".
  if (trim == Trim::OneLine) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // "\r\n" is tested first so that it counts as one line end; otherwise the "\n" would be left
    // in the text.
    if (text.substr(i, 2) == "\r\n") {
      i += 2;
    } else if (i < text.size() && (text[i] == '\n' || text[i] == '\r')) {
      ++i;
    }
    return text.substr(i);
  }
  return text;
}

// An opening "-" removes the blanks before the tag only when they are all
// that stands on its line before it (no text, no other tag); the line end
// itself stays. `atLineStart` tells whether the text began a line.
std::string_view clearFinalLine(std::string_view text, bool atLineStart) {
  std::string_view rest = text;
  while (!rest.empty()) {
    char c = rest.back();
    if (c == ' ' || c == '\t') {
      rest.remove_suffix(1);
    } else if (c == '\n' || c == '\r') {
      // Reached when only spaces and tabs followed the line end: "a\n  " becomes "a\n".
      return rest;
    } else {
      return text;
    }
  }
  // The whole text was blank without a line end. It may go only if it began a line; otherwise
  // another tag stands before it on that line.
  return atLineStart ? rest : text;
}

// A half-open range [begin, end) of source offsets plus its type. `op` has a meaning only for
// Compare, and `trim` only for Close, where it records a "-" in the closing tag.
struct Token {
  enum class Type { End, Name, String, Number, LParen, RParen, Comma, Compare, Assign, Close, Other };
  Type type = Type::End;
  std::size_t begin = 0;
  std::size_t end = 0;
  CompareOp op = CompareOp::Equal;
  bool trim = false;
};

// The stacks a parse builds its lists on before each goes to the arena. A
// thread keeps one set for every template it parses, so that a run of
// templates grows them once rather than at each.
struct Scratch {
  std::vector<Node> nodes;
  std::vector<IfBranch> branches;
  std::vector<const Expr*> operands;
  // Each value waits here beside the expression it belongs to, until run() gives it an index in
  // the result.
  std::vector<std::pair<Expr*, json>> literals;

  void clear() {
    nodes.clear();
    branches.clear();
    operands.clear();
    literals.clear();
  }
};

// Recursive-descent parser for one template. Errors leave by exception from any depth, so neither
// depth_ nor the stacks are restored on failure; a Parser is used for one run and dropped.
class Parser {
public:
  Parser(Parsed& parsed, const CallbackMap& callbacks, Scratch& scratch)
      : parsed_(parsed),
        src_(parsed.source),
        callbacks_(callbacks),
        nodes_(scratch.nodes),
        branches_(scratch.branches),
        operands_(scratch.operands),
        literals_(scratch.literals) {}

  void run() {
    // With no opener the end of the text is a legal end, and with no end keywords a stray "endif"
    // or "else" fails as unmatched.
    parseBody(parsed_.body, {}, {});
    collectBlocks();
    // The literals move once into a block of their own size.
    parsed_.literals.reserve(literals_.size());
    for (auto& [expr, value] : literals_) {
      // A literal has no operands, so its operandCount holds the index of its value in
      // parsed_.literals. The index is read before the push: the first literal gets 0, the second
      // 1.
      expr->operandCount = static_cast<std::uint32_t>(parsed_.literals.size());
      parsed_.literals.push_back(std::move(value));
    }
  }

private:
  Parsed& parsed_;
  std::string_view src_;
  const CallbackMap& callbacks_;
  std::size_t pos_ = 0;
  // Set by a closing tag and used up by the next piece of text in parseBody, even when that text
  // is empty.
  Trim pendingTrim_ = Trim::None;
  std::size_t depth_ = 0;
  char closer_ = '%';  // '}' inside "{{ }}", '%' inside "{% %}"
  // The token read last, with the closer it was lexed under. lastValid_ is needed because a fresh
  // last_ begins at 0, which would match the first position.
  Token last_;
  char lastCloser_ = '%';
  bool lastValid_ = false;
  // Scratch stacks of the bodies, branches and operands being parsed.
  std::vector<Node>& nodes_;
  std::vector<IfBranch>& branches_;
  std::vector<const Expr*>& operands_;
  std::vector<std::pair<Expr*, json>>& literals_;

  [[noreturn]] void fail(std::size_t offset, const std::string& detail) {
    throwAt(parsed_, TemplateError::Kind::Parse, offset, detail);
  }

  // Guards the call stack: recursive constructs such as bodies, parentheses, calls and "not" pass
  // through here before going deeper. Each successful path must pair it with leave().
  void enter(std::size_t offset) {
    if (++depth_ > kMaxNesting) fail(offset, "nesting too deep");
  }
  void leave() { --depth_; }

  std::string_view textOf(const Token& token) const { return src_.substr(token.begin, token.end - token.begin); }

  // Finds the next "{{", "{%" or "{#" from `from` on. A lone brace stays text: in "{ {%" the first
  // one is passed over and 2 is returned.
  std::size_t findOpener(std::size_t from) const {
    std::size_t i = from;
    while ((i = src_.find('{', i)) != std::string_view::npos) {
      if (i + 1 < src_.size() && (src_[i + 1] == '{' || src_[i + 1] == '%' || src_[i + 1] == '#')) return i;
      ++i;
    }
    return std::string_view::npos;
  }

  static Node makeNode(Node::Kind kind, std::size_t offset) {
    Node node{kind};
    // The narrowing loses nothing, since parseTemplate refuses sources whose size does not fit in
    // 32 bits.
    node.offset = static_cast<std::uint32_t>(offset);
    return node;
  }

  // Stores a pointer and a size, not a copy, so `text` must lie in the source or the arena.
  static void setText(Node& node, std::string_view text) {
    node.textChars = text.data();
    node.textSize = static_cast<std::uint32_t>(text.size());
  }

  static void setBody(Node& node, Body body) {
    node.items = body.items;
    node.count = body.count;
  }

  // Adds no node for empty text, as between adjacent tags or after trimming. `offset` is where the
  // untrimmed text starts.
  void appendText(std::string_view text, std::size_t offset) {
    if (text.empty()) return;
    Node node = makeNode(Node::Kind::Text, offset);
    setText(node, text);
    nodes_.push_back(node);
  }

  // The items pushed on a scratch stack since `start`, moved into the arena.
  // Whatever a nested body, branch or call pushes is taken off again before
  // the one around it pushes its next item, so its own items lie together.
  template <typename T>
  std::span<const T> take(std::vector<T>& stack, std::size_t start) {
    // Callers keep a start index rather than a pointer because pushes made in between may
    // reallocate the stack.
    auto items = parsed_.arena.copy(std::span<const T>(stack).subspan(start));
    stack.resize(start);
    return items;
  }

  Body takeBody(std::size_t start) {
    std::span<const Node> nodes = take(nodes_, start);
    return Body{nodes.data(), static_cast<std::uint32_t>(nodes.size())};
  }

  // Parses text and tags until one of the end keywords (returned, with the
  // position just after it) or the end of the text.
  std::string_view parseBody(Body& body, std::string_view opener, std::initializer_list<std::string_view> ends) {
    const std::size_t start = nodes_.size();
    for (;;) {
      std::size_t textStart = pos_;
      std::size_t open = findOpener(pos_);
      std::size_t textEnd = open == std::string_view::npos ? src_.size() : open;
      std::string_view text = trimLeading(src_.substr(textStart, textEnd - textStart), pendingTrim_);
      // Reset at once, so that a trim mark affects just the text directly after its tag.
      pendingTrim_ = Trim::None;
      if (open == std::string_view::npos) {
        appendText(text, textStart);
        pos_ = src_.size();
        // A body with an opener must end at a keyword, so running out of text here means its end
        // tag is absent.
        if (!opener.empty()) fail(src_.size(), "unmatched " + std::string(opener));
        body = takeBody(start);
        return {};
      }
      char kind = src_[open + 1];
      std::size_t inner = open + 2;
      if (inner < src_.size() && src_[inner] == '-') {
        // The untrimmed text is searched for the line end, because trimLeading may already have
        // removed it. After a comment closed with "-#}", the text "\n  " is down to "  ", yet it
        // does stand on a line of its own.
        std::string_view original = src_.substr(textStart, textEnd - textStart);
        bool atLineStart = textStart == 0 || original.find_first_of("\r\n") != std::string_view::npos;
        text = clearFinalLine(text, atLineStart);
        // Stepping over the "-" keeps the lexer from seeing it: in "{{-5}}" it is a trim mark and
        // the expression is 5.
        ++inner;
      }
      appendText(text, textStart);
      pos_ = inner;

      if (kind == '#') {
        std::size_t close = src_.find("#}", inner);
        if (close == std::string_view::npos) fail(open, "unclosed comment");
        // Comments ask for OneLine where other tags ask for All. The test `close > inner` keeps
        // one dash from serving twice: in "{#-#}" it belongs to the opener, so inner and close are
        // both 3 and nothing is trimmed after the comment.
        pendingTrim_ = close > inner && src_[close - 1] == '-' ? Trim::OneLine : Trim::None;
        pos_ = close + 2;
        continue;
      }
      if (kind == '{') {
        // Must be set before anything in the tag is lexed, since it decides whether "}}" or "%}"
        // counts as the closer.
        closer_ = '}';
        Node node = makeNode(Node::Kind::Output, open);
        node.expr = parseExpr();
        expectClose();
        nodes_.push_back(node);
        continue;
      }

      closer_ = '%';
      Token keyword = lex();
      std::string_view word = textOf(keyword);
      if (keyword.type != Token::Type::Name) fail(keyword.begin, "expected a statement");
      if (word == "else" || word == "endif" || word == "endfor" || word == "endblock") {
        // An end keyword closes just the innermost open body. One that this body does not list,
        // such as "endfor" inside an "if", fails instead of being passed outwards.
        for (std::string_view end : ends) {
          if (end == word) {
            body = takeBody(start);
            return word;
          }
        }
        fail(keyword.begin, "unmatched " + std::string(word));
      }
      parseStatement(word, open, keyword.begin);
    }
  }

  // Parses the rest of a statement after its keyword, including its body and end tag, and pushes
  // one node. The push comes last, after nested bodies have taken their own nodes off the stack.
  void parseStatement(std::string_view word, std::size_t open, std::size_t wordOffset) {
    if (word == "if") {
      // Entered once for the whole chain, so a long run of "else if" branches stays at one level
      // of nesting.
      enter(open);
      Node node = makeNode(Node::Kind::If, open);
      const std::size_t firstBranch = branches_.size();
      IfBranch branch;
      branch.condition = parseExpr();
      expectClose();
      std::string_view end = parseBody(branch.body, "if", {"else", "endif"});
      // Pushed only after its body is parsed: an inner "if" uses the same stack and has removed
      // its branches by now.
      branches_.push_back(branch);
      while (end == "else") {
        // Starts from a fresh branch so that a plain "else" does not inherit the condition of the
        // branch before it.
        branch = IfBranch{};
        Token next = lex();
        if (next.type == Token::Type::Name && textOf(next) == "if") {
          branch.condition = parseExpr();
          expectClose();
          end = parseBody(branch.body, "if", {"else", "endif"});
        } else {
          // The token was not "if", so it is handed back for expectClose() to check as the closer.
          pos_ = next.begin;
          expectClose();
          // After a plain "else" just "endif" is accepted; a second "else" fails as unmatched.
          end = parseBody(branch.body, "if", {"endif"});
        }
        branches_.push_back(branch);
      }
      expectClose();
      leave();
      std::span<const IfBranch> branches = take(branches_, firstBranch);
      // For an If node, items and count describe branches, whereas setBody() stores child nodes
      // there. Code that walks the tree must check the kind first, as collectBlocks does.
      node.items = branches.data();
      node.count = static_cast<std::uint32_t>(branches.size());
      nodes_.push_back(node);
    } else if (word == "for") {
      enter(open);
      Node node = makeNode(Node::Kind::For, open);
      // The loop variable is kept as the node's text and the expression after "in" as its expr.
      setText(node, expectPlainName());
      Token in = lex();
      if (in.type != Token::Type::Name || textOf(in) != "in") fail(in.begin, "expected 'in'");
      node.expr = parseExpr();
      expectClose();
      Body body;
      parseBody(body, "for", {"endfor"});
      setBody(node, body);
      expectClose();
      leave();
      nodes_.push_back(node);
    } else if (word == "include" || word == "extends") {
      Node node = makeNode(word == "include" ? Node::Kind::Include : Node::Kind::Extends, open);
      Token name = lex();
      if (name.type != Token::Type::String) fail(name.begin, "expected a template name in double quotes");
      // The name must be a string literal, not an expression, and may end up in the source or in
      // the arena, depending on its escapes.
      setText(node, decodeString(name));
      expectClose();
      nodes_.push_back(node);
    } else if (word == "block") {
      enter(open);
      Node node = makeNode(Node::Kind::Block, open);
      setText(node, expectPlainName());
      expectClose();
      Body body;
      parseBody(body, "block", {"endblock"});
      setBody(node, body);
      expectClose();
      leave();
      nodes_.push_back(node);
    } else if (word == "set") {
      Node node = makeNode(Node::Kind::Set, open);
      setText(node, expectPlainName());
      Token assign = lex();
      // "==" is lexed as Compare, so "set x == 1" fails here.
      if (assign.type != Token::Type::Assign) fail(assign.begin, "expected '='");
      node.expr = parseExpr();
      expectClose();
      nodes_.push_back(node);
    } else {
      fail(wordOffset, "unknown statement '" + std::string(word) + "'");
    }
  }

  // Reads a name that is being defined. Dots are refused because the lexer would otherwise let
  // "a.b" through as a single Name.
  std::string_view expectPlainName() {
    Token token = lex();
    std::string_view text = textOf(token);
    if (token.type != Token::Type::Name || text.find('.') != std::string_view::npos) {
      fail(token.begin, "expected a name");
    }
    return text;
  }

  // Ends a tag and passes its trim mark on to the next text. The message follows closer_, so it
  // names the delimiter this tag needs.
  void expectClose() {
    Token token = lex();
    if (token.type != Token::Type::Close) fail(token.begin, closer_ == '}' ? "expected '}}'" : "expected '%}'");
    pendingTrim_ = token.trim ? Trim::All : Trim::None;
  }

  void skipBlanks() {
    while (pos_ < src_.size() && isBlank(src_[pos_])) ++pos_;
  }

  // The expression parser looks a token ahead and steps back to it at every
  // level of precedence: the token read last is kept, and read again at once.
  Token lex() {
    skipBlanks();
    // The closer is part of the test because the same bytes can lex differently: "}}" is Close
    // inside "{{ }}" but starts with Other inside "{% %}". To step back, a caller sets pos_ to the
    // token's begin.
    if (pos_ == last_.begin && closer_ == lastCloser_ && lastValid_) {
      pos_ = last_.end;
      return last_;
    }
    last_ = lexFresh();
    lastCloser_ = closer_;
    lastValid_ = true;
    return last_;
  }

  // Whether the bytes from pos_ on are `text`.
  template <std::size_t N>
  bool at(const char (&text)[N]) const {
    // N counts the terminating zero of the literal, so "-}}" has N = 4 and three bytes are
    // compared.
    constexpr std::size_t size = N - 1;
    // The subtraction cannot wrap, because lexFresh calls this only while pos_ is inside the
    // source.
    if (src_.size() - pos_ < size) return false;
    for (std::size_t i = 0; i < size; ++i) {
      if (src_[pos_ + i] != text[i]) return false;
    }
    return true;
  }

  // Lexes one token at pos_, which must already be past blanks, and moves pos_ to its end. Bytes
  // that fit nothing become Other, which no rule of the grammar accepts, so the error is reported
  // by the parsing method that meets it.
  Token lexFresh() {
    Token token;
    token.begin = pos_;
    if (pos_ >= src_.size()) {
      // The End token is empty and does not move pos_, so it can be read again and errors point at
      // the end of the source.
      token.end = pos_;
      return token;
    }
    const char c = src_[pos_];
    auto single = [&](Token::Type type, std::size_t length) {
      token.type = type;
      pos_ += length;
      token.end = pos_;
      return token;
    };
    auto compare = [&](CompareOp op, std::size_t length) {
      token.op = op;
      return single(Token::Type::Compare, length);
    };
    if (isNameStart(c)) {
      // The index goes through unsigned char because a plain char may be negative for bytes from
      // 128 up.
      std::size_t i = pos_ + 1;
      while (i < src_.size() && kInName[static_cast<unsigned char>(src_[i])]) ++i;
      return single(Token::Type::Name, i - pos_);
    }
    switch (c) {
      case '-':
        if (closer_ == '}' ? at("-}}") : at("-%}")) {
          token.trim = true;
          return single(Token::Type::Close, 3);
        }
        return single(Token::Type::Other, 1);
      case '}':
        if (closer_ == '}' && at("}}")) return single(Token::Type::Close, 2);
        return single(Token::Type::Other, 1);
      case '%':
        if (closer_ == '%' && at("%}")) return single(Token::Type::Close, 2);
        return single(Token::Type::Other, 1);
      case '"': {
        // A backslash skips the byte after it, so an escaped quote does not end the string: "a\"b"
        // is one token of six bytes. The skip can step past the end, hence the >= below.
        std::size_t i = pos_ + 1;
        while (i < src_.size() && src_[i] != '"') i += src_[i] == '\\' ? 2 : 1;
        if (i >= src_.size()) fail(pos_, "unterminated string");
        return single(Token::Type::String, i + 1 - pos_);
      }
      case '(': return single(Token::Type::LParen, 1);
      case ')': return single(Token::Type::RParen, 1);
      case ',': return single(Token::Type::Comma, 1);
      case '=': return at("==") ? compare(CompareOp::Equal, 2) : single(Token::Type::Assign, 1);
      case '!':
        if (at("!=")) return compare(CompareOp::NotEqual, 2);
        return single(Token::Type::Other, 1);
      case '<': return at("<=") ? compare(CompareOp::LessEqual, 2) : compare(CompareOp::Less, 1);
      case '>': return at(">=") ? compare(CompareOp::GreaterEqual, 2) : compare(CompareOp::Greater, 1);
      default: break;
    }
    if (isDigit(c)) {
      std::size_t i = pos_;
      while (i < src_.size() && isDigit(src_[i])) ++i;
      // Refuses "12ab" and "1.5" as a whole instead of splitting them into two tokens. Numbers are
      // unsigned integers; a sign is not part of them.
      if (i < src_.size() && (isNameChar(src_[i]) || src_[i] == '.')) fail(pos_, "invalid number");
      return single(Token::Type::Number, i - pos_);
    }
    return single(Token::Type::Other, 1);
  }

  // The text of a string literal. One of plain printable ASCII, the usual
  // case, is its own text in the source; any other is decoded as JSON
  // decodes it, which checks its escapes and its UTF-8.
  std::string_view decodeString(const Token& token) {
    // Drops the two quotes, which lexFresh guarantees for a String token.
    std::string_view inner = src_.substr(token.begin + 1, token.end - token.begin - 2);
    bool plain = true;
    for (char c : inner) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte >= 0x80 || c == '\\') {
        plain = false;
        break;
      }
    }
    if (plain) return inner;
    try {
      // The parse gets the text with its quotes, which makes it a complete JSON document. The
      // result is copied to the arena because the json value dies with this statement.
      return parsed_.arena.copy(json::parse(textOf(token)).get_ref<const std::string&>());
    } catch (const json::exception&) {
      fail(token.begin, "invalid string literal");
    }
  }

  Expr* makeExpr(Expr::Kind kind, std::size_t offset) {
    Expr* expr = parsed_.arena.make(Expr{kind});
    expr->offset = static_cast<std::uint32_t>(offset);
    return expr;
  }

  void setLiteral(Expr& expr, json value) { literals_.emplace_back(&expr, std::move(value)); }

  // Entry point for an expression. Precedence rises from "or" through "and" and "not" to
  // comparison, so "a or b and c" gives Or[a, And[b, c]] and "not a == b" negates the comparison.
  const Expr* parseExpr() {
    enter(pos_);
    const Expr* expr = parseLogical(Expr::Kind::Or);
    leave();
    return expr;
  }

  // "or" and "and" chains become one node each, so a long chain does not
  // nest.
  const Expr* parseLogical(Expr::Kind kind) {
    std::string_view word = kind == Expr::Kind::Or ? "or" : "and";
    const Expr* first = kind == Expr::Kind::Or ? parseLogical(Expr::Kind::And) : parseNot();
    Token token = lex();
    // Without the keyword no node is made: the operand is returned as it is and the token is given
    // back.
    if (token.type != Token::Type::Name || textOf(token) != word) {
      pos_ = token.begin;
      return first;
    }
    Expr* node = makeExpr(kind, first->offset);
    const std::size_t start = operands_.size();
    operands_.push_back(first);
    while (token.type == Token::Type::Name && textOf(token) == word) {
      const Expr* next = kind == Expr::Kind::Or ? parseLogical(Expr::Kind::And) : parseNot();
      // Pushed after parsing, so calls and chains inside the operand have already cleared their
      // own entries from the shared stack.
      operands_.push_back(next);
      token = lex();
    }
    pos_ = token.begin;
    setOperands(*node, take(operands_, start));
    return node;
  }

  void setOperands(Expr& expr, std::span<const Expr* const> operands) {
    expr.operandItems = operands.data();
    expr.operandCount = static_cast<std::uint32_t>(operands.size());
  }

  // Handles "not" and one optional comparison.
  const Expr* parseNot() {
    Token token = lex();
    if (token.type == Token::Type::Name && textOf(token) == "not") {
      // "not" recurses into itself, so a long run of them has to count as nesting.
      enter(token.begin);
      Expr* node = makeExpr(Expr::Kind::Not, token.begin);
      const Expr* operand = parseNot();
      setOperands(*node, parsed_.arena.copy(std::span<const Expr* const>(&operand, 1)));
      leave();
      return node;
    }
    pos_ = token.begin;
    const Expr* left = parsePrimary();
    Token op = lex();
    if (op.type != Token::Type::Compare) {
      pos_ = op.begin;
      return left;
    }
    Expr* node = makeExpr(Expr::Kind::Compare, left->offset);
    node->op = op.op;
    // Both sides are primaries, so comparisons do not chain: in "a < b < c" the second "<" is left
    // over and the caller rejects it. For the same reason "a == not b" needs parentheses around
    // "not b".
    const Expr* pair[] = {left, parsePrimary()};
    setOperands(*node, parsed_.arena.copy(std::span<const Expr* const>(pair)));
    return node;
  }

  const Expr* parsePrimary() {
    Token token = lex();
    std::string_view text = textOf(token);
    switch (token.type) {
      case Token::Type::String: {
        Expr* node = makeExpr(Expr::Kind::Literal, token.begin);
        setLiteral(*node, json(decodeString(token)));
        return node;
      }
      case Token::Type::Number: {
        Expr* node = makeExpr(Expr::Kind::Literal, token.begin);
        std::uint64_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Digits beyond 18446744073709551615, the largest 64-bit unsigned value, fail here rather
        // than wrap.
        if (error != std::errc() || end != text.data() + text.size()) fail(token.begin, "number out of range");
        // Values that fit are stored signed: 9223372036854775807 becomes a signed integer, and
        // 9223372036854775808 an unsigned one.
        if (value <= static_cast<std::uint64_t>(INT64_MAX)) {
          setLiteral(*node, json(static_cast<std::int64_t>(value)));
        } else {
          setLiteral(*node, json(value));
        }
        return node;
      }
      case Token::Type::LParen: {
        enter(token.begin);
        const Expr* inner = parseLogical(Expr::Kind::Or);
        Token close = lex();
        if (close.type != Token::Type::RParen) fail(close.begin, "expected ')'");
        leave();
        // Parentheses leave no node of their own; they only restart at the lowest precedence.
        return inner;
      }
      case Token::Type::Name: return parseName(token, text);
      default: fail(token.begin, "expected an expression");
    }
  }

  // Decides between a literal, a call and a path. The literal words come first, so "true", "false"
  // and "null" cannot name a variable.
  const Expr* parseName(const Token& token, std::string_view text) {
    if (text == "true" || text == "false" || text == "null") {
      Expr* node = makeExpr(Expr::Kind::Literal, token.begin);
      setLiteral(*node, text == "null" ? json() : json(text == "true"));
      return node;
    }
    if (text == "not" || text == "and" || text == "or" || text == "in") fail(token.begin, "expected an expression");
    Token next = lex();
    // A dotted name is not callable: "a.b(" yields the path a.b, and the parenthesis is left for
    // the caller to reject.
    if (next.type == Token::Type::LParen && text.find('.') == std::string_view::npos) {
      return parseCall(token, text);
    }
    pos_ = next.begin;
    Expr* node = makeExpr(Expr::Kind::Path, token.begin);
    node->pathChars = text.data();
    node->pathSize = static_cast<std::uint32_t>(text.size());
    Segments segments(text);
    // The lexer lets dots stand anywhere after the first character, so names such as "a..b" are
    // caught here.
    for (std::string_view segment; segments.next(segment);) {
      if (segment.empty()) fail(token.begin, "invalid name '" + std::string(text) + "'");
    }
    return node;
  }

  const Expr* parseCall(const Token& token, std::string_view name) {
    enter(token.begin);
    const std::size_t start = operands_.size();
    Token next = lex();
    // "f()" is a call without arguments. After a comma an expression is required, so "f(a,)"
    // fails.
    if (next.type != Token::Type::RParen) {
      pos_ = next.begin;
      for (;;) {
        const Expr* argument = parseLogical(Expr::Kind::Or);
        operands_.push_back(argument);
        next = lex();
        if (next.type == Token::Type::RParen) break;
        if (next.type != Token::Type::Comma) fail(next.begin, "expected ',' or ')'");
      }
    }
    leave();
    const std::size_t count = operands_.size() - start;
    auto arity = [&](int expected) {
      // A negative expected count accepts any number of arguments. With "join(a)" the count is 1
      // and 2 is expected, so the call fails during the parse.
      if (expected >= 0 && static_cast<std::size_t>(expected) != count) {
        fail(token.begin, "function '" + std::string(name) + "' takes " + std::to_string(expected) +
                              (expected == 1 ? " argument" : " arguments"));
      }
    };
    Expr* node;
    // Built-ins are looked up first, so a callback under the same name is not reached.
    if (const BuiltinInfo* info = findBuiltin(name)) {
      arity(info->argc);
      node = makeExpr(Expr::Kind::Builtin, token.begin);
      node->builtin = info->id;
    } else if (auto found = callbacks_.find(name); found != callbacks_.end()) {
      arity(found->second->argc);
      node = makeExpr(Expr::Kind::Callback, token.begin);
      node->callbackSlot = keepCallback(found->second, token.begin);
    } else {
      fail(token.begin, "unknown function '" + std::string(name) + "'");
    }
    node->pathChars = name.data();
    node->pathSize = static_cast<std::uint32_t>(name.size());
    setOperands(*node, take(operands_, start));
    return node;
  }

  // Returns the slot of a callback in this template, adding it on its first use. Entries are
  // compared by pointer, so repeated calls share one slot, and the stored shared_ptr keeps the
  // entry alive with the template.
  std::uint8_t keepCallback(const std::shared_ptr<const CallbackEntry>& callback, std::size_t offset) {
    std::size_t slot = 0;
    while (slot < parsed_.callbacks.size() && parsed_.callbacks[slot] != callback) ++slot;
    if (slot == parsed_.callbacks.size()) {
      if (slot == kMaxTemplateCallbacks) {
        fail(offset, "more than " + std::to_string(kMaxTemplateCallbacks) + " functions called in one template");
      }
      parsed_.callbacks.push_back(callback);
    }
    // Slots run up to kMaxTemplateCallbacks - 1, so that limit must not exceed 256 for the cast to
    // hold.
    return static_cast<std::uint8_t>(slot);
  }

  // Block bodies are looked up by name when a derived template is rendered.
  // A name defined twice fails at its second definition, the first such in
  // the text.
  void collectBlocks() {
    struct Found {
      std::string_view name;
      const Node* node;
    };
    std::vector<Found> found;
    collectBlocks(parsed_.body, found);
    if (found.empty()) return;
    // Must be stable: the check below relies on equal names staying in text order. The sorted
    // order is also the order of parsed_.blocks.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    // The sort keeps the order of the text among blocks of one name: the
    // second of each name is its first repeat.
    const Node* twice = nullptr;
    for (std::size_t i = 1; i < found.size(); ++i) {
      // For blocks a, b, a, b at rising offsets the sorted list is a, a, b, b. The candidates are
      // its entries 1 and 3, and the smaller offset picks the second a. A third block of one name
      // is not a candidate.
      const bool secondOfName = found[i].name == found[i - 1].name && (i < 2 || found[i - 2].name != found[i].name);
      if (secondOfName && (twice == nullptr || found[i].node->offset < twice->offset)) twice = found[i].node;
    }
    if (twice != nullptr) fail(twice->offset, "block '" + std::string(twice->name()) + "' defined twice");
    parsed_.blocks.reserve(found.size());
    for (const Found& block : found) parsed_.blocks.emplace_back(block.name, block.node);
  }

  template <typename Found>
  static void collectBlocks(Body body, std::vector<Found>& found) {
    for (const Node& node : body) {
      // A block is recorded before its own body is walked, so an outer block precedes those nested
      // in it. The pointer stays good because bodies lie in the arena, not on the scratch stack.
      if (node.kind == Node::Kind::Block) found.push_back(Found{node.name(), &node});
      if (node.kind == Node::Kind::If) {
        for (const IfBranch& branch : node.branches()) collectBlocks(branch.body, found);
      } else {
        collectBlocks(node.body(), found);
      }
    }
  }
};

}  // namespace

// Reads the same table as parseCall, so both agree on which names are built in.
bool isBuiltinName(std::string_view name) { return findBuiltin(name) != nullptr; }

jv::Position Parsed::position(std::size_t offset) const {
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset && i < source.size(); ++i) {
    if (source[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  // Templates are resource files of a few kilobytes.
  return {static_cast<std::int32_t>(line), static_cast<std::int32_t>(offset - lineStart + 1)};
}

void throwAt(const Parsed& parsed, TemplateError::Kind kind, std::size_t offset, const std::string& detail) {
  throw TemplateError(kind, parsed.position(offset), detail);
}

std::shared_ptr<const Parsed> parseTemplate(std::string_view text, const CallbackMap& callbacks, bool lasting) {
  // Checked before any parsing, because offsets and sizes in the tree are stored in 32 bits.
  if (text.size() > UINT32_MAX) {
    throw TemplateError(TemplateError::Kind::Parse, {1, 1}, "template larger than 4 GiB");
  }
  auto parsed = std::make_shared<Parsed>(text, lasting);
  thread_local Scratch scratch;
  // What a failed parse left is dropped here, as the parse starts.
  scratch.clear();
  // The parser reads parsed->source rather than `text`, since the tree keeps pointers into it.
  Parser(*parsed, callbacks, scratch).run();
  // The literals are the template's now; their moved-from values go.
  scratch.literals.clear();
  return parsed;
}

}  // namespace oxbeam::template_engine::detail
