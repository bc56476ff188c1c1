// The libraries oxbeam is built and tested with. Their licence texts, each with
// its notice lines, are the files under resources/licences, built into the
// program.

#include "embedded_resources.hpp"
#include "oxbeam/cli/credits.hpp"

namespace oxbeam::cli {

// Rows are filled by position: name, address, description, licence text. The name doubles as the
// key of `license --library`, compared exactly, so `{fmt}` is found only with its braces and
// renaming a row changes what users must type. Row order is the order in which `license --list`
// prints the names.
const std::vector<Library>& libraryTable() {
  // Built on the first call and kept until the process exits, so callers may hold references to
  // the table and its rows, and no resource is looked up before a command asks for the table.
  static const std::vector<Library> table{
      {"uriparser", "https://uriparser.github.io/", "URI parsing and validation library.",
       embeddedResource("licences/uriparser.txt")},
      {"CLI11", "https://github.com/CLIUtils/CLI11", "Command line parser for C++11 and beyond.",
       embeddedResource("licences/cli11.txt")},
      {"{fmt}", "https://github.com/fmtlib/fmt", "C++ formatting library.", embeddedResource("licences/fmt.txt")},
      {"GoogleTest", "https://github.com/google/googletest",
       "C++ testing and mocking library. Uses for all core modules.", embeddedResource("licences/googletest.txt")},
      {"HunSpell", "https://hunspell.github.io/", "C++ spell checking library",
       embeddedResource("licences/hunspell.txt")},
      {"MD4C", "https://github.com/mity/md4c", "C library for parsing and building Markdown documents.",
       embeddedResource("licences/md4c.txt")},
      {"utfcpp", "https://github.com/nemtrif/utfcpp", "Fast C++ library for iterating over UTF strings.",
       embeddedResource("licences/utfcpp.txt")},
      {"libyaml", "https://github.com/yaml/libyaml", "A C library for parsing and emitting YAML.",
       embeddedResource("licences/libyaml.txt")},
      {"nlohmann/json", "https://github.com/nlohmann/json",
       "JSON for Modern C++. Oxbeam uses it for the data of its templates.",
       embeddedResource("licences/nlohmann-json.txt")},
      {"PCRE2", "https://github.com/PCRE2Project/pcre2",
       "Perl-compatible regular expressions, used for patterns found in documents.",
       embeddedResource("licences/pcre2.txt")},
  };
  return table;
}

// Kept apart from the table, so that the list of third-party libraries does not name the program
// itself.
std::string_view ownLicence() { return embeddedResource("licences/oxbeam.txt"); }

}  // namespace oxbeam::cli
