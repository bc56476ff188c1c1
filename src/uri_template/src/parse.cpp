/*
 * Reads a URI template into literal and expression parts. parse splits the text at braces, checks
 * literal characters against a table built at compile time, and gives the inside of each pair to
 * parseExpression, which reads an optional operator and then comma-separated names with optional
 * modifiers. Errors are thrown as runtime_error, so no partial result is returned.
 */
#include <array>
#include <stdexcept>
#include <string>

#include "oxbeam/uri_template/uri_template.hpp"

namespace oxbeam::URI::Template {

namespace {

using ByteSet = std::array<bool, 256>;

constexpr ByteSet makeForbiddenInLiterals() {
  ByteSet set{};
  for (int c = 0; c < 0x20; ++c) set[c] = true;
  set[0x7F] = true;
  for (unsigned char c : std::string_view(" \"'<>\\^`{|}")) set[c] = true;
  return set;
}

constexpr ByteSet kForbiddenInLiterals = makeForbiddenInLiterals();

// Bytes from 0x80 up pass in names as in literals; only ASCII is checked.
constexpr bool isNameChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '%' ||
         c == '.' || c >= 0x80;
}

[[noreturn]] void notAllowed(char c) { throw std::runtime_error(std::string("character '") + c + "' is not allowed"); }

// No digits give 0, the length stored for a variable without a length modifier.
std::int32_t prefixLength(const std::string& digits) {
  if (digits.size() > 10) throw std::runtime_error("Number " + digits + " is too big");
  std::uint32_t value = 0;
  for (char d : digits) value = value * 10 + static_cast<std::uint32_t>(d - '0');
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::vector<Part> parse(std::string_view text) {
  std::vector<Part> parts;
  std::string buffer;
  bool inExpression = false;
  for (char c : text) {
    if (inExpression) {
      if (c != '}') {
        // An opening brace in here is only collected; parseExpression rejects it later.
        buffer += c;
        continue;
      }
      if (buffer.empty()) throw std::runtime_error("expression is empty");
      parts.emplace_back(parseExpression(buffer));
      buffer.clear();
      inExpression = false;
    } else if (c == '{') {
      if (!buffer.empty()) parts.emplace_back(std::move(buffer));
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      buffer.clear();
      inExpression = true;
    } else if (kForbiddenInLiterals[static_cast<unsigned char>(c)]) {
      notAllowed(c);
    } else {
      buffer += c;
    }
  }
  if (inExpression) throw std::runtime_error("closing template parenthesis is missing");
  if (!buffer.empty()) parts.emplace_back(std::move(buffer));
  return parts;
}

Expression parseExpression(std::string_view text) {
  std::shared_ptr<const Operator> op;
  std::vector<VarSpec> variables;
  std::string name;
  std::string digits;
  std::shared_ptr<const Modifier> modifier;
  bool inModifier = false;

  // Closes the current variable and resets the state for the next one; without the reset, a
  // modifier would carry over to the following name.
  auto endVariable = [&] {
    variables.emplace_back(std::move(name), std::move(modifier), prefixLength(digits));
    name.clear();
    digits.clear();
    modifier.reset();
    inModifier = false;
  };

  std::size_t i = 0;
  if (!text.empty()) {
    for (const auto& candidate : operators()) {
      if (candidate->start() == text[0]) {
        op = candidate;
        i = 1;
        break;
      }
    }
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (inModifier) {
      // Only the length modifier takes digits; after the other one just a comma may follow, so a
      // digit there is refused.
      if (dynamic_cast<const ModLength*>(modifier.get()) != nullptr && c >= '0' && c <= '9') {
        digits += c;
      } else if (c == ',') {
        endVariable();
      } else {
        notAllowed(c);
      }
      continue;
    }
    if (isNameChar(static_cast<unsigned char>(c))) {
      name += c;
      continue;
    }
    // A comma or modifier needs a name before it, so ",a" fails here.
    if (name.empty()) throw std::runtime_error("no variable name found");
    if (c == ',') {
      endVariable();
      continue;
    }
    for (const auto& candidate : modifiers()) {
      if (candidate->start() == c) {
        modifier = candidate;
        inModifier = true;
        break;
      }
    }
    if (!inModifier) notAllowed(c);
  }
  // The last variable has no comma to close it.
  if (!name.empty()) endVariable();
  return Expression(std::move(op), std::move(variables));
}

}  // namespace oxbeam::URI::Template
