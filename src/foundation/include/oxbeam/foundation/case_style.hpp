/*
 * Rewrites text in a naming style, which is either passed as a value or fixed by the function
 * called.
 */
#pragma once

#include <string>
#include <string_view>

namespace oxbeam::foundation {

// Values start at 1, so a zero-initialized CaseStyle equals no enumerator.
enum class CaseStyle {
  CamelCase = 1,
  ConstCase = 2,
  KebabCase = 3,
  PascalCase = 4,
  HeaderCase = 5,
  SnakeCase = 6,
};

/// "camelCase", "CONST_CASE", "kebab-case", "PascalCase", "Header-Case" or "snake_case".
std::string_view caseStyleName(CaseStyle style);

// The result owns its characters and may outlive the buffer behind `text`.
std::string convertCase(std::string_view text, CaseStyle style);

std::string toCamelCase(std::string_view text);
std::string toConstCase(std::string_view text);
std::string toKebabCase(std::string_view text);
std::string toPascalCase(std::string_view text);
std::string toHeaderCase(std::string_view text);
std::string toSnakeCase(std::string_view text);

}  // namespace oxbeam::foundation
