// Samples of `generate data` fit their schemas: bounds above and below the
// default ranges, every format the project's validator checks, and the
// examples' schemas, 200 samples each, judged by the project's validator with
// format assertion on and by python's jsonschema with its format checker.
// Schemas whose own bounds contradict each other end the run with the
// schema's pointer and the bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "golden.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv_schema/context.hpp"
#include "oxbeam/jv_schema/schema.hpp"
#include "process.hpp"
#include "spec_examples.hpp"
#include "temp_dir.hpp"
#include "validator_schemas.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::examples;
using oxbeam::test::runCommand;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;
namespace jv = oxbeam::jv;

const fs::path samplesFixtures = fs::path(OXBEAM_TEST_SOURCE_DIR) / "generate_samples";

constexpr int kSamples = 200;

struct Tested {
  std::string name;  // the wrapper's property and the samples' file name
  std::string pointer;
};

/// The names of the document's component schemas, as Tested entries.
std::vector<Tested> componentSchemas(const jv::JV& root) {
  std::vector<Tested> found;
  const jv::JV* schemas = root.findMember("components")->findMember("schemas");
  for (const auto& [name, schema] : schemas->members()) {
    found.push_back({std::string(name), "/components/schemas/" + std::string(name)});
  }
  return found;
}

/// Runs `generate data` for each schema and validates every sample with both
/// validators; failures are reported by name.
void checkSamples(const std::string& document, const std::vector<Tested>& tested) {
  SCOPED_TRACE(document);
  TempDir dir;
  const auto source = jv::load(document);
  oxbeam::test::ValidatorSchemas wrapper(*source->root());
  for (const Tested& t : tested) {
    const jv::JV* schema = source->root()->findMember("components")->findMember("schemas");
    const std::string key = t.pointer.substr(t.pointer.rfind('/') + 1);
    wrapper.add(t.name, *schema->findMember(key));
  }
  jv::schema::DialectFactory::instance().setFormatAssertion(true);
  jv::schema::JVSchema validator;
  validator.compile(wrapper.document().root());
  jv::schema::DialectFactory::instance().setFormatAssertion(false);
  // Format assertion is on: a lone backslash is none of the formats checked.
  for (const Tested& t : tested) {
    if (!t.name.starts_with("Format-") || t.name == "Format-byte" || t.name == "Format-binary") continue;
    jv::JV probe(jv::ObjectTag{});
    probe.addString(t.name, "\\");
    jv::schema::EvaluationResult refused;
    EXPECT_FALSE(validator.evaluate(&probe, refused)) << t.name;
  }
  std::string wrapperText;
  jv::writeString(wrapper.document(), wrapperText, jv::DocumentFormat::Json);
  dir.write("wrapper.json", wrapperText);

  std::string pythonArguments;
  for (const Tested& t : tested) {
    SCOPED_TRACE(t.name);
    const std::string output = t.name + ".json";
    const auto result = runOxbeam(
        "generate data " + document + " -p " + t.pointer + " -n " + std::to_string(kSamples) + " -o " + output,
        dir.str());
    ASSERT_EQ(result.out, "");
    ASSERT_EQ(result.status, 0);
    const auto samples = jv::load(dir.path() / output);
    ASSERT_EQ(samples->root()->size(), static_cast<std::size_t>(kSamples));
    for (const jv::JV* sample : samples->root()->elements()) {
      jv::JV instance(jv::ObjectTag{});
      instance.setMember(t.name, sample->clone());
      jv::schema::EvaluationResult verdict;
      if (!validator.evaluate(&instance, verdict)) {
        std::string text;
        jv::JVDocument shown;
        shown.setRoot(sample->clone());
        jv::writeString(shown, text, jv::DocumentFormat::Json);
        std::string reasons;
        for (const auto& error : verdict.errors()) reasons += "\n  " + error.message();
        ADD_FAILURE() << "refused: " << text << reasons;
        break;
      }
    }
    pythonArguments += " '" + t.name + "=" + output + "'";
  }
  const auto python = runCommand(
      "/usr/bin/python3 '" + (samplesFixtures / "check_samples.py").string() + "' wrapper.json" + pythonArguments,
      dir.str());
  EXPECT_EQ(python.status, 0) << python.out << python.err;
}

TEST(CliGenerateSamples, FitTheirSchemasForBothValidators) {
  const std::string bounds = (samplesFixtures / "bounds.json").string();
  checkSamples(bounds, componentSchemas(*jv::load(bounds)->root()));
  // The schemas of the examples, as the golden runs sample them.
  checkSamples(examples + "v3.0/petstore.yaml",
               {{"Pet", "/components/schemas/Pet"}, {"Pets", "/components/schemas/Pets"}});
  checkSamples(examples + "v3.0/petstore-expanded.yaml",
               {{"Pet", "/components/schemas/Pet"}, {"NewPet", "/components/schemas/NewPet"}});
  checkSamples(examples + "v3.0/link-example.yaml", {{"user", "/components/schemas/user"},
                                                     {"repository", "/components/schemas/repository"},
                                                     {"pullrequest", "/components/schemas/pullrequest"}});
  checkSamples(examples + "v3.1/tictactoe.yaml",
               {{"board", "/components/schemas/board"}, {"status", "/components/schemas/status"}});
  checkSamples(examples + "v3.0/uspto.yaml", {{"dataSetList", "/components/schemas/dataSetList"}});
}

// A schema that allows long strings and long arrays still gives short
// samples: 200 of them hold a few kilobytes each, and both validators pass
// them (FitTheirSchemasForBothValidators samples the same schema).
TEST(CliGenerateSamples, LongBoundsGiveShortSamples) {
  TempDir dir;
  const auto result = runOxbeam("generate data " + (samplesFixtures / "bounds.json").string() +
                                    " -p /components/schemas/LongTexts -n 200 -o long.json",
                                dir.str());
  ASSERT_EQ(result.status, 0) << result.err;
  const auto samples = jv::load(dir.path() / "long.json");
  ASSERT_EQ(samples->root()->size(), 200u);
  std::size_t largest = 0;
  for (const jv::JV* sample : samples->root()->elements()) {
    jv::JVDocument single;
    single.setRoot(sample->clone());
    std::string text;
    jv::writeString(single, text, jv::DocumentFormat::Json);
    largest = std::max(largest, text.size());
    EXPECT_LE(sample->findMember("description")->asString().size(), 10u);
    EXPECT_LE(sample->findMember("lines")->size(), 3u);
  }
  EXPECT_LT(largest, 100'000u);
}

/// Component schemas L1..Ln, each requiring two properties of the one before
/// (L0 a short string): a sample of Ln holds 2^n strings; an operation
/// answers with Ln and takes it as its body.
std::string chainDocument(int levels) {
  std::string schemas = R"("L0": {"type": "string", "minLength": 8, "maxLength": 8})";
  for (int i = 1; i <= levels; ++i) {
    const std::string below = "#/components/schemas/L" + std::to_string(i - 1);
    schemas += ",\n\"L" + std::to_string(i) +
               R"(": {"type": "object", "required": ["a", "b"], "properties": {"a": {"$ref": ")" + below +
               R"("}, "b": {"$ref": ")" + below + R"("}}})";
  }
  const std::string top = "#/components/schemas/L" + std::to_string(levels);
  return R"({"openapi": "3.0.3", "info": {"title": "Chain", "version": "1"}, "paths": {"/chain": {
  "get": {"operationId": "getChain", "responses": {"200": {"description": "ok",
    "content": {"application/json": {"schema": {"$ref": ")" +
         top + R"("}}}}}},
  "post": {"operationId": "postChain", "requestBody": {"content": {"application/json": {"schema": {"$ref": ")" +
         top +
         R"("}}}}, "responses": {"204": {"description": "ok"}}}}},
"components": {"schemas": {
)" + schemas +
         "}}}\n";
}

// A sample that would double with each of 22 or 40 levels is cut at 1 MB of
// text, with the note where it stops and a warning naming the schema; the
// sample stays about that size, the site's page shows its first few KB
// marked as cut, and memory stays far below what the whole value would take.
TEST(CliGenerateSamples, DoublingSchemasAreCutAtTheSizeBound) {
  const std::string note = "\u2026 cut: the value would exceed 1 MB";
  for (int levels : {22, 40}) {
    SCOPED_TRACE(levels);
    TempDir dir;
    dir.write("chain.json", chainDocument(levels));
    const std::string top = "/components/schemas/L" + std::to_string(levels);
    const auto data =
        oxbeam::test::runOxbeamMeasured("generate data chain.json -p " + top + " -o sample.json", dir.str());
    ASSERT_EQ(data.result.status, 0) << data.result.err;
    const std::string sample = oxbeam::test::readFile(dir.path() / "sample.json");
    EXPECT_LT(sample.size(), 1'100'000u);
    EXPECT_GT(sample.size(), 500'000u);
    EXPECT_NE(sample.find(note), std::string::npos);
    EXPECT_NE(data.result.err.find("Warning /components/schemas/L"), std::string::npos) << data.result.err;
    EXPECT_NE(data.result.err.find(": the sample of " + top + " is cut here, as it would exceed 1 MB"),
              std::string::npos)
        << data.result.err;
    EXPECT_LT(data.peakKiB, 300 * 1024);

    const auto site = oxbeam::test::runOxbeamMeasured("generate doc html chain.json -o site", dir.str());
    ASSERT_EQ(site.result.status, 0) << site.result.err;
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path() / "site" / "src")) {
      if (entry.is_regular_file()) total += entry.file_size();
    }
    EXPECT_LT(total, 6'000'000u);
    const std::string page = oxbeam::test::readFile(dir.path() / "site/src/components/operations/GetChain.astro");
    EXPECT_NE(page.find(" generated cut />"), std::string::npos);
    EXPECT_LT(page.size(), 64'000u);
    EXPECT_LT(site.peakKiB, 300 * 1024);
  }
}

// Bounds that contradict each other in the schema itself, a size limit, a
// format's own limits: the message names the schema's pointer and the bounds,
// the run ends with exit 1 and writes no file.
TEST(CliGenerateSamples, ContradictingBoundsNameTheSchema) {
  TempDir dir;
  const std::string document = (samplesFixtures / "contradictions.json").string();
  const auto source = jv::load(document);
  std::string all;
  for (const auto& [name, schema] : source->root()->findMember("components")->findMember("schemas")->members()) {
    const auto result = runOxbeam(
        "generate data " + document + " -p /components/schemas/" + std::string(name) + " -o out.json", dir.str());
    EXPECT_FALSE(fs::exists(dir.path() / "out.json")) << name;
    all += "$ " + std::string(name) + "\n" + oxbeam::test::outputAndMessages(result) + "[exit " +
           std::to_string(result.status) + "]\n";
  }
  oxbeam::test::expectGolden(samplesFixtures / "contradictions.out", all);
}

}  // namespace
