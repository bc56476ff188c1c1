// What a user wrote comes back as written, through the real binary: numbers
// keep their exact value whichever form they are written in, and compare as
// those values where commands judge them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "oxbeam/foundation/temporary_files.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::readFile;
using oxbeam::test::runCommand;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

// The texts between "x-n:" and the end: one number a line in YAML, one an
// element in JSON.
std::vector<std::string> numbersOf(const std::string& written) {
  std::vector<std::string> numbers;
  const std::size_t from = written.find("x-n");
  if (from == std::string::npos) return numbers;
  std::string current;
  const auto flush = [&] {
    if (!current.empty()) numbers.push_back(current);
    current.clear();
  };
  for (std::size_t i = written.find_first_of(":", from) + 1; i < written.size(); ++i) {
    const char c = written[i];
    if (c == ' ' || c == '\n' || c == ',' || c == '[' || c == ']' || c == '}') {
      flush();
    } else if (c == '-' && (i + 1 >= written.size() || written[i + 1] == ' ')) {
      flush();  // a YAML entry's dash
    } else {
      current.push_back(c);
    }
  }
  flush();
  return numbers;
}

TEST(CliValuesKept, NumbersComeBackAsTheSameNumber) {
  struct Case {
    const char* source;
    const char* json;
    const char* yaml;
  };
  const std::vector<Case> cases = {
      // Beyond a double's digits or range: every digit, in the same form.
      {"0.1234567890123456789012", "0.1234567890123456789012", "0.1234567890123456789012"},
      {"0.1234567890123456789", "0.1234567890123456789", "0.1234567890123456789"},
      {"0.1234567890123456788", "0.1234567890123456788", "0.1234567890123456788"},
      {"1.00000000000000001", "1.00000000000000001", "1.00000000000000001"},
      {"1e-400", "1e-400", "1.0e-400"},
      {"1e-5000", "1e-5000", "1.0e-5000"},
      {"2.5e-324", "2.5e-324", "2.5e-324"},
      {"4.9e-324", "4.9e-324", "4.9e-324"},
      {"1.234567e-320", "1.234567e-320", "1.234567e-320"},
      {"1e400", "1e+400", "1.0e+400"},
      {"-1.5E400", "-1.5e+400", "-1.5e+400"},
      {"1e99999999999999999999", "1e+99999999999999999999", "1.0e+99999999999999999999"},
      {"123456789012345678901234567890", "123456789012345678901234567890", "123456789012345678901234567890"},
      {"12345678901234567.0", "12345678901234567", "12345678901234567"},
      // Zero keeps its sign, also on a second run.
      {"-0", "-0", "-0"},
      {"-0.0", "-0", "-0"},
      {"0.0", "0", "0"},
      // What a double holds keeps the writer's form.
      {"1.0", "1", "1"},
      {"1E5", "100000", "100000"},
      {"0.1000", "0.1", "0.1"},
      {"1.5e300", "1.5e+300", "1.5e+300"},
      {"5e-324", "5e-324", "5.0e-324"},
      {"0.30000000000000004", "0.30000000000000004", "0.30000000000000004"},
      {"18446744073709551615", "18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808", "-9223372036854775808"},
  };
  std::string list;
  std::vector<std::string> json;
  std::vector<std::string> yaml;
  for (const Case& c : cases) {
    list += std::string(list.empty() ? "" : ", ") + c.source;
    json.emplace_back(c.json);
    yaml.emplace_back(c.yaml);
  }
  TempDir dir;
  dir.write("n.json",
            R"({"openapi": "3.0.3", "info": {"title": "t", "version": "1"}, "paths": {}, "x-n": [)" + list + "]}");
  // JSON to JSON, JSON to YAML, and that YAML back to JSON.
  for (const char* args : {"format n.json --output a.json", "format n.json --output a.yaml",
                           "format a.yaml --output b.json", "format b.json --output c.json"}) {
    SCOPED_TRACE(args);
    const auto result = runOxbeam(args, dir.str());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
  EXPECT_EQ(numbersOf(readFile(dir.path() / "a.json")), json);
  EXPECT_EQ(numbersOf(readFile(dir.path() / "a.yaml")), yaml);
  EXPECT_EQ(numbersOf(readFile(dir.path() / "b.json")), json);
  // Written again, nothing changes.
  EXPECT_EQ(readFile(dir.path() / "c.json"), readFile(dir.path() / "a.json"));
  const std::string yamlText = readFile(dir.path() / "a.yaml");
  const auto again = runOxbeam("format a.yaml", dir.str());
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(readFile(dir.path() / "a.yaml"), yamlText);
}

constexpr const char* kCloseValues = R"(openapi: 3.0.3
info: {title: t, version: "1"}
paths: {}
components:
  schemas:
    E:
      type: number
      enum: [0.1234567890123456789, 0.1234567890123456788, 1.00000000000000001, 1, 1.0, 1e400, 10e399]
      maximum: 1.00000000000000001
)";

// Values that a double cannot tell apart are still different values: the fix
// removes only true duplicates, and diff sees a bound that moved by little.
TEST(CliValuesKept, CloseNumbersStayApart) {
  TempDir dir;
  dir.write("e.yaml", kCloseValues);
  const auto fixed = runOxbeam("lint --fix e.yaml", dir.str());
  EXPECT_NE(fixed.status, 2) << fixed.err;
  const std::string written = readFile(dir.path() / "e.yaml");
  EXPECT_NE(written.find("      enum:\n"
                         "      - 0.1234567890123456789\n"
                         "      - 0.1234567890123456788\n"
                         "      - 1.00000000000000001\n"
                         "      - 1\n"
                         "      - 1.0e+400\n"
                         "      maximum: 1.00000000000000001\n"),
            std::string::npos)
      << written;

  struct Case {
    const char* maximum;
    bool changed;
  };
  const Case cases[] = {
      {"1", true},
      {"1.00000000000000002", true},
      {"1.000000000000000010", false},
      {"100000000000000001e-17", false},
  };
  dir.write("old.yaml", kCloseValues);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximum);
    std::string changed = kCloseValues;
    changed.replace(changed.find("maximum: ") + 9, std::string::npos, std::string(c.maximum) + "\n");
    dir.write("new.yaml", changed);
    const auto result = runOxbeam("diff --formatter json old.yaml new.yaml", dir.str());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.find("component schema E") != std::string::npos, c.changed) << result.out;
  }
}

// Samples and pages show the document's numbers, not their nearest doubles.
TEST(CliValuesKept, GeneratedOutputKeepsNumbers) {
  TempDir dir;
  dir.write("g.yaml", R"(openapi: 3.0.3
info: {title: t, version: "1"}
paths: {}
components:
  schemas:
    A:
      type: number
      minimum: -1e400
      maximum: 0.1234567890123456789012
      enum: [0.1234567890123456789012]
)");
  const auto data = runOxbeam("generate data -p /components/schemas/A -o a.json g.yaml", dir.str());
  EXPECT_EQ(data.status, 0) << data.err;
  EXPECT_EQ(readFile(dir.path() / "a.json").substr(0, 24), "0.1234567890123456789012");
  const auto page = runOxbeam("generate doc html -o site g.yaml", dir.str());
  EXPECT_EQ(page.status, 0) << page.err;
  const std::string schema = readFile(dir.path() / "site/src/components/schemas/A.astro");
  EXPECT_NE(schema.find(R"("maximum":"0.1234567890123456789012","minimum":"-1e+400")"), std::string::npos) << schema;
}

constexpr const char* kHead = R"({"openapi": "3.0.3", "info": {"title": "t", "version": "1"}, "paths": {}, )";

// A string's escapes pair only a high surrogate with a low one; a lone low
// one goes through YAML and comes back as the same escape.
TEST(CliValuesKept, StringsComeBackAsRead) {
  struct Case {
    const char* source;
    const char* json;
  };
  const Case cases[] = {
      {R"("\ud800\u0041")", R"("?A")"},
      {R"("\ud800\ud800")", R"("??")"},
      {R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\""},
      {R"("\udc00")", R"("\uDC00")"},
      {R"("a\udfffb")", R"("a\uDFFFb")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TempDir dir;
    dir.write("s.json", std::string(kHead) + R"("x-s": )" + c.source + "}");
    for (const char* args :
         {"format s.json --output a.json", "format s.json --output a.yaml", "format a.yaml --output b.json"}) {
      const auto result = runOxbeam(args, dir.str());
      EXPECT_EQ(result.err, "") << args;
      EXPECT_EQ(result.status, 0) << args;
    }
    const std::string json = readFile(dir.path() / "a.json");
    EXPECT_NE(json.find(std::string("\"x-s\": ") + c.json), std::string::npos) << json;
    EXPECT_EQ(readFile(dir.path() / "b.json"), json);
  }
}

// What would lose or change data on reading is refused by every command, with
// the place; a byte order mark before JSON is allowed.
TEST(CliValuesKept, TextsThatCannotBeKeptAreRefused) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // empty: read as any other
  };
  const Case cases[] = {
      {"d.json",
       "{\n  \"openapi\": \"3.0.3\",\n  \"info\": {\"title\": \"t\", \"version\": \"1\"},\n  \"paths\": {\n"
       "    \"/a\": {\"get\": {\"responses\": {}}},\n    \"/a\": {\"delete\": {\"responses\": {}}}\n  }\n}\n",
       "d.json: Duplicate key '/a' at (6, 5); first at (5, 5)\n"},
      {"d.yaml",
       "openapi: 3.0.3\ninfo: {title: t, version: \"1\"}\npaths:\n  /a:\n    get: {responses: {}}\n"
       "  /a:\n    delete: {responses: {}}\n",
       "d.yaml: Duplicate key '/a' at (6, 3); first at (4, 3)\n"},
      {"f.yaml", "openapi: 3.0.3\ninfo: {title: t, version: \"1\", title: u}\npaths: {}\n",
       "f.yaml: Duplicate key 'title' at (2, 32); first at (2, 8)\n"},
      {"e.json", std::string(kHead) + R"("x-\u0061": 1, "x-a": 2})",
       "e.json: Duplicate key 'x-a' at (1, 90); first at (1, 75)\n"},
      {"o.json", std::string(kHead) + "\"x-o\": \"\xC0\xAF\"}", "o.json: Invalid UTF-8 in a string at (1, 83)\n"},
      {"s.json", std::string(kHead) + "\"x-o\": \"\xED\xA0\x80\"}", "s.json: Invalid UTF-8 in a string at (1, 83)\n"},
      {"b.json", "\xEF\xBB\xBF" + std::string(kHead) + R"("x-b": 1})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write(c.name, c.text);
    for (const std::string& args : {std::string("format --output out.json ") + c.name, std::string("lint ") + c.name,
                                    std::string("i18n ") + c.name}) {
      SCOPED_TRACE(args);
      const auto result = runOxbeam(args, dir.str());
      if (*c.error == '\0') {
        EXPECT_NE(result.status, 2) << result.err;
        continue;
      }
      EXPECT_EQ(result.err, c.error);
      EXPECT_EQ(result.status, 2);
    }
  }
}

// Nesting as deep as the readers take is written back, in both forms.
TEST(CliValuesKept, DeepNestingIsWritten) {
  TempDir dir;
  dir.write("n.json", std::string(kHead) + R"("x-n": )" + std::string(990, '[') + std::string(990, ']') + "}");
  for (const char* args :
       {"format n.json --output a.json", "format n.json --output a.yaml", "format a.yaml --output b.json"}) {
    const auto result = runOxbeam(args, dir.str());
    EXPECT_EQ(result.err, "") << args;
    EXPECT_EQ(result.status, 0) << args;
  }
  EXPECT_EQ(readFile(dir.path() / "b.json"), readFile(dir.path() / "a.json"));
}

// A run killed outright cannot take back its temporary files; a later run
// removes those of ended runs of this host from the directories it writes
// to, and nothing else: not a live run's, another host's or another
// program's, nor a link.
TEST(CliValuesKept, StaleTemporaryFilesOfKilledRunsAreRemoved) {
  TempDir dir;
  const std::string ended = runCommand("echo $$", dir.str()).out;
  const std::string own = "-" + std::to_string(::getpid()) + "-";
  // ".<target>.oxbeam-tmp-<host tag>-<pid>-"
  const auto prefix = [&](const std::string& target, const std::string& pid) {
    std::string name = oxbeam::foundation::temporaryFilePrefix(target);
    return name.replace(name.rfind(own), own.size(), "-" + pid + "-");
  };
  const std::string dead = ended.substr(0, ended.find('\n'));
  std::string otherHost = prefix("o.yaml", dead);
  char& tag = otherHost[otherHost.rfind(dead) - 2];
  tag = tag == '0' ? '1' : '0';
  const std::string head = "openapi: 3.0.3\ninfo: {title: t, version: \"1\", description: d}\n";
  dir.write("t.yaml", head + "paths: {}\n");
  fs::create_directory(dir.path() / "out");
  ASSERT_EQ(runOxbeam("generate doc html -o site t.yaml", dir.str()).status, 0);
  struct Case {
    const char* args;
    const char* directory;
  };
  const Case cases[] = {
      {"format t.yaml --output out/o.yaml", "out"},
      {"format t.yaml", "."},
      {"generate doc html -o site t.yaml", "site"},
      {"generate doc html -o site t.yaml", "site/src/components"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " in " + c.directory);
    const fs::path directory = dir.path() / c.directory;
    const std::vector<std::string> gone = {prefix("o.yaml", dead) + "AbC123", prefix("other.json", dead) + "7"};
    const std::vector<std::string> kept = {prefix("o.yaml", std::to_string(::getpid())) + "AbC123",
                                           otherHost + "AbC123", ".o.yaml.AbC123", prefix("link", dead) + "1"};
    for (const std::string& name : gone) dir.write((fs::path(c.directory) / name).string(), "left");
    for (const std::string& name : {kept[0], kept[1], kept[2]})
      dir.write((fs::path(c.directory) / name).string(), "kept");
    fs::create_symlink("t.yaml", directory / kept[3]);
    const auto result = runOxbeam(c.args, dir.str());
    EXPECT_NE(result.status, 2) << result.err;
    for (const std::string& name : gone) EXPECT_FALSE(fs::exists(fs::symlink_status(directory / name))) << name;
    for (const std::string& name : kept) {
      EXPECT_TRUE(fs::exists(fs::symlink_status(directory / name))) << name;
      fs::remove(directory / name);
    }
  }
}

// A component schema written as a reference is followed by every command as
// the same reference written inline is: to the schema it names, or to the
// error of what it cannot name.
TEST(CliValuesKept, ComponentThatIsAReference) {
  TempDir dir;
  const std::string head =
      "openapi: 3.0.3\ninfo: {title: t, version: \"1\", description: d}\npaths: {}\n"
      "components:\n  schemas:\n";
  dir.write("alias.yaml", head +
                              "    A: {$ref: \"#/components/schemas/B\"}\n"
                              "    B: {type: string, enum: [hello]}\n"
                              "    C: {type: object, properties: {a: {$ref: \"#/components/schemas/A\"}}, "
                              "required: [a], additionalProperties: false}\n");
  for (const auto& [pointer, sample] : {std::pair{"A", "\"hello\"\n"}, std::pair{"C", "{\n  \"a\": \"hello\"\n}\n"}}) {
    SCOPED_TRACE(pointer);
    const auto result =
        runOxbeam(std::string("generate data -p /components/schemas/") + pointer + " -o s.json alias.yaml", dir.str());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(dir.path() / "s.json"), sample);
  }
  // B is used through A, and A through C; C alone is unused.
  const auto lint = runOxbeam("lint --formatter unix alias.yaml", dir.str());
  EXPECT_EQ(lint.out.find(":7:8:"), std::string::npos) << lint.out;
  EXPECT_NE(lint.out.find(":8:8: Unused shared component"), std::string::npos) << lint.out;
  // A change of B is one of A too; the site shows B's content on A's page.
  std::string changed = readFile(dir.path() / "alias.yaml");
  changed.replace(changed.find("[hello]"), 7, "[hello, bye]");
  dir.write("changed.yaml", changed);
  const auto diff = runOxbeam("diff --formatter unix alias.yaml changed.yaml", dir.str());
  EXPECT_EQ(diff.err, "");
  EXPECT_NE(diff.out.find("Changed component schema A."), std::string::npos) << diff.out;
  const auto site = runOxbeam("generate doc html -o site alias.yaml", dir.str());
  ASSERT_EQ(site.status, 0) << site.err;
  EXPECT_NE(readFile(dir.path() / "site/src/components/schemas/A.astro").find(R"("allowedValues":["hello"])"),
            std::string::npos);

  struct Case {
    const char* name;
    const char* schemas;
    const char* error;
  };
  const Case cases[] = {
      {"names nothing", "    A: {$ref: \"#/components/schemas/Nope\"}\n",
       "Unresolved references found at (6, 8)\nUnresolved reference: #/components/schemas/Nope at (6, 8)\n"},
      {"names itself", "    A: {$ref: \"#/components/schemas/A\"}\n",
       "Unresolved references found at (6, 8)\n"
       "Reference loop: #/components/schemas/A -> #/components/schemas/A at (6, 8)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("bad.yaml", head + c.schemas);
    for (const char* args : {"lint bad.yaml", "generate data -p /components/schemas/A -o s.json bad.yaml"}) {
      SCOPED_TRACE(args);
      const auto result = runOxbeam(args, dir.str());
      std::string expected;
      for (std::size_t from = 0; from < std::strlen(c.error);) {
        const std::size_t end = std::string_view(c.error).find('\n', from) + 1;
        expected += "bad.yaml: " + std::string(c.error + from, end - from);
        from = end;
      }
      EXPECT_EQ(result.err, expected);
      EXPECT_EQ(result.status, 2);
    }
  }
}

// An entry of any components section written as a reference stands for the
// entry it names: it is used where its own name is, a change of what it names
// is one of it, it is written back as it was, and one that names nothing or
// itself is reported where it is, not at what uses it.
TEST(CliValuesKept, ComponentOfEveryKindThatIsAReference) {
  struct Case {
    const char* section;
    const char* kind;
    // Y, the entry X names.
    const char* entry;
    // The paths, which use X.
    const char* paths;
  };
  const Case cases[] = {
      {"schemas", "schema", "{type: string, description: first}",
       "  /a:\n    post: {operationId: op, parameters: [{name: p, in: query, schema: {$ref: "
       "'#/components/schemas/X'}}], responses: {'200': {description: ok}}}\n"},
      {"responses", "response", "{description: first}",
       "  /a:\n    post: {operationId: op, responses: {'200': {$ref: '#/components/responses/X'}}}\n"},
      {"parameters", "parameter", "{name: p, in: query, description: first, schema: {type: string}}",
       "  /a:\n    post: {operationId: op, parameters: [{$ref: '#/components/parameters/X'}], "
       "responses: {'200': {description: ok}}}\n"},
      {"examples", "example", "{value: v, description: first}",
       "  /a:\n    post: {operationId: op, responses: {'200': {description: ok, content: {application/json: "
       "{schema: {type: string}, examples: {e: {$ref: '#/components/examples/X'}}}}}}}\n"},
      {"requestBodies", "request body", "{description: first, content: {application/json: {schema: {type: string}}}}",
       "  /a:\n    post: {operationId: op, requestBody: {$ref: '#/components/requestBodies/X'}, "
       "responses: {'200': {description: ok}}}\n"},
      {"headers", "header", "{description: first, schema: {type: string}}",
       "  /a:\n    post: {operationId: op, responses: {'200': {description: ok, headers: {X-H: {$ref: "
       "'#/components/headers/X'}}}}}\n"},
      {"links", "link", "{operationId: op, description: first}",
       "  /a:\n    post: {operationId: op, responses: {'200': {description: ok, links: {l: {$ref: "
       "'#/components/links/X'}}}}}\n"},
      {"callbacks", "callback",
       "{'{$request.body#/u}': {post: {description: first, responses: {'200': {description: ok}}}}}",
       "  /a:\n    post: {operationId: op, callbacks: {c: {$ref: '#/components/callbacks/X'}}, "
       "responses: {'200': {description: ok}}}\n"},
      {"pathItems", "path item", "{description: first, get: {operationId: op, responses: {'200': {description: ok}}}}",
       "  /a: {$ref: '#/components/pathItems/X'}\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    const std::string prefix = std::string("#/components/") + c.section + "/";
    // X on line 5, Y on line 6, both at column 8.
    const auto document = [&](const std::string& target, const std::string& paths) {
      return std::string("openapi: 3.1.0\ninfo: {title: t, version: '1', description: d}\ncomponents:\n  ") +
             c.section + ":\n    X: {$ref: '" + prefix + target + "'}\n    Y: " + c.entry + "\npaths:" + paths;
    };
    dir.write("a.yaml", document("Y", std::string("\n") + c.paths));
    std::string changed = readFile(dir.path() / "a.yaml");
    changed.replace(changed.find("first"), 5, "second");
    dir.write("b.yaml", changed);
    dir.write("unused.yaml", document("Y", " {}\n"));

    const auto used = runOxbeam("lint --formatter unix a.yaml", dir.str());
    EXPECT_EQ(used.err, "");
    EXPECT_EQ(used.status, 1);
    for (const char* at : {":5:8: Unused", ":6:8: Unused"}) EXPECT_EQ(used.out.find(at), std::string::npos) << used.out;
    // Y is used only through X, which nothing uses.
    const auto unused = runOxbeam("lint --formatter unix unused.yaml", dir.str());
    for (const char* at : {":5:8: Unused shared component", ":6:8: Unused shared component"}) {
      EXPECT_NE(unused.out.find(at), std::string::npos) << unused.out;
    }

    const auto diff = runOxbeam("diff --formatter unix a.yaml b.yaml", dir.str());
    EXPECT_EQ(diff.err, "");
    EXPECT_NE(diff.out.find(std::string("Changed component ") + c.kind + " X."), std::string::npos) << diff.out;
    const auto format = runOxbeam("format a.yaml -o out.yaml", dir.str());
    EXPECT_EQ(format.status, 0) << format.err;
    EXPECT_NE(readFile(dir.path() / "out.yaml").find("    X:\n      $ref: \"" + prefix + "Y\"\n"), std::string::npos)
        << readFile(dir.path() / "out.yaml");

    // Schema errors come under one summary, at the first of them.
    const std::string summary =
        std::string(c.section) == "schemas" ? "bad.yaml: Unresolved references found at (5, 8)\n" : "";
    dir.write("bad.yaml", document("Nope", std::string("\n") + c.paths));
    const auto nothing = runOxbeam("lint bad.yaml", dir.str());
    EXPECT_EQ(nothing.err, summary + "bad.yaml: Unresolved reference: " + prefix + "Nope at (5, 8)\n");
    EXPECT_EQ(nothing.status, 2);
    dir.write("bad.yaml", document("X", std::string("\n") + c.paths));
    const auto loop = runOxbeam("lint bad.yaml", dir.str());
    EXPECT_EQ(loop.err.rfind(summary + "bad.yaml: Reference loop: " + prefix + "X -> " + prefix + "X at (5, 8)\n", 0),
              0u)
        << loop.err;
    EXPECT_EQ(loop.status, 2);
  }
}

// A report that cannot be written is a failed run, not an empty success.
TEST(CliValuesKept, FailedWritesOfReportsEndTheRun) {
  TempDir dir;
  dir.write("t.yaml", "openapi: 3.0.3\ninfo: {title: t, version: \"1\", description: d}\npaths: {}\n");
  struct Case {
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {"i18n t.yaml > /dev/full", "Cannot write to standard output: No space left on device\n"},
      {"lint --formatter json t.yaml > /dev/full", "Cannot write to standard output: No space left on device\n"},
      {"diff --formatter json t.yaml t.yaml > /dev/full", "Cannot write to standard output: No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto result = runOxbeam(c.args, dir.str());
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(result.status, 2);
  }
}

// Whenever SIGINT comes during a rewrite, no temporary file stays: before the
// write nothing was made, during it the file is removed, after it the output
// is complete.
TEST(CliValuesKept, InterruptedRewriteLeavesNoTemporaryFile) {
  TempDir dir;
  std::string big = std::string(kHead) + R"("x-big": [)";
  for (int i = 0; i < 200000; ++i) big += std::string(i == 0 ? "" : ", ") + R"({"a": "some text", "b": 12345})";
  dir.write("big.json", big + "]}");
  for (const char* delay : {"0.1", "0.4", "1", "2"}) {
    SCOPED_TRACE(delay);
    // The rest of the line is the shell's: the run goes to the background.
    runOxbeam(std::string("format big.json --output out.yaml & pid=$!; sleep ") + delay + "; kill -INT $pid; wait $pid",
              dir.str());
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_NE(name.rfind(".out.yaml", 0), 0u) << name;
    }
    fs::remove(dir.path() / "out.yaml");
  }
}

// A generated sample goes through a symbolic link to the file it names; what
// is no regular file is refused at once rather than replaced.
TEST(CliValuesKept, SampleOutputIsNeverReplacedByAFile) {
  TempDir dir;
  dir.write("d.yaml",
            "openapi: 3.0.3\ninfo: {title: t, version: \"1\"}\npaths: {}\ncomponents:\n"
            "  schemas:\n    A: {type: string, enum: [hello]}\n");
  dir.write("target.json", "old");
  fs::create_symlink("target.json", dir.path() / "link.json");
  ASSERT_EQ(::mkfifo((dir.path() / "f.json").c_str(), 0600), 0);
  fs::create_directory(dir.path() / "d.json");
  const auto through = runOxbeam("generate data -p /components/schemas/A -o link.json d.yaml", dir.str());
  EXPECT_EQ(through.status, 0) << through.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.json"));
  EXPECT_EQ(readFile(dir.path() / "target.json"), "\"hello\"\n");
  struct Case {
    const char* output;
    const char* error;
  };
  for (const Case& c : {Case{"f.json", "Not a regular file: f.json (a FIFO)\n"},
                        Case{"d.json", "Not a regular file: d.json (a directory)\n"}}) {
    SCOPED_TRACE(c.output);
    const auto result =
        runOxbeam(std::string("generate data -p /components/schemas/A -o ") + c.output + " d.yaml", dir.str());
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(result.status, 2);
  }
  EXPECT_EQ(fs::status(dir.path() / "f.json").type(), fs::file_type::fifo);
}

// A link, or a chain of links, that names no file yet makes the file it names
// and stays a link; a loop of links is refused and left as it is.
TEST(CliValuesKept, OutputThroughALinkToAFileYetToBeMade) {
  const char* const commands[] = {
      "format d.yaml --output",
      "i18n d.yaml -o",
      "generate data d.yaml -p /components/schemas/A -o",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    TempDir dir;
    dir.write("d.yaml",
              "openapi: 3.0.3\ninfo: {title: t, version: \"1\"}\npaths: {}\ncomponents:\n"
              "  schemas:\n    A: {type: string, enum: [hello], description: Hello}\n");
    fs::create_directory(dir.path() / "sub");
    fs::create_symlink("../sub/new.json", dir.path() / "sub" / "inner.json");
    fs::create_symlink("sub/inner.json", dir.path() / "link.json");
    const auto through = runOxbeam(std::string(command) + " link.json", dir.str());
    EXPECT_EQ(through.status, 0) << through.err;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.json"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "sub" / "inner.json"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "sub" / "new.json")));
    EXPECT_FALSE(readFile(dir.path() / "sub" / "new.json").empty());

    fs::create_symlink("b.json", dir.path() / "a.json");
    fs::create_symlink("a.json", dir.path() / "b.json");
    const auto loop = runOxbeam(std::string(command) + " a.json", dir.str());
    EXPECT_EQ(loop.status, 2);
    EXPECT_EQ(loop.err, "Failed to open output file a.json (too many levels of symbolic links)\n");
    EXPECT_EQ(fs::read_symlink(dir.path() / "a.json"), "b.json");
    EXPECT_EQ(fs::read_symlink(dir.path() / "b.json"), "a.json");
  }
}

// A FIFO or a device as document, configuration or output is refused at once
// by what it is, rather than waited on for ever; a FIFO that a process reads
// gets the output.
TEST(CliValuesKept, PathsThatAreNoRegularFileAreRefusedAtOnce) {
  TempDir dir;
  dir.write("t.yaml", "openapi: 3.0.3\ninfo: {title: t, version: \"1\"}\npaths: {}\n");
  ASSERT_EQ(::mkfifo((dir.path() / "f.yaml").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir.path() / "f.json").c_str(), 0600), 0);
  struct Case {
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {"lint f.yaml", "Cannot open document: f.yaml (a FIFO)\n"},
      {"format f.yaml --output o.json", "Cannot open document: f.yaml (a FIFO)\n"},
      {"diff t.yaml f.yaml", "Cannot open document: f.yaml (a FIFO)\n"},
      {"i18n f.yaml", "Cannot open document: f.yaml (a FIFO)\n"},
      {"lint --config f.json t.yaml", "Cannot open configuration file: f.json (a FIFO)\n"},
      {"lint /dev/zero", "Cannot open document: /dev/zero (a character device)\n"},
      {"format t.yaml --output f.json", "Not a regular file: f.json (a FIFO that no process reads)\n"},
      {"i18n t.yaml -o f.json", "Not a regular file: f.json (a FIFO that no process reads)\n"},
  };
  const std::string binary = oxbeam::test::shellQuote(OXBEAM_BINARY_PATH);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto result = runCommand(binary + " " + c.args, dir.str(), std::chrono::seconds(60));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(result.status, 2);
  }
  // The reader is there before the run starts (a reader started beside it
  // may come too late); the output is small enough for the pipe to hold.
  const int reader = ::open((dir.path() / "f.json").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const auto read = runCommand(binary + " format t.yaml --output f.json", dir.str(), std::chrono::seconds(60));
  EXPECT_EQ(read.status, 0) << read.err;
  char first = 0;
  EXPECT_EQ(::read(reader, &first, 1), 1);
  ::close(reader);
  EXPECT_EQ(first, '{');
}

}  // namespace
