/*
 * Renders a parsed template against JSON data by walking its nodes and appending text to one
 * output string. renderTemplate builds a Renderer for a single pass; renderBody and renderNode
 * recurse through the nodes, while evaluate, lookup and call turn expressions into Value objects
 * that point at existing JSON where they can. Names resolve through a stack of locals first and
 * then the data, and the stack is cut back when a loop pass or an include ends. Errors leave as
 * exceptions that do not restore this state, so a Renderer is not reused after one.
 */
#include <array>
#include <charconv>
#include <optional>

#include "ast.hpp"

namespace oxbeam::template_engine::detail {
namespace {

// An expression's value: a reference into the data, the template or a local
// (kept alive by `keep`), or a value of its own. Nothing of the data is
// copied to evaluate a path, and a reference has no JSON value to destroy.
struct Value {
  // Wins over `owned` when set and never points into it, so a moved Value keeps a valid pointer.
  const json* ptr = nullptr;
  std::shared_ptr<const json> keep;
  std::optional<json> owned;

  // A Value with neither a pointer nor its own value reads as null, through a static so that the
  // returned reference stays valid.
  const json& get() const {
    static const json kNull;
    if (ptr != nullptr) return *ptr;
    return owned ? *owned : kNull;
  }
  json take() && { return owned ? std::move(*owned) : json(); }

  static Value of(json value) {
    Value result;
    result.owned.emplace(std::move(value));
    return result;
  }
  static Value ref(const json* ptr, std::shared_ptr<const json> keep = {}) {
    Value result;
    result.ptr = ptr;
    result.keep = std::move(keep);
    return result;
  }
};

// State of one running loop, held in renderFor's frame and linked to the enclosing loop; parent is
// null for the outermost.
struct LoopInfo {
  std::size_t index;
  std::size_t size;
  const LoopInfo* parent;
};

struct Local {
  std::string_view name;
  // Points into the data, a template's literal or the tree held by `keep`; null for the "loop"
  // entry.
  const json* value = nullptr;
  std::shared_ptr<const json> keep;
  const LoopInfo* loop = nullptr;  // set for the "loop" variable
};

// Null is false, as are zero and empty strings, arrays and objects; the string "0" is true because
// only its length counts.
bool truthy(const json& value) {
  switch (value.type()) {
    case json::value_t::boolean: return value.get<bool>();
    case json::value_t::number_integer: return value.get<std::int64_t>() != 0;
    case json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
    case json::value_t::number_float: return value.get<double>() != 0.0;
    // json::empty() is false for any string, so the string itself has to be asked.
    case json::value_t::string: return !value.get_ref<const std::string&>().empty();
    case json::value_t::array:
    case json::value_t::object:
    case json::value_t::binary: return !value.empty();
    default: return false;
  }
}

// Builds the object that a bare "loop" or "loop.parent" yields, with enclosing loops nested under
// "parent". In the second pass of three, index is 1, index1 is 2 and both flags are false.
json loopObject(const LoopInfo& loop) {
  json object = {{"index", loop.index},
                 {"index1", loop.index + 1},
                 {"is_first", loop.index == 0},
                 {"is_last", loop.index + 1 == loop.size}};
  if (loop.parent != nullptr) object["parent"] = loopObject(*loop.parent);
  return object;
}

class Renderer {
public:
  Renderer(const json& data, const TemplateMap& templates, std::string& out)
      : data_(data), templates_(templates), out_(out) {}

  void run(const Parsed& parsed) { renderBody(parsed, parsed.body); }

private:
  // Must stay alive and unchanged during the render, as locals and values point into it.
  const json& data_;
  const TemplateMap& templates_;
  std::string& out_;
  // Searched from the back, so a later entry hides an earlier one of the same name.
  std::vector<Local> locals_;
  std::size_t barrier_ = 0;  // "set" never writes below this index
  const LoopInfo* loop_ = nullptr;
  std::vector<const Parsed*> overrides_;  // templates whose blocks win, most derived first
  std::size_t depth_ = 0;

  // Counts nested ifs, loops, includes, extends and blocks, so a template that includes itself
  // ends in a render error instead of exhausting the stack.
  struct DepthGuard {
    Renderer& renderer;
    DepthGuard(Renderer& r, const Parsed& parsed, std::size_t offset) : renderer(r) {
      if (++renderer.depth_ > kMaxRenderDepth) {
        throwAt(parsed, TemplateError::Kind::Render, offset, "templates nested too deep");
      }
    }
    ~DepthGuard() { --renderer.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
  };

  [[noreturn]] static void fail(const Parsed& parsed, std::size_t offset, const std::string& detail) {
    throwAt(parsed, TemplateError::Kind::Render, offset, detail);
  }

  // Names are looked up during rendering, so a template may be registered after one that refers to
  // it was parsed. The returned pointer shares ownership and keeps the template alive while its
  // body renders.
  std::shared_ptr<const Parsed> findTemplate(const Parsed& parsed, const Node& node) const {
    auto found = templates_.find(node.name());
    if (found == templates_.end()) fail(parsed, node.offset, "template '" + std::string(node.name()) + "' not found");
    return found->second;
  }

  // Returns true when an "extends" has rendered the base, which ends the
  // rendering of the current template.
  bool renderBody(const Parsed& parsed, Body body) {
    for (const Node& node : body) {
      if (renderNode(parsed, node)) return true;
    }
    return false;
  }

  bool renderNode(const Parsed& parsed, const Node& node) {
    switch (node.kind) {
      case Node::Kind::Text: out_.append(node.text()); return false;
      case Node::Kind::Output: {
        const Expr& expr = *node.expr;
        // A string callback that makes up the whole output writes straight into out_, without a
        // temporary string.
        if (expr.kind == Expr::Kind::Callback && parsed.callback(expr).write) {
          call(parsed, expr, out_);
        } else {
          appendValue(out_, evaluate(parsed, expr).get());
        }
        return false;
      }
      case Node::Kind::If: {
        DepthGuard guard(*this, parsed, node.offset);
        for (const IfBranch& branch : node.branches()) {
          if (!branch.condition || isTrue(parsed, *branch.condition)) {
            // The result is passed on, so an "extends" inside the branch also ends the current
            // template.
            return renderBody(parsed, branch.body);
          }
        }
        return false;
      }
      case Node::Kind::For: return renderFor(parsed, node);
      case Node::Kind::Include: renderInclude(parsed, node); return false;
      case Node::Kind::Extends: {
        DepthGuard guard(*this, parsed, node.offset);
        auto base = findTemplate(parsed, node);
        // Added at the back before the base renders: when C extends B and B extends A, the list is
        // C, B by the time A's blocks are reached, so C's version wins over B's.
        overrides_.push_back(&parsed);
        renderBody(*base, base->body);
        overrides_.pop_back();
        return true;
      }
      case Node::Kind::Block: {
        DepthGuard guard(*this, parsed, node.offset);
        for (const Parsed* derived : overrides_) {
          // The overriding body renders with its own template, since its literals, callbacks and
          // error offsets belong to that one.
          if (const Node* found = derived->findBlock(node.name())) return renderBody(*derived, found->body());
        }
        return renderBody(parsed, node.body());
      }
      case Node::Kind::Set: assign(node.name(), evaluate(parsed, *node.expr)); return false;
    }
    return false;
  }

  bool renderFor(const Parsed& parsed, const Node& node) {
    DepthGuard guard(*this, parsed, node.offset);
    Value range = evaluate(parsed, *node.expr);
    if (range.ptr == nullptr) {
      // A "set" in the body may keep an element beyond the loop.
      range.keep = std::make_shared<const json>(std::move(range).take());
      range.ptr = range.keep.get();
    }
    const json& items = range.get();
    if (!items.is_array()) {
      fail(parsed, node.expr->offset, std::string("cannot loop over a value of type ") + items.type_name());
    }
    // This struct lives in the current frame, so both loop_ and the "loop" entry must let go of it
    // before the return.
    LoopInfo info{0, items.size(), loop_};
    const LoopInfo* outer = loop_;
    loop_ = &info;
    std::size_t base = locals_.size();
    bool stopped = false;
    for (std::size_t i = 0; i < items.size() && !stopped; ++i) {
      info.index = i;
      // Names set in one pass of the body do not survive into the next.
      locals_.resize(base);
      // Both entries are pushed anew on each pass, because a "set" may have replaced them.
      locals_.push_back(Local{node.name(), &items[i], range.keep, nullptr});
      locals_.push_back(Local{"loop", nullptr, nullptr, &info});
      // An "extends" in the body stops the loop as well as the template around it.
      stopped = renderBody(parsed, node.body());
    }
    locals_.resize(base);
    loop_ = outer;
    return stopped;
  }

  // Renders another template in place. An "extends" there ends only the included template, so
  // renderBody's result is dropped. loop_ stays set, which lets a loop in the included template
  // reach the includer's loop through "parent".
  void renderInclude(const Parsed& parsed, const Node& node) {
    DepthGuard guard(*this, parsed, node.offset);
    auto included = findTemplate(parsed, node);
    std::size_t savedSize = locals_.size();
    std::size_t savedBarrier = barrier_;
    std::vector<const Parsed*> savedOverrides;
    // The swap leaves the list empty, so templates derived from the includer do not replace blocks
    // of the included one.
    savedOverrides.swap(overrides_);
    // The included template reads the current locals but its own "set"s
    // land above the barrier and vanish when it ends.
    barrier_ = savedSize;
    renderBody(*included, included->body);
    locals_.resize(savedSize);
    barrier_ = savedBarrier;
    overrides_.swap(savedOverrides);
  }

  void assign(std::string_view name, Value value) {
    // The new entry is complete before the old one is replaced, so setting x to x.b works: `keep`
    // holds x's old tree while `value` points into it.
    Local local{name, value.ptr, std::move(value.keep), nullptr};
    // A computed value goes on the heap, where its address stays the same when locals_ grows.
    if (local.value == nullptr) {
      local.keep = std::make_shared<const json>(std::move(value).take());
      local.value = local.keep.get();
    }
    for (std::size_t i = locals_.size(); i > barrier_; --i) {
      if (locals_[i - 1].name == name) {
        locals_[i - 1] = std::move(local);
        return;
      }
    }
    locals_.push_back(std::move(local));
  }

  // The returned pointer is good only until locals_ changes.
  const Local* findLocal(std::string_view name) const {
    for (std::size_t i = locals_.size(); i > 0; --i) {
      if (locals_[i - 1].name == name) return &locals_[i - 1];
    }
    return nullptr;
  }

  // The loop variable's path past "loop": its segments after the first.
  static bool lookupLoop(const LoopInfo* loop, Segments segments, Value& result) {
    for (std::string_view segment; segments.next(segment);) {
      if (segment == "parent") {
        // The path loop.parent.index1 steps out one loop and then reads that loop's counter;
        // without an enclosing loop the path counts as not found.
        loop = loop->parent;
        if (loop == nullptr) return false;
        continue;
      }
      if (!segments.atEnd()) return false;
      if (segment == "index") {
        result = Value::of(loop->index);
      } else if (segment == "index1") {
        result = Value::of(loop->index + 1);
      } else if (segment == "is_first") {
        result = Value::of(loop->index == 0);
      } else if (segment == "is_last") {
        result = Value::of(loop->index + 1 == loop->size);
      } else {
        return false;
      }
      return true;
    }
    // Reached when the path names no field. The object is a copy, so a "set" may keep it after the
    // loop has ended.
    result = Value::of(loopObject(*loop));
    return true;
  }

  // Resolves a dotted path to a pointer into existing JSON. A missing step returns false instead
  // of throwing, which lets Builtin::Default fall back where evaluate raises an error.
  bool lookup(const Expr& expr, Value& result) const {
    const json* current = nullptr;
    std::shared_ptr<const json> keep;
    Segments segments(expr.path());
    std::string_view first;
    segments.next(first);
    // A local hides the data's member of the same name entirely: if the rest of the path is
    // missing from the local, the data is not tried.
    if (const Local* local = findLocal(first)) {
      if (local->loop != nullptr) return lookupLoop(local->loop, segments, result);
      current = local->value;
      keep = local->keep;
    } else {
      if (!data_.is_object()) return false;
      auto found = data_.find(first);
      if (found == data_.end()) return false;
      current = &*found;
    }
    for (std::string_view segment; segments.next(segment);) {
      // Arrays cannot be stepped into, so items.0 is not found when items is an array.
      if (!current->is_object()) return false;
      auto found = current->find(segment);
      if (found == current->end()) return false;
      current = &*found;
    }
    // Shared ownership travels with the result, which stays valid even if the local is replaced.
    result = Value::ref(current, std::move(keep));
    return true;
  }

  // exists("a.b") looks only at the data, never at loop variables or sets.
  bool existsInData(std::string_view path) const {
    const json* current = &data_;
    for (;;) {
      // For "a.b" the first round looks up "a" and the second "b", where no dot is left and substr
      // takes the whole rest.
      std::size_t dot = path.find('.');
      if (!current->is_object()) return false;
      auto found = current->find(path.substr(0, dot));
      if (found == current->end()) return false;
      current = &*found;
      if (dot == std::string_view::npos) return true;
      path.remove_prefix(dot + 1);
    }
  }

  // The truth of a condition, without making a value of what only decides.
  bool isTrue(const Parsed& parsed, const Expr& expr) {
    switch (expr.kind) {
      case Expr::Kind::Not: return !isTrue(parsed, expr.operand(0));
      // Evaluation stops at the first false operand, so an exists test placed first keeps a later
      // operand from failing on a missing variable.
      case Expr::Kind::And:
        for (const Expr* operand : expr.operands()) {
          if (!isTrue(parsed, *operand)) return false;
        }
        return true;
      case Expr::Kind::Or:
        for (const Expr* operand : expr.operands()) {
          if (isTrue(parsed, *operand)) return true;
        }
        return false;
      case Expr::Kind::Compare:
        // The temporary Values live until the end of the full expression, so the references from
        // get() hold during the comparison.
        return compare(expr.op, evaluate(parsed, expr.operand(0)).get(), evaluate(parsed, expr.operand(1)).get());
      case Expr::Kind::Builtin:
        if (isPredicate(expr.builtin)) return predicate(parsed, expr);
        break;
      default: break;
    }
    return truthy(evaluate(parsed, expr).get());
  }

  Value evaluate(const Parsed& parsed, const Expr& expr) {
    switch (expr.kind) {
      case Expr::Kind::Literal: return Value::ref(&parsed.literal(expr));
      case Expr::Kind::Path: {
        Value result;
        if (!lookup(expr, result)) fail(parsed, expr.offset, "variable '" + std::string(expr.path()) + "' not found");
        return result;
      }
      case Expr::Kind::Not:
      case Expr::Kind::And:
      case Expr::Kind::Or:
      case Expr::Kind::Compare: return Value::of(isTrue(parsed, expr));
      case Expr::Kind::Builtin:
        if (isPredicate(expr.builtin)) return Value::of(predicate(parsed, expr));
        return callBuiltin(parsed, expr);
      case Expr::Kind::Callback: return call(parsed, expr);
    }
    return {};
  }

  // nlohmann's operators compare a signed with an unsigned integer after
  // casting the unsigned one to signed, so 18446744073709551615 == -1 would
  // hold; such pairs are ordered by their mathematical values instead.
  static int compareMixedIntegers(const json& left, const json& right) {
    // Exactly one of the two is unsigned, so a negative one is the smaller at once: -3 against 5
    // gives -1. Past both checks neither is negative, and reading both as uint64 keeps their
    // values.
    if (!left.is_number_unsigned() && left.get<std::int64_t>() < 0) return -1;
    if (!right.is_number_unsigned() && right.get<std::int64_t>() < 0) return 1;
    auto a = left.get<std::uint64_t>();
    auto b = right.get<std::uint64_t>();
    return a < b ? -1 : (a > b ? 1 : 0);
  }

  // Evaluates the arguments and calls the callback; a string callback
  // appends to `text`, any other returns its value.
  Value call(const Parsed& parsed, const Expr& expr, std::string& text) {
    // Calls with few arguments, the usual case, need no allocation here.
    constexpr std::size_t kInline = 4;
    std::size_t count = expr.operandCount;
    std::array<Value, kInline> inlineValues;
    std::array<const json*, kInline> inlineArgs{};
    std::vector<Value> heapValues;
    std::vector<const json*> heapArgs;
    Value* values = inlineValues.data();
    const json** args = inlineArgs.data();
    if (count > kInline) {
      // Sized before any address is taken, since growing the vectors later would leave args
      // pointing at moved values.
      heapValues.resize(count);
      heapArgs.resize(count);
      values = heapValues.data();
      args = heapArgs.data();
    }
    for (std::size_t i = 0; i < count; ++i) {
      // A nested string callback collects into a string of its own, so its text reaches `text`
      // only through the argument.
      values[i] = evaluate(parsed, expr.operand(i));
      args[i] = &values[i].get();
    }
    const CallbackEntry& callback = parsed.callback(expr);
    if (callback.write) {
      callback.write(CallbackArgs(args, count), text);
      return {};
    }
    return Value::of(callback.fn(CallbackArgs(args, count)));
  }

  // Serves places that need a value: a string callback's text is collected and wrapped as a JSON
  // string.
  Value call(const Parsed& parsed, const Expr& expr) {
    if (!parsed.callback(expr).write) {
      std::string unused;
      return call(parsed, expr, unused);
    }
    std::string text;
    call(parsed, expr, text);
    return Value::of(std::move(text));
  }

  static bool compare(CompareOp op, const json& left, const json& right) {
    // type() is compared because is_number_integer() also holds for unsigned numbers. Loop
    // counters are unsigned, so comparing loop.index with -1 takes this way; pairs with a float go
    // to the library's operators.
    bool mixed = (left.is_number_unsigned() && right.type() == json::value_t::number_integer) ||
                 (right.is_number_unsigned() && left.type() == json::value_t::number_integer);
    if (mixed) {
      int order = compareMixedIntegers(left, right);
      switch (op) {
        case CompareOp::Equal: return order == 0;
        case CompareOp::NotEqual: return order != 0;
        case CompareOp::Less: return order < 0;
        case CompareOp::LessEqual: return order <= 0;
        case CompareOp::Greater: return order > 0;
        case CompareOp::GreaterEqual: return order >= 0;
      }
    }
    switch (op) {
      case CompareOp::Equal: return left == right;
      case CompareOp::NotEqual: return left != right;
      case CompareOp::Less: return left < right;
      case CompareOp::LessEqual: return left <= right;
      case CompareOp::Greater: return left > right;
      case CompareOp::GreaterEqual: return left >= right;
    }
    return false;
  }

  // Lists the builtins that yield a bool. predicate() needs a case for each one, as it answers
  // false for the rest.
  static bool isPredicate(Builtin builtin) {
    switch (builtin) {
      case Builtin::Exists:
      case Builtin::ExistsIn:
      case Builtin::IsString:
      case Builtin::IsObject:
      case Builtin::IsArray: return true;
      default: return false;
    }
  }

  // Reports the position of the first operand, so it suits only errors about that one.
  [[noreturn]] static void failType(const Parsed& parsed, const Expr& expr, const char* expected, const json& value) {
    fail(parsed, expr.operand(0).offset,
         std::string(expr.path()) + " expects " + expected + ", not a value of type " + value.type_name());
  }

  bool predicate(const Parsed& parsed, const Expr& expr) {
    const auto operands = expr.operands();
    // Even a type test evaluates its operand first, so a missing variable raises an error instead
    // of giving false.
    Value first = evaluate(parsed, *operands[0]);
    const json& value = first.get();
    switch (expr.builtin) {
      case Builtin::Exists:
        if (!value.is_string()) failType(parsed, expr, "a string", value);
        return existsInData(value.get_ref<const std::string&>());
      case Builtin::ExistsIn: {
        Value second = evaluate(parsed, *operands[1]);
        const json& key = second.get();
        if (!key.is_string()) {
          fail(parsed, operands[1]->offset,
               std::string("existsIn expects a string key, not a value of type ") + key.type_name());
        }
        // A first operand that is no object gives false, but a key of the wrong type has already
        // failed by then.
        return value.is_object() && value.contains(key.get_ref<const std::string&>());
      }
      case Builtin::IsString: return value.is_string();
      case Builtin::IsObject: return value.is_object();
      case Builtin::IsArray: return value.is_array();
      default: break;
    }
    return false;
  }

  Value callBuiltin(const Parsed& parsed, const Expr& expr) {
    const auto operands = expr.operands();
    if (expr.builtin == Builtin::Default) {
      Value result;
      // Only a bare path gets the fallback, and only when it is missing: a path that leads to null
      // returns null. The second operand is not evaluated unless it is needed.
      if (operands[0]->kind == Expr::Kind::Path) {
        if (lookup(*operands[0], result)) return result;
        return evaluate(parsed, *operands[1]);
      }
      return evaluate(parsed, *operands[0]);
    }
    Value first = evaluate(parsed, *operands[0]);
    const json& value = first.get();
    // The call throws, so the code after each check can rely on the type.
    auto wrongType = [&](const char* expected) { failType(parsed, expr, expected, value); };
    switch (expr.builtin) {
      case Builtin::Length:
        // Counts bytes, not characters: a two-byte UTF-8 character adds 2.
        if (value.is_string()) return Value::of(value.get_ref<const std::string&>().size());
        if (!value.is_array() && !value.is_object()) wrongType("a string, an array or an object");
        return Value::of(value.size());
      case Builtin::Upper: {
        if (!value.is_string()) wrongType("a string");
        std::string text = value.get<std::string>();
        for (char& c : text) {
          // Only ASCII letters change, whatever the locale; the bytes of multi-byte characters
          // pass as they are.
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return Value::of(std::move(text));
      }
      case Builtin::Join: {
        if (!value.is_array()) wrongType("an array");
        Value second = evaluate(parsed, *operands[1]);
        const json& separator = second.get();
        if (!separator.is_string()) {
          fail(parsed, operands[1]->offset,
               std::string("join expects a string separator, not a value of type ") + separator.type_name());
        }
        std::string text;
        bool firstItem = true;
        for (const json& item : value) {
          // The separator depends on position, not on content: [1, null, "x"] joined with "-"
          // gives 1--x.
          if (!firstItem) text += separator.get_ref<const std::string&>();
          firstItem = false;
          appendValue(text, item);
        }
        return Value::of(std::move(text));
      }
      default: break;
    }
    return {};
  }
};

}  // namespace

// A string goes out raw and null as nothing, while strings inside an array or object are quoted by
// dump().
void appendValue(std::string& out, const json& value) {
  // The longest 64-bit integers take 20 characters, sign included, so to_chars has room.
  char buffer[24];
  switch (value.type()) {
    case json::value_t::string: out += value.get_ref<const std::string&>(); return;
    case json::value_t::null: return;
    case json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case json::value_t::number_integer: {
      auto end = std::to_chars(buffer, buffer + sizeof buffer, value.get<std::int64_t>()).ptr;
      out.append(buffer, end);
      return;
    }
    case json::value_t::number_unsigned: {
      auto end = std::to_chars(buffer, buffer + sizeof buffer, value.get<std::uint64_t>()).ptr;
      out.append(buffer, end);
      return;
    }
    default:
      // Document text may hold invalid UTF-8; it must not make rendering fail.
      out += value.dump(-1, ' ', false, json::error_handler_t::replace);
      return;
  }
}

// Appends to whatever `out` already holds and leaves partial text there if an exception ends the
// render.
void renderTemplate(const Parsed& parsed, const json& data, const TemplateMap& templates, std::string& out) {
  Renderer(data, templates, out).run(parsed);
}

}  // namespace oxbeam::template_engine::detail
