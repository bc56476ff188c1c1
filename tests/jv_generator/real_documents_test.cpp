// Samples of every schema of the real documents and the examples validate
// against their own schema with the project's validator.

#include "real_documents.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv_generator/fake.hpp"
#include "oxbeam/jv_generator/generator.hpp"
#include "oxbeam/jv_schema/schema.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "validator_schemas.hpp"

namespace oxbeam::jv_generator {
namespace {

namespace fs = std::filesystem;

/// The schema values to sample: the component schemas and every media type's
/// schema under "paths" and "components".
std::vector<const jv::JV*> schemaValues(const jv::JV& root) {
  // The returned pointers refer into the document, so its owner must outlive the result. Component
  // schemas come first, then whatever the walk below finds.
  std::vector<const jv::JV*> found;
  const jv::JV* components = root.findMember("components");
  if (const jv::JV* schemas = components ? components->findMember("schemas") : nullptr) {
    for (const auto& [name, schema] : schemas->members()) found.push_back(schema);
  }
  // An explicit stack replaces recursion. It starts from "paths" and from each member of
  // "components" except "schemas", whose entries are already collected above and would otherwise
  // be searched for nested content.
  std::vector<const jv::JV*> stack;
  if (const jv::JV* paths = root.findMember("paths")) stack.push_back(paths);
  if (components != nullptr) {
    for (const auto& [name, member] : components->members()) {
      if (name != "schemas") stack.push_back(member);
    }
  }
  while (!stack.empty()) {
    const jv::JV* value = stack.back();
    stack.pop_back();
    if (value->kind() == jv::JVKind::Array) {
      for (const jv::JV* element : value->elements()) stack.push_back(element);
      continue;
    }
    if (value->kind() != jv::JVKind::Object) continue;
    for (const auto& [key, member] : value->members()) {
      // Skipping these keys keeps the walk out of schema bodies and sample data, where a property
      // that happens to be called "content" is no media type map. It also means that a schema
      // sitting directly under a parameter is not sampled.
      if (key == "schema" || key == "example" || key == "examples" || key.starts_with("x-")) continue;
      if (key == "content" && member->kind() == jv::JVKind::Object) {
        for (const auto& [type, media] : member->members()) {
          const jv::JV* schema = media->kind() == jv::JVKind::Object ? media->findMember("schema") : nullptr;
          if (schema != nullptr) found.push_back(schema);
        }
      }
      // The content map itself is walked too, so a further "content" nested below a media type is
      // still reached. Its "schema" members are not collected twice, because the key filter drops
      // them.
      stack.push_back(member);
    }
  }
  return found;
}

// Totals that build up over successive sampleDocument calls. Both containers use the same "file
// pointer" key, and reasons has an entry only where the validator rejected a sample, not where the
// generator threw.
struct Outcome {
  std::size_t schemas = 0;
  std::set<std::string> failures;  // "file pointer"
  std::map<std::string, std::string> reasons;
};

// Compiles all schemas of one document into a single validator, then generates samples for each
// and records what fails. The fatal assertions leave only this function, so the calling test goes
// on with the next document.
void sampleDocument(const fs::path& path, const openapi::SchemaFormatRegistry& formats, Outcome& outcome) {
  const auto document = openapi::readDocument(path, &formats);
  const jv::JV& root = *document->jvDocument()->root();
  const auto values = schemaValues(root);
  oxbeam::test::ValidatorSchemas wrapper(root);
  // Each schema is added under its own location. The samples below are wrapped in an object whose
  // one member has that same name, which is how a single compiled validator can serve every
  // schema.
  for (const jv::JV* value : values) wrapper.add(std::string(value->location()), *value);
  jv::schema::JVSchema validator;
  try {
    validator.compile(wrapper.document().root());
  } catch (const jv::JVError& error) {
    FAIL() << error.what() << " at " << (error.value() ? error.value()->location() : "?");
  }

  const std::string file = path.filename().string();
  for (const jv::JV* value : values) {
    const std::string pointer(value->location());
    const openapi::Schema* schema = openapi::asSchema(document->nodeAt(pointer));
    ASSERT_NE(schema, nullptr) << file << " " << pointer;
    ++outcome.schemas;
    try {
      // Construction is inside the try as well, since a NodeError may come from building the
      // generator or from generating.
      Generator generator(schema);
      // Up to three samples are tried, and the first rejected one ends the loop, so a reason holds
      // the messages of one sample only.
      for (int i = 0; i < 3; ++i) {
        jv::JV instance(jv::ObjectTag{});
        instance.setMember(pointer, generator.generate().release());
        jv::schema::EvaluationResult result;
        if (!validator.evaluate(&instance, result)) {
          outcome.failures.insert(file + " " + pointer);
          std::string& reason = outcome.reasons[file + " " + pointer];
          for (const auto& error : result.errors()) reason += "\n  " + error.message();
          break;
        }
      }
    } catch (const openapi::NodeError& error) {
      outcome.failures.insert(file + " " + pointer);
      // Unlike a rejected sample, a thrown error fails the test at once, so an entry in the list
      // of tolerated failures cannot excuse it.
      ADD_FAILURE() << file << " " << pointer << ": " << error.what();
    }
  }
}

/// The tolerated failures: "file pointer" before a '#' comment giving the reason.
std::set<std::string> expectedSampleFailures() {
  // If the file cannot be opened, the loop reads nothing and the set stays empty, which makes
  // every recorded failure an unlisted one.
  std::ifstream in(fs::path(OXBEAM_TEST_SOURCE_DIR) / "sample_failures.txt");
  std::set<std::string> expected;
  for (std::string line; std::getline(in, line);) {
    const auto hash = line.find('#');
    // Without a '#', find gives npos and substr keeps the whole line. "a.json /x  # why" becomes
    // "a.json /x  " and, once trailing spaces are dropped, "a.json /x". A line with only a comment
    // ends up empty and is skipped.
    std::string entry = line.substr(0, hash);
    while (!entry.empty() && entry.back() == ' ') entry.pop_back();
    if (!entry.empty()) expected.insert(entry);
  }
  return expected;
}

TEST(RealDocumentSamples, ValidateAgainstTheirOwnSchemas) {
  Outcome outcome;
  sampleDocument(bench::realDocuments / "api.github.com.json", bench::realDocumentFormats(), outcome);
  // Taken before the examples add to the same counter, so the lower bound checked below covers
  // this document alone and catches a walk that finds too few schemas.
  const std::size_t github = outcome.schemas;
  const fs::path examples = fs::path(OXBEAM_TESTDATA_DIR) / "openapi-spec" / "examples";
  for (const char* version : {"v3.0", "v3.1"}) {
    for (const auto& entry : fs::directory_iterator(examples / version)) {
      if (entry.path().extension() != ".json") continue;
      openapi::SchemaFormatRegistry formats;
      sampleDocument(entry.path(), formats, outcome);
    }
  }
  EXPECT_GT(github, 969u);
  const std::set<std::string> expected = expectedSampleFailures();
  // The two loops together demand an exact match: a new failure must be listed, and a listed
  // schema that now passes must be removed from the list.
  for (const std::string& failure : outcome.failures) {
    EXPECT_TRUE(expected.contains(failure)) << "unlisted failure: " << failure << outcome.reasons[failure];
  }
  for (const std::string& listed : expected) {
    EXPECT_TRUE(outcome.failures.contains(listed)) << "listed but passes: " << listed;
  }
  std::cout << outcome.schemas << " schemas, " << outcome.failures.size() << " tolerated failures\n";
}

// The text of one sample, or the error that took its place.
std::string sampleText(Generator& generator) {
  // Turning the error into text lets the caller compare refusals with the same string equality as
  // samples.
  try {
    jv::JVDocument document;
    document.setRoot(generator.generate().release());
    std::string text;
    jv::writeString(document, text, jv::DocumentFormat::Json);
    return text;
  } catch (const openapi::NodeError& error) {
    return std::string("error: ") + error.what();
  }
}

// Generators sharing parts across all schemas of a document, whatever each
// schema shares with those sampled before it, make what fresh generators
// make with the same fake-data draws, refusals included.
TEST(RealDocumentSamples, SharedPartsSampleAsFreshOnes) {
  const auto document =
      openapi::readDocument(bench::realDocuments / "api.github.com.json", &bench::realDocumentFormats());
  // Declared outside the loop so that parts gathered for earlier schemas are still there for later
  // ones, which is the condition under test.
  SampleParts parts;
  std::size_t refused = 0;
  std::uint64_t seed = 0;
  for (const jv::JV* value : schemaValues(*document->jvDocument()->root())) {
    const std::string pointer(value->location());
    const openapi::Schema* schema = openapi::asSchema(document->nodeAt(pointer));
    ASSERT_NE(schema, nullptr) << pointer;
    // Two samples are taken from one generator, so the comparison also covers state that the first
    // sample leaves behind. An error during construction becomes a "refused:" text.
    const auto sample = [&](auto make) {
      fake::makeRepeatable(++seed);
      try {
        auto generator = make();
        return sampleText(*generator) + sampleText(*generator);
      } catch (const openapi::NodeError& error) {
        return std::string("refused: ") + error.what();
      }
    };
    const std::string fresh = sample([&] { return std::make_unique<Generator>(schema); });
    // Steps back so that the next call reseeds with the same number. For the first schema, fresh
    // runs with 1, seed returns to 0, and shared runs with 1 again. After each round seed
    // therefore equals the number of schemas handled.
    seed -= 1;
    const std::string shared = sample([&] { return std::make_unique<Generator>(schema, parts); });
    ASSERT_EQ(shared, fresh) << pointer;
    refused += fresh.starts_with("refused") || fresh.find("error:") != std::string::npos ? 1 : 0;
  }
  // With seed as the schema count, this requires at least one schema that sampled without any
  // error. It also fails if no schema was found, as 0 is not less than 0.
  EXPECT_LT(refused, seed);
}

}  // namespace
}  // namespace oxbeam::jv_generator
