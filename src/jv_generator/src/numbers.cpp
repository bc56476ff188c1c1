/*
 * Turns the bounds, formats and steps of integer and number schemas into parts that draw samples.
 * The schema's own bounds are checked against the limits of the format first, then combined with
 * the configured range, and the result is fitted to multipleOf. A configured end may give way to
 * reach a multiple, while a bound of the schema's that cannot be met raises a NodeError. The parts
 * turn their range into a range of step counts and draw a count, so no value has to be drawn again
 * for missing a multiple.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "oxbeam/openapi/node.hpp"
#include "sample_parts.hpp"

// Integers and numbers: the schema set's bounds, formats and multipleOf
// reconciled with the configured range, and the draws of the parts.

namespace oxbeam::jv_generator {

using openapi::NodeError;

namespace {

// Integer bounds clamped to 64 bits; exclusive bounds move to the next integer.
using Wide = __int128;
// The limits are held in 128 bits so that a bound one past them can still be compared. An
// exclusive minimum at the largest int64 becomes 2^63, which integerPart then reports as out of
// range instead of overflowing.
constexpr Wide int64Min = std::numeric_limits<std::int64_t>::min();
constexpr Wide int64Max = std::numeric_limits<std::int64_t>::max();

/// The nearest integer inside the bound, beyond the 64-bit range where the
/// bound is; far beyond it counts as +-2^100.
Wide integerBound(const Number& value, bool exclusive, bool lower) {
  Wide result;
  if (value.isInt64()) {
    result = value.int64Value();
    // A strict integer bound moves by one: above 5 means from 6, below 5 means up to 4.
    if (exclusive) result += lower ? 1 : -1;
  } else if (value.isUInt64()) {
    result = static_cast<Wide>(value.uint64Value());
    if (exclusive) result += lower ? 1 : -1;
  } else {
    const double d = value.toDouble();
    // NaN has to be stopped here, as converting it to an integer is undefined.
    if (std::isnan(d)) throw NodeError("The bound " + value.toString() + " is not a number", nullptr);
    constexpr double far = 1267650600228229401496703205376.0;  // 2^100
    // Converting a double outside the 128-bit range is undefined. Cutting it to 2^100 loses
    // nothing, because that already lies beyond every 64-bit limit it is compared with.
    if (d >= far) return static_cast<Wide>(1) << 100;
    if (d <= -far) return -(static_cast<Wide>(1) << 100);
    const double rounded = lower ? std::ceil(d) : std::floor(d);
    result = static_cast<Wide>(rounded);
    // Rounding alone may already satisfy a strict bound: above 2.5 gives 3, which stays, while
    // above 3.0 also rounds to 3 and has to move to 4.
    if (exclusive && rounded == d) result += lower ? 1 : -1;
  }
  return result;
}

// Floor and ceiling of a quotient for any signs.
template <class T>
T floorDiv(T a, T b) {
  // C++ division drops the fraction toward zero, so a negative quotient with a remainder is one
  // too high: -7 / 2 gives -3, and the floor is -4.
  const T q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

template <class T>
T ceilDiv(T a, T b) {
  // Here the positive quotients need the correction: 7 / 2 gives 3 and becomes 4, while -7 / 2
  // gives -3, already the ceiling.
  const T q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

std::optional<std::int64_t> integerStep(const Number& step) {
  if (!step.isInteger() || step.compare(std::int64_t{0}) != 1) return std::nullopt;
  if (step.isInt64()) return step.int64Value();
  if (step.isUInt64() && step.uint64Value() <= static_cast<std::uint64_t>(int64Max)) {
    return static_cast<std::int64_t>(step.uint64Value());
  }
  const double d = step.toDouble();
  // 9.2e18 lies just under 2^63, so the conversion to int64 stays in range.
  if (d < 9.2e18) return static_cast<std::int64_t>(d);
  return std::nullopt;
}

std::int64_t lcmOrThrow(std::int64_t a, std::int64_t b) {
  const std::int64_t g = std::gcd(a, b);
  // Dividing by the common divisor first and multiplying in 128 bits keeps the product exact until
  // it is tested. Steps 4 and 6 give 4 / 2 * 6 = 12.
  const Wide product = static_cast<Wide>(a / g) * b;
  if (product > int64Max) throw NodeError("Min must be less than or equal to max", nullptr);
  return static_cast<std::int64_t>(product);
}

}  // namespace

std::unique_ptr<GenBase> SampleParts::Impl::integerPart(const SchemaSet& set) {
  const Bounds b = numericBounds(set);
  std::optional<Wide> ownLow;
  std::optional<Wide> ownHigh;
  if (b.lower) ownLow = integerBound(b.lower->value, b.lower->exclusive, true);
  if (b.upper) ownHigh = integerBound(b.upper->value, b.upper->exclusive, false);
  const bool int32 = hasFormat(set, "int32");
  const Wide limitLow = int32 ? Wide{std::numeric_limits<std::int32_t>::min()} : int64Min;
  const Wide limitHigh = int32 ? Wide{std::numeric_limits<std::int32_t>::max()} : int64Max;
  const char* limitName = int32 ? "int32 value" : "64-bit integer";
  // Bounds outside the format must be refused before the clamping below, which would otherwise
  // pull them back to the limit and yield values the schema excludes.
  if (ownLow && *ownLow > limitHigh) {
    throw NodeError(fmt::format("{} is above the largest {} {}", boundText(*b.lower, true), limitName,
                                static_cast<std::int64_t>(limitHigh)),
                    nullptr);
  }
  if (ownHigh && *ownHigh < limitLow) {
    throw NodeError(fmt::format("{} is below the smallest {} {}", boundText(*b.upper, false), limitName,
                                static_cast<std::int64_t>(limitLow)),
                    nullptr);
  }
  // Strict bounds may leave nothing between them: above 3 and below 4 become 4 and 3.
  if (ownLow && ownHigh && *ownLow > *ownHigh) {
    throw NodeError(
        fmt::format("No integer lies between {} and {}", boundText(*b.lower, true), boundText(*b.upper, false)),
        nullptr);
  }
  const Wide configLow = integerBound(config_.minimum, false, true);
  // The configured ends round inward and may cross: 0.2 to 0.8 gives 1 and 0. Raising the high end
  // to the low one keeps a range of one integer.
  const Wide configHigh = std::max(configLow, integerBound(config_.maximum, false, false));
  auto [low, high] = drawRange(ownLow, ownHigh, configLow, configHigh);
  // An own bound may still lie far outside on its harmless side, such as a maximum of 2^100, so
  // both ends are cut to the format here.
  low = std::clamp(low, limitLow, limitHigh);
  high = std::clamp(high, limitLow, limitHigh);
  // A step of 1 leaves the first multiple unchanged when combined. Further ones are joined by
  // their least common multiple, so a drawn value is a multiple of each step taken in.
  std::int64_t step = 1;
  for (const Member& m : set) {
    if (!m.schema->multipleOf()) continue;
    if (const auto own = integerStep(*m.schema->multipleOf())) step = lcmOrThrow(step, *own);
  }
  // The outermost multiples inside the range: 5 to 14 with step 4 gives 8 and 12. When no multiple
  // fits, first ends up above last.
  const Wide first = ceilDiv<Wide>(low, step) * step;
  const Wide last = floorDiv<Wide>(high, step) * step;
  if (first > last) {
    // A range of the configuration's gives way to the nearest multiple.
    if (!ownHigh && first <= limitHigh) {
      // With low 1, high 10 and step 25, first is 25 and last is 0. If the schema sets no maximum,
      // the range grows to 25; first is never below low, so an own minimum still holds.
      high = first;
    } else if (!ownLow && last >= limitLow) {
      // The mirror case: the low end moves down to a multiple that is still at or below the
      // schema's maximum.
      low = last;
    } else {
      throw NodeError(
          fmt::format("No multiple of {} lies between {} and {}", step,
                      ownLow ? boundText(*b.lower, true) : fmt::format("{}", static_cast<std::int64_t>(low)),
                      ownHigh ? boundText(*b.upper, false) : fmt::format("{}", static_cast<std::int64_t>(high))),
          nullptr);
    }
  }
  // The ends need not be multiples themselves, since IntegerPart rounds them inward again. Both
  // fit 64 bits after the clamping and the limit tests above.
  return std::make_unique<IntegerPart>(static_cast<std::int64_t>(low), static_cast<std::int64_t>(high), step);
}

std::unique_ptr<GenBase> SampleParts::Impl::numberPart(const SchemaSet& set) {
  // The validator takes these formats for integers of a number schema too.
  if (hasFormat(set, "int32") || hasFormat(set, "int64")) return integerPart(set);
  const Bounds b = numericBounds(set);
  const bool single = hasFormat(set, "float");
  const double limit = single ? 3.4028234663852886e38 : std::numeric_limits<double>::max();
  const char* limitName = single ? "float" : "double";
  std::optional<double> ownLow;
  std::optional<double> ownHigh;
  if (b.lower) ownLow = b.lower->value.toDouble();
  if (b.upper) ownHigh = b.upper->value.toDouble();
  // As with integers, this has to precede the clamping, which would hide a bound no finite value
  // of the format can meet.
  if (ownLow && *ownLow > limit) {
    throw NodeError(fmt::format("{} is above the largest {} {}", boundText(*b.lower, true), limitName, limit), nullptr);
  }
  if (ownHigh && *ownHigh < -limit) {
    throw NodeError(fmt::format("{} is below the smallest {} {}", boundText(*b.upper, false), limitName, -limit),
                    nullptr);
  }
  const double configLow = config_.minimum.toDouble();
  // A configured minimum above the maximum after conversion would invert the range, so the high
  // end never falls below the low one.
  const double configHigh = std::max(configLow, config_.maximum.toDouble());
  auto [low, high] = drawRange(ownLow, ownHigh, configLow, configHigh);
  low = std::clamp(low, -limit, limit);
  high = std::clamp(high, -limit, limit);
  const bool exclusiveLow = b.lower && b.lower->exclusive;
  const bool exclusiveHigh = b.upper && b.upper->exclusive;
  const Number* multiple = nullptr;
  double step = 0;
  for (const Member& m : set) {
    if (m.schema->multipleOf() && m.schema->multipleOf()->toDouble() > step) {
      multiple = &*m.schema->multipleOf();
      step = multiple->toDouble();
    }
  }
  if (step > 0) {
    // first and last count steps and are not values: a low of 0.3 with step 0.25 gives 2, which
    // stands for 0.5.
    double first = std::ceil(low / step);
    // An excluded end that is itself a multiple is stepped over: above 0.5 with step 0.25, first
    // goes from 2 to 3, so 0.75 is the least value.
    if (exclusiveLow && first * step <= low) first += 1;
    double last = std::floor(high / step);
    if (exclusiveHigh && last * step >= high) last -= 1;
    if (first > last) {
      // A range of the configuration's gives way to the nearest multiple.
      if (!ownHigh && first * step <= limit) {
        // first has already passed an excluded low end, so the new high end is a value that may be
        // drawn.
        high = first * step;
      } else if (!ownLow && last * step >= -limit) {
        low = last * step;
      } else {
        throw NodeError(fmt::format("No multiple of {} lies between {} and {}", multiple->toString(),
                                    ownLow ? boundText(*b.lower, true) : fmt::format("{}", low),
                                    ownHigh ? boundText(*b.upper, false) : fmt::format("{}", high)),
                        nullptr);
      }
    }
  }
  // A step of 0 tells NumberPart that there is no multiple to keep, and it draws from the
  // continuous range.
  return std::make_unique<NumberPart>(low, ownLow && exclusiveLow, high, ownHigh && exclusiveHigh, step);
}

// Keeps the range as step counts: 5 to 14 with step 4 becomes 2 to 3. The step must not be zero,
// because the initializers divide by it before the body checks anything.
IntegerPart::IntegerPart(std::int64_t min, std::int64_t max, std::int64_t step)
    : minStep_(ceilDiv(min, step)), maxStep_(floorDiv(max, step)), step_(step) {
  if (min > max || minStep_ > maxStep_) {
    throw openapi::NodeError("Min must be less than or equal to max", nullptr);
  }
}

void IntegerPart::generate(Context& context, jv::JV& out) const {
  // The product cannot overflow, since each count in the range gives a multiple between min and
  // max.
  const std::int64_t k = std::uniform_int_distribution<std::int64_t>(minStep_, maxStep_)(context.engine());
  out.setInteger(k * step_);
}

NumberPart::NumberPart(double min, bool exclusiveMin, double max, bool exclusiveMax, double step)
    : min_(min), max_(max), exclusiveMin_(exclusiveMin), exclusiveMax_(exclusiveMax), step_(step) {
  // Equal ends are a valid range of one value unless either is excluded, which leaves nothing to
  // draw.
  if (min > max || (min == max && (exclusiveMin || exclusiveMax))) {
    throw openapi::NodeError("Min must be less than or equal to max", nullptr);
  }
  if (step_ > 0) {
    // Steps are counted in 53 bits, where doubles still hold every integer.
    constexpr double limit = 9007199254740992.0;
    double low = std::ceil(min / step_);
    double high = std::floor(max / step_);
    // The product is compared, not the quotient, so a count whose value lands on the excluded end
    // is also stepped over when the division was rounded.
    if (exclusiveMin && low * step_ <= min) low += 1;
    if (exclusiveMax && high * step_ >= max) high -= 1;
    // Cutting the counts also keeps the conversion to int64 defined: 0 to 1e300 with step 1 would
    // otherwise need a count far beyond it.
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
    if (step_ == std::floor(step_) && std::abs(step_) < 9007199254740992.0) {
      out.setInteger(k * static_cast<std::int64_t>(step_));
    } else {
      out.setDouble(static_cast<double>(k) * step_);
    }
    return;
  }
  const double c = std::generate_canonical<double, 53>(context.engine());
  double value = min_ + c * (max_ - min_);
  // Rounding in the line above can carry the value past the maximum, so it is brought back before
  // the excluded ends are handled.
  if (value > max_) value = max_;
  // A value on an excluded end moves to the neighbouring double inside the range, which avoids
  // another draw.
  if (exclusiveMin_ && value <= min_) value = std::nextafter(min_, max_);
  if (exclusiveMax_ && value >= max_) value = std::nextafter(max_, min_);
  out.setDouble(value);
}

}  // namespace oxbeam::jv_generator
