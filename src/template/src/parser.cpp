#include <charconv>
#include <cstdint>
#include <initializer_list>

#include "ast.hpp"

namespace oxbeam::template_engine::detail {
namespace {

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

const BuiltinInfo* findBuiltin(std::string_view name) {
  for (const auto& info : kBuiltins) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

// What the "-" of the previous closing tag removes from the next text.
enum class Trim { None, All, OneLine };

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

std::string_view trimLeading(std::string_view text, Trim trim) {
  if (trim == Trim::All) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
  }
  if (trim == Trim::OneLine) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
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
      return rest;
    } else {
      return text;
    }
  }
  return atLineStart ? rest : text;
}

struct Token {
  enum class Type { End, Name, String, Number, LParen, RParen, Comma, Compare, Assign, Close, Other };
  Type type = Type::End;
  std::size_t begin = 0;
  std::size_t end = 0;
  CompareOp op = CompareOp::Equal;
  bool trim = false;
};

class Parser {
public:
  Parser(Parsed& parsed, const CallbackMap& callbacks) : parsed_(parsed), src_(parsed.source), callbacks_(callbacks) {}

  void run() {
    parseBody(parsed_.body, {}, {});
    collectBlocks(parsed_.body);
  }

private:
  Parsed& parsed_;
  std::string_view src_;
  const CallbackMap& callbacks_;
  std::size_t pos_ = 0;
  Trim pendingTrim_ = Trim::None;
  std::size_t depth_ = 0;
  char closer_ = '%';  // '}' inside "{{ }}", '%' inside "{% %}"
  Token last_;
  char lastCloser_ = '%';
  bool lastValid_ = false;

  [[noreturn]] void fail(std::size_t offset, const std::string& detail) {
    throwAt(parsed_, TemplateError::Kind::Parse, offset, detail);
  }

  void enter(std::size_t offset) {
    if (++depth_ > kMaxNesting) fail(offset, "nesting too deep");
  }
  void leave() { --depth_; }

  std::string_view textOf(const Token& token) const { return src_.substr(token.begin, token.end - token.begin); }

  std::size_t findOpener(std::size_t from) const {
    std::size_t i = from;
    while ((i = src_.find('{', i)) != std::string_view::npos) {
      if (i + 1 < src_.size() && (src_[i + 1] == '{' || src_[i + 1] == '%' || src_[i + 1] == '#')) return i;
      ++i;
    }
    return std::string_view::npos;
  }

  static void appendText(Body& body, std::string_view text, std::size_t offset) {
    if (text.empty()) return;
    Node node{Node::Kind::Text, offset};
    node.text = text;
    body.push_back(std::move(node));
  }

  // Parses text and tags until one of the end keywords (returned, with the
  // position just after it) or the end of the text.
  std::string_view parseBody(Body& body, std::string_view opener, std::initializer_list<std::string_view> ends) {
    for (;;) {
      std::size_t start = pos_;
      std::size_t open = findOpener(pos_);
      std::size_t textEnd = open == std::string_view::npos ? src_.size() : open;
      std::string_view text = trimLeading(src_.substr(start, textEnd - start), pendingTrim_);
      pendingTrim_ = Trim::None;
      if (open == std::string_view::npos) {
        appendText(body, text, start);
        pos_ = src_.size();
        if (!opener.empty()) fail(src_.size(), "unmatched " + std::string(opener));
        return {};
      }
      char kind = src_[open + 1];
      std::size_t inner = open + 2;
      if (inner < src_.size() && src_[inner] == '-') {
        std::string_view original = src_.substr(start, textEnd - start);
        bool atLineStart = start == 0 || original.find_first_of("\r\n") != std::string_view::npos;
        text = clearFinalLine(text, atLineStart);
        ++inner;
      }
      appendText(body, text, start);
      pos_ = inner;

      if (kind == '#') {
        std::size_t close = src_.find("#}", inner);
        if (close == std::string_view::npos) fail(open, "unclosed comment");
        pendingTrim_ = close > inner && src_[close - 1] == '-' ? Trim::OneLine : Trim::None;
        pos_ = close + 2;
        continue;
      }
      if (kind == '{') {
        closer_ = '}';
        Node node{Node::Kind::Output, open};
        node.expr = parseExpr();
        expectClose();
        body.push_back(std::move(node));
        continue;
      }

      closer_ = '%';
      Token keyword = lex();
      std::string_view word = textOf(keyword);
      if (keyword.type != Token::Type::Name) fail(keyword.begin, "expected a statement");
      if (word == "else" || word == "endif" || word == "endfor" || word == "endblock") {
        for (std::string_view end : ends) {
          if (end == word) return word;
        }
        fail(keyword.begin, "unmatched " + std::string(word));
      }
      parseStatement(body, word, open, keyword.begin);
    }
  }

  void parseStatement(Body& body, std::string_view word, std::size_t open, std::size_t wordOffset) {
    if (word == "if") {
      enter(open);
      Node node{Node::Kind::If, open};
      IfBranch first;
      first.condition = parseExpr();
      expectClose();
      node.branches.push_back(std::move(first));
      std::string_view end = parseBody(node.branches.back().body, "if", {"else", "endif"});
      while (end == "else") {
        IfBranch branch;
        Token next = lex();
        if (next.type == Token::Type::Name && textOf(next) == "if") {
          branch.condition = parseExpr();
          expectClose();
          node.branches.push_back(std::move(branch));
          end = parseBody(node.branches.back().body, "if", {"else", "endif"});
        } else {
          pos_ = next.begin;
          expectClose();
          node.branches.push_back(std::move(branch));
          end = parseBody(node.branches.back().body, "if", {"endif"});
        }
      }
      expectClose();
      leave();
      body.push_back(std::move(node));
    } else if (word == "for") {
      enter(open);
      Node node{Node::Kind::For, open};
      node.name = expectPlainName();
      Token in = lex();
      if (in.type != Token::Type::Name || textOf(in) != "in") fail(in.begin, "expected 'in'");
      node.expr = parseExpr();
      expectClose();
      parseBody(node.body, "for", {"endfor"});
      expectClose();
      leave();
      body.push_back(std::move(node));
    } else if (word == "include" || word == "extends") {
      Node node{word == "include" ? Node::Kind::Include : Node::Kind::Extends, open};
      Token name = lex();
      if (name.type != Token::Type::String) fail(name.begin, "expected a template name in double quotes");
      node.name = decodeString(name);
      expectClose();
      body.push_back(std::move(node));
    } else if (word == "block") {
      enter(open);
      Node node{Node::Kind::Block, open};
      node.name = expectPlainName();
      expectClose();
      parseBody(node.body, "block", {"endblock"});
      expectClose();
      leave();
      body.push_back(std::move(node));
    } else if (word == "set") {
      Node node{Node::Kind::Set, open};
      node.name = expectPlainName();
      Token assign = lex();
      if (assign.type != Token::Type::Assign) fail(assign.begin, "expected '='");
      node.expr = parseExpr();
      expectClose();
      body.push_back(std::move(node));
    } else {
      fail(wordOffset, "unknown statement '" + std::string(word) + "'");
    }
  }

  std::string expectPlainName() {
    Token token = lex();
    std::string_view text = textOf(token);
    if (token.type != Token::Type::Name || text.find('.') != std::string_view::npos) {
      fail(token.begin, "expected a name");
    }
    return std::string(text);
  }

  void expectClose() {
    Token token = lex();
    if (token.type != Token::Type::Close) fail(token.begin, closer_ == '}' ? "expected '}}'" : "expected '%}'");
    pendingTrim_ = token.trim ? Trim::All : Trim::None;
  }

  void skipBlanks() {
    while (pos_ < src_.size() && isBlank(src_[pos_])) ++pos_;
  }

  bool at(std::string_view text) const { return src_.substr(pos_, text.size()) == text; }

  // The expression parser looks a token ahead and steps back to it at every
  // level of precedence: the token read last is kept, and read again at once.
  Token lex() {
    skipBlanks();
    if (pos_ == last_.begin && closer_ == lastCloser_ && lastValid_) {
      pos_ = last_.end;
      return last_;
    }
    last_ = lexFresh();
    lastCloser_ = closer_;
    lastValid_ = true;
    return last_;
  }

  Token lexFresh() {
    Token token;
    token.begin = pos_;
    if (pos_ >= src_.size()) {
      token.end = pos_;
      return token;
    }
    char c = src_[pos_];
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
    if (c == '-') {
      if ((closer_ == '}' && at("-}}")) || (closer_ == '%' && at("-%}"))) {
        token.trim = true;
        return single(Token::Type::Close, 3);
      }
      return single(Token::Type::Other, 1);
    }
    if ((closer_ == '}' && at("}}")) || (closer_ == '%' && at("%}"))) return single(Token::Type::Close, 2);
    if (c == '"') {
      std::size_t i = pos_ + 1;
      while (i < src_.size() && src_[i] != '"') i += src_[i] == '\\' ? 2 : 1;
      if (i >= src_.size()) fail(pos_, "unterminated string");
      return single(Token::Type::String, i + 1 - pos_);
    }
    if (isDigit(c)) {
      std::size_t i = pos_;
      while (i < src_.size() && isDigit(src_[i])) ++i;
      if (i < src_.size() && (isNameChar(src_[i]) || src_[i] == '.')) fail(pos_, "invalid number");
      return single(Token::Type::Number, i - pos_);
    }
    if (isNameStart(c)) {
      std::size_t i = pos_;
      while (i < src_.size() && (isNameChar(src_[i]) || src_[i] == '.')) ++i;
      return single(Token::Type::Name, i - pos_);
    }
    switch (c) {
      case '(': return single(Token::Type::LParen, 1);
      case ')': return single(Token::Type::RParen, 1);
      case ',': return single(Token::Type::Comma, 1);
      case '=': return at("==") ? compare(CompareOp::Equal, 2) : single(Token::Type::Assign, 1);
      case '!':
        if (at("!=")) return compare(CompareOp::NotEqual, 2);
        break;
      case '<': return at("<=") ? compare(CompareOp::LessEqual, 2) : compare(CompareOp::Less, 1);
      case '>': return at(">=") ? compare(CompareOp::GreaterEqual, 2) : compare(CompareOp::Greater, 1);
      default: break;
    }
    return single(Token::Type::Other, 1);
  }

  std::string decodeString(const Token& token) {
    try {
      return json::parse(textOf(token)).get<std::string>();
    } catch (const json::exception&) {
      fail(token.begin, "invalid string literal");
    }
  }

  std::unique_ptr<Expr> makeExpr(Expr::Kind kind, std::size_t offset) {
    auto expr = std::make_unique<Expr>();
    expr->kind = kind;
    expr->offset = offset;
    return expr;
  }

  std::unique_ptr<Expr> parseExpr() {
    enter(pos_);
    auto expr = parseLogical(Expr::Kind::Or);
    leave();
    return expr;
  }

  // "or" and "and" chains become one node each, so a long chain does not
  // nest.
  std::unique_ptr<Expr> parseLogical(Expr::Kind kind) {
    std::string_view word = kind == Expr::Kind::Or ? "or" : "and";
    auto first = kind == Expr::Kind::Or ? parseLogical(Expr::Kind::And) : parseNot();
    Token token = lex();
    if (token.type != Token::Type::Name || textOf(token) != word) {
      pos_ = token.begin;
      return first;
    }
    auto node = makeExpr(kind, first->offset);
    node->operands.push_back(std::move(first));
    while (token.type == Token::Type::Name && textOf(token) == word) {
      node->operands.push_back(kind == Expr::Kind::Or ? parseLogical(Expr::Kind::And) : parseNot());
      token = lex();
    }
    pos_ = token.begin;
    return node;
  }

  std::unique_ptr<Expr> parseNot() {
    Token token = lex();
    if (token.type == Token::Type::Name && textOf(token) == "not") {
      enter(token.begin);
      auto node = makeExpr(Expr::Kind::Not, token.begin);
      node->operands.push_back(parseNot());
      leave();
      return node;
    }
    pos_ = token.begin;
    auto left = parsePrimary();
    Token op = lex();
    if (op.type != Token::Type::Compare) {
      pos_ = op.begin;
      return left;
    }
    auto node = makeExpr(Expr::Kind::Compare, left->offset);
    node->op = op.op;
    node->operands.push_back(std::move(left));
    node->operands.push_back(parsePrimary());
    return node;
  }

  std::unique_ptr<Expr> parsePrimary() {
    Token token = lex();
    std::string_view text = textOf(token);
    switch (token.type) {
      case Token::Type::String: {
        auto node = makeExpr(Expr::Kind::Literal, token.begin);
        node->literal = decodeString(token);
        return node;
      }
      case Token::Type::Number: {
        auto node = makeExpr(Expr::Kind::Literal, token.begin);
        std::uint64_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) fail(token.begin, "number out of range");
        if (value <= static_cast<std::uint64_t>(INT64_MAX)) {
          node->literal = static_cast<std::int64_t>(value);
        } else {
          node->literal = value;
        }
        return node;
      }
      case Token::Type::LParen: {
        enter(token.begin);
        auto inner = parseLogical(Expr::Kind::Or);
        Token close = lex();
        if (close.type != Token::Type::RParen) fail(close.begin, "expected ')'");
        leave();
        return inner;
      }
      case Token::Type::Name: return parseName(token, text);
      default: fail(token.begin, "expected an expression");
    }
  }

  std::unique_ptr<Expr> parseName(const Token& token, std::string_view text) {
    if (text == "true" || text == "false" || text == "null") {
      auto node = makeExpr(Expr::Kind::Literal, token.begin);
      node->literal = text == "null" ? json() : json(text == "true");
      return node;
    }
    if (text == "not" || text == "and" || text == "or" || text == "in") fail(token.begin, "expected an expression");
    Token next = lex();
    if (next.type == Token::Type::LParen && text.find('.') == std::string_view::npos) {
      return parseCall(token, text);
    }
    pos_ = next.begin;
    auto node = makeExpr(Expr::Kind::Path, token.begin);
    node->path = std::string(text);
    std::size_t start = 0;
    for (;;) {
      std::size_t dot = text.find('.', start);
      std::string_view segment = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
      if (segment.empty()) fail(token.begin, "invalid name '" + node->path + "'");
      node->segments.emplace_back(segment);
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
    return node;
  }

  std::unique_ptr<Expr> parseCall(const Token& token, std::string_view name) {
    enter(token.begin);
    std::vector<std::unique_ptr<Expr>> args;
    Token next = lex();
    if (next.type != Token::Type::RParen) {
      pos_ = next.begin;
      for (;;) {
        args.push_back(parseLogical(Expr::Kind::Or));
        next = lex();
        if (next.type == Token::Type::RParen) break;
        if (next.type != Token::Type::Comma) fail(next.begin, "expected ',' or ')'");
      }
    }
    leave();
    auto arity = [&](int expected) {
      if (expected >= 0 && static_cast<std::size_t>(expected) != args.size()) {
        fail(token.begin, "function '" + std::string(name) + "' takes " + std::to_string(expected) +
                              (expected == 1 ? " argument" : " arguments"));
      }
    };
    std::unique_ptr<Expr> node;
    if (const BuiltinInfo* info = findBuiltin(name)) {
      arity(info->argc);
      node = makeExpr(Expr::Kind::Builtin, token.begin);
      node->builtin = info->id;
    } else if (auto found = callbacks_.find(name); found != callbacks_.end()) {
      arity(found->second->argc);
      node = makeExpr(Expr::Kind::Callback, token.begin);
      node->callback = found->second;
    } else {
      fail(token.begin, "unknown function '" + std::string(name) + "'");
    }
    node->path = std::string(name);
    node->operands = std::move(args);
    return node;
  }

  // Block bodies are looked up by name when a derived template is rendered;
  // the node addresses are final only once parsing is done.
  void collectBlocks(const Body& body) {
    for (const Node& node : body) {
      if (node.kind == Node::Kind::Block) {
        if (!parsed_.blocks.emplace(node.name, &node).second) {
          fail(node.offset, "block '" + node.name + "' defined twice");
        }
      }
      for (const IfBranch& branch : node.branches) collectBlocks(branch.body);
      collectBlocks(node.body);
    }
  }
};

}  // namespace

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

std::shared_ptr<const Parsed> parseTemplate(std::string_view text, const CallbackMap& callbacks) {
  auto parsed = std::make_shared<Parsed>();
  parsed->source = std::string(text);
  Parser(*parsed, callbacks).run();
  return parsed;
}

}  // namespace oxbeam::template_engine::detail
