/*
 * Draws made-up dates, names, logins, hosts and addresses from word tables and one shared random
 * engine. The larger values are composed of smaller ones: email builds on username, url on
 * domainName, and the past and future dates on dateBetween. Since every draw advances the same
 * engine, a seed repeats its results only if the calls, and the draws inside them, keep their
 * order. The engine and the fixed clock are process-wide and unlocked, so calls must not overlap
 * between threads.
 */
#include "oxbeam/jv_generator/fake.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>
#include <vector>

#include "oxbeam/foundation/random_seed.hpp"

namespace oxbeam::jv_generator::fake {

std::mt19937_64 engine{foundation::randomSeed()};

namespace {

constexpr std::string_view mixedLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view lowerLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view upperLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view lowerDigits = "0123456789abcdef";
constexpr std::string_view upperDigits = "0123456789ABCDEF";

constexpr std::int64_t ticksPerSecond = 10'000'000;
constexpr Ticks oneHour = std::chrono::hours(1);
// 365 days, without leap days: four of these are 1460 days, one short of four calendar years.
constexpr Ticks oneYear = std::chrono::hours(8760);

std::optional<TimePoint> fixedNow;

// Both bounds are inclusive, and equal bounds give that value. The check comes first because the
// standard distribution has undefined behaviour when the bounds are reversed.
template <class T>
T uniform(T min, T max) {
  if (max < min) throw std::invalid_argument("Minimum value must be smaller than maximum value.");
  return std::uniform_int_distribution<T>(min, max)(engine);
}

using LengthMap = std::map<std::size_t, std::vector<std::string_view>>;

LengthMap byLength(const foundation::StringTable& words) {
  LengthMap map;
  for (std::string_view word : words) map[word.size()].push_back(word);
  return map;
}

// A length that no word has is not an error: the word then comes from the whole table and has some
// other length. A list that is found is never empty, as byLength creates it together with its
// first word.
std::string_view word(const foundation::StringTable& words, const LengthMap& lengths,
                      std::optional<std::size_t> length) {
  if (length) {
    auto found = lengths.find(*length);
    if (found != lengths.end()) return found->second[randomIndex(found->second.size())];
  }
  return words[randomIndex(words.size())];
}

std::string_view pickName(const CountryNames& names, std::optional<Sex> sex, bool first) {
  auto list = [first](const NameSet& set) { return first ? set.firstNames : set.lastNames; };
  if (sex == Sex::Male) return list(names.male)[randomIndex(list(names.male).size())];
  if (sex == Sex::Female) return list(names.female)[randomIndex(list(names.female).size())];
  // Without a sex both lists count as one.
  const auto male = list(names.male);
  const auto female = list(names.female);
  // Each name is equally likely, not each sex. With 3 male and 2 female names the index runs from
  // 0 to 4, and index 3 gives female[0].
  const std::size_t index = randomIndex(male.size() + female.size());
  return index < male.size() ? male[index] : female[index - male.size()];
}

}  // namespace

TimePoint now() {
  if (fixedNow) return *fixedNow;
  return std::chrono::time_point_cast<Ticks>(std::chrono::system_clock::now());
}

// Seeding alone would not repeat the dates, which are counted from now(), so the clock is pinned
// as well. Each call restarts the sequence; the clock stays pinned afterwards.
void makeRepeatable(std::uint64_t seed) {
  engine.seed(seed);
  fixedNow = TimePoint(std::chrono::seconds(1'735'689'600));
}

std::size_t randomIndex(std::size_t size) {
  if (size == 0) throw std::invalid_argument("Data is empty.");
  return std::uniform_int_distribution<std::size_t>(0, size - 1)(engine);
}

std::int32_t integer(std::int32_t min, std::int32_t max) { return uniform(min, max); }
std::uint32_t integer(std::uint32_t min, std::uint32_t max) { return uniform(min, max); }
std::int64_t integer(std::int64_t min, std::int64_t max) { return uniform(min, max); }

std::string toLower(std::string_view text) {
  std::string result(text);
  // The cast matters: passing a negative char to std::tolower is undefined.
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

std::string formatDate(TimePoint time, DateFormat format) {
  const std::int64_t seconds = time.time_since_epoch().count() / ticksPerSecond;
  if (format == DateFormat::Timestamp) return fmt::format("{}", seconds);
  using namespace std::chrono;
  const sys_seconds moment{std::chrono::seconds(seconds)};
  // Rounding down rather than toward zero keeps the time of day positive before the epoch: -1
  // second falls on day -1 with 86399 seconds left, printed as 23:59:59.
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss clock{moment - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                     clock.minutes().count(), clock.seconds().count());
}

std::string dateBetween(TimePoint from, TimePoint to, DateFormat format) {
  if (to < from) {
    throw std::runtime_error(fmt::format("Start date is greater than end date. {{from: {}, to: {}}}",
                                         formatDate(from, format), formatDate(to, format)));
  }
  const std::int64_t span = (to - from).count() / ticksPerSecond;
  // The end is exclusive: a span of 10 seconds gives offsets 0 to 9. The two times must lie at
  // least one whole second apart, since integer throws for a span of 0.
  const std::int64_t offset = integer(std::int64_t{0}, span - 1);
  return formatDate(from + std::chrono::seconds(offset), format);
}

// The range ends an hour before now, so years must be at least 1; with 0 the start would lie after
// the end and dateBetween throws.
std::string pastDate(int years, DateFormat format) {
  const TimePoint from = now() - years * oneYear;
  const TimePoint to = now() - oneHour;
  return dateBetween(from, to, format);
}

std::string futureDate(int years, DateFormat format) {
  const TimePoint from = now() + oneHour;
  return dateBetween(from, from + years * oneYear, format);
}

// A negative count gives an empty string. Exclusion is case-sensitive: leaving out "a" from Mixed
// keeps "A". If no letter remains, randomIndex throws as soon as one is needed.
std::string letters(int count, LetterCase letterCase, std::string_view excluded) {
  std::string_view source;
  switch (letterCase) {
    case LetterCase::Mixed: source = mixedLetters; break;
    case LetterCase::Lower: source = lowerLetters; break;
    case LetterCase::Upper: source = upperLetters; break;
  }
  std::string kept;
  if (!excluded.empty()) {
    for (char c : source) {
      if (excluded.find(c) == std::string_view::npos) kept.push_back(c);
    }
  }
  // This is only a view, so kept has to live until the last letter is drawn.
  const std::string_view alphabet = excluded.empty() ? source : std::string_view(kept);
  std::string result(static_cast<std::size_t>(std::max(count, 0)), '\0');
  for (char& c : result) c = alphabet[randomIndex(alphabet.size())];
  return result;
}

// count covers the digits alone: 4 digits with ZeroX make six characters.
std::string hexadecimal(unsigned count, HexCase hexCase, HexPrefix prefix) {
  std::string result = prefix == HexPrefix::ZeroX ? "0x" : prefix == HexPrefix::Hash ? "#" : "";
  const std::string_view digits = hexCase == HexCase::Upper ? upperDigits : lowerDigits;
  for (unsigned i = 0; i < count; ++i) result.push_back(digits[randomIndex(16)]);
  return result;
}

std::string_view firstName(Country country, std::optional<Sex> sex) {
  return pickName(personNames.at(country), sex, true);
}

std::string_view lastName(Country country, std::optional<Sex> sex) {
  return pickName(personNames.at(country), sex, false);
}

// Missing names are drawn from the country's lists, while given ones are used unchanged, including
// their case. The three forms, name with number, with separator, and with both, are equally
// likely.
std::string username(std::optional<std::string_view> first, std::optional<std::string_view> last, Country country) {
  const std::string_view given = first ? *first : firstName(country, std::nullopt);
  const std::string_view family = last ? *last : lastName(country, std::nullopt);
  switch (integer(0, 2)) {
    case 0: {
      const int number = integer(0, 999);
      return fmt::format("{}{}{}", given, family, number);
    }
    case 1: {
      const std::string_view separator = usernameSeparators[randomIndex(usernameSeparators.size())];
      return fmt::format("{}{}{}", given, separator, family);
    }
    default: {
      // Drawn into variables because the evaluation order of function arguments is unspecified;
      // drawing inside the format call could give different names for the same seed.
      const int number = integer(0, 99);
      const std::string_view separator = usernameSeparators[randomIndex(usernameSeparators.size())];
      return fmt::format("{}{}{}{}", given, separator, family, number);
    }
  }
}

std::string email(std::optional<std::string_view> first, std::optional<std::string_view> last,
                  std::optional<std::string_view> host) {
  const std::string_view domain = host ? *host : mailHosts[randomIndex(mailHosts.size())];
  // Country 0 supplies whichever of the two names the caller leaves out.
  return fmt::format("{}@{}", username(first, last, 0), domain);
}

std::string_view adjective(std::optional<std::size_t> length) {
  // Built on the first call and kept, so later calls only look up the length.
  static const LengthMap lengths = byLength(adjectives);
  return word(adjectives, lengths, length);
}

std::string_view noun(std::optional<std::size_t> length) {
  static const LengthMap lengths = byLength(nouns);
  return word(nouns, lengths, length);
}

std::string domainName() {
  // The parts are drawn in the reverse of their order in the name; swapping these lines changes
  // the results for a given seed.
  const std::string_view suffix = domainSuffixes[randomIndex(domainSuffixes.size())];
  const std::string_view thing = noun(std::nullopt);
  const std::string_view quality = adjective(std::nullopt);
  std::string name;
  name.reserve(quality.size() + thing.size() + suffix.size() + 2);
  name.append(quality).append(1, '-').append(thing);
  // Lowering happens before the suffix is added, so the suffix keeps the case it has in its table.
  name = toLower(name);
  name.append(1, '.').append(suffix);
  return name;
}

std::string url(Protocol protocol) {
  const std::string domain = domainName();
  return (protocol == Protocol::Https ? "https://" : "http://") + domain;
}

std::string ipv4(IPv4Class ipClass) {
  const std::uint32_t fourth = integer(0u, 255u);
  const std::uint32_t third = integer(0u, 255u);
  // The addresses stay within the private ranges: 10.x.x.x, 172.16 to 172.31, and 192.168 for any
  // remaining class.
  std::uint32_t first = 192;
  std::uint32_t second = 168;
  if (ipClass == IPv4Class::ClassA) {
    first = 10;
    second = integer(0u, 255u);
  } else if (ipClass == IPv4Class::ClassB) {
    first = 172;
    second = integer(16u, 31u);
  }
  return fmt::format("{}.{}.{}.{}", first, second, third, fourth);
}

// Leading zeros are kept and zero groups are not shortened to "::", so the result is always 39
// characters: 8 groups of 4 digits and 7 colons.
std::string ipv6() {
  std::string result;
  for (int group = 0; group < 8; ++group) {
    if (group != 0) result.push_back(':');
    result += hexadecimal(4, HexCase::Lower, HexPrefix::None);
  }
  return result;
}

}  // namespace oxbeam::jv_generator::fake
