/*
 * Runs the format command of the real binary and checks what a user would see: messages, exit
 * status and the files left on disk. Each test, and each case of a table, writes its inputs into a
 * fresh TempDir, runs there through runOxbeam, then compares whole files as text, so indentation,
 * quotes and the final newline count. Listings of the directory before or after a run reveal stray
 * files. Two tests depend on the user: one skips as root and the other skips unless root, so a
 * single run covers at most one of them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// Every file of the directory but the trace, by name.
std::vector<std::string> files(const TempDir& dir) {
  // The names are sorted because directory iteration has no fixed order. The trace is left out
  // since a run writes it itself, which would make a listing taken before the run differ from one
  // taken after. Subdirectories appear by name but are not entered.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    if (name != ".oxbeam.telemetry") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Keys out of every order the recommended preset knows.
constexpr const char* kApi = R"({
  "paths": {"/pets": {"get": {"responses": {"404": {"description": "Missing"}, "200": {"description": "OK"}},
    "summary": "List pets", "tags": ["pets"]}}},
  "openapi": "3.1.0",
  "info": {"version": "1.0", "title": "Pets", "x-count": 3},
  "components": {"schemas": {"Pet": {"type": "object", "title": "Pet",
    "properties": {"name": {"type": "string", "title": "Name"}}}}}
})";

// What kApi becomes without a configuration: keys keep their source order, so 404 stays before
// 200. The strings "404", "200" and "1.0" need quotes because they would read back as numbers,
// while 3.1.0 is no number and stays plain; x-count is a real number and has none.
constexpr const char* kApiYaml = R"(paths:
  /pets:
    get:
      responses:
        "404":
          description: Missing
        "200":
          description: OK
      summary: List pets
      tags:
      - pets
openapi: 3.1.0
info:
  version: "1.0"
  title: Pets
  x-count: 3
components:
  schemas:
    Pet:
      type: object
      title: Pet
      properties:
        name:
          type: string
          title: Name
)";

// The section is pasted in as it is, so it must be valid JSON. The text before it is 42 characters
// long and the section starts at column 43, which the positions expected in Failures count on: a
// change to this prefix, even a blank, shifts them all.
std::string config(const std::string& formatSection) {
  return R"({"version": "1.0", "commands": {"format": )" + formatSection + "}}";
}

TEST(CliFormat, JsonBecomesYamlBesideIt) {
  TempDir dir;
  dir.write("api.json", kApi);
  auto result = runOxbeam("format api.json", dir.str());
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(readFile(dir.path() / "api.yaml"), kApiYaml);
  EXPECT_EQ(readFile(dir.path() / "api.json"), kApi);
  auto spans = oxbeam::test::readTrace(dir.path() / ".oxbeam.telemetry");
  // Indexing spans[0] needs an element, so a wrong count has to end the test here.
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].name, "cli_command_format");
}

TEST(CliFormat, YamlIsRewrittenInPlace) {
  TempDir dir;
  // Each part of this input has to change: the flow mappings and the flow list open into blocks,
  // the single quotes become double ones, and the comment is dropped because it is not data.
  dir.write("api.yml", "openapi: 3.1.0\ninfo: {title: Pets, version: '1.0'}\ntags: [{name: a}]  # note\n");
  auto result = runOxbeam("format api.yml", dir.str());
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(readFile(dir.path() / "api.yml"),
            "openapi: 3.1.0\ninfo:\n  title: Pets\n  version: \"1.0\"\ntags:\n- name: a\n");
  // The name keeps its .yml ending, and neither an api.yaml nor a temporary file is left beside
  // it.
  EXPECT_EQ(files(dir), (std::vector<std::string>{"api.yml"}));

  // Formatted again, the file would not change: it is left as it is.
  const fs::path file = dir.path() / "api.yml";
  // Two ways of writing have to be caught. Replacing the file with a new one changes the inode,
  // and writing into it changes the modification time. Setting that time two hours back makes a
  // write visible even where file times are coarse.
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::last_write_time(file, past);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  result = runOxbeam("format api.yml", dir.str());
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 0);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(fs::last_write_time(file), past);
  EXPECT_EQ(files(dir), (std::vector<std::string>{"api.yml"}));
}

TEST(CliFormat, SeveralInputsInOrder) {
  TempDir dir;
  // One run takes both paths: the JSON input gets a new YAML file beside it, while the YAML input
  // is rewritten under its own name. The quotes around z go because the plain word still reads as
  // a string.
  dir.write("a.json", R"({"b": 1, "a": [true, null]})");
  dir.write("b.yaml", "x: 'z'\n");
  auto result = runOxbeam("format a.json b.yaml", dir.str());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(readFile(dir.path() / "a.yaml"), "b: 1\na:\n- true\n- null\n");
  EXPECT_EQ(readFile(dir.path() / "b.yaml"), "x: z\n");
}

// With a configuration file the format section decides; without an output
// format there, every file keeps its own.
TEST(CliFormat, ConfigurationSections) {
  struct Case {
    const char* name;
    std::string section;
    const char* args;
    const char* file;  // the file written
    std::string content;
  };
  // With cfg.json in use, api.json is rewritten as JSON unless the section or --output says
  // otherwise. Indent 0 puts everything on one line and also leaves out the final newline that the
  // other contents have. In the last case "--" ends the options, so --config gets no value, the
  // cfg.json in the directory is not used, and the result is YAML as in a run without a
  // configuration.
  const Case cases[] = {
      {"no format section", R"({"openapi": {}})", "--config cfg.json api.json", "api.json",
       "{\n  \"b\": 1,\n  \"a\": {\n    \"c\": 2\n  }\n}\n"},
      {"no commands at all", "", "--config cfg.json api.json", "api.json",
       "{\n  \"b\": 1,\n  \"a\": {\n    \"c\": 2\n  }\n}\n"},
      {"indent 4", R"({"openapi": {"indent": 4}})", "--config cfg.json api.json", "api.json",
       "{\n    \"b\": 1,\n    \"a\": {\n        \"c\": 2\n    }\n}\n"},
      {"indent 0", R"({"openapi": {"indent": 0}})", "--config cfg.json api.json", "api.json",
       "{\"b\":1,\"a\":{\"c\":2}}"},
      {"format yaml", R"({"openapi": {"format": "yaml"}})", "--config cfg.json api.json", "api.yaml",
       "b: 1\na:\n  c: 2\n"},
      {"sorted root", R"({"openapi": {"format": "json", "property_order": {"openapi": "sorted"}}})",
       "--config cfg.json api.json", "api.json", "{\n  \"a\": {\n    \"c\": 2\n  },\n  \"b\": 1\n}\n"},
      {"--output decides over the configuration", R"({"openapi": {"format": "yaml"}})",
       "--config cfg.json --output out.json api.json", "out.json",
       "{\n  \"b\": 1,\n  \"a\": {\n    \"c\": 2\n  }\n}\n"},
      {"--config without a value is no configuration", "", "--config -- api.json", "api.yaml", "b: 1\na:\n  c: 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("api.json", R"({"b": 1, "a": {"c": 2}})");
    // An empty section leaves out "commands" altogether instead of writing an empty format object.
    dir.write("cfg.json", c.section.empty() ? R"({"version": "1.0"})" : config(c.section));
    auto result = runOxbeam(std::string("format ") + c.args, dir.str());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(readFile(dir.path() / c.file), c.content);
  }
}

TEST(CliFormat, RecommendedPreset) {
  TempDir dir;
  dir.write("api.json", kApi);
  // The empty openapi object has to be there even though the preset supplies the orders: without
  // it the configuration is refused, as the case "no openapi object" in Failures shows.
  dir.write("cfg.yaml", "version: '1.0'\ncommands:\n  format:\n    extends: [recommended]\n    openapi: {}\n");
  // The output name selects YAML here; under a configuration without a format, api.json would
  // otherwise stay JSON.
  auto result = runOxbeam("format --config cfg.yaml --output api.yaml api.json", dir.str());
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 0);
  // Info in its listed order, responses sorted, the nested schema and the
  // paths object (no kind) in source order.
  EXPECT_EQ(readFile(dir.path() / "api.yaml"), R"(openapi: 3.1.0
info:
  title: Pets
  version: "1.0"
  x-count: 3
paths:
  /pets:
    get:
      tags:
      - pets
      summary: List pets
      responses:
        "200":
          description: OK
        "404":
          description: Missing
components:
  schemas:
    Pet:
      title: Pet
      type: object
      properties:
        name:
          type: string
          title: Name
)");
}

// Every failure: its message on standard error, exit code 1, the input as
// it was and no file created.
TEST(CliFormat, Failures) {
  struct Case {
    const char* name;
    const char* args;
    const char* err;
    // An empty string writes no cfg.json, "-" writes a bare {} without a version, and other text
    // becomes the format section through config().
    std::string config;
  };
  const std::string multi = "a: 1\n---\nb: 2\n";
  // The positions are line and column in cfg.json, counted from 1. For the indent cases the
  // section opens at column 43, "openapi" takes 44 to 52, its object opens at 55, "indent" takes
  // 56 to 63, and the value stands at 66. The huge indent is 2 to the power of 32, which would
  // turn into an allowed 0 if it were cut to 32 bits before the range check. Inputs named
  // none.json or api.txt do not exist, so those cases also fix which check comes first.
  const Case cases[] = {
      {"two inputs with --output, checked before reading", "format --output out.json none.json api.yaml",
       "Only one input file is allowed when using --output.\n", ""},
      {"--config without a value before --output", "format --config --output out.json api.yaml api.yaml",
       "Only one input file is allowed when using --output.\n", ""},
      {"unknown output extension", "format --output notes.txt api.yaml", "Unknown file format: notes.txt\n", ""},
      {"empty output name", "format --output '' api.yaml", "Failed to open output file  (no file name)\n", ""},
      {"output is a directory", "format --output sub api.yaml", "Failed to open output file sub (a directory)\n", ""},
      {"output in a missing directory", "format --output none/out.json api.yaml",
       "Failed to open output file none/out.json (no such folder)\n", ""},
      {"missing input", "format none.yaml", "Cannot open document: none.yaml (no such file)\n", ""},
      {"unknown input extension", "format api.txt", "Cannot open document: api.txt (no such file)\n", ""},
      {"input of another extension", "format notes.txt", "Unsupported file format: notes.txt\n", ""},
      {"input that does not parse", "format bad.json",
       "bad.json: Unexpected end of the text: a key expected at (1, 2)\n", ""},
      {"empty YAML input", "format empty.yaml", "Empty document: empty.yaml\n", ""},
      {"empty YAML input to another file", "format --output out.json empty.yaml", "Empty document: empty.yaml\n", ""},
      {"several YAML documents rewritten in place", "format multi.yaml",
       "Cannot rewrite multi.yaml in place: it holds 2 YAML documents and only the last one was read\n", ""},
      {"several YAML documents onto themselves", "format --output ./multi.yaml multi.yaml",
       "Cannot rewrite multi.yaml in place: it holds 2 YAML documents and only the last one was read\n", ""},
      {"configuration file missing", "format --config none.json api.yaml",
       "Cannot open configuration file: none.json (no such file)\n", ""},
      {"configuration without version", "format --config cfg.json api.yaml",
       "Invalid configuration file cfg.json: Missing configuration version. at (1, 1)\n", "-"},
      {"format section not an object", "format --config cfg.json api.yaml",
       "Invalid configuration file cfg.json: An object is expected for 'commands.format' at (1, 43)\n", "[]"},
      {"negative indent", "format --config cfg.json api.yaml",
       "Invalid configuration file cfg.json: Indent must be between 0 and 16 at (1, 66)\n",
       R"({"openapi": {"indent": -1}})"},
      {"huge indent", "format --config cfg.json api.yaml",
       "Invalid configuration file cfg.json: Indent must be between 0 and 16 at (1, 66)\n",
       R"({"openapi": {"indent": 4294967296}})"},
      {"fractional indent", "format --config cfg.json api.yaml",
       "Invalid configuration file cfg.json: Indent must be a whole number of spaces between 0 and 16 at (1, "
       "66)\n",
       R"({"openapi": {"indent": 4.5}})"},
      {"format in upper case", "format --config cfg.json api.yaml", "Unknown file format: YAML\n",
       R"({"openapi": {"format": "YAML"}})"},
      {"unknown preset", "format --config cfg.json api.yaml",
       "Invalid configuration file cfg.json: Unknown extends value: strict at (1, 56)\n",
       R"({"extends": ["strict"], "openapi": {}})"},
      {"no openapi object", "format --config cfg.json api.yaml",
       "Invalid configuration file cfg.json: Required property 'openapi' is missing. at (1, 43)\n",
       R"({"extends": ["recommended"]})"},
      {"bad order", "format --config cfg.json api.yaml",
       "Invalid configuration file cfg.json: Unsupported order shortcut: random at (1, 83)\n",
       R"({"openapi": {"property_order": {"info": "random"}}})"},
  };
  const std::string api = "openapi: 3.1.0\ninfo: {title: T, version: '1'}\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("api.yaml", api);
    dir.write("bad.json", "{");
    dir.write("notes.txt", "{}");
    dir.write("empty.yaml", "# nothing\n");
    dir.write("multi.yaml", multi);
    fs::create_directory(dir.path() / "sub");
    if (!c.config.empty()) {
      dir.write("cfg.json", c.config == "-" ? "{}" : config(c.config));
    }
    // Taken after all inputs are in place, so a later difference can only come from the run, such
    // as an output file created before the failure was found.
    const std::vector<std::string> before = files(dir);
    auto result = runOxbeam(c.args, dir.str());
    EXPECT_EQ(result.out, "");
    // The whole text is compared, so a second message or an extra line fails the case too.
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(files(dir), before);
    EXPECT_EQ(readFile(dir.path() / "api.yaml"), api);
    EXPECT_EQ(readFile(dir.path() / "empty.yaml"), "# nothing\n");
    EXPECT_EQ(readFile(dir.path() / "multi.yaml"), multi);
  }
}

TEST(CliFormat, SeveralYamlDocumentsToAnotherFile) {
  TempDir dir;
  // The same input is refused when rewritten in place, since the first document would be lost.
  // Written elsewhere, the result holds the last document and the source keeps both.
  dir.write("multi.yaml", "a: 1\n---\nb: 2\n");
  auto result = runOxbeam("format --output last.yaml multi.yaml", dir.str());
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(readFile(dir.path() / "last.yaml"), "b: 2\n");
  EXPECT_EQ(readFile(dir.path() / "multi.yaml"), "a: 1\n---\nb: 2\n");
}

// The files written before a failure stay written.
TEST(CliFormat, FailureAfterAWrittenFile) {
  TempDir dir;
  dir.write("a.json", R"({"a": 1})");
  dir.write("b.yaml", "");
  // Inputs are handled one after the other: a.yaml is already complete when the empty b.yaml stops
  // the run, and the status still reports the failure.
  auto result = runOxbeam("format a.json b.yaml", dir.str());
  EXPECT_EQ(result.err, "Empty document: b.yaml\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(readFile(dir.path() / "a.yaml"), "a: 1\n");
}

// A read-only file is not rewritten, although its directory would let a
// new file take its place.
TEST(CliFormat, ReadOnlyFileStays) {
  // Permission bits do not stop root from writing, so the expected failure could not occur.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDir dir;
  dir.write("api.yaml", "a:   1\n");
  fs::permissions(dir.path() / "api.yaml", fs::perms::owner_read);
  auto result = runOxbeam("format api.yaml", dir.str());
  EXPECT_EQ(result.err, "Failed to open output file api.yaml (not writable)\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(readFile(dir.path() / "api.yaml"), "a:   1\n");
}

// The rewrite replaces the file: a link to it keeps its target, and the
// file keeps its permissions.
TEST(CliFormat, RewriteKeepsLinkAndMode) {
  TempDir dir;
  dir.write("api.yaml", "a:   1\n");
  fs::permissions(dir.path() / "api.yaml", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The target is relative to the directory of the link, so it points to the api.yaml beside it.
  fs::create_symlink("api.yaml", dir.path() / "link.yaml");
  auto result = runOxbeam("format link.yaml", dir.str());
  EXPECT_EQ(result.status, 0);
  // Putting the new file at the name given on the command line would turn the link into a regular
  // file and leave api.yaml with its old text.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.yaml"));
  EXPECT_EQ(readFile(dir.path() / "api.yaml"), "a: 1\n");
  EXPECT_EQ(fs::status(dir.path() / "api.yaml").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(files(dir), (std::vector<std::string>{"api.yaml", "link.yaml"}));
}

// Each command that rewrites a file in place gives the new file the owner,
// group and mode of the old one, as far as the process may: a run as root
// would otherwise leave a user's file owned by root.
TEST(CliFormat, RewritesKeepOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  // One document gives all three commands something to change: format closes up the flow mapping
  // and the wide gap after x-a, lint finds /b before /a, and diff sees a description that old.yaml
  // lacks.
  const std::string unsortedApi =
      "openapi: 3.1.0\ninfo: {title: A, version: 1.0.0, description: New}\npaths:\n  /b: {}\n  /a: {}\n";
  struct Case {
    const char* name;
    const char* args;
  };
  const Case cases[] = {
      {"format", "format api.yaml"},
      {"lint --fix", "lint --fix --config config.yaml api.yaml"},
      {"diff --update-version", "diff --update-version old.yaml api.yaml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("api.yaml", unsortedApi + "x-a:   1\n");
    dir.write("old.yaml", "openapi: 3.1.0\ninfo: {title: A, version: 1.0.0}\npaths:\n  /b: {}\n  /a: {}\n");
    dir.write("config.yaml", "version: '1.0'\ncommands:\n  lint:\n    extends: []\n    rules: {paths-sorted: error}\n");
    const fs::path file = dir.path() / "api.yaml";
    // The numbers need no matching accounts, as chown takes any id. It comes before chmod because
    // a change of owner may clear the set-user-ID and set-group-ID bits, which 06640 sets on top
    // of rw-r-----.
    ASSERT_EQ(::chown(file.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(file.c_str(), 06640), 0);
    const std::string before = readFile(file);
    auto result = runOxbeam(c.args, dir.str());
    // Status 1 passes as well as 0; the 2 that the failure tests above expect does not.
    EXPECT_LE(result.status, 1) << result.err;
    // Without a real rewrite the checks below would pass on the untouched file and prove nothing.
    EXPECT_NE(readFile(file), before);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    // The mask drops the file type but keeps the set-user-ID and set-group-ID bits, which a mask
    // of 0777 would hide.
    EXPECT_EQ(info.st_mode & 07777, 06640u);
  }
}

}  // namespace
