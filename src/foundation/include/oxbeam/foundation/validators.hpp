#pragma once

#include <cstdint>
#include <string_view>

// Predicates for the string formats that documents and schemas name. They
// never throw and answer false for anything they do not accept.
namespace oxbeam::foundation {

/// RFC 3339: mode 0 date-time, 1 full-date, 2 full-time.
bool checkRfc3339(std::string_view text, int mode);
bool isDate(std::string_view text);
bool isDateTime(std::string_view text);
bool isTime(std::string_view text);
/// Days of a month 1 to 12 in the Gregorian calendar.
std::uint32_t daysInMonth(std::uint32_t year, std::uint32_t month);
/// ISO 8601 duration: "P" with Y, M, D and a "T" part with H, M, S, or weeks alone.
bool isDuration(std::string_view text);

/// An RFC 5322 atom character.
bool isAtext(char c);
bool isEmail(std::string_view text);
bool isHostname(std::string_view text);
bool isIPv4(std::string_view text);
bool isIPv6(std::string_view text);
/// An absolute URI (RFC 3986) as written.
bool isUri(std::string_view text);
/// A URI or relative reference (RFC 3986) as written, without backslashes.
bool isUriReference(std::string_view text);
bool isUriTemplate(std::string_view text);
bool isJsonPointer(std::string_view text);
bool isRelativeJsonPointer(std::string_view text);
/// Whether the text compiles as an ECMAScript regular expression. Patterns
/// nested deeper than 1,000 groups or longer than 8 KiB count as not compiling.
bool isRegex(std::string_view text);
bool isUuid(std::string_view text);
bool isMediaType(std::string_view text);
bool isContentEncoding(std::string_view text);
/// A two-letter lower-case ISO 639-1 code.
bool isLanguageCode(std::string_view text);
bool isBase64(std::string_view text);

}  // namespace oxbeam::foundation
