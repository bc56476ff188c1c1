#pragma once

// The parsed form of a template. Templates are parsed at every run of a
// generator, so a parsed one is built to be cheap to make: its nodes,
// expressions and lists sit in one arena of its own, point into its source
// (a copy of its own, or a text that lasts) for every name and text, and
// need no destructor; only literal values and the callbacks it names are
// owned apart. A Parsed is created in place and never moved.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <oxbeam/template/template_engine.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace oxbeam::template_engine::detail {

using json = nlohmann::json;

/// Deepest nesting of statements and expressions within one template.
inline constexpr std::size_t kMaxNesting = 100;
/// Deepest nesting of bodies while rendering, includes and bases counted in.
inline constexpr std::size_t kMaxRenderDepth = 300;

enum class Builtin : std::uint8_t { Length, Upper, Join, Exists, ExistsIn, IsString, IsObject, IsArray, Default };

// Exactly one of `fn` and `write` is set.
struct CallbackEntry {
  std::string name;
  int argc;
  Callback fn;
  StringCallback write;
};

enum class CompareOp : std::uint8_t { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

/// Memory for the pieces of one parsed template, given back all at once.
/// Only what needs no destructor goes here.
class Arena {
public:
  explicit Arena(std::size_t firstChunk) : nextChunk_(firstChunk < kMinChunk ? kMinChunk : firstChunk) {}
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  template <typename T>
  T* make(T value) {
    static_assert(std::is_trivially_destructible_v<T>);
    return new (allocate(sizeof(T), alignof(T))) T(std::move(value));
  }

  /// A copy of the items, which may be empty.
  template <typename T>
  std::span<const T> copy(std::span<const T> items) {
    static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_copyable_v<T>);
    if (items.empty()) return {};
    T* out = static_cast<T*>(allocate(sizeof(T) * items.size(), alignof(T)));
    for (std::size_t i = 0; i < items.size(); ++i) new (out + i) T(items[i]);
    return {out, items.size()};
  }

  std::string_view copy(std::string_view text) {
    if (text.empty()) return {};
    char* out = static_cast<char*>(allocate(text.size(), 1));
    std::char_traits<char>::copy(out, text.data(), text.size());
    return {out, text.size()};
  }

  void* allocate(std::size_t size, std::size_t align) {
    std::size_t offset = (used_ + align - 1) & ~(align - 1);
    if (offset + size > capacity_) {
      grow(size + align);
      offset = (used_ + align - 1) & ~(align - 1);
    }
    used_ = offset + size;
    return chunk_ + offset;
  }

private:
  static constexpr std::size_t kMinChunk = 512;

  void grow(std::size_t atLeast) {
    std::size_t size = nextChunk_ < atLeast ? atLeast : nextChunk_;
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    chunk_ = chunks_.back().get();
    capacity_ = size;
    used_ = 0;
    nextChunk_ = size * 2;
  }

  std::vector<std::unique_ptr<char[]>> chunks_;
  char* chunk_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::size_t nextChunk_;
};

// Offsets and sizes within a template are 32-bit: parseTemplate refuses a
// larger text. An expression holds no address of what is made apart from its
// template (a literal value, a callback) but its index in the template's
// lists, so that a template parsed when the program is built can be a
// constant of the program (see TemplateImage).
struct Expr {
  enum class Kind : std::uint8_t { Literal, Path, Not, And, Or, Compare, Builtin, Callback };

  Kind kind;
  CompareOp op = CompareOp::Equal;
  Builtin builtin = Builtin::Length;
  std::uint8_t callbackSlot = 0;  // of a Callback: its index in Parsed::callbacks
  std::uint32_t offset = 0;       // into the source, for error positions
  std::uint32_t pathSize = 0;
  // Of a Literal, its index in Parsed::literals.
  std::uint32_t operandCount = 0;
  const char* pathChars = nullptr;  // dotted name as written; a function's name
  const Expr* const* operandItems = nullptr;

  std::string_view path() const { return {pathChars, pathSize}; }
  std::span<const Expr* const> operands() const {
    if (kind == Kind::Literal) return {};
    return {operandItems, operandCount};
  }
  const Expr& operand(std::size_t index) const { return *operandItems[index]; }
};

/// The most callbacks one template may call, as Expr::callbackSlot holds.
inline constexpr std::size_t kMaxTemplateCallbacks = 256;

struct Node;
struct IfBranch;

/// A run of nodes.
struct Body {
  const Node* items = nullptr;
  std::uint32_t count = 0;

  const Node* begin() const { return items; }
  const Node* end() const;
};

struct IfBranch {
  const Expr* condition = nullptr;  // null for else
  Body body;
};

struct Node {
  enum class Kind : std::uint8_t { Text, Output, If, For, Include, Extends, Block, Set };

  Kind kind;
  std::uint32_t offset = 0;
  std::uint32_t textSize = 0;
  std::uint32_t count = 0;  // of the body's nodes or of the branches
  // The text of a text node; the loop variable, template name, block name or
  // set target of the others.
  const char* textChars = nullptr;
  const Expr* expr = nullptr;   // output value, loop range, assigned value
  const void* items = nullptr;  // the body's nodes or the branches

  std::string_view text() const { return {textChars, textSize}; }
  std::string_view name() const { return text(); }
  Body body() const { return {static_cast<const Node*>(items), count}; }
  std::span<const IfBranch> branches() const { return {static_cast<const IfBranch*>(items), count}; }
};

inline const Node* Body::end() const { return items + count; }

static_assert(std::is_trivially_destructible_v<Expr> && std::is_trivially_destructible_v<Node> &&
              std::is_trivially_copyable_v<Node> && std::is_trivially_copyable_v<IfBranch>);

/// The dot-separated names of a path, in order.
class Segments {
public:
  explicit Segments(std::string_view path) : rest_(path) {}
  /// The next name; false after the last.
  bool next(std::string_view& segment) {
    if (done_) return false;
    // Names are short: a plain loop beats a call to find.
    std::size_t dot = 0;
    while (dot < rest_.size() && rest_[dot] != '.') ++dot;
    segment = rest_.substr(0, dot);
    if (dot == rest_.size()) {
      done_ = true;
    } else {
      rest_.remove_prefix(dot + 1);
    }
    return true;
  }
  bool atEnd() const { return done_; }

private:
  std::string_view rest_;
  bool done_ = false;
};

struct Parsed {
  // The pieces of a template take some two to three times its text, and a
  // few hundred bytes. A text that lasts as long as the program is not
  // copied.
  Parsed(std::string_view text, bool lasting)
      : ownSource(lasting ? std::string_view() : text),
        source(lasting ? text : std::string_view(ownSource)),
        arena(text.size() * 3 + 512) {}

  std::string ownSource;
  std::string_view source;
  Arena arena;
  Body body;
  // In order of their names.
  std::vector<std::pair<std::string_view, const Node*>> blocks;
  // Filled when the whole template is parsed, and never again.
  std::vector<json> literals;
  // The callbacks the template calls, kept for as long as it is.
  std::vector<std::shared_ptr<const CallbackEntry>> callbacks;

  const json& literal(const Expr& expr) const { return literals[expr.operandCount]; }
  const CallbackEntry& callback(const Expr& expr) const { return *callbacks[expr.callbackSlot]; }

  const Node* findBlock(std::string_view name) const {
    auto found = std::lower_bound(blocks.begin(), blocks.end(), name,
                                  [](const auto& block, std::string_view key) { return block.first < key; });
    return found != blocks.end() && found->first == name ? found->second : nullptr;
  }

  jv::Position position(std::size_t offset) const;
};

using CallbackMap = std::map<std::string, std::shared_ptr<const CallbackEntry>, std::less<>>;

/// A template parsed when the program was built, as constants of the
/// program: its nodes, expressions and lists point into its text and into one
/// another, and only its literal values and the callbacks it calls are made
/// when it is loaded. imageSource writes one as C++.
struct ImageBlock {
  std::string_view name;
  const Node* node = nullptr;
};

struct ImageLiteral {
  enum class Kind : std::uint8_t { Null, False, True, Integer, Unsigned, String };
  Kind kind = Kind::Null;
  std::uint64_t bits = 0;  // of a number
  std::string_view text;   // of a string
};

struct ImageCallback {
  std::string_view name;
  int argc = 0;  // as the callback took when the template was parsed
};

struct TemplateImage {
  std::string_view source;
  Body body;
  std::span<const ImageBlock> blocks;
  std::span<const ImageLiteral> literals;
  std::span<const ImageCallback> callbacks;
};

/// The template of the image with the callbacks of the map; null where the
/// map lacks one of them or takes it with another number of arguments.
std::shared_ptr<const Parsed> loadImage(const TemplateImage& image, const CallbackMap& callbacks);

/// C++ that defines `symbol`, a TemplateImage constant of the parsed
/// template, within a namespace that uses this namespace's names.
std::string imageSource(const Parsed& parsed, std::string_view symbol);

[[noreturn]] void throwAt(const Parsed& parsed, TemplateError::Kind kind, std::size_t offset,
                          const std::string& detail);

using TemplateMap = std::map<std::string, std::shared_ptr<const Parsed>, std::less<>>;

bool isBuiltinName(std::string_view name);

/// `lasting`: the text outlives every use of the template, which then refers
/// to it rather than keeping a copy.
std::shared_ptr<const Parsed> parseTemplate(std::string_view text, const CallbackMap& callbacks, bool lasting = false);

void renderTemplate(const Parsed& parsed, const json& data, const TemplateMap& templates, std::string& out);

/// Appends a value as "{{ }}" writes it.
void appendValue(std::string& out, const json& value);

}  // namespace oxbeam::template_engine::detail
