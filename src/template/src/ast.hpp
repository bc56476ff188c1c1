#pragma once

// The parsed form of a template. Text nodes are views into the template's own
// copy of its source, so a Parsed is created in place and never moved.

#include <cstddef>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <oxbeam/template/template_engine.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oxbeam::template_engine::detail {

using json = nlohmann::json;

/// Deepest nesting of statements and expressions within one template.
inline constexpr std::size_t kMaxNesting = 100;
/// Deepest nesting of bodies while rendering, includes and bases counted in.
inline constexpr std::size_t kMaxRenderDepth = 300;

enum class Builtin { Length, Upper, Join, Exists, ExistsIn, IsString, IsObject, IsArray, Default };

// Exactly one of `fn` and `write` is set.
struct CallbackEntry {
  std::string name;
  int argc;
  Callback fn;
  StringCallback write;
};

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct Expr {
  enum class Kind { Literal, Path, Not, And, Or, Compare, Builtin, Callback };

  Kind kind;
  std::size_t offset;  // into the source, for error positions
  json literal;
  std::string path;  // dotted name as written
  std::vector<std::string> segments;
  CompareOp op = CompareOp::Equal;
  Builtin builtin = Builtin::Length;
  std::shared_ptr<const CallbackEntry> callback;
  std::vector<std::unique_ptr<Expr>> operands;
};

struct Node;
using Body = std::vector<Node>;

struct IfBranch {
  std::unique_ptr<Expr> condition;  // null for else
  Body body;
};

struct Node {
  enum class Kind { Text, Output, If, For, Include, Extends, Block, Set };

  Kind kind;
  std::size_t offset;
  std::string_view text;
  std::unique_ptr<Expr> expr;  // output value, loop range, assigned value
  std::vector<IfBranch> branches;
  std::string name;  // loop variable, template name, block name, set target
  Body body;
};

struct Parsed {
  std::string source;
  Body body;
  std::map<std::string, const Node*, std::less<>> blocks;

  jv::Position position(std::size_t offset) const;
};

[[noreturn]] void throwAt(const Parsed& parsed, TemplateError::Kind kind, std::size_t offset,
                          const std::string& detail);

using CallbackMap = std::map<std::string, std::shared_ptr<const CallbackEntry>, std::less<>>;
using TemplateMap = std::map<std::string, std::shared_ptr<const Parsed>, std::less<>>;

bool isBuiltinName(std::string_view name);

std::shared_ptr<const Parsed> parseTemplate(std::string_view text, const CallbackMap& callbacks);

void renderTemplate(const Parsed& parsed, const json& data, const TemplateMap& templates, std::string& out);

/// Appends a value as "{{ }}" writes it.
void appendValue(std::string& out, const json& value);

}  // namespace oxbeam::template_engine::detail
