/*
 * Fixes how version texts are read, printed and ordered, and how a required bump is combined with
 * the version a new document already carries. The Semver tests work on the value type alone: a
 * text goes through from_string, then the value is compared, ordered or printed back. The
 * BumpVersion tests pass three inputs, the old version, the bump and the new version, and check
 * the returned text. The exception type tells failures apart: std::invalid_argument for a text
 * that does not parse, std::runtime_error for a number that cannot be raised.
 */
#include "oxbeam/openapi_diff/version_bump.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace oxbeam::openapi_diff {
namespace {

using semver::prerelease;
using semver::version;

TEST(Semver, ReadsAndPrints) {
  struct Case {
    const char* text;
    version value;
    const char* printed;
  };
  // Printing yields one canonical form rather than the input. Leading zeros go (01.005.00 prints
  // 1.5.0), labels turn to lower case, build metadata is dropped, and a prerelease number of 0 is
  // the same as none, so -RC.0 prints -rc.
  const Case cases[] = {
      {"1.2.3", {1, 2, 3, prerelease::none, 0}, "1.2.3"},
      {"0.0.0", {0, 0, 0, prerelease::none, 0}, "0.0.0"},
      {"255.255.255", {255, 255, 255, prerelease::none, 0}, "255.255.255"},
      {"01.005.00", {1, 5, 0, prerelease::none, 0}, "1.5.0"},
      {"1.2.3-RC.0", {1, 2, 3, prerelease::rc, 0}, "1.2.3-rc"},
      {"1.2.3-Alpha", {1, 2, 3, prerelease::alpha, 0}, "1.2.3-alpha"},
      {"1.2.3-beta.7", {1, 2, 3, prerelease::beta, 7}, "1.2.3-beta.7"},
      {"2.0.0-rc.255", {2, 0, 0, prerelease::rc, 255}, "2.0.0-rc.255"},
      {"1.2.3+x", {1, 2, 3, prerelease::none, 0}, "1.2.3"},
      {"1.0.0+build.5", {1, 0, 0, prerelease::none, 0}, "1.0.0"},
      {"1.0.0-rc.1+exp.sha-5114f85", {1, 0, 0, prerelease::rc, 1}, "1.0.0-rc.1"},
      {"1.0.0-beta+001", {1, 0, 0, prerelease::beta, 0}, "1.0.0-beta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const version value = version::from_string(c.text);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(value.to_string(), c.printed);
  }
}

TEST(Semver, Order) {
  const char* ascending[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-beta",  "1.0.0-rc.2", "1.0.0",
                             "1.0.1",       "1.1.0",         "2.0.0-alpha", "2.0.0"};
  // Comparing neighbours is enough only because the list is strictly ascending; a new entry must
  // go in its sorted place. A prerelease sorts below its release, so 2.0.0-alpha falls between
  // 1.1.0 and 2.0.0.
  for (std::size_t i = 1; i < std::size(ascending); ++i) {
    EXPECT_LT(version::from_string(ascending[i - 1]), version::from_string(ascending[i])) << ascending[i];
  }
  EXPECT_EQ(version::from_string("1.5.0"), version::from_string("01.05.00"));
}

TEST(Semver, InvalidTexts) {
  // Thirty digits overflow even a 64-bit integer, so the parser has to reject the number instead
  // of letting it wrap into range.
  const std::string nines(30, '9');
  const std::string texts[] = {
      "1.0",          "v1.0.0",       "1.0.0+",     "256.0.0",      "1.0.0.0",        "",     nines + ".0.0", "1.0.0-",
      "1.0.0-gamma",  "1.0.0-rc1",    "1.0.0-rc.",  "1.0.0-rc.256", "1.0.0-alphabet", "1..0", "1.0.0 ",       "-1.0.0",
      "1.0.0-rc.1.2", "1.0." + nines, "1.0.0+a..b", "1.0.0+a_b",    "1.0.0+a."};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    try {
      (void)version::from_string(text);
      // A non-fatal failure lets the loop go on to the remaining texts.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), "Invalid version '" + text +
                                  "': a version reads major.minor.patch (each up to 255), optionally followed by "
                                  "-alpha, -beta or -rc with a .number, and +build");
    }
  }
}

TEST(BumpVersion, Cases) {
  struct Case {
    const char* oldVersion;
    VersionBump bump;
    const char* newVersion;
    const char* expected;
  };
  // The result is the old version raised by the bump, unless the new version already reaches that.
  // 1.4.2 with Minor needs 1.5.0: a new 1.4.2 is too low and gives 1.5.0, while 01.05.00 equals it
  // and comes back as written. 1.4.3-beta sorts below 1.4.3, so it does not satisfy a Patch.
  // Raising keeps the prerelease and drops the build.
  const Case cases[] = {
      {"1.4.2", VersionBump::Minor, "1.4.2", "1.5.0"},
      {"1.2.3+x", VersionBump::Patch, "1.2.3+x", "1.2.4"},
      {"1.4.2", VersionBump::Major, "1.4.2-rc.1", "2.0.0"},
      {"1.4.2", VersionBump::Minor, "01.05.00", "01.05.00"},
      {"1.4.2", VersionBump::Minor, "2.0.0", "2.0.0"},
      {"1.4.2", VersionBump::Patch, "1.4.3-beta", "1.4.3"},
      {"2.0.0-beta.1", VersionBump::Patch, "2.0.0-beta.1", "2.0.1-beta.1"},
      {"1.4.2", VersionBump::None, "1.4.2", "1.4.2"},
      {"1.4.2", VersionBump::None, "1.0.0", "1.4.2"},
      {"1.2.3-RC.0", VersionBump::Patch, "1.0.0", "1.2.4-rc"},
      {"1.255.0", VersionBump::Minor, "2.0.0", "2.0.0"},
      {"1.254.9", VersionBump::Minor, "1.0.0", "1.255.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oldVersion) + " " + c.newVersion);
    EXPECT_EQ(bumpVersion(c.oldVersion, c.bump, c.newVersion), c.expected);
  }
}

// An 8-bit number cannot be raised past 255; wrapping to 0 would lose the bump.
TEST(BumpVersion, NumbersThatWouldPass255) {
  struct Case {
    const char* oldVersion;
    VersionBump bump;
    const char* newVersion;
    const char* message;
  };
  // In the last case the new version carries a prerelease of the old number, which sorts below it,
  // so the old version still has to be raised and fails.
  const Case cases[] = {
      {"1.255.0", VersionBump::Minor, "1.255.0", "Cannot raise version 1.255.0: the minor number would exceed 255"},
      {"255.1.1", VersionBump::Major, "255.1.1", "Cannot raise version 255.1.1: the major number would exceed 255"},
      {"1.2.255", VersionBump::Patch, "1.2.255", "Cannot raise version 1.2.255: the patch number would exceed 255"},
      {"1.2.255", VersionBump::Patch, "1.2.255-rc.9",
       "Cannot raise version 1.2.255: the patch number would exceed 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      (void)bumpVersion(c.oldVersion, c.bump, c.newVersion);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // 1.3.0 already lies beyond any patch of 1.2, so nothing has to be raised and the full patch
  // number is no error.
  EXPECT_EQ(bumpVersion("1.2.255", VersionBump::Patch, "1.3.0"), "1.3.0");
}

TEST(BumpVersion, InvalidTextsFail) {
  // Either argument may be the bad one. The literals decay to const char* in each pair, which
  // gives the braced list the single element type it needs.
  for (const auto& [oldVersion, newVersion] :
       {std::pair{"1.0", "1.0.0"}, std::pair{"1.0.0", "v1.0.0"}, std::pair{"1.0.0+", "1.0.0"}}) {
    EXPECT_THROW((void)bumpVersion(oldVersion, VersionBump::Major, newVersion), std::invalid_argument);
  }
  try {
    (void)bumpVersion("1.0.0", VersionBump::Major, "v1.0.0");
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& error) {
    // The prefix tells the user which document holds the bad version; the parser's own message
    // follows it unchanged.
    EXPECT_STREQ(error.what(),
                 "Cannot update the version: info.version of the new document: Invalid version "
                 "'v1.0.0': a version reads major.minor.patch (each up to 255), optionally followed "
                 "by -alpha, -beta or -rc with a .number, and +build");
  }
}

}  // namespace
}  // namespace oxbeam::openapi_diff
