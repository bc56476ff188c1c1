// `oxbeam lint` with every built-in ruleset on each example document of the
// test data, in YAML and in JSON: "recommended" without a configuration, the
// others through one. lint_examples/<version>/<file>.txt pins each document's
// four reports and exit codes, the scratch directory written as <dir>
// (OXBEAM_UPDATE_GOLDENS=1 rewrites them). The twins must report the same
// findings, whatever their positions, and a second run must print the same
// bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "golden.hpp"
#include "process.hpp"
#include "registration.hpp"
#include "spec_examples.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::examplesDirectory;
using oxbeam::test::expectGolden;
using oxbeam::test::readFile;
using oxbeam::test::replaceAll;
using oxbeam::test::runOxbeam;
using oxbeam::test::runOxbeamColoured;
using oxbeam::test::TempDir;

const fs::path lintGoldens = fs::path(OXBEAM_TEST_SOURCE_DIR) / "lint_examples";

// Severity, message and rule id of one stylish issue line.
using Finding = std::tuple<std::string, std::string, std::string>;
// Each finding with the number of times it was reported.
using Findings = std::map<Finding, int>;

std::string trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// The stylish report's issue lines read back: the colour codes separate the
// position, severity, message and rule id.
Findings findingsOf(const std::string& report) {
  Findings findings;
  std::size_t start = 0;
  for (std::size_t end = report.find('\n'); end != std::string::npos; end = report.find('\n', start)) {
    const std::string_view line(report.data() + start, end - start);
    start = end + 1;
    std::vector<std::string> parts;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t escape = line.find('\x1b', at);
      if (std::string part = trim(line.substr(at, escape - at)); !part.empty()) parts.push_back(std::move(part));
      if (escape == std::string_view::npos) break;
      at = line.find('m', escape) + 1;
    }
    // Position, severity, message, rule id.
    if (parts.size() != 4 || parts[0].find(':') == std::string::npos) continue;
    ++findings[{parts[1], parts[2], parts[3]}];
  }
  return findings;
}

struct Ruleset {
  const char* name;
  const char* config;  // empty: no configuration file
};

const Ruleset rulesets[] = {
    {"recommended", ""},
    {"all", "version: '1.0'\ncommands:\n  lint:\n    extends: [all]\n"},
    {"strict", "version: '1.0'\ncommands:\n  lint:\n    extends: [strict]\n"},
    {"json-api", "version: '1.0'\ncommands:\n  lint:\n    extends: [json-api]\n"},
};

// Twins that are not the same data, with the reason: their findings must
// differ.
const std::map<std::string, std::string> twinsThatDiffer = {
    {"v3.1/tictactoe", "the JSON file lacks the webhooks, callbacks, link, PUT parameters and 202 response"},
};

class LintExample : public testing::Test {
public:
  LintExample(fs::path yaml, fs::path json) : yaml_(std::move(yaml)), json_(std::move(json)) {}

  void TestBody() override {
    std::map<std::string, Findings> yamlFindings = lintAll(yaml_);
    std::map<std::string, Findings> jsonFindings = lintAll(json_);
    const std::string name = yaml_.parent_path().filename().string() + "/" + yaml_.stem().string();
    if (twinsThatDiffer.contains(name)) {
      EXPECT_NE(yamlFindings, jsonFindings) << "listed as different: " << twinsThatDiffer.at(name);
      return;
    }
    EXPECT_EQ(yamlFindings, jsonFindings);
  }

private:
  // Runs every ruleset twice on the document and checks its golden; returns
  // the findings per ruleset.
  static std::map<std::string, Findings> lintAll(const fs::path& document) {
    SCOPED_TRACE(document.string());
    TempDir dir;
    const std::string name = document.filename().string();
    dir.write(name, readFile(document));
    std::map<std::string, Findings> findings;
    std::string shown;
    for (const Ruleset& ruleset : rulesets) {
      std::string args = "lint ";
      if (*ruleset.config != '\0') {
        const std::string config = std::string(ruleset.name) + ".yaml";
        dir.write(config, ruleset.config);
        args += "--config " + config + " ";
      }
      args += name;
      const auto first = runOxbeamColoured(args, dir.str());
      const auto second = runOxbeamColoured(args, dir.str());
      EXPECT_EQ(first.err, "") << args;
      EXPECT_EQ(second.out, first.out) << args;
      EXPECT_EQ(second.status, first.status) << args;
      findings[ruleset.name] = findingsOf(first.out);
      shown += "$ oxbeam " + args + "\n" + replaceAll(first.out, fs::canonical(dir.path()).string(), "<dir>") +
               "exit " + std::to_string(first.status) + "\n\n";
    }
    const fs::path golden = lintGoldens / document.parent_path().filename() / (name + ".txt");
    if (oxbeam::test::updateGoldens()) fs::create_directories(golden.parent_path());
    expectGolden(golden, shown);
    return findings;
  }

  fs::path yaml_;
  fs::path json_;
};

void registerLintExamples() {
  std::vector<fs::path> documents;
  for (const auto& entry : fs::recursive_directory_iterator(examplesDirectory)) {
    if (entry.is_regular_file() && entry.path().extension() == ".yaml") documents.push_back(entry.path());
  }
  std::sort(documents.begin(), documents.end());
  for (const fs::path& yaml : documents) {
    fs::path json = yaml;
    json.replace_extension(".json");
    // "." and "-" would be read as parts of a --gtest_filter pattern.
    std::string name = yaml.parent_path().filename().string() + "_" + yaml.stem().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '.' || c == '-'; }, '_');
    testing::RegisterTest("LintExample", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [=]() -> testing::Test* { return new LintExample(yaml, json); });
  }
}

[[maybe_unused]] const bool lintExamplesRegistered = oxbeam::test::registerAtStart(registerLintExamples);

}  // namespace
