/*
 * Turns a parsed template into C++ source for constant data, and turns such data back into a
 * template without a parse. The writing side walks the tree from the body and puts nodes,
 * branches, expressions and operands into flat lists of initializer strings, where a pointer
 * becomes a list name plus an index; texts become offsets into the source or into a second text.
 * Only then is the output put together, since the walk decides the list sizes and the second text.
 * The loading side borrows the constants and makes just the literal values, after matching each
 * callback with the caller's map.
 */
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ast.hpp"

namespace oxbeam::template_engine::detail {
namespace {

// Writes the text as a C++ string literal of hexadecimal escapes, so that
// every byte survives; the literal breaks after each line feed.
void appendLiteral(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A hexadecimal escape takes in all hex digits that follow it, so no byte is written plain:
    // after each escape comes a backslash or a quote.
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
    if (byte == '\n' && i + 1 < text.size()) out += "\"\n\"";
  }
  out += '"';
}

// The suffix keeps values above the signed 64-bit range valid as C++ literals, such as
// 18446744073709551615u for the bits of -1.
std::string number(std::uint64_t value) { return std::to_string(value) + "u"; }

/// Lays a parsed template's pieces out in flat lists, each piece named by its
/// list and index, in the order a walk from the body meets them.
class Emitter {
public:
  Emitter(const Parsed& parsed, std::string_view symbol) : parsed_(parsed), pieces_(std::string(symbol) + "Pieces") {}

  std::string run(std::string_view symbol) {
    // Has to come first: nodeAddress can only find a block's node once its body is laid out.
    const std::size_t body = addBody(parsed_.body);
    std::vector<std::string> blocks;
    // Keeps the name order of the parsed blocks, which findBlock's binary search relies on after
    // loading.
    for (const auto& [name, node] : parsed_.blocks) {
      blocks.push_back("{" + text(name.data(), name.size()) + ", " + nodeAddress(node) + "}");
    }
    std::vector<std::string> literals;
    for (const json& value : parsed_.literals) literals.push_back(literal(value));
    std::vector<std::string> callbacks;
    for (const auto& callback : parsed_.callbacks) {
      callbacks.push_back("{" + extraText(callback->name) + ", " + std::to_string(callback->argc) + "}");
    }

    std::string out;
    const std::string sym(symbol);
    out += "constexpr char " + sym + "Text[] = ";
    appendLiteral(out, parsed_.source);
    out += ";\n";
    out += "constexpr char " + sym + "Extra[] = ";
    // The extra text is complete only here, after the walk, the blocks, the literals and the
    // callbacks have all added to it.
    appendLiteral(out, extra_);
    out += ";\n";
    out += "struct " + pieces_ + "Type {\n";
    // One spare item each: no list is empty.
    out += "  Node nodes[" + std::to_string(nodes_.size() + 1) + "];\n";
    out += "  IfBranch branches[" + std::to_string(branches_.size() + 1) + "];\n";
    out += "  Expr exprs[" + std::to_string(exprs_.size() + 1) + "];\n";
    out += "  const Expr* operands[" + std::to_string(operands_.size() + 1) + "];\n";
    out += "  ImageBlock blocks[" + std::to_string(blocks.size() + 1) + "];\n";
    out += "  ImageLiteral literals[" + std::to_string(literals.size() + 1) + "];\n";
    out += "  ImageCallback callbacks[" + std::to_string(callbacks.size() + 1) + "];\n";
    out += "};\n";
    out += "constinit const " + pieces_ + "Type " + pieces_ + " = {\n";
    // The initializer is positional, so this order has to match the members of the struct written
    // above.
    for (const auto* list : {&nodes_, &branches_, &exprs_, &operands_, &blocks, &literals, &callbacks}) {
      out += "  {\n";
      for (const std::string& item : *list) out += "    " + item + ",\n";
      out += "  },\n";
    }
    out += "};\n";
    // The spans carry the true counts, without the spare items.
    out += "constinit const TemplateImage " + sym + " = {\n";
    out += "  std::string_view(" + sym + "Text, " + number(parsed_.source.size()) + "),\n";
    out += "  Body{" + pieces_ + ".nodes + " + std::to_string(body) + ", " + number(parsed_.body.count) + "},\n";
    out += "  std::span<const ImageBlock>(" + pieces_ + ".blocks, " + std::to_string(blocks.size()) + "),\n";
    out += "  std::span<const ImageLiteral>(" + pieces_ + ".literals, " + std::to_string(literals.size()) + "),\n";
    out += "  std::span<const ImageCallback>(" + pieces_ + ".callbacks, " + std::to_string(callbacks.size()) + "),\n";
    out += "};\n";
    // The pieces' texts were named by the symbol's text arrays.
    replaceAll(out, "@TEXT@", sym + "Text");
    // A template that itself contains a placeholder is not altered, as its bytes were written as
    // escapes.
    replaceAll(out, "@EXTRA@", sym + "Extra");
    return out;
  }

private:
  static void replaceAll(std::string& out, std::string_view from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the placeholder
    // cannot loop.
    for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size())) {
      out.replace(at, from.size(), to);
    }
  }

  // The address of a text: within the source where it lies there, else a
  // copy in the extra text.
  std::string text(const char* chars, std::size_t size) {
    if (chars == nullptr) return "std::string_view()";
    return "std::string_view(" + textAddress(chars, size) + ", " + number(size) + ")";
  }

  std::string textAddress(const char* chars, std::size_t size) {
    if (chars == nullptr) return "nullptr";
    const char* begin = parsed_.source.data();
    // A name of 5 bytes at offset 35 of a 40-byte source still fits, as 35 + 5 <= 40, and becomes
    // "@TEXT@ + 35". The placeholder stands in until run puts in the array's name.
    if (begin != nullptr && chars >= begin && chars + size <= begin + parsed_.source.size()) {
      return "@TEXT@ + " + std::to_string(chars - begin);
    }
    const std::size_t at = extra_.size();
    extra_.append(chars, size);
    return "@EXTRA@ + " + std::to_string(at);
  }

  // For strings owned by a literal value or a callback entry, which lie outside the source; they
  // are copied without a search for duplicates.
  std::string extraText(std::string_view value) {
    const std::size_t at = extra_.size();
    extra_.append(value);
    return "std::string_view(@EXTRA@ + " + std::to_string(at) + ", " + number(value.size()) + ")";
  }

  std::string literal(const json& value) {
    using Kind = ImageLiteral::Kind;
    auto item = [](Kind kind, std::uint64_t bits, const std::string& text) {
      // Kinds go out as numbers, so a change to the order of the enum makes images written earlier
      // wrong.
      return "{ImageLiteral::Kind(" + std::to_string(static_cast<int>(kind)) + "), " + number(bits) + ", " + text + "}";
    };
    switch (value.type()) {
      case json::value_t::null: return item(Kind::Null, 0, "std::string_view()");
      case json::value_t::boolean: return item(value.get<bool>() ? Kind::True : Kind::False, 0, "std::string_view()");
      case json::value_t::number_integer:
        // Negative numbers travel as their two's complement bits; literalValue casts them back.
        return item(Kind::Integer, static_cast<std::uint64_t>(value.get<std::int64_t>()), "std::string_view()");
      case json::value_t::number_unsigned:
        return item(Kind::Unsigned, value.get<std::uint64_t>(), "std::string_view()");
      case json::value_t::string: return item(Kind::String, 0, extraText(value.get_ref<const std::string&>()));
      default: throw std::logic_error("a template literal of an unexpected type");
    }
  }

  std::string nodeAddress(const Node* node) {
    // Every node lies in a body already laid out.
    for (const auto& [first, at] : bodies_) {
      // The second node of a body laid out at index 4 is named ".nodes + 5".
      if (node >= first.items && node < first.items + first.count) {
        return pieces_ + ".nodes + " + std::to_string(at + static_cast<std::size_t>(node - first.items));
      }
    }
    throw std::logic_error("a block outside the template's bodies");
  }

  std::size_t addBody(Body body) {
    const std::size_t start = nodes_.size();
    bodies_.emplace_back(body, start);
    // The whole run is reserved before any child is visited, because a Body needs its nodes side
    // by side. With two nodes, the first holding three, the parents get 0 and 1 and the children 2
    // to 4.
    nodes_.resize(start + body.count);
    // The right side is evaluated first, so the element is looked up after nested bodies have
    // grown the list.
    for (std::uint32_t i = 0; i < body.count; ++i) nodes_[start + i] = node(body.items[i]);
    return start;
  }

  std::string body(Body body) {
    if (body.count == 0) return "Body{nullptr, 0u}";
    return "Body{" + pieces_ + ".nodes + " + std::to_string(addBody(body)) + ", " + number(body.count) + "}";
  }

  std::string node(const Node& node) {
    std::string items = "nullptr";
    // An If node's count and items describe its branches, not nodes, so they go to the branch
    // list, again reserved as one run since nested Ifs add their own.
    if (node.kind == Node::Kind::If) {
      const auto branches = node.branches();
      const std::size_t start = branches_.size();
      branches_.resize(start + branches.size());
      for (std::size_t i = 0; i < branches.size(); ++i) {
        branches_[start + i] = "{" + expr(branches[i].condition) + ", " + body(branches[i].body) + "}";
      }
      if (!branches.empty()) items = pieces_ + ".branches + " + std::to_string(start);
    } else if (node.count > 0) {
      items = pieces_ + ".nodes + " + std::to_string(addBody(node.body()));
    }
    // The values follow the order in which Node declares its fields; a field added or moved there
    // has to be changed here too.
    return "{Node::Kind(" + std::to_string(static_cast<int>(node.kind)) + "), " + number(node.offset) + ", " +
           number(node.textSize) + ", " + number(node.count) + ", " + textAddress(node.textChars, node.textSize) +
           ", " + expr(node.expr) + ", " + items + "}";
  }

  std::string expr(const Expr* expr) {
    if (expr == nullptr) return "nullptr";
    // The slot is taken before the operands are visited, and kept as an index since the list may
    // move as it grows. For a comparison of two paths in an empty list, the comparison is 0, the
    // paths are 1 and 2, and the operand list holds the addresses of both.
    const std::size_t index = exprs_.size();
    exprs_.emplace_back();
    std::string operands = "nullptr";
    const auto items = expr->operands();
    if (!items.empty()) {
      const std::size_t start = operands_.size();
      operands_.resize(start + items.size());
      for (std::size_t i = 0; i < items.size(); ++i) operands_[start + i] = this->expr(items[i]);
      operands = pieces_ + ".operands + " + std::to_string(start);
    }
    // operandCount is written as stored rather than as the number of items: for a Literal,
    // operands() is empty and the field holds the index into the literals.
    exprs_[index] = "{Expr::Kind(" + std::to_string(static_cast<int>(expr->kind)) + "), CompareOp(" +
                    std::to_string(static_cast<int>(expr->op)) + "), Builtin(" +
                    std::to_string(static_cast<int>(expr->builtin)) + "), " + std::to_string(expr->callbackSlot) +
                    ", " + number(expr->offset) + ", " + number(expr->pathSize) + ", " + number(expr->operandCount) +
                    ", " + textAddress(expr->pathChars, expr->pathSize) + ", " + operands + "}";
    return pieces_ + ".exprs + " + std::to_string(index);
  }

  const Parsed& parsed_;
  std::string pieces_;
  std::string extra_;
  std::vector<std::string> nodes_;
  std::vector<std::string> branches_;
  std::vector<std::string> exprs_;
  std::vector<std::string> operands_;
  // Each body laid out so far with the index of its first node, for nodeAddress.
  std::vector<std::pair<Body, std::size_t>> bodies_;
};

json literalValue(const ImageLiteral& literal) {
  switch (literal.kind) {
    case ImageLiteral::Kind::Null: return json();
    case ImageLiteral::Kind::False: return json(false);
    case ImageLiteral::Kind::True: return json(true);
    case ImageLiteral::Kind::Integer: return json(static_cast<std::int64_t>(literal.bits));
    case ImageLiteral::Kind::Unsigned: return json(literal.bits);
    case ImageLiteral::Kind::String: return json(std::string(literal.text));
  }
  // Reached only by a kind whose number lies outside the enum.
  throw std::logic_error("an unknown kind of template literal");
}

}  // namespace

std::shared_ptr<const Parsed> loadImage(const TemplateImage& image, const CallbackMap& callbacks) {
  // The text counts as lasting and is not copied; nodes, expressions and names also stay in the
  // image, which therefore has to outlive the result.
  auto parsed = std::make_shared<Parsed>(image.source, true);
  parsed->callbacks.reserve(image.callbacks.size());
  for (const ImageCallback& wanted : image.callbacks) {
    auto found = callbacks.find(wanted.name);
    // The argument counts must be equal, so -1 matches only -1. Nothing but the callback list has
    // been filled when this gives up.
    if (found == callbacks.end() || found->second->argc != wanted.argc) return nullptr;
    // Expressions refer to callbacks by slot, so the image's order has to be kept; the same holds
    // for the literals below.
    parsed->callbacks.push_back(found->second);
  }
  parsed->body = image.body;
  parsed->blocks.reserve(image.blocks.size());
  for (const ImageBlock& block : image.blocks) parsed->blocks.emplace_back(block.name, block.node);
  parsed->literals.reserve(image.literals.size());
  for (const ImageLiteral& literal : image.literals) parsed->literals.push_back(literalValue(literal));
  return parsed;
}

std::string imageSource(const Parsed& parsed, std::string_view symbol) {
  // Offsets and sizes in nodes and expressions are 32-bit.
  if (parsed.source.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("template too large for an image");
  }
  return Emitter(parsed, symbol).run(symbol);
}

}  // namespace oxbeam::template_engine::detail
