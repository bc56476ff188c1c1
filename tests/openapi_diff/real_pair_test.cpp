// The two real GHES releases compared in process: reusing pairs compared
// before changes no grade, only leaves out details listed where the pair was
// first met, and no reference cycle is cut on the way.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "diffs/diffs.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/position.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"
#include "oxbeam/openapi_diff/report.hpp"

namespace oxbeam::openapi_diff {
namespace {

namespace fs = std::filesystem;

// The two releases read with the settings of the real documents' runs.
struct GhesPair {
  GhesPair() {
    const fs::path real = fs::path(OXBEAM_TESTDATA_DIR) / "real";
    const auto settings = jv::load(fs::path(OXBEAM_REAL_CONFIG_DIR) / "diff.yaml");
    formats.loadCustomFormats(settings->findByPointer("/openapi/custom_formats"));
    older = openapi::readDocument(real / "ghes-3.17.json", &formats);
    newer = openapi::readDocument(real / "ghes-3.18.json", &formats);
    configuration.read(*settings->findByPointer("/commands/diff"));
  }

  openapi::SchemaFormatRegistry formats;
  std::unique_ptr<openapi::Document> older;
  std::unique_ptr<openapi::Document> newer;
  Configuration configuration;
};

TEST(RealPair, ReusingComparedPairsChangesNoGrade) {
  const GhesPair pair;
  const auto& [formats, older, newer, configuration] = pair;

  std::vector<DetailedReport> runs;
  for (const bool reuse : {true, false}) {
    DetailedReport report;
    ChangeCollector collector(configuration, report);
    collector.setSkipUnchangedPairs(reuse);
    collector.setOldDocument(*older);
    collector.setNewDocument(*newer);
    OpenAPIDiff(nullptr).compare(older->openapi(), newer->openapi(), collector);
    EXPECT_EQ(collector.cutCycles(), 0U) << reuse;
    EXPECT_EQ(reuse, collector.reusedComparisons() > 0);
    runs.push_back(std::move(report));
  }
  EXPECT_EQ(runs[0].status, ChangeSeverity::NonBreaking);
  EXPECT_EQ(runs[0].status, runs[1].status);
  EXPECT_GT(runs[1].changes.size(), runs[0].changes.size());
  // Each change of the run with reuse, in order, among those of the run
  // without: the same kind, grade, rule, key and place.
  std::size_t next = 0;
  for (std::size_t i = 0; i < runs[0].changes.size(); ++i) {
    const Change& a = runs[0].changes[i];
    const auto same = [&](const Change& b) {
      return a.kind == b.kind && a.severity == b.severity && a.configKey == b.configKey && a.key == b.key &&
             a.index == b.index && a.pos == b.pos && a.pointer == b.pointer;
    };
    while (next < runs[1].changes.size() && !same(runs[1].changes[next])) ++next;
    ASSERT_LT(next, runs[1].changes.size()) << "change " << i << " " << a.pointer;
    ++next;
  }
}

// Schemas written the same in both releases are left uncompared: the report
// is the same, change for change, as that of the comparison of everything.
TEST(RealPair, SameTextLeftUncomparedChangesNoChange) {
  const GhesPair pair;
  const auto& [formats, older, newer, configuration] = pair;

  std::vector<std::vector<std::string>> runs;
  for (const bool skip : {true, false}) {
    DetailedReport report;
    ChangeCollector collector(configuration, report);
    collector.setSkipUnchangedInline(skip);
    collector.setOldDocument(*older);
    collector.setNewDocument(*newer);
    OpenAPIDiff(nullptr).compare(older->openapi(), newer->openapi(), collector);
    report.finish();
    std::vector<std::string> lines;
    for (const Change& change : report.changes) {
      lines.push_back(fmt::format("{} {} {} {} {} {}:{} {} {} {}", static_cast<int>(change.kind),
                                  static_cast<int>(change.severity), static_cast<int>(change.configKey), change.key,
                                  change.index, jv::lineOrNone(change.pos), jv::columnOrNone(change.pos),
                                  change.pointer, change.oldValue.value_or("-"), change.newValue.value_or("-")));
    }
    runs.push_back(std::move(lines));
  }
  EXPECT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace oxbeam::openapi_diff
