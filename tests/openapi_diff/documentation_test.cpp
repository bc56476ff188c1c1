// The built-in grading that docs/diff.md shows is the program's own, and it
// names every section and key the configuration reader takes, so the page
// documents each key a configuration may grade.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "markdown_page.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_diff/config_key.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"

namespace oxbeam::openapi_diff {
namespace {

const std::filesystem::path kPage = oxbeam::test::projectRoot(OXBEAM_TEST_SOURCE_DIR) / "docs" / "diff.md";

std::unique_ptr<jv::JVDocument> builtInGradingOfThePage() {
  const oxbeam::test::MarkdownPage page = oxbeam::test::readMarkdownPage(kPage);
  for (const oxbeam::test::MarkdownBlock& block : page.blocks) {
    if (block.attribute("grading") == "built-in") return jv::parse(block.text, jv::DocumentFormat::Yaml);
  }
  return nullptr;
}

TEST(DiffDocumentation, TheBuiltInGradingIsTheProgramsOwn) {
  const std::unique_ptr<jv::JVDocument> shown = builtInGradingOfThePage();
  ASSERT_NE(shown, nullptr) << kPage << " has no block marked grading=built-in";
  EXPECT_TRUE(shown->root()->equals(*loadRecommendedRuleset()->root()))
      << "the built-in grading of " << kPage << " is not the program's";
}

TEST(DiffDocumentation, EverySectionAndKeyIsInTheBuiltInGrading) {
  const std::unique_ptr<jv::JVDocument> shown = builtInGradingOfThePage();
  ASSERT_NE(shown, nullptr);
  const jv::JV* rules = shown->root()->findMember("rules");
  ASSERT_NE(rules, nullptr);
  const auto sections = ruleSections();
  for (const ConfigKeyRow& row : configKeyTable()) {
    const RuleSection& section = sections[static_cast<std::size_t>(row.section)];
    const jv::JV* value = rules->findMember(section.name);
    ASSERT_NE(value, nullptr) << "no section " << section.name;
    if (section.ownRule) continue;
    EXPECT_NE(value->findMember(row.configurationName), nullptr)
        << "no key " << row.configurationName << " in section " << section.name;
  }
}

// A grade's members are read from one list; each is named on the page so
// that a reader who misspells one can look it up.
TEST(DiffDocumentation, EveryMemberOfAGradeIsNamed) {
  std::ifstream in(kPage);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::string_view key : gradeKeys()) {
    EXPECT_NE(page.find("`" + std::string(key) + "`"), std::string::npos) << kPage << " does not name `" << key << "`";
  }
}

}  // namespace
}  // namespace oxbeam::openapi_diff
