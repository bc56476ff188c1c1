// Each directory under lint_rules/ is one run of `oxbeam lint` on its api.yaml
// or api.json with its config.yaml and the arguments of its "args" file, in a
// scratch copy. expected.txt pins standard output (the scratch directory
// written as <dir>) and the exit code; with --fix, fixed.yaml or fixed.json
// pins the file afterwards. OXBEAM_UPDATE_GOLDENS=1 rewrites the goldens.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "golden.hpp"
#include "process.hpp"
#include "registration.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::expectGolden;
using oxbeam::test::readFile;
using oxbeam::test::replaceAll;
using oxbeam::test::runOxbeam;
using oxbeam::test::runOxbeamColoured;
using oxbeam::test::TempDir;

const fs::path cases = fs::path(OXBEAM_TEST_SOURCE_DIR) / "lint_rules";

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

class LintRuleRun : public testing::Test {
public:
  explicit LintRuleRun(fs::path directory) : directory_(std::move(directory)) {}

  void TestBody() override {
    TempDir dir;
    const std::string name = fs::exists(directory_ / "api.json") ? "api.json" : "api.yaml";
    const std::string source = readFile(directory_ / name);
    dir.write(name, source);
    dir.write("config.yaml", readFile(directory_ / "config.yaml"));
    const std::string args = trimmed(readFile(directory_ / "args"));
    const auto result = runOxbeam("lint --config config.yaml " + args + " " + name, dir.str());
    const std::string shown =
        replaceAll(oxbeam::test::outputAndMessages(result), fs::canonical(dir.path()).string(), "<dir>");
    expectGolden(directory_ / "expected.txt", shown + "exit " + std::to_string(result.status) + "\n");
    if (args.find("--fix") != std::string::npos) {
      const std::string fixed = readFile(dir.path() / name);
      expectGolden(directory_ / ("fixed" + fs::path(name).extension().string()), fixed);
      // A failed run leaves the file as it was; exit 1 alone may mean an
      // error left after the fixes.
      if (!result.err.empty()) {
        EXPECT_EQ(fixed, source);
      }
    }
  }

private:
  fs::path directory_;
};

// An option error stops the run with one message that names the file, the
// rule, the value (a scalar as written) and its place: the options, or the
// member the value layer refused.
TEST(LintRuleOptions, ErrorsStopTheRun) {
  struct Case {
    const char* rule;
    const char* options;
    std::string message;
    bool ownError;
  };
  const Case cases[] = {
      {"paths-max-count", "null", "Options must not be null", true},
      {"paths-max-count", "\"8\"", "Options must be a number", true},
      {"paths-max-count", "0", "Max path count must be a positive number", true},
      {"paths-max-depth", "-1", "Max path depth must be a positive number", true},
      {"operation-description-defined", "0", "Minimal description length must be a positive number", true},
      {"parameter-description-defined", "{}", "Options must be a number", true},
      {"parameter-naming", "true", "Options must be a string or an object", true},
      {"parameter-naming", "\"title\"", "Unknown naming convention: title", true},
      {"parameter-naming", R"({"query": "camel"})", "Invalid default convention", true},
      {"parameter-naming", R"({"default": "snake", "path": 5})", "A string value is expected for 'path'. @5", false},
      {"schema-constraints", "[]", "Options must be an object", true},
      {"schema-constraints", R"({"string": false})",
       "At least one of integer, number, string, array or object must be true", true},
      {"schema-constraints", R"({"integer": "yes"})", "A boolean value is expected for 'integer'. @\"yes", false},
      {"schema-enum-naming", "null", "Options must not be null", true},
      {"schema-enum-naming", "3", "Options must be a string", true},
      {"schema-enum-naming", "\"KEBAB\"", "Unknown naming convention: KEBAB", true},
      {"schema-property-naming", "[\"snake\"]", "Options must be a string", true},
      {"schema-property-naming", "\"Snake\"", "Unknown naming convention: Snake", true},
      {"schema-datetime-suffix", "null", "Options must not be null", true},
      {"schema-datetime-suffix", "1", "Options must be a string", true},
      {"schema-datetime-suffix", "\"\"", "Options must not be empty", true},
      {"standard-response-errors", "null", "Options cannot be null", true},
      {"standard-response-errors", "3", "Options must be a string", true},
      {"standard-response-errors", "\"problem-json \"", "Unknown convention: problem-json ", true},
      {"tag-description-defined", "0", "Minimal description length must be a positive number", true},
      {"tag-description-defined", "\"10\"", "Options must be a number", true},
      {"spell-check", "null", "Options cannot be null", true},
      {"spell-check", R"({"affix": "a"})", "Required property 'dictionary' is missing. @{", false},
      {"spell-check", R"({"dictionary": 1, "affix": "a"})", "A string value is expected for 'dictionary'. @1", false},
      {"spell-check", R"({"dictionary": "", "affix": "a"})", "Dictionary path cannot be empty", true},
      {"spell-check", R"({"dictionary": "d", "affix": ""})", "Affix path cannot be empty", true},
      {"spell-check", R"({"dictionary": "/no/such.dic", "affix": "a"})", "Dictionary file does not exist: /no/such.dic",
       false},
      {"spell-check", R"({"dictionary": "/usr/share/hunspell/en_US.dic", "affix": "."})",
       "Affix file is a directory: .", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + c.options);
    TempDir dir;
    dir.write("api.yaml", "openapi: 3.1.0\ninfo:\n  title: A\n  version: '1'\npaths: {}\n");
    dir.write("config.json", std::string(R"({"version": "1.0", "commands": {"lint": {"extends": [], "rules": {")") +
                                 c.rule + R"(": ["error", )" + c.options + "]}}}}");
    const auto result = runOxbeam("lint --config config.json api.yaml", dir.str());
    // "@text": the value refused starts with that text of the options.
    const std::string config = readFile(dir.path() / "config.json");
    const std::string options = c.options;
    std::string message = c.message;
    // The options stand last; "0" is also in the version "1.0".
    std::size_t column = config.rfind(options) + 1;
    if (const auto at = message.find(" @"); at != std::string::npos) {
      column += options.find(message.substr(at + 2));
      message = message.substr(0, at);
    }
    // The rule's own errors show a scalar value as it was written.
    std::string shown;
    if (c.ownError && options.front() == '"') {
      shown = " '" + options.substr(1, options.size() - 2) + "'";
    } else if (c.ownError && options.front() != '[' && options.front() != '{') {
      shown = " " + options;
    }
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Invalid configuration file config.json: Invalid options" + shown + " for rule '" + c.rule +
                              "': " + message + " at (1, " + std::to_string(column) + ")\n");
    EXPECT_EQ(result.status, 2);
  }
}

// The issue count of every rule on the large real document under each built-in
// ruleset; lint_counts.txt pins them.
TEST(LintRealDocument, IssueCountsPerRule) {
  const fs::path document = fs::path(OXBEAM_TESTDATA_DIR) / "real" / "api.github.com.json";
  const std::string dim = "\x1b[2;37m";
  std::string counts;
  for (const std::string ruleset : {"all", "strict", "recommended", "json-api"}) {
    SCOPED_TRACE(ruleset);
    TempDir dir;
    const fs::path config = fs::path(OXBEAM_REAL_CONFIG_DIR) / ("lint-" + ruleset + ".yaml");
    const auto result =
        runOxbeamColoured("lint --config \"" + config.string() + "\" \"" + document.string() + "\"", dir.str());
    // The exit code, 1 where an error was found, stands in the counts.
    EXPECT_EQ(result.err, "");
    std::map<std::string, std::uint64_t> perRule;
    std::size_t start = 0;
    for (std::size_t end = result.out.find('\n'); end != std::string::npos; end = result.out.find('\n', start)) {
      const std::string_view line(result.out.data() + start, end - start);
      start = end + 1;
      const std::size_t rule = line.rfind(dim);
      const bool issue =
          line.find("\x1b[0;31m") != std::string_view::npos || line.find("\x1b[0;33m") != std::string_view::npos;
      if (!issue || rule == std::string_view::npos) continue;
      std::string_view id = line.substr(rule + dim.size());
      if (id.ends_with("\x1b[0m")) id.remove_suffix(4);
      while (id.ends_with(' ')) id.remove_suffix(1);
      ++perRule[std::string(id)];
    }
    counts += ruleset + ": exit " + std::to_string(result.status) + "\n";
    for (const auto& [rule, count] : perRule) counts += "  " + rule + " " + std::to_string(count) + "\n";
  }
  expectGolden(cases.parent_path() / "lint_counts.txt", counts);
}

// With an English dictionary the real document's texts are words the
// dictionary knows but for its title and description (OpenAPI, Octokit).
TEST(LintRealDocument, SpellCheckWithAnEnglishDictionary) {
  const fs::path document = fs::path(OXBEAM_TESTDATA_DIR) / "real" / "api.github.com.json";
  TempDir dir;
  // The ruleset's configuration for its schema formats, with spell-check alone.
  const std::string all = readFile(fs::path(OXBEAM_REAL_CONFIG_DIR) / "lint-all.yaml");
  dir.write(
      "config.yaml",
      replaceAll(all, "extends: [all]",
                 "extends: []\n    rules:\n      spell-check: [warning, {dictionary: /usr/share/hunspell/en_US.dic, "
                 "affix: /usr/share/hunspell/en_US.aff}]"));
  const auto result = runOxbeam("lint --config config.yaml --formatter unix \"" + document.string() + "\"", dir.str());
  const std::string shown = fs::canonical(document).string();
  EXPECT_EQ(result.out, shown + ":3:11: Misspelled title. [Warning/spell-check]\n" + shown +
                            ":3:11: Misspelled description. [Warning/spell-check]\n\n2 problems\n");
  EXPECT_EQ(result.status, 0);
}

void registerLintRuleRuns() {
  std::vector<fs::path> directories;
  for (const auto& entry : fs::directory_iterator(cases)) {
    if (entry.is_directory()) directories.push_back(entry.path());
  }
  std::sort(directories.begin(), directories.end());
  for (const fs::path& directory : directories) {
    // "-" would start a negative pattern in --gtest_filter.
    std::string name = directory.filename().string();
    std::replace(name.begin(), name.end(), '-', '_');
    testing::RegisterTest("LintRuleRun", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [directory]() -> testing::Test* { return new LintRuleRun(directory); });
  }
}

[[maybe_unused]] const bool lintRuleRunsRegistered = oxbeam::test::registerAtStart(registerLintRuleRuns);

}  // namespace
