/*
 * Builds the part for string values and draws their text. stringPart merges the lengths and
 * patterns of all members, then picks the first source that applies: a known format, the patterns,
 * or plain letters. Contradictory lengths are refused there, before a part exists. FormatPart
 * draws whole texts until one fits its lengths, and for an email finally reshapes one, whereas
 * StringPart draws a length first and fills it. The largest 64-bit value stands for "no maximum"
 * between stringPart and FormatPart.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "oxbeam/jv_generator/fake.hpp"
#include "oxbeam/openapi/node.hpp"
#include "sample_parts.hpp"
#include "string/regex_part.hpp"

// Strings: a format's text, a pattern's, or letters within the lengths.

namespace oxbeam::jv_generator {

using openapi::NodeError;
using openapi::Schema;

namespace {

/// The string formats with a part of their own, by the name in the schema.
std::optional<FormatKind> formatKind(const Schema& schema) {
  const openapi::SchemaFormat* format = schema.format();
  if (format == nullptr) return std::nullopt;
  // The array size has to follow the number of rows, as a spare row would hold an empty name. A
  // format without a row, such as "password", yields nullopt and falls through to the other string
  // parts.
  static const std::array<std::pair<std::string_view, FormatKind>, 20> kinds = {{
      {"date", FormatKind::Date},
      {"date-time", FormatKind::DateTime},
      {"time", FormatKind::Time},
      {"duration", FormatKind::Duration},
      {"email", FormatKind::Email},
      {"idn-email", FormatKind::Email},
      {"hostname", FormatKind::Hostname},
      {"idn-hostname", FormatKind::Hostname},
      {"ipv4", FormatKind::IPv4},
      {"ipv6", FormatKind::IPv6},
      {"uri", FormatKind::URI},
      {"uri-reference", FormatKind::URIReference},
      {"iri", FormatKind::URI},
      {"iri-reference", FormatKind::URIReference},
      {"uri-template", FormatKind::URITemplate},
      {"uuid", FormatKind::UUID},
      {"json-pointer", FormatKind::JsonPointer},
      {"relative-json-pointer", FormatKind::RelativeJsonPointer},
      {"regex", FormatKind::Regex},
      {"byte", FormatKind::Byte},
  }};
  for (const auto& [name, kind] : kinds) {
    if (format->name == name) return kind;
  }
  return std::nullopt;
}

std::string dateTime(Context& context) {
  // One engine draw picks the side: an odd number gives a past date, an even one a future date.
  const bool past = context.engine()() % 2 == 1;
  return past ? fake::pastDate(1, fake::DateFormat::ISO) : fake::futureDate(1, fake::DateFormat::ISO);
}

// Yields forms such as P12D, PT0H30M, P2Y3M or P7W. The last number is at least 1 in each, so the
// duration is never zero, and weeks stand alone because ISO 8601 does not mix them with other
// units.
std::string duration(Context& context) {
  // The form takes the one draw of the engine that the sign once took.
  switch (context.engine()() % 4) {
    case 0: return fmt::format("P{}D", fake::integer(1, 30));
    case 1: return fmt::format("PT{}H{}M", fake::integer(0, 23), fake::integer(1, 59));
    case 2: return fmt::format("P{}Y{}M", fake::integer(1, 5), fake::integer(1, 11));
    default: return fmt::format("P{}W", fake::integer(1, 52));
  }
}

std::string uuid() {
  // Version 4, variant 1.
  std::string text = fake::hexadecimal(8, fake::HexCase::Lower, fake::HexPrefix::None);
  text += '-';
  text += fake::hexadecimal(4, fake::HexCase::Lower, fake::HexPrefix::None);
  text += "-4";
  text += fake::hexadecimal(3, fake::HexCase::Lower, fake::HexPrefix::None);
  text += '-';
  // The variant takes the top two bits of this digit, binary 10, which leaves 8, 9, a and b.
  text += "89ab"[fake::randomIndex(4)];
  text += fake::hexadecimal(3, fake::HexCase::Lower, fake::HexPrefix::None);
  text += '-';
  text += fake::hexadecimal(12, fake::HexCase::Lower, fake::HexPrefix::None);
  return text;
}

std::string base64Text() {
  // Every group of four characters of the alphabet encodes three bytes.
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  const std::int32_t groups = fake::integer(1, 4);
  // Whole groups only, 4 to 16 characters for 3 to 12 bytes, so the text needs no "=" padding.
  for (std::int32_t i = 0; i < 4 * groups; ++i) text += alphabet[fake::randomIndex(alphabet.size())];
  return text;
}

bool isAsciiAlnum(char c) {
  // Setting bit 0x20 folds upper case onto lower: 'Q' (0x51) becomes 'q' (0x71). Digits are tested
  // on the unfolded character, since folding would turn control characters 0x10 to 0x19 into
  // digits.
  const char lower = static_cast<char>(c | 0x20);
  return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z');
}

// The local part of an address may hold up to 64 characters; it keeps a letter or digit at
// its end so that no dot is left last.
std::optional<std::string> fitEmail(std::string text, std::uint64_t minLength, std::uint64_t maxLength) {
  constexpr std::size_t localLimit = 64;
  const std::size_t at = text.find('@');
  if (at == std::string::npos) return std::nullopt;
  const std::size_t domain = text.size() - at;  // with the '@'
  // The nearest length to the drawn one that the range allows. std::clamp needs minLength not
  // above maxLength, which stringPart has checked.
  const std::uint64_t target = std::clamp<std::uint64_t>(text.size(), minLength, maxLength);
  // The domain is kept whole, so at least one character must remain for the local part.
  if (target <= domain || target - domain > localLimit) return std::nullopt;
  std::string local = text.substr(0, at);
  const std::size_t length = target - domain;
  if (local.size() > length) local.resize(length);
  while (!local.empty() && !isAsciiAlnum(local.back())) local.pop_back();
  while (local.size() < length) local += static_cast<char>('0' + local.size() % 10);
  return local + text.substr(at);
}

std::string formatText(FormatKind kind, Context& context) {
  switch (kind) {
    case FormatKind::DateTime: return dateTime(context);
    case FormatKind::Date: {
      std::string text = dateTime(context);
      // Relies on the ISO form with a "T" between date and time; without one, find returns npos
      // and resize throws.
      text.resize(text.find('T'));
      return text;
    }
    case FormatKind::Time: {
      const std::string text = dateTime(context);
      return text.substr(text.find('T') + 1);
    }
    case FormatKind::Duration: return duration(context);
    case FormatKind::Email: return fake::email(std::nullopt, std::nullopt, std::nullopt);
    case FormatKind::Hostname: return fake::domainName();
    case FormatKind::IPv4: return fake::ipv4(fake::IPv4Class::ClassC);
    case FormatKind::IPv6: return fake::ipv6();
    case FormatKind::URI: return fake::url(fake::Protocol::Https);
    case FormatKind::URIReference:
      return fake::url(fake::Protocol::Https) + "/" + fake::toLower(fake::noun(std::nullopt));
    case FormatKind::URITemplate: return fake::url(fake::Protocol::Https) + "/{id}";
    case FormatKind::UUID: return uuid();
    case FormatKind::JsonPointer:
      return fmt::format("/{}/{}", fake::toLower(fake::noun(std::nullopt)), fake::integer(0, 99));
    case FormatKind::RelativeJsonPointer:
      return fmt::format("{}/{}", fake::integer(0, 3), fake::toLower(fake::noun(std::nullopt)));
    // Doubled braces are fmt's escape for single ones, so the text reads like
    // "^quick-[0-9]{1,3}$".
    case FormatKind::Regex: return fmt::format("^{}-[0-9]{{1,3}}$", fake::toLower(fake::adjective(std::nullopt)));
    case FormatKind::Byte: return base64Text();
  }
  return {};
}

// Names the kind for error messages. Formats that share a kind share its name here, so "idn-email"
// is reported as "email".
std::string_view formatName(FormatKind kind) {
  switch (kind) {
    case FormatKind::Date: return "date";
    case FormatKind::DateTime: return "date-time";
    case FormatKind::Time: return "time";
    case FormatKind::Duration: return "duration";
    case FormatKind::Email: return "email";
    case FormatKind::Hostname: return "hostname";
    case FormatKind::IPv4: return "ipv4";
    case FormatKind::IPv6: return "ipv6";
    case FormatKind::URI: return "uri";
    case FormatKind::URIReference: return "uri-reference";
    case FormatKind::URITemplate: return "uri-template";
    case FormatKind::UUID: return "uuid";
    case FormatKind::JsonPointer: return "json-pointer";
    case FormatKind::RelativeJsonPointer: return "relative-json-pointer";
    case FormatKind::Regex: return "regex";
    case FormatKind::Byte: return "byte";
  }
  return {};
}

}  // namespace

std::unique_ptr<GenBase> SampleParts::Impl::stringPart(const SchemaSet& set) {
  std::optional<std::uint64_t> minLength;
  std::optional<std::uint64_t> maxLength;
  std::vector<std::string> patterns;
  for (const Member& m : set) {
    if (m.schema->pattern()) patterns.push_back(*m.schema->pattern());
    takeLarger(minLength, m.schema->minLength());
    takeSmaller(maxLength, m.schema->maxLength());
  }
  // sizeRange makes the same test, but the format and pattern branches return without reaching it.
  if (minLength && maxLength && *minLength > *maxLength) {
    throw NodeError(fmt::format("minLength {} is greater than maxLength {}", *minLength, *maxLength), nullptr);
  }
  for (const Member& m : set) {
    // The first member with a known format decides, ahead of any pattern. Absent bounds become 0
    // and the largest value, which FormatPart reads as unbounded.
    if (const auto kind = formatKind(*m.schema)) {
      return std::make_unique<FormatPart>(*kind, minLength.value_or(0),
                                          maxLength.value_or(std::numeric_limits<std::uint64_t>::max()));
    }
  }
  // A pattern (an empty one too) decides the sample; its lengths still bound it.
  if (!patterns.empty()) return std::make_unique<RegexPart>(std::move(patterns), minLength.value_or(0), maxLength);
  // Only plain letters use the configured lengths; formats and patterns are bound by the schema's
  // alone.
  auto [min, max] = sizeRange(minLength, maxLength, config_.minLength, config_.maxLength, "minLength", "maxLength");
  if (hasFormat(set, "password")) {
    // The validator takes only a non-empty text for a password.
    if (max == 0) throw NodeError("maxLength 0 leaves no room for a password", nullptr);
    // A lone maxLength of 5 gives 0 to 5, raised here to 1 to 5. As a maximum of 0 was refused
    // above, the range stays ordered.
    min = std::max<std::uint64_t>(min, 1);
  }
  return std::make_unique<StringPart>(min, max);
}

void FormatPart::generate(Context& context, jv::JV& out) const {
  // Without bounds the first text is taken. With them, a format of fixed length can fail every
  // attempt: a uuid has 36 characters, so a maxLength of 20 ends in the error below.
  const bool bounded = minLength_ > 0 || maxLength_ != std::numeric_limits<std::uint64_t>::max();
  for (int attempt = 0; attempt < limits::formatRetries; ++attempt) {
    std::string text = formatText(kind_, context);
    if (!bounded || (text.size() >= minLength_ && text.size() <= maxLength_)) {
      out.setString(std::move(text));
      return;
    }
  }
  // A drawn address rarely falls in a narrow length range, but its local part can be cut or
  // padded to fit while the address stays valid.
  if (kind_ == FormatKind::Email) {
    // Works on a fresh draw, and is empty when the domain leaves no room or the local part would
    // exceed its limit; the error then follows.
    if (auto text = fitEmail(formatText(kind_, context), minLength_, maxLength_)) {
      out.setString(std::move(*text));
      return;
    }
  }
  const std::string upTo = maxLength_ == std::numeric_limits<std::uint64_t>::max() ? "any" : std::to_string(maxLength_);
  throw openapi::NodeError(
      fmt::format("No {} text was found with a length from {} to {}", formatName(kind_), minLength_, upTo), nullptr);
}

StringPart::StringPart(std::uint64_t minLength, std::uint64_t maxLength)
    : minLength_(minLength), maxLength_(maxLength) {
  // Checked once here, so that generate can draw from the range without testing its order.
  if (maxLength < minLength) throw openapi::NodeError("Size range must be ordered", nullptr);
}

void StringPart::generate(Context& context, jv::JV& out) const {
  const std::uint64_t length = drawUpTo(context, minLength_, maxLength_);
  out.setString(fake::letters(static_cast<int>(length), fake::LetterCase::Mixed, ""));
}

}  // namespace oxbeam::jv_generator
