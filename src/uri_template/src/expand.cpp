/*
 * Turns parsed template parts and a set of variables into a URI string. expand copies literals and
 * hands each expression to expandExpression, which looks up its variables in order and lets one
 * ExpressionWriter add names and separators. Lists and maps reach the writer either entry by entry
 * or already encoded and joined by commas. Percent-encoding happens in encode, one value at a
 * time.
 */
#include <stdexcept>
#include <string>

#include "oxbeam/uri_template/uri_template.hpp"

namespace oxbeam::URI::Template {

namespace {

constexpr bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

constexpr bool isUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

constexpr bool isReserved(char c) { return std::string_view(":/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos; }

bool isExplode(const VarSpec& spec) { return dynamic_cast<const ModExplode*>(spec.modifier.get()) != nullptr; }

bool isPrefix(const VarSpec& spec) { return dynamic_cast<const ModLength*>(spec.modifier.get()) != nullptr; }

// Writes the values of one expression, which share the operator and whether
// the first value has been written.
class ExpressionWriter {
public:
  explicit ExpressionWriter(const Operator& op) : op_(op) {}

  // Delaying the operator's first character until a value is written keeps an expression with no
  // defined variables empty; later values get the separator instead.
  void leading() {
    if (first_) {
      first_ = false;
      if (op_.hasFirst()) out_ += op_.first();
    } else {
      out_ += op_.separator();
    }
  }

  // Pass encodeValue false for text that is already encoded, as joined lists are: encoding "a,b"
  // again could turn its comma into %2C. prefix then has no effect.
  void value(const std::string& name, const std::string& text, std::int32_t prefix, bool named, bool encodeValue) {
    leading();
    if (named) nameAndEquals(name, text.empty());
    out_ += encodeValue ? encode(text, op_.allowsReserved(), prefix) : text;
  }

  void explodedListItem(const std::string& name, const std::string& item) {
    leading();
    if (op_.named()) nameAndEquals(name, item.empty());
    out_ += encode(item, op_.allowsReserved(), -1);
  }

  // The key takes the place of the variable name and, unlike that name, is encoded.
  void explodedMapEntry(const std::string& key, const std::string& value) {
    leading();
    out_ += encode(key, op_.allowsReserved(), -1);
    if (!value.empty() || op_.emptyGetsEquals()) out_ += '=';
    out_ += encode(value, op_.allowsReserved(), -1);
  }

  std::string take() { return std::move(out_); }

private:
  void nameAndEquals(const std::string& name, bool emptyValue) {
    out_ += name;
    if (!emptyValue || op_.emptyGetsEquals()) out_ += '=';
  }

  const Operator& op_;
  bool first_ = true;
  std::string out_;
};

}  // namespace

// limit applies to the input, not to the longer output, and a negative one means no limit. With
// limit 3, "%41bcde" starts at count 3, the triplet raises it to 5, and the result is "%41bc".
std::string encode(std::string_view text, bool allowReserved, std::int32_t limit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t count = text.size();
  if (limit >= 0 && static_cast<std::size_t>(limit) < count) count = static_cast<std::size_t>(limit);
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < count && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
      // A triplet counts as one character of the limit where the text allows.
      if (count + 2 <= text.size()) count += 2;
      out.append(text.substr(i, 3));
      i += 2;
    } else if (isUnreserved(c) || (allowReserved && isReserved(c))) {
      out += c;
    } else {
      // Where char is signed, a byte such as 0xC3 would be negative and index outside kHex; as
      // unsigned it gives 12 and 3, so %C3.
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::string expandExpression(const Expression& expression, const Variables& variables) {
  // The parser accepts braces holding only an operator, and such an expression fails here.
  if (expression.variables().empty()) throw std::runtime_error("expression is empty");
  const Operator& op = expression.op();
  ExpressionWriter writer(op);
  for (const VarSpec& spec : expression.variables()) {
    const auto found = variables.find(spec.name);
    if (found == variables.end()) continue;
    const VarValue& value = found->second;
    switch (value.type) {
      case VarValue::Text:
        // A variable without a length modifier still carries length 0, so the modifier decides:
        // passing that 0 on would cut the whole text away.
        writer.value(spec.name, value.text(), isPrefix(spec) ? spec.length : -1, op.named(), true);
        break;
      case VarValue::List:
        if (isExplode(spec)) {
          for (const std::string& item : value.list()) writer.explodedListItem(spec.name, item);
        } else {
          // Items are encoded one by one before joining, so a comma inside an item can become %2C
          // while the joining commas stay.
          std::string joined;
          bool firstItem = true;
          for (const std::string& item : value.list()) {
            if (!firstItem) joined += ',';
            firstItem = false;
            joined += encode(item, op.allowsReserved(), -1);
          }
          writer.value(spec.name, joined, -1, op.named(), false);
        }
        break;
      case VarValue::Map:
        if (isExplode(spec)) {
          for (const auto& [key, entry] : value.map()) writer.explodedMapEntry(key, entry);
        } else {
          // Keys and values alternate: a=1 and b=2 join to "a,1,b,2".
          std::string joined;
          bool firstEntry = true;
          for (const auto& [key, entry] : value.map()) {
            if (!firstEntry) joined += ',';
            firstEntry = false;
            joined += encode(key, op.allowsReserved(), -1);
            joined += ',';
            joined += encode(entry, op.allowsReserved(), -1);
          }
          writer.value(spec.name, joined, -1, op.named(), false);
        }
        break;
      default: break;  // undefined: nothing, and the first value is still to come
    }
  }
  return writer.take();
}

std::string expand(const std::vector<Part>& parts, const Variables& variables) {
  std::string out;
  for (const Part& part : parts) {
    if (part.kind == Part::kLiteral) {
      out += part.literal();
    } else {
      out += expandExpression(part.expression(), variables);
    }
  }
  return out;
}

}  // namespace oxbeam::URI::Template
