// The two real GHES releases compared in process: skipping pairs already seen
// to leave nothing changes no change of the report, and no reference cycle is
// cut on the way.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "diffs/diffs.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"
#include "oxbeam/openapi_diff/report.hpp"

namespace oxbeam::openapi_diff {
namespace {

namespace fs = std::filesystem;

TEST(RealPair, SkippingUnchangedPairsChangesNothing) {
  const fs::path real = fs::path(OXBEAM_TESTDATA_DIR) / "real";
  const auto settings = jv::load(fs::path(OXBEAM_REAL_CONFIG_DIR) / "diff.yaml");
  openapi::SchemaFormatRegistry formats;
  formats.loadCustomFormats(settings->findByPointer("/openapi/custom_formats"));
  const auto older = openapi::readDocument(real / "ghes-3.17.json", &formats);
  const auto newer = openapi::readDocument(real / "ghes-3.18.json", &formats);
  Configuration configuration;
  configuration.read(*settings->findByPointer("/commands/diff"));

  std::vector<std::vector<Change>> runs;
  for (const bool skip : {true, false}) {
    DetailedReport report;
    ChangeCollector collector(configuration, report);
    collector.setSkipUnchangedPairs(skip);
    collector.setOldDocument(*older);
    collector.setNewDocument(*newer);
    OpenAPIDiff(nullptr).compare(older->openapi(), newer->openapi(), collector);
    EXPECT_EQ(collector.cutCycles(), 0U) << skip;
    runs.push_back(report.changes);
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  EXPECT_GT(runs[0].size(), 10000U);
  for (std::size_t i = 0; i < runs[0].size(); ++i) {
    const Change& a = runs[0][i];
    const Change& b = runs[1][i];
    ASSERT_TRUE(a.kind == b.kind && a.severity == b.severity && a.configKey == b.configKey && a.node == b.node &&
                a.key == b.key && a.index == b.index && a.pos == b.pos)
        << "change " << i;
  }
}

}  // namespace
}  // namespace oxbeam::openapi_diff
