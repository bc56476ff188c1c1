/*
 * Tests and converts single characters by comparing them with fixed ranges, so the results ignore
 * the locale set at run time and can be used in constant expressions.
 */
#pragma once

// Character classes of the C locale; bytes from 0x80 belong to none.
namespace oxbeam::foundation::ascii {

constexpr bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAlpha(char c) { return isUpper(c) || isLower(c); }
constexpr bool isAlnum(char c) { return isAlpha(c) || isDigit(c); }
constexpr bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
constexpr char toLower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char toUpper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
// Requires isHexDigit(c): the last branch takes whatever is left as upper case, so 'F' gives 5 +
// 10 = 15, but 'G' gives 16 rather than an error.
constexpr int hexValue(char c) { return isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10; }

}  // namespace oxbeam::foundation::ascii
