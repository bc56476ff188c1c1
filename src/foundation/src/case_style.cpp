/*
 * Converts names between case styles, with convertCase choosing the converter. Camel, const and
 * kebab case each scan the text by their own word rules; Pascal case is built from the camel
 * result, and snake and header case from the kebab result. A change to one of those scans
 * therefore also changes the styles derived from it.
 */
#include "oxbeam/foundation/case_style.hpp"

#include "ascii.hpp"
#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::foundation {

namespace {

// Braces and slashes count, so toCamelCase turns "/users/{id}" into "usersId". Only the camel and
// const scans use this set.
constexpr bool isWordSeparator(char c) { return c == ' ' || c == '-' || c == '/' || c == '_' || c == '{' || c == '}'; }

}  // namespace

std::string_view caseStyleName(CaseStyle style) {
  switch (style) {
    case CaseStyle::CamelCase: return "camelCase";
    case CaseStyle::ConstCase: return "CONST_CASE";
    case CaseStyle::KebabCase: return "kebab-case";
    case CaseStyle::PascalCase: return "PascalCase";
    case CaseStyle::HeaderCase: return "Header-Case";
    case CaseStyle::SnakeCase: return "snake_case";
  }
  unreachable();
}

std::string convertCase(std::string_view text, CaseStyle style) {
  switch (style) {
    case CaseStyle::CamelCase: return toCamelCase(text);
    case CaseStyle::ConstCase: return toConstCase(text);
    case CaseStyle::KebabCase: return toKebabCase(text);
    case CaseStyle::PascalCase: return toPascalCase(text);
    case CaseStyle::HeaderCase: return toHeaderCase(text);
    case CaseStyle::SnakeCase: return toSnakeCase(text);
  }
  unreachable();
}

// Only the first character of a word changes case and the rest is copied, so "foo-BAR" becomes
// "fooBAR". Capitals do not split words here.
std::string toCamelCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inWord = false;
  for (char c : text) {
    if (isWordSeparator(c)) {
      inWord = false;
      continue;
    }
    if (!inWord) {
      c = out.empty() ? ascii::toLower(c) : ascii::toUpper(c);
      inWord = true;
    }
    out += c;
  }
  return out;
}

std::string toPascalCase(std::string_view text) {
  std::string out = toCamelCase(text);
  if (!out.empty()) out[0] = ascii::toUpper(out[0]);
  return out;
}

// A capital starts a new word after a lower-case letter or digit, but not after another capital:
// "fooBar" gives "FOO_BAR", while "HTTPServer" stays one word, "HTTPSERVER".
std::string toConstCase(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  bool inWord = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char prev = i == 0 ? '\0' : text[i - 1];
    if (inWord) {
      const bool ends = isWordSeparator(c) || (ascii::isUpper(c) && (ascii::isLower(prev) || ascii::isDigit(prev)));
      if (!ends) {
        out += ascii::toUpper(c);
        continue;
      }
      // There is no continue here: the capital that ends one word must still reach the test below
      // to start the next.
      inWord = false;
    }
    const bool starts = (i == 0 && ascii::isAlnum(c)) || (ascii::isUpper(c) && !ascii::isUpper(prev)) ||
                        ((ascii::isLower(c) || ascii::isDigit(c)) && isWordSeparator(prev));
    if (starts) {
      if (!out.empty()) out += '_';
      out += ascii::toUpper(c);
      inWord = true;
    }
  }
  return out;
}

// Each capital starts a word of its own, so "fooHTTP" becomes "foo-h-t-t-p". The dash is written
// only when a later word begins, which keeps it off both ends.
std::string toKebabCase(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  bool inWord = false;
  for (char c : text) {
    if (!ascii::isAlnum(c)) {
      inWord = false;
      continue;
    }
    if (!inWord || ascii::isUpper(c)) {
      if (!out.empty()) out += '-';
      inWord = true;
    }
    out += ascii::toLower(c);
  }
  return out;
}

std::string toSnakeCase(std::string_view text) {
  std::string out = toKebabCase(text);
  // The kebab scan drops the dashes of the input, so each one found here joins two words.
  for (char& c : out) {
    if (c == '-') c = '_';
  }
  return out;
}

std::string toHeaderCase(std::string_view text) {
  std::string out = toKebabCase(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i == 0 || out[i - 1] == '-') out[i] = ascii::toUpper(out[i]);
  }
  return out;
}

}  // namespace oxbeam::foundation
