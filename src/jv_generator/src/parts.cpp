/*
 * Draws random JSON values that satisfy a schema's constraints, one part for each kind of value.
 * The constructors defined here refuse empty lists and ranges that admit no value by throwing
 * NodeError, so that generate can draw without checking them again. A scalar part writes its value
 * straight into out, with randomness from the context's engine, from the fake helpers or from
 * both. Array, object and choice parts send their children back through Runner::generateEntry, and
 * the container parts ask shallow() and cut() how much to make. Adding, removing or reordering
 * engine draws changes what a given engine state yields.
 */
#include "parts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "oxbeam/jv_generator/fake.hpp"
#include "oxbeam/openapi/node.hpp"

namespace oxbeam::jv_generator {

namespace {

// Both ends are included and min must not exceed max, or max - min would wrap. Drawing the offset
// from 0 lets even the full 64-bit range work without overflow.
std::uint64_t drawUpTo(Context& context, std::uint64_t min, std::uint64_t max) {
  return min + std::uniform_int_distribution<std::uint64_t>(0, max - min)(context.engine());
}

// The cast is unchecked: the context given to an array, object or choice part must really be a
// Runner.
Runner& runner(Context& context) { return static_cast<Runner&>(context); }

// Floor and ceiling of a quotient for any signs.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  // Integer division in C++ truncates toward zero, so an inexact quotient with a negative result
  // is one too high. For -7 and 2, q is -3 with a remainder, the signs differ, and the result is
  // -4; for 7 and 2, q stays 3.
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
  // Truncation is one too low only for an inexact positive quotient: 7 and 2 give q = 3 and the
  // result 4, while -7 and 2 keep -3.
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

std::string dateTime(Context& context) {
  const bool past = context.engine()() % 2 == 1;
  return past ? fake::pastDate(1, fake::DateFormat::ISO) : fake::futureDate(1, fake::DateFormat::ISO);
}

std::string duration(Context& context) {
  // The form takes the one draw of the engine that the sign once took.
  switch (context.engine()() % 4) {
    case 0: return fmt::format("P{}D", fake::integer(1, 30));
    // Hours may be 0 but minutes start at 1, so the duration is never zero; the other forms start
    // at 1 for the same result.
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
  // The version digit is fixed, and three random digits complete its group of four.
  text += "-4";
  text += fake::hexadecimal(3, fake::HexCase::Lower, fake::HexPrefix::None);
  text += '-';
  // One of 8, 9, a or b sets the top two bits of this digit to 10, which marks the variant; three
  // random digits complete the group.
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
  // One to four whole groups give 4 to 16 characters, so no '=' padding is ever needed.
  const std::int32_t groups = fake::integer(1, 4);
  for (std::int32_t i = 0; i < 4 * groups; ++i) text += alphabet[fake::randomIndex(alphabet.size())];
  return text;
}

bool isAsciiAlnum(char c) {
  // Setting bit 0x20 maps 'A'-'Z' onto 'a'-'z', and no character other than a letter lands in that
  // range.
  const char lower = static_cast<char>(c | 0x20);
  return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z');
}

// The local part of an address may hold up to 64 characters; it keeps a letter or digit at
// its end so that no dot is left last.
std::optional<std::string> fitEmail(std::string text, std::uint64_t minLength, std::uint64_t maxLength) {
  constexpr std::size_t localLimit = 64;
  const std::size_t at = text.find('@');
  if (at == std::string::npos) return std::nullopt;
  // The domain is never altered, so its length with the '@' is fixed and only the local part can
  // take up the difference.
  const std::size_t domain = text.size() - at;  // with the '@'
  const std::uint64_t target = std::clamp<std::uint64_t>(text.size(), minLength, maxLength);
  // The local part needs at least one character and at most localLimit; otherwise no fit is
  // possible with this domain.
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
      // The date is what stands before the 'T' of the ISO text, so that text must contain one.
      text.resize(text.find('T'));
      return text;
    }
    case FormatKind::Time: {
      const std::string text = dateTime(context);
      // Everything after the 'T' is kept, including whatever zone suffix the ISO text ends with.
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
    // This is plain concatenation, not a format string, so single braces reach the output as they
    // are.
    case FormatKind::URITemplate: return fake::url(fake::Protocol::Https) + "/{id}";
    case FormatKind::UUID: return uuid();
    case FormatKind::JsonPointer:
      return fmt::format("/{}/{}", fake::toLower(fake::noun(std::nullopt)), fake::integer(0, 99));
    case FormatKind::RelativeJsonPointer:
      return fmt::format("{}/{}", fake::integer(0, 3), fake::toLower(fake::noun(std::nullopt)));
    // Doubled braces are fmt's escape for literal ones: the adjective "happy" gives
    // ^happy-[0-9]{1,3}$.
    case FormatKind::Regex: return fmt::format("^{}-[0-9]{{1,3}}$", fake::toLower(fake::adjective(std::nullopt)));
    case FormatKind::Byte: return base64Text();
  }
  // Reached only by a value outside the enumeration, since every enumerator returns above; a new
  // kind needs a case here and in formatName.
  return {};
}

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

void TruePart::generate(Context&, jv::JV& out) const { out.setBoolean(true); }

void FalsePart::generate(Context&, jv::JV& out) const { out.setBoolean(false); }

void BooleanPart::generate(Context& context, jv::JV& out) const { out.setBoolean(context.engine()() % 2 == 0); }

void NullPart::generate(Context&, jv::JV& out) const { out.setNull(); }

void TruthyPart::generate(Context& context, jv::JV& out) const { context.generateDefault(out); }

void FormatPart::generate(Context& context, jv::JV& out) const {
  // The largest 64-bit value stands for "no maximum". Without bounds the first text drawn is
  // accepted.
  const bool bounded = minLength_ > 0 || maxLength_ != std::numeric_limits<std::uint64_t>::max();
  // Lengths are met by drawing again, not by editing, because cutting most formats would make them
  // invalid.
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
    // This draws a fresh address, and its domain may still be too long for the range; then control
    // falls through to the error.
    if (auto text = fitEmail(formatText(kind_, context), minLength_, maxLength_)) {
      out.setString(std::move(*text));
      return;
    }
  }
  const std::string upTo = maxLength_ == std::numeric_limits<std::uint64_t>::max() ? "any" : std::to_string(maxLength_);
  throw openapi::NodeError(
      fmt::format("No {} text was found with a length from {} to {}", formatName(kind_), minLength_, upTo), nullptr);
}

EnumPart::EnumPart(std::vector<const jv::JV*> values) : values_(std::move(values)) {
  // The parameter has been moved from, so the member is tested. A non-empty list also keeps size()
  // - 1 in generate from wrapping.
  if (values_.empty()) throw openapi::NodeError("Schema must have at least one enum value", nullptr);
}

void EnumPart::generate(Context& context, jv::JV& out) const {
  const std::size_t index = std::uniform_int_distribution<std::size_t>(0, values_.size() - 1)(context.engine());
  // The listed values belong to the schema, so the sample gets a copy.
  values_[index]->copyTo(out);
}

// Bounds are kept as multipliers rounded inward, so each k in [minStep_, maxStep_] gives a
// multiple in range. For 5 to 17 by 5 they are 1 and 3, giving 5, 10 or 15; for 6 to 9 by 5 they
// are 2 and 1, so the constructor throws. The step must be positive, as the divisions run before
// any check.
IntegerPart::IntegerPart(std::int64_t min, std::int64_t max, std::int64_t step)
    : minStep_(ceilDiv(min, step)), maxStep_(floorDiv(max, step)), step_(step) {
  if (min > max || minStep_ > maxStep_) {
    throw openapi::NodeError("Min must be less than or equal to max", nullptr);
  }
}

void IntegerPart::generate(Context& context, jv::JV& out) const {
  const std::int64_t k = std::uniform_int_distribution<std::int64_t>(minStep_, maxStep_)(context.engine());
  // The product cannot overflow, since it lies between the original min and max.
  out.setInteger(k * step_);
}

NumberPart::NumberPart(double min, bool exclusiveMin, double max, bool exclusiveMax, double step)
    : min_(min), max_(max), exclusiveMin_(exclusiveMin), exclusiveMax_(exclusiveMax), step_(step) {
  // Equal bounds leave one value, which an exclusive end takes away.
  if (min > max || (min == max && (exclusiveMin || exclusiveMax))) {
    throw openapi::NodeError("Min must be less than or equal to max", nullptr);
  }
  if (step_ > 0) {
    // Steps are counted in 53 bits, where doubles still hold every integer.
    constexpr double limit = 9007199254740992.0;
    // Rounding inward keeps the multiples in range, as in IntegerPart, but on doubles.
    double low = std::ceil(min / step_);
    double high = std::floor(max / step_);
    // A bound that is itself a multiple must be skipped when exclusive. Above 1, up to 2, by 0.5:
    // low starts at 2, 2 * 0.5 equals min, so low becomes 3 and the values are 1.5 and 2.
    if (exclusiveMin && low * step_ <= min) low += 1;
    if (exclusiveMax && high * step_ >= max) high -= 1;
    // Clamping also brings huge or infinite quotients into the range of the casts below. A range
    // lying wholly beyond the limit ends with low above high and is refused.
    low = std::max(low, -limit);
    high = std::min(high, limit);
    if (low > high) throw openapi::NodeError("Min must be less than or equal to max", nullptr);
    minStep_ = static_cast<std::int64_t>(low);
    maxStep_ = static_cast<std::int64_t>(high);
  }
}

void NumberPart::generate(Context& context, jv::JV& out) const {
  if (step_ > 0) {
    const std::int64_t k = std::uniform_int_distribution<std::int64_t>(minStep_, maxStep_)(context.engine());
    // A whole step has whole multiples, written as integers: step 2 with k = 3 gives 6, while step
    // 0.5 with k = 3 gives the double 1.5.
    if (step_ == std::floor(step_) && std::abs(step_) < 9007199254740992.0) {
      out.setInteger(k * static_cast<std::int64_t>(step_));
    } else {
      out.setDouble(static_cast<double>(k) * step_);
    }
    return;
  }
  const double c = std::generate_canonical<double, 53>(context.engine());
  // c lies in [0, 1), but rounding in this sum can still reach or pass max_, hence the corrections
  // that follow.
  double value = min_ + c * (max_ - min_);
  if (value > max_) value = max_;
  // A draw that lands on an excluded end moves to the neighbouring double inside the range.
  if (exclusiveMin_ && value <= min_) value = std::nextafter(min_, max_);
  if (exclusiveMax_ && value >= max_) value = std::nextafter(max_, min_);
  out.setDouble(value);
}

StringPart::StringPart(std::uint64_t minLength, std::uint64_t maxLength)
    : minLength_(minLength), maxLength_(maxLength) {
  // drawUpTo relies on this order; equal bounds give a fixed length.
  if (maxLength < minLength) throw openapi::NodeError("Size range must be ordered", nullptr);
}

void StringPart::generate(Context& context, jv::JV& out) const {
  const std::uint64_t length = drawUpTo(context, minLength_, maxLength_);
  out.setString(fake::letters(static_cast<int>(length), fake::LetterCase::Mixed, ""));
}

ArrayPart::ArrayPart(const Entry* items, std::uint64_t minItems, std::uint64_t maxItems, bool unique)
    : items_(items), minItems_(minItems), maxItems_(maxItems), unique_(unique) {
  if (maxItems < minItems) throw openapi::NodeError("Size range must be ordered", nullptr);
}

void ArrayPart::generate(Context& context, jv::JV& out) const {
  Runner& run = runner(context);
  // A shallow sample takes the fewest items allowed, with no draw for the count, which lets a
  // recursive schema come to an end.
  const std::uint64_t count = run.shallow() ? minItems_ : drawUpTo(context, minItems_, maxItems_);
  // out may still hold a value from an earlier attempt, as the unique loop below fills the same
  // element again; the reset drops it.
  out.setNull();
  out.ensureArray();
  for (std::uint64_t i = 0; i < count; ++i) {
    // The element that reached the size bound holds the note.
    if (run.cut()) return;
    if (!unique_) {
      // Without uniqueness the element is filled in place, inside the array.
      run.generateEntry(items_, *out.appendNull());
      continue;
    }
    // A candidate is built outside the array, so a rejected duplicate never becomes part of it.
    auto element = std::make_unique<jv::JV>();
    bool repeated = true;
    for (int attempt = 0; attempt < limits::uniqueRetries && repeated; ++attempt) {
      run.generateEntry(items_, *element);
      repeated = false;
      // Once the sample is cut, values are all the same note, so comparing them would only find
      // repeats. The element is accepted as it is, and the next turn of the outer loop returns.
      if (run.cut()) break;
      for (const jv::JV* earlier : out.elements()) {
        if (earlier->schemaEquals(*element)) {
          repeated = true;
          break;
        }
      }
    }
    if (repeated) {
      // The items admit too few distinct values; a shorter array still holds.
      if (i >= minItems_) return;
      throw openapi::NodeError("Cannot generate enough unique items", nullptr);
    }
    // release() hands the element over to the array.
    out.append(element.release());
  }
}

ObjectPart::ObjectPart(PropertyList required, PropertyList optional, bool allOptional, std::uint64_t minOptional,
                       std::uint64_t maxOptional, ExtraProperties extra)
    : required_(std::move(required)),
      optional_(std::move(optional)),
      allOptional_(allOptional),
      minOptional_(minOptional),
      maxOptional_(maxOptional),
      extra_(std::move(extra)) {
  // The counts are not read when every optional property is wanted, so they need no check.
  if (allOptional_) return;
  if (maxOptional_ < minOptional_) {
    throw openapi::NodeError("Min optional prop count must be less than or equal to max optional prop count", nullptr);
  }
  // generate can choose only as many properties as the list holds.
  if (maxOptional_ > optional_.size()) {
    throw openapi::NodeError("Max optional prop count must be less than or equal to the number of optional props",
                             nullptr);
  }
}

void ObjectPart::generate(Context& context, jv::JV& out) const {
  Runner& run = runner(context);
  out.setNull();
  out.ensureObject();
  // Required properties are made even when the sample is shallow or cut.
  for (const auto& [name, entry] : required_) run.generateEntry(entry, *out.addNull(name));
  std::uint64_t wanted;
  if (run.shallow()) {
    wanted = allOptional_ ? 0 : minOptional_;
  } else if (allOptional_) {
    wanted = optional_.size();
  } else {
    wanted = drawUpTo(context, minOptional_, maxOptional_);
  }
  // Selection sampling keeps the chosen properties in name order.
  std::uint64_t left = optional_.size();
  for (const auto& [name, entry] : optional_) {
    if (wanted == 0) break;
    // Each property is taken with probability wanted / left, which makes all subsets of the wanted
    // size equally likely. With 2 wanted of 3, the first is taken 2 times in 3; if it is skipped,
    // wanted equals left and the last two are taken without a draw.
    const bool take =
        wanted == left || std::uniform_int_distribution<std::uint64_t>(0, left - 1)(context.engine()) < wanted;
    // left counts the properties not yet visited, so it falls whether or not this one is taken.
    --left;
    if (!take) continue;
    --wanted;
    run.generateEntry(entry, *out.addNull(name));
  }
  // Extra properties come last because addExtra compares their names with the members already in
  // out.
  if (extra_.max > 0) addExtra(run, run.shallow() ? extra_.min : drawUpTo(context, extra_.min, extra_.max), out);
}

void ObjectPart::addExtra(Runner& run, std::uint64_t count, jv::JV& out) const {
  // Declared names are refused even when this sample left them out, as an added property must not
  // pass for a declared one. The binary search needs reserved to be sorted.
  const auto taken = [&](const std::string& name) {
    return out.hasMember(name) || std::binary_search(extra_.reserved.begin(), extra_.reserved.end(), name);
  };
  // The counter runs on across all added properties, so no number is tried twice: with property2
  // reserved, the names are property1, property3 and so on.
  std::uint64_t next = 1;
  std::string name;
  for (std::uint64_t added = 0; added < count && !run.cut(); ++added) {
    if (extra_.names == nullptr) {
      do {
        name = fmt::format("property{}", next++);
      } while (taken(name));
    } else {
      bool fresh = false;
      for (int attempt = 0; attempt < limits::uniqueRetries && !fresh; ++attempt) {
        jv::JV key;
        run.generateEntry(extra_.names, key);
        // The schema for names may admit other types, which cannot serve as a key.
        if (key.kind() != jv::JVKind::String) throw openapi::NodeError("A property name must be a string", nullptr);
        name = key.asString();
        fresh = !taken(name);
      }
      if (!fresh) {
        // The names admit too few distinct values; fewer properties may still hold.
        if (added >= extra_.min) return;
        throw openapi::NodeError("Cannot generate enough distinct property names", nullptr);
      }
    }
    run.generateEntry(extra_.values, *out.addNull(name));
  }
}

MultiTypePart::MultiTypePart(std::vector<std::unique_ptr<GenBase>> alternatives)
    : alternatives_(std::move(alternatives)) {
  // Tested on the member, since the parameter has been moved from; generate needs at least one
  // alternative to draw an index.
  if (alternatives_.empty()) throw openapi::NodeError("Empty list of alternatives for multi-type part", nullptr);
}

void MultiTypePart::generate(Context& context, jv::JV& out) const {
  const std::size_t index = std::uniform_int_distribution<std::size_t>(0, alternatives_.size() - 1)(context.engine());
  // Alternatives are owned parts rather than entries, so they are called directly and not through
  // Runner::generateEntry.
  alternatives_[index]->generate(context, out);
}

void ChoicePart::generate(Context& context, jv::JV& out) const {
  // branches_ must hold at least one entry, since the range ends at size() - 1.
  const std::size_t index = std::uniform_int_distribution<std::size_t>(0, branches_.size() - 1)(context.engine());
  // The branch fills out itself, as the whole value, and going through the runner keeps it under
  // the depth and size bounds.
  runner(context).generateEntry(branches_[index], out);
}

}  // namespace oxbeam::jv_generator
