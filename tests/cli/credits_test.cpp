/*
 * Runs the program's `credits` and `license` commands and compares their output with fixed text,
 * with the library table the program itself is built from, and with licence copies a system may
 * have installed under /usr/share. Each test starts its own runs through runOxbeam and judges them
 * by standard output, standard error or exit status. Where layout may differ, publishedLicence and
 * collapsed bring both sides to the same form, each word followed by one space, so that one can be
 * searched for inside the other.
 */
#include "oxbeam/cli/credits.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "process.hpp"
#include "trace.hpp"

namespace {

using oxbeam::test::runOxbeam;

// Heads both the `credits` listing and `license --list`; its blank line is part of the expected
// text.
constexpr const char* kHeader = "Oxbeam uses the following open-source libraries:\n\n";

TEST(CliCredits, PrintsEveryLibraryInTableOrder) {
  auto result = runOxbeam("credits");
  EXPECT_EQ(result.out, std::string(kHeader) + R"(- uriparser (https://uriparser.github.io/)
    URI parsing and validation library.

- CLI11 (https://github.com/CLIUtils/CLI11)
    Command line parser for C++11 and beyond.

- {fmt} (https://github.com/fmtlib/fmt)
    C++ formatting library.

- GoogleTest (https://github.com/google/googletest)
    C++ testing and mocking library. Uses for all core modules.

- HunSpell (https://hunspell.github.io/)
    C++ spell checking library

- MD4C (https://github.com/mity/md4c)
    C library for parsing and building Markdown documents.

- utfcpp (https://github.com/nemtrif/utfcpp)
    Fast C++ library for iterating over UTF strings.

- libyaml (https://github.com/yaml/libyaml)
    A C library for parsing and emitting YAML.

- nlohmann/json (https://github.com/nlohmann/json)
    JSON for Modern C++. Oxbeam uses it for the data of its templates.

- PCRE2 (https://github.com/PCRE2Project/pcre2)
    Perl-compatible regular expressions, used for patterns found in documents.

)");
  EXPECT_EQ(result.status, 0);
}

TEST(CliLicense, ListWrapsAtEightyColumns) {
  // The first line would reach 85 columns with the next name, so it breaks
  // after the separator.
  const std::string expected = std::string(kHeader) +
                               "uriparser, CLI11, {fmt}, GoogleTest, HunSpell, MD4C, utfcpp, libyaml, \n"
                               "nlohmann/json, PCRE2\n\n";
  // `--list` wins over `--library` in either order, even when the name given is in no table.
  for (const char* args : {"license --list", "license --list --library nothing", "license --library MD4C --list"}) {
    SCOPED_TRACE(args);
    auto result = runOxbeam(args);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.status, 0);
  }
}

TEST(CliLicense, EveryLibraryHasItsLicenceWithNotice) {
  for (const auto& library : oxbeam::cli::libraryTable()) {
    SCOPED_TRACE(library.name);
    auto result = runOxbeam("license --library '" + std::string(library.name) + "'");
    EXPECT_EQ(result.status, 0);
    // Guards front() and [1] below, which need at least two characters.
    ASSERT_GT(result.out.size(), 2u);
    EXPECT_EQ(result.out.front(), '\n');
    EXPECT_NE(result.out[1], ' ') << "indentation step left in the text";
    // A licence ends with a line of four spaces and then an empty line.
    EXPECT_TRUE(result.out.ends_with("\n    \n\n"));
    EXPECT_NE(result.out.find("Copyright"), std::string::npos);
  }
}

// The published text of a licence as a packaged copy of the library records
// it: the first indented paragraph under a "License:" line with its name,
// read with white space collapsed so that only the words count.
std::string publishedLicence(const std::filesystem::path& copyright, const std::string& heading) {
  // A file that cannot be opened gives an empty result, which the caller's length check turns into
  // a failure.
  std::ifstream in(copyright);
  std::string line;
  std::string words;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      // The whole line has to match, so "Expat" does not pick up "Expat with embedded exception".
      inside = line == "License: " + heading;
      continue;
    }
    // A heading directly followed by an unindented line carries no text; the search then goes on
    // to a later heading of the same name. Once words were collected, such a line ends the
    // paragraph.
    if (line.empty() || line.front() != ' ') {
      if (!words.empty()) break;
      inside = false;
      continue;
    }
    // " ." stands for an empty line in this format and would otherwise add a stray "." word.
    if (line == " .") continue;
    std::istringstream split(line);
    for (std::string word; split >> word;) words += word + " ";
  }
  return words;
}

std::string collapsed(const std::string& text) {
  std::istringstream split(text);
  std::string words;
  for (std::string word; split >> word;) words += word + " ";
  return words;
}

TEST(CliLicense, LicencesMatchThePublishedTexts) {
  struct Case {
    const char* library;
    const char* package;
    const char* heading;
  };
  const Case cases[] = {
      {"uriparser", "liburiparser-dev", "BSD-3-clause"},
      {"CLI11", "libcli11-dev", "BSD-3-clause"},
      {"{fmt}", "libfmt-dev", "Expat with embedded exception"},
      {"GoogleTest", "googletest", "BSD-C3"},
      {"MD4C", "libmd4c-dev", "Expat"},
      {"utfcpp", "libutfcpp-dev", "BSL-1.0"},
      {"libyaml", "libyaml-dev", "Expat"},
      {"nlohmann/json", "nlohmann-json3-dev", "Expat"},
      {"PCRE2", "libpcre2-dev", "BSD-3-clause-Cambridge with BINARY LIBRARY-LIKE PACKAGES exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    const std::filesystem::path copyright = std::filesystem::path("/usr/share/doc") / c.package / "copyright";
    // A package that is not installed is passed over, so only the libraries present on the machine
    // are compared.
    if (!std::filesystem::exists(copyright)) continue;
    const std::string published = publishedLicence(copyright, c.heading);
    // An empty text would be found in any output, so a heading that no longer matches has to fail
    // here.
    ASSERT_GT(published.size(), 200u) << "no licence paragraph in " << copyright;
    auto result = runOxbeam(std::string("license --library '") + c.library + "'");
    EXPECT_NE(collapsed(result.out).find(published), std::string::npos);
  }
}

TEST(CliLicense, HunSpellPrintsThePublishedText) {
  auto result = runOxbeam("license --library HunSpell");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.out.starts_with("\nHunspell, based on MySpell.\n\nCopyright (C) 2002-2005 Laszlo Nemeth\n"));
  const std::filesystem::path published = "/usr/share/common-licenses/MPL-1.1";
  if (!std::filesystem::exists(published)) GTEST_SKIP() << "no copy of the published licence";
  const std::string mpl = oxbeam::test::readFile(published);
  // The whole text, centred titles included.
  EXPECT_NE(result.out.find(mpl), std::string::npos);
  // Compared with its white space intact, unlike the texts above.
  EXPECT_TRUE(result.out.ends_with(mpl + "    \n\n"));
}

TEST(CliLicense, UnknownLibraryIsMatchedExactly) {
  // A different case, a missing letter and a trailing space, which the quotes keep, each count as
  // another name.
  for (const char* name : {"hunspell", "HunSpel", "HunSpell ", "ada"}) {
    SCOPED_TRACE(name);
    auto result = runOxbeam(std::string("license --library '") + name + "'");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("No library with name ") + name + " found.\n");
    EXPECT_EQ(result.status, 2);
  }
}

TEST(CliLicense, OwnLicenceWithoutOptions) {
  auto result = runOxbeam("license");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.out.starts_with("\nMIT License\n\nCopyright (c) 2026 The oxbeam authors\n\n"));
  EXPECT_TRUE(result.out.ends_with("\nSOFTWARE.\n    \n\n"));
}

}  // namespace
