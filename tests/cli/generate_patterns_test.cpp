// Samples for string schemas with a "pattern" through `generate data`: the
// patterns of the real documents and test suites with a hand list, lengths,
// and patterns built to exhaust the test-string generator. A schema without a
// sample ends the run with its message, exit 1 and no file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "golden.hpp"
#include "process.hpp"
#include "regex_hostile.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::expectGolden;
using oxbeam::test::readFile;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path fixtures = fs::path(OXBEAM_TEST_SOURCE_DIR) / "generate_patterns";

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

/// Standard output and the messages, cut to their first 300 bytes, the exit
/// code, and whether the output file was written; the file is removed.
std::string run(const TempDir& dir, const std::string& document, const std::string& pointer) {
  const auto result = runOxbeam("generate data " + document + " -p " + pointer + " -o out.json", dir.str());
  const bool written = fs::exists(dir.path() / "out.json");
  EXPECT_EQ(written, result.status == 0) << pointer;
  fs::remove(dir.path() / "out.json");
  return oxbeam::test::outputAndMessages(result).substr(0, 300) + "[exit " + std::to_string(result.status) +
         (written ? ", written" : "") + "]\n";
}

TEST(CliGeneratePatterns, CorpusAndHandList) {
  TempDir dir;
  const std::string document = (fixtures / "patterns.json").string();
  const auto result =
      runOxbeam("generate data " + document + " -p /components/schemas/Samples -o samples.json", dir.str());
  EXPECT_EQ(result.status, 0) << result.out;
  expectGolden(fixtures / "samples.json", readFile(dir.path() / "samples.json"));

  const auto lengths =
      runOxbeam("generate data " + document + " -p /components/schemas/Lengths -o lengths.json", dir.str());
  EXPECT_EQ(lengths.status, 0) << lengths.out;
  expectGolden(fixtures / "lengths.json", readFile(dir.path() / "lengths.json"));

  // The patterns without a sample (listed with their reasons in
  // tests/jv_generator/regex_corpus_failures.txt) and a length no test string has.
  std::string errors;
  for (const char* name : {"P32", "P33", "P34", "P41", "P45", "P47", "P57", "P59", "P62", "P72", "TooLong"}) {
    errors += std::string("$ ") + name + "\n" + run(dir, document, std::string("/components/schemas/") + name);
  }
  expectGolden(fixtures / "errors.out", errors);
}

TEST(CliGeneratePatterns, HostilePatterns) {
  TempDir dir;
  std::string all;
  for (const auto& hostile : oxbeam::jv_generator::test::hostileRegexes()) {
    dir.write("hostile.json", R"({"openapi": "3.1.0", "info": {"title": "t", "version": "1"}, "paths": {},
      "components": {"schemas": {"S": {"type": "string", "pattern": )" +
                                  jsonString(hostile.regex) + "}}}}");
    all += "$ " + hostile.name + "\n" + run(dir, "hostile.json", "/components/schemas/S");
  }
  expectGolden(fixtures / "hostile.out", all);
}

}  // namespace
