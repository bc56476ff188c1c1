// Documents that the OpenAPI Specification calls valid, written as API
// vendors publish them: schema formats no registry entry describes,
// references to any place in the document, operation tags the top-level list
// does not declare. Each goes through every command that reads a document;
// valid_documents/<name>.out pins what each printed on both streams, its exit
// code and what it wrote, the scratch directory written as <dir> and the
// fixtures' directory as <fixtures> (OXBEAM_UPDATE_GOLDENS=1 rewrites them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "golden.hpp"
#include "golden_tree.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::expectGolden;
using oxbeam::test::readFile;
using oxbeam::test::readTree;
using oxbeam::test::replaceAll;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path validDocuments = fs::path(OXBEAM_TEST_SOURCE_DIR) / "valid_documents";

class CliValidDocuments : public testing::Test {
protected:
  void SetUp() override { setenv("OXBEAM_SAMPLE_SEED", "1", 1); }
  void TearDown() override { unsetenv("OXBEAM_SAMPLE_SEED"); }

  /// The command line, both streams and the exit code as one text.
  std::string run(const std::string& args) {
    const auto result = runOxbeam(args, dir_.str());
    std::string out = "$ oxbeam " + args + "\n" + result.out;
    if (!result.err.empty()) out += "[stderr]\n" + result.err;
    out += "[exit " + std::to_string(result.status) + "]\n";
    out = replaceAll(out, dir_.str(), "<dir>");
    return replaceAll(out, validDocuments.string(), "<fixtures>");
  }

  /// The files written below the directory, one a line; with `contents`,
  /// each whose path contains it follows in full.
  std::string written(const std::string& directory, const std::vector<std::string>& contents = {}) {
    std::string text;
    std::string shown;
    for (const auto& [path, content] : readTree(dir_.path() / directory)) {
      text += "  " + path + "\n";
      for (const std::string& part : contents) {
        if (path.find(part) == std::string::npos) continue;
        shown += "--- " + path + "\n" + content;
        break;
      }
    }
    return text + shown;
  }

  TempDir dir_;
};

TEST_F(CliValidDocuments, EveryCommandReadsThem) {
  const struct Case {
    const char* name;
    const char* changed;  // the version the diff compares with
    const char* pointer;  // the schema the sample data is made from
  } cases[] = {
      {"formats", "formats-new", "/components/schemas/Account"},
      {"references", "references-new", "/components/schemas/Transaction"},
      {"tags", "tags-new", "/components/schemas/Pet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (validDocuments / (std::string(c.name) + ".yaml")).string();
    const std::string changed = (validDocuments / (std::string(c.changed) + ".yaml")).string();
    // Each case writes files and directories of its own.
    const std::string to = std::string(" -o ") + c.name + "/";
    std::string out;
    out += run("lint " + file);
    out += run("diff " + file + " " + changed);
    out += run("diff --report changelog --formatter markdown " + file + " " + changed);
    const std::string data = std::string(c.name) + "-data.json";
    out += run("generate data " + file + " -p " + c.pointer + " -o " + data + " -n 1");
    if (fs::exists(dir_.path() / data)) out += readFile(dir_.path() / data) + "\n";
    out += run("generate client fetch " + file + to + "fetch");
    out += written(std::string(c.name) + "/fetch", {"src/actions.ts"});
    out += run("generate server express " + file + to + "express");
    out += written(std::string(c.name) + "/express", {"/routes.ts"});
    out += run("generate server spring " + file + to + "spring");
    out += written(std::string(c.name) + "/spring");
    out += run("generate doc html " + file + to + "site");
    out += written(std::string(c.name) + "/site", {"components/schemas/", "sidebar/Operations.astro"});
    expectGolden(validDocuments / (std::string(c.name) + ".out"), out);
  }
}

TEST_F(CliValidDocuments, ReferencesThatNameNothingUsableAreErrors) {
  // Of the wrong kind, in a loop of references alone, to no place: each is
  // reported at its "$ref", and nothing is written.
  const std::string file = (validDocuments / "wrong-references.yaml").string();
  std::string out = run("lint " + file);
  out += run("generate server express " + file + " -o express");
  EXPECT_FALSE(fs::exists(dir_.path() / "express"));
  expectGolden(validDocuments / "wrong-references.out", out);
}

// A format no registry describes has no type to disagree with; a declared
// custom format used on a schema of another type is still reported.
TEST_F(CliValidDocuments, OnlyKnownFormatsCanMismatchTheirType) {
  dir_.write("api.yaml", R"(openapi: 3.0.3
info: {title: Formats, version: 1.0.0}
paths: {}
components:
  schemas:
    Unknown: {type: integer, format: decimal}
    Declared: {type: integer, format: money}
    Fits: {type: string, format: money}
)");
  dir_.write("config.yaml", R"(version: "1.0"
openapi:
  custom_formats:
    - {name: money, type: string}
commands:
  lint:
    extends: []
    rules:
      schema-format-type-mismatch: error
)");
  const auto result = runOxbeam("lint --formatter unix --config config.yaml api.yaml", dir_.str());
  EXPECT_EQ(result.out, dir_.path().string() +
                            "/api.yaml:7:15: Schema type and format do not match. "
                            "[Error/schema-format-type-mismatch]\n\n1 problems\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("decimal"), std::string::npos) << result.err;
}

TEST_F(CliValidDocuments, FixingAPathRewritesTheReferencesThroughIt) {
  dir_.write("api.yaml", R"(openapi: 3.0.3
info:
  title: Rename
  version: 1.0.0
paths:
  /Pets/:
    get:
      parameters:
        - name: limit
          in: query
          schema:
            type: integer
      responses:
        '200':
          description: Pets
  /owners:
    get:
      parameters:
        - $ref: '#/paths/~1Pets~1/get/parameters/0'
      responses:
        '200':
          $ref: '#/paths/~1Pets~1/get/responses/200'
)");
  const std::string out = run("lint --fix api.yaml");
  EXPECT_EQ(readFile(dir_.path() / "api.yaml"), R"(openapi: 3.0.3
info:
  title: Rename
  version: 1.0.0
paths:
  /pets:
    get:
      parameters:
      - name: limit
        in: query
        schema:
          type: integer
      responses:
        "200":
          description: Pets
  /owners:
    get:
      parameters:
      - $ref: "#/paths/~1pets/get/parameters/0"
      responses:
        "200":
          $ref: "#/paths/~1pets/get/responses/200"
)") << out;
}

}  // namespace
