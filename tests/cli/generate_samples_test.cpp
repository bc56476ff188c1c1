// Samples of `generate data` fit their schemas: bounds above and below the
// default ranges, every format the project's validator checks, and the
// examples' schemas, 200 samples each, judged by the project's validator with
// format assertion on and by python's jsonschema with its format checker.
// Schemas whose own bounds contradict each other end the run with the
// schema's pointer and the bounds.
#include <gtest/gtest.h>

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
#include "temp_dir.hpp"
#include "validator_schemas.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::runCommand;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;
namespace jv = oxbeam::jv;

const fs::path fixtures = fs::path(OXBEAM_TEST_SOURCE_DIR) / "generate_samples";
const std::string examples = std::string(OXBEAM_TESTDATA_DIR) + "/openapi-spec/examples/";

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
      "/usr/bin/python3 '" + (fixtures / "check_samples.py").string() + "' wrapper.json" + pythonArguments, dir.str());
  EXPECT_EQ(python.status, 0) << python.out << python.err;
}

TEST(CliGenerateSamples, FitTheirSchemasForBothValidators) {
  const std::string bounds = (fixtures / "bounds.json").string();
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

// Bounds that contradict each other in the schema itself, a size limit, a
// format's own limits: the message names the schema's pointer and the bounds,
// the run ends with exit 1 and writes no file.
TEST(CliGenerateSamples, ContradictingBoundsNameTheSchema) {
  TempDir dir;
  const std::string document = (fixtures / "contradictions.json").string();
  const auto source = jv::load(document);
  std::string all;
  for (const auto& [name, schema] : source->root()->findMember("components")->findMember("schemas")->members()) {
    const auto result = runOxbeam(
        "generate data " + document + " -p /components/schemas/" + std::string(name) + " -o out.json", dir.str());
    EXPECT_FALSE(fs::exists(dir.path() / "out.json")) << name;
    all += "$ " + std::string(name) + "\n" + oxbeam::test::outputAndMessages(result) + "[exit " +
           std::to_string(result.status) + "]\n";
  }
  oxbeam::test::expectGolden(fixtures / "contradictions.out", all);
}

}  // namespace
