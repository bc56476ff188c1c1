/*
 * Parses and prints versions, and picks the version a changed document should carry. The parser
 * moves one shared position through the text; each reader either advances it past what it accepts
 * or gives up through a private exception, which from_string turns into a message quoting the
 * whole text. bumpVersion parses both versions, raises the old one by the requested part and keeps
 * the new one unless it is lower than that.
 */
#include "oxbeam/openapi_diff/version_bump.hpp"

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <stdexcept>

#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::semver {

namespace {

// Thrown for the parse as a whole, so that the message can quote the text.
struct Invalid {};

[[noreturn]] void invalid() { throw Invalid{}; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Maps ASCII letters only, so the result does not depend on the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// A run of digits worth at most 255; leading zeros allowed.
std::uint8_t readNumber(std::string_view text, std::size_t& at) {
  if (at >= text.size() || !isDigit(text[at])) invalid();
  unsigned value = 0;
  while (at < text.size() && isDigit(text[at])) {
    // Stops growing past the limit, so a long run cannot overflow.
    value = value * 10U + static_cast<unsigned>(text[at] - '0');
    // Tested after each digit, so value never exceeds 2559: "256" fails at its third digit, while
    // "007" reads as 7.
    if (value > 255U) invalid();
    ++at;
  }
  return static_cast<std::uint8_t>(value);
}

void expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) invalid();
  ++at;
}

// Matches without regard to case in the text; tag itself must be lower case. On failure the
// position stays put, so parse can try the next tag at the same place.
bool readTag(std::string_view text, std::size_t& at, std::string_view tag) {
  if (text.size() - at < tag.size()) return false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (lower(text[at + i]) != tag[i]) return false;
  }
  at += tag.size();
  return true;
}

// Must not be called for none, which to_string rules out beforehand.
const char* tagName(prerelease type) {
  switch (type) {
    case prerelease::alpha: return "alpha";
    case prerelease::beta: return "beta";
    case prerelease::rc: return "rc";
    case prerelease::none: break;
  }
  foundation::unreachable();
}

// Build metadata ("+build.5") names a build of the same version: it is
// checked for its form and then plays no part in the order.
void skipBuild(std::string_view text, std::size_t& at) {
  if (at == text.size()) return;
  expect(text, at, '+');
  // True while the identifier since the last dot has no character, which refuses "+", "+a." and
  // "+a..b".
  bool identifierEmpty = true;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.') {
      if (identifierEmpty) invalid();
      identifierEmpty = true;
    } else if (isDigit(c) || (lower(c) >= 'a' && lower(c) <= 'z') || c == '-') {
      identifierEmpty = false;
    } else {
      invalid();
    }
  }
  if (identifierEmpty) invalid();
}

version parse(std::string_view text) {
  version result;
  std::size_t at = 0;
  result.major = readNumber(text, at);
  expect(text, at, '.');
  result.minor = readNumber(text, at);
  expect(text, at, '.');
  result.patch = readNumber(text, at);
  if (at == text.size() || text[at] == '+') {
    skipBuild(text, at);
    return result;
  }
  expect(text, at, '-');
  if (readTag(text, at, "alpha")) {
    result.prereleaseType = prerelease::alpha;
  } else if (readTag(text, at, "beta")) {
    result.prereleaseType = prerelease::beta;
  } else if (readTag(text, at, "rc")) {
    result.prereleaseType = prerelease::rc;
  } else {
    invalid();
  }
  // The number is optional, but a dot must be followed by one: "1.2.0-rc" is accepted, "1.2.0-rc."
  // is not.
  if (at < text.size() && text[at] == '.') {
    ++at;
    result.prereleaseNumber = readNumber(text, at);
  }
  // Also refuses leftovers: "1.0.0-alphabeta" matches the alpha tag and fails here, because "b" is
  // not "+".
  skipBuild(text, at);
  return result;
}

}  // namespace

version version::from_string(std::string_view text) {
  try {
    return parse(text);
  } catch (const Invalid&) {
    throw std::invalid_argument(
        fmt::format("Invalid version '{}': a version reads major.minor.patch (each up to 255), optionally followed by "
                    "-alpha, -beta or -rc with a .number, and +build",
                    text));
  }
}

std::string version::to_string() const {
  std::string text = fmt::format("{}.{}.{}", major, minor, patch);
  if (prereleaseType != prerelease::none) {
    text += '-';
    text += tagName(prereleaseType);
    // A number of 0 is left out, so "1.0.0-rc.0" comes back as "1.0.0-rc".
    if (prereleaseNumber != 0) text += fmt::format(".{}", prereleaseNumber);
  }
  return text;
}

}  // namespace oxbeam::semver

namespace oxbeam::openapi_diff {

// Returns the higher of the new version and the raised old one. With old 1.4.2 and a minor bump
// the least is 1.5.0: a new version of 1.4.9 gives 1.5.0, while 2.0.0 is kept.
std::string bumpVersion(std::string_view oldVersion, VersionBump bump, std::string_view newVersion) {
  const auto versionOf = [](std::string_view text, const char* which) {
    try {
      return semver::version::from_string(text);
    } catch (const std::invalid_argument& error) {
      // The first argument tells the catcher whether the new document's version was the one at
      // fault.
      throw VersionError(
          std::string_view(which) == "new",
          fmt::format("Cannot update the version: info.version of the {} document: {}", which, error.what()));
    }
  };
  // Parsed first, so when both versions are invalid the old one is reported.
  const semver::version old = versionOf(oldVersion, "old");
  const semver::version proposed = versionOf(newVersion, "new");

  // The raised version in wide numbers, so that 255 + 1 stays comparable.
  std::array<unsigned, 3> raised{old.major, old.minor, old.patch};
  int part = -1;
  switch (bump) {
    case VersionBump::None: break;
    case VersionBump::Patch: part = 2; break;
    case VersionBump::Minor: part = 1; break;
    case VersionBump::Major: part = 0; break;
  }
  // Raises the chosen part and clears those after it: a minor bump makes 1.4.2 into 1.5.0. None
  // leaves part at -1 and the old version itself is the least.
  if (part >= 0) {
    ++raised[static_cast<std::size_t>(part)];
    for (std::size_t later = static_cast<std::size_t>(part) + 1; later < raised.size(); ++later) raised[later] = 0;
  }
  // The arrays compare from left to right, so the pre-release counts only when all three numbers
  // are equal, and its types rank by their enum values. The old pre-release is kept through a
  // bump.
  const std::array<unsigned, 5> wide{raised[0], raised[1], raised[2], static_cast<unsigned>(old.prereleaseType),
                                     old.prereleaseNumber};
  const std::array<unsigned, 5> given{proposed.major, proposed.minor, proposed.patch,
                                      static_cast<unsigned>(proposed.prereleaseType), proposed.prereleaseNumber};
  // Handed back as written, with its build metadata and letter case, not printed anew from the
  // parsed form.
  if (!(given < wide)) return std::string(newVersion);

  // Checked only once the raised version is needed: with old 1.0.255 and a patch bump, a new
  // version of 1.1.0 has already been returned, but 1.0.255 ends here.
  if (part >= 0 && raised[static_cast<std::size_t>(part)] > 255U) {
    static constexpr const char* names[] = {"major", "minor", "patch"};
    throw std::runtime_error(
        fmt::format("Cannot raise version {}: the {} number would exceed 255", oldVersion, names[part]));
  }
  // Starting from old carries its pre-release over: 1.2.3-rc.1 with a patch bump gives 1.2.4-rc.1.
  // After the check above the casts lose nothing.
  semver::version result = old;
  result.major = static_cast<std::uint8_t>(raised[0]);
  result.minor = static_cast<std::uint8_t>(raised[1]);
  result.patch = static_cast<std::uint8_t>(raised[2]);
  return result.to_string();
}

}  // namespace oxbeam::openapi_diff
