#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "oxbeam/jv_generator/fake_tables.hpp"

/// Realistic-looking texts for the string formats of the sample values. All
/// draw from one process-wide engine seeded at start-up, so their texts differ
/// from run to run.
namespace oxbeam::jv_generator::fake {

/// Time in 100-nanosecond ticks since 1970-01-01 UTC.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using TimePoint = std::chrono::time_point<std::chrono::system_clock, Ticks>;

enum class DateFormat : std::int32_t { ISO = 0, Timestamp = 1 };
enum class LetterCase : std::int32_t { Mixed = 0, Lower = 1, Upper = 2 };
enum class HexCase : std::int32_t { Lower = 0, Upper = 1 };
enum class HexPrefix : std::int32_t { ZeroX = 0, Hash = 1, None = 2 };
enum class IPv4Class : std::int32_t { ClassA = 0, ClassB = 1, ClassC = 2 };
enum class Protocol : std::int32_t { Http = 0, Https = 1 };
enum class Sex : std::int32_t { Male = 0, Female = 1 };

/// The process-wide engine, seeded from the kernel before main runs.
extern std::mt19937_64 engine;

/// The system clock, or the fixed time set by makeRepeatable.
TimePoint now();
/// Test aid: seeds the engine with the seed and fixes now() at
/// 2025-01-01T00:00:00Z, so that two runs draw the same texts.
void makeRepeatable(std::uint64_t seed);

/// Uniform in [0, size - 1]; std::invalid_argument "Data is empty." for 0.
std::size_t randomIndex(std::size_t size);
/// Uniform in [min, max]; std::invalid_argument when max < min.
std::int32_t integer(std::int32_t min, std::int32_t max);
std::uint32_t integer(std::uint32_t min, std::uint32_t max);
std::int64_t integer(std::int64_t min, std::int64_t max);

std::string toLower(std::string_view text);

std::string formatDate(TimePoint time, DateFormat format);
std::string dateBetween(TimePoint from, TimePoint to, DateFormat format);
std::string pastDate(int years, DateFormat format);
std::string futureDate(int years, DateFormat format);

std::string letters(int count, LetterCase letterCase, std::string_view excluded);
std::string hexadecimal(unsigned count, HexCase hexCase, HexPrefix prefix);

std::string_view firstName(Country country, std::optional<Sex> sex);
std::string_view lastName(Country country, std::optional<Sex> sex);
std::string username(std::optional<std::string_view> first, std::optional<std::string_view> last, Country country);
std::string email(std::optional<std::string_view> first, std::optional<std::string_view> last,
                  std::optional<std::string_view> host);

std::string_view adjective(std::optional<std::size_t> length);
std::string_view noun(std::optional<std::size_t> length);
std::string domainName();
std::string url(Protocol protocol);
std::string ipv4(IPv4Class ipClass);
std::string ipv6();

}  // namespace oxbeam::jv_generator::fake
