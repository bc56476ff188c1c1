#pragma once

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace oxbeam::semver {

enum class prerelease : std::uint8_t { alpha = 0, beta = 1, rc = 2, none = 3 };

/// A version major.minor.patch with an optional pre-release tag and number,
/// each field 0 to 255. Versions order field by field, so a pre-release sorts
/// below its release.
struct version {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  std::uint8_t patch = 0;
  oxbeam::semver::prerelease prereleaseType = oxbeam::semver::prerelease::none;
  /// 0: no number.
  std::uint8_t prereleaseNumber = 0;

  /// std::invalid_argument "Invalid version '<text>': ..." for a text outside
  /// N.N.N[-(alpha|beta|rc)[.N]][+build] (tags in any letter case). Build
  /// metadata is read and then ignored, as it plays no part in the order.
  static oxbeam::semver::version from_string(std::string_view text);
  /// The tag in lower case; the number only when not 0.
  std::string to_string() const;

  auto operator<=>(const version&) const = default;
};

}  // namespace oxbeam::semver

namespace oxbeam::openapi_diff {

/// How far the version is raised.
enum class VersionBump : std::int32_t { None = 0, Patch = 1, Minor = 2, Major = 3 };

/// An info.version that is no version: says of which of the two documents.
class VersionError : public std::invalid_argument {
public:
  VersionError(bool inNewDocument, const std::string& message)
      : std::invalid_argument(message), inNewDocument_(inNewDocument) {}
  bool inNewDocument() const noexcept { return inNewDocument_; }

private:
  bool inNewDocument_;
};

/// The old version raised by the bump, or the new text as written when it is
/// already at least as high. A raised number that would pass 255 fails with
/// std::runtime_error "Cannot raise version {old}: the {part} number would
/// exceed 255" unless the new version is high enough anyway.
std::string bumpVersion(std::string_view oldVersion, oxbeam::openapi_diff::VersionBump bump,
                        std::string_view newVersion);

}  // namespace oxbeam::openapi_diff
