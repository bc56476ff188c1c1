#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "process.hpp"
#include "temp_dir.hpp"
#include "trace.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::readFile;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const std::string examples = std::string(OXBEAM_TESTDATA_DIR) + "/openapi-spec/examples/";
const fs::path goldens = fs::path(OXBEAM_TEST_SOURCE_DIR) / "generate";

/// The output with the test data's location, which differs between checkouts,
/// written as <examples>.
std::string portable(std::string text) {
  for (std::size_t at; (at = text.find(examples)) != std::string::npos;)
    text.replace(at, examples.size(), "<examples>/");
  return text;
}

/// Compares with the golden file, or rewrites it under OXBEAM_UPDATE_GOLDENS=1.
void expectGolden(const std::string& name, const std::string& actual) {
  const fs::path path = goldens / name;
  if (std::getenv("OXBEAM_UPDATE_GOLDENS") != nullptr) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, readFile(path)) << name;
}

class CliGenerate : public testing::Test {
protected:
  void SetUp() override { setenv("OXBEAM_SAMPLE_SEED", "1", 1); }
  void TearDown() override { unsetenv("OXBEAM_SAMPLE_SEED"); }

  /// Standard output, each line of standard error after "! ", and the exit
  /// code as one text.
  std::string run(const std::string& args) {
    const auto result = runOxbeam(args, dir_.str());
    return portable(oxbeam::test::outputAndMessages(result)) + "[exit " + std::to_string(result.status) + "]\n";
  }

  TempDir dir_;
};

TEST_F(CliGenerate, DataSamplesOfTheExamples) {
  struct Case {
    const char* name;  // golden files <name>.out and <name>.<extension>
    const char* document;
    const char* pointer;
    const char* output;
    const char* extra;
  };
  const Case cases[] = {
      {"petstore-pet", "v3.0/petstore.yaml", "/components/schemas/Pet", "out.json", ""},
      {"petstore-pets", "v3.0/petstore.yaml", "/components/schemas/Pets", "out.yaml", ""},
      {"petstore-error-3", "v3.0/petstore.json", "/components/schemas/Error", "out.json", "-n 3"},
      {"petstore-pets-3", "v3.0/petstore.yaml", "/components/schemas/Pets", "out.YML", "-n 3"},
      {"expanded-pet", "v3.0/petstore-expanded.yaml", "/components/schemas/Pet", "out.json", "-n 2.5"},
      {"uspto-datasetlist", "v3.0/uspto.yaml", "/components/schemas/dataSetList", "out.yaml", "-m text/plain"},
      {"link-user", "v3.0/link-example.yaml", "/components/schemas/user", "out.json", ""},
      {"link-repository", "v3.0/link-example.json", "/components/schemas/repository", "out.yaml", "-n 3"},
      {"tictactoe-status", "v3.1/tictactoe.yaml", "/components/schemas/status", "out.json", "-n 3"},
      {"tictactoe-board", "v3.1/tictactoe.json", "/components/schemas/board", "out.yaml", ""},
      {"petstore-error-config", "v3.0/petstore.yaml", "/components/schemas/Error", "out.json",
       "-n 3 -c " OXBEAM_TEST_SOURCE_DIR "/generate/data-config.yaml"},
      {"petstore-error-nosection", "v3.0/petstore.yaml", "/components/schemas/Error", "out.yaml",
       "-n 3 -c " OXBEAM_TEST_SOURCE_DIR "/generate/empty-config.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string extension = fs::path(c.output).extension().string();
    fs::remove(dir_.path() / c.output);
    const std::string out = run(std::string("generate data ") + examples + c.document + " -p " + c.pointer + " -o " +
                                c.output + " " + c.extra);
    expectGolden(std::string(c.name) + ".out", out);
    expectGolden(std::string(c.name) + extension, readFile(dir_.path() / c.output));
  }
  // Two runs with the same seed write the same bytes.
  const std::string args = "generate data " + examples + "v3.0/link-example.yaml -p /components/schemas/user -o ";
  run(args + "a.json -n 5");
  run(args + "b.json -n 5");
  EXPECT_EQ(readFile(dir_.path() / "a.json"), readFile(dir_.path() / "b.json"));
}

TEST_F(CliGenerate, DataRefusesBadInputAndWritesNothing) {
  dir_.write("text.yaml", "commands:\n  generate:\n    data:\n      minimum: 'low'\n");
  dir_.write("reversed.json", R"({"commands": {"generate": {"data": {"minimum": 5, "maximum": 1}}}})");
  dir_.write("broken.yaml", "openapi: 3.0.0\ninfo: [\n");
  dir_.write("invalid.json", "{\"openapi\": \"3.0.0\",\n \"info\": 5}");
  const std::string petstore = examples + "v3.0/petstore.yaml";
  struct Case {
    const char* name;
    std::string args;
  };
  const Case cases[] = {
      {"no-output", "generate data " + petstore + " -p /components/schemas/Pet"},
      {"no-pointer", "generate data " + petstore + " -o out.json"},
      {"bad-pointer", "generate data " + petstore + " -p components -o out.json"},
      {"bad-mime-type", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -m json"},
      {"zero-quantity", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -n 0"},
      {"huge-quantity", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -n 1e30"},
      {"schema-not-found", "generate data " + petstore + " -p /components/schemas/Cat -o out.json"},
      {"not-a-schema", "generate data " + petstore + " -p /paths/~1pets -o out.json"},
      {"unknown-format", "generate data " + petstore + " -p /components/schemas/Pet -o out.txt"},
      {"missing-directory", "generate data " + petstore + " -p /components/schemas/Pet -o missing/out.json"},
      {"config-text", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -c text.yaml"},
      {"config-reversed", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -c reversed.json"},
      {"config-missing", "generate data " + petstore + " -p /components/schemas/Pet -o out.json -c none.yaml"},
      {"unparsable-document", "generate data broken.yaml -p /components/schemas/Pet -o out.json"},
      {"invalid-document", "generate data invalid.json -p /components/schemas/Pet -o out.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectGolden(std::string("error-") + c.name + ".out", run(c.args));
  }
  EXPECT_EQ(dir_.entryCount(), 5u);  // the four inputs and the trace file
}

TEST_F(CliGenerate, AnnouncingTargetsPrintTheirLine) {
  const std::string petstore = examples + "v3.0/petstore.yaml";
  dir_.write("invalid.json", "{\"openapi\": \"3.0.0\",\n \"info\": 5}");
  std::string all;
  for (const char* target :
       {"doc markdown", "client cpp", "client python", "client swift", "client kotlin", "client elixir", "client rust",
        "mock miragejs", "mock msw", "server cpp", "server fastapi", "server fastify", "server csharp", "server elixir",
        "server rust", "server rails", "server go", "server php"}) {
    all += std::string("$ generate ") + target + "\n" +
           run(std::string("generate ") + target + " " + petstore + " -o out");
  }
  all += "$ generate server go invalid.json\n" + run("generate server go invalid.json -o out");
  all += "$ generate server go without -o\n" + run("generate server go " + petstore);
  expectGolden("announce.out", all);
  EXPECT_FALSE(fs::exists(dir_.path() / "out"));
}

TEST_F(CliGenerate, DataOnTheRealDocument) {
  const std::string document = std::string(OXBEAM_TESTDATA_DIR) + "/real/api.github.com.json";
  const std::string config = std::string(OXBEAM_TEST_SOURCE_DIR) + "/../real_documents/generate.yaml";
  for (const char* schema : {"repository", "pull-request", "issue-event-for-issue"}) {
    SCOPED_TRACE(schema);
    const auto result =
        runOxbeam("generate data " + document + " -p /components/schemas/" + schema + " -o out.yaml -n 3 -c " + config,
                  dir_.str());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(readFile(dir_.path() / "out.yaml").substr(0, 2), "- ");
  }
  // Without the configuration the document's own formats are unknown: named
  // on standard error, and their schemas sampled by type alone.
  const auto result =
      runOxbeam("generate data " + document + " -p /components/schemas/repository -o x.json", dir_.str());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind("WARNING: Unknown schema formats in " + document + ", checked by type alone:\n", 0), 0u)
      << result.err;
  EXPECT_TRUE(fs::exists(dir_.path() / "x.json"));
}

TEST_F(CliGenerate, TraceHoldsTheDriverAndStageSpans) {
  run("generate data " + examples + "v3.0/petstore.yaml -p /components/schemas/Pet -o out.json");
  const auto spans = oxbeam::test::readTrace(dir_.path() / ".oxbeam.telemetry");
  std::map<std::string, std::string> names;
  for (const auto& span : spans) names[span.spanId] = span.name;
  std::string tree;
  for (const auto& span : spans) {
    const auto parent = names.find(span.parentSpanId);
    tree += span.name + " < " + (parent == names.end() ? "-" : parent->second) + "\n";
  }
  expectGolden("trace.txt", tree);
}

}  // namespace
