#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "golden.hpp"
#include "golden_tree.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::readFile;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const fs::path fixtures = fs::path(OXBEAM_TEST_SOURCE_DIR) / "site";

/// Every file below the directory, by its relative path in byte-wise order,
/// which is the order the site is written in.
std::string fileList(const fs::path& directory) {
  if (!fs::exists(directory)) return "(no output directory)\n";
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (!entry.is_directory()) paths.push_back(entry.path().lexically_relative(directory).generic_string());
  }
  std::sort(paths.begin(), paths.end());
  std::string text;
  bool package = false;
  for (const std::string& path : paths) {
    // The shipped template package is one line here; its files are compared
    // with the repository's elsewhere.
    if (path.starts_with("oxbeam-doc-html-template/")) {
      if (!std::exchange(package, true)) text += "oxbeam-doc-html-template/...\n";
      continue;
    }
    text += path + "\n";
  }
  return text;
}

/// A configuration file holding the section of the documentation generator.
std::string configWith(const std::string& section) {
  return "{\"version\": \"1.0\",\n\"commands\": {\n\"generate\": {\n\"doc_html\": " + section + "\n}\n}\n}\n";
}

/// Runs generate doc html on a fixture into "site" of the directory, with the
/// section in cfg.json when one is given.
oxbeam::test::ProcessResult generate(const TempDir& run, const std::string& document, const char* section) {
  std::string args = "generate doc html " + (fixtures / document).string() + " -o site";
  if (section != nullptr) {
    // A section of "-" stands for a configuration file without one.
    run.write("cfg.json", std::string_view(section) == "-" ? "{\"version\": \"1.0\"}" : configWith(section));
    args += " -c cfg.json";
  }
  return runOxbeam(args, run.str());
}

TEST(DocHtmlCli, FilesOfTheSiteInWriteOrder) {
  struct Case {
    const char* golden;  // site/<golden>.files
    const char* document;
    const char* section;  // null: no configuration file
  };
  const Case cases[] = {
      {"no-config", "petstore.yaml", nullptr},
      {"no-config", "petstore.yaml", "-"},
      {"pages-false", "petstore.yaml", R"({"pages": false, "openapi_schema": true, "changelog": true})"},
      {"group-merge", "petstore.yaml", R"({"operations": "group", "resources": "merge", "changelog": true})"},
      {"separate", "petstore.yaml", R"({"operations": "separate", "resources": "separate", "search": false})"},
      {"en-de", "petstore.yaml", R"({"i18n": {"locales": ["en", "de"], "prefix_default_locale": false}})"},
      {"en-de-prefixed", "petstore.yaml", R"({"i18n": {"locales": ["en", "de"], "prefix_default_locale": true}})"},
      {"fr", "petstore.yaml", R"({"i18n": {"locales": ["fr"], "prefix_default_locale": true}})"},
      {"schema-copy-two-locales", "petstore.yaml", R"({"openapi_schema": true, "i18n": {"locales": ["en", "de"]}})"},
      {"schema-copy-path", "petstore.json", R"({"openapi_schema": "spec/openapi.json"})"},
      {"odd-names", "odd-names.yaml", R"({"operations": "separate", "resources": "separate"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden + std::string(" ") + (c.section ? c.section : "without configuration"));
    TempDir run;
    const auto result = generate(run, c.document, c.section);
    const std::string actual =
        result.out + result.err + "[exit " + std::to_string(result.status) + "]\n" + fileList(run.path() / "site");
    const fs::path golden = fixtures / (std::string(c.golden) + ".files");
    if (oxbeam::test::updateGoldens()) {
      std::ofstream(golden, std::ios::binary) << actual;
    } else {
      EXPECT_EQ(actual, readFile(golden));
    }
  }
}

TEST(DocHtmlCli, AstroConfigurationFile) {
  struct Case {
    const char* golden;  // site/<golden>
    const char* section;
  };
  const Case cases[] = {
      {"astro.config.mjs", nullptr},
      {"astro.config.en-de.mjs", R"({"i18n": {"locales": ["en", "de"], "default_locale": "en"}})"},
      {"astro.config.fr-prefixed.mjs", R"({"i18n": {"locales": ["fr"], "prefix_default_locale": true}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    TempDir run;
    ASSERT_EQ(generate(run, "petstore.yaml", c.section).status, 0);
    const std::string actual = readFile(run.path() / "site" / "astro.config.mjs");
    if (oxbeam::test::updateGoldens()) {
      std::ofstream(fixtures / c.golden, std::ios::binary) << actual;
    } else {
      EXPECT_EQ(actual, readFile(fixtures / c.golden));
    }
  }
}

TEST(DocHtmlCli, CopyOfTheDocumentIsByteIdentical) {
  for (const char* document : {"petstore.yaml", "petstore.json"}) {
    SCOPED_TRACE(document);
    TempDir run;
    const auto result = generate(run, document, R"({"openapi_schema": true, "i18n": {"locales": ["en", "de"]}})");
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(readFile(run.path() / "site" / document), readFile(fixtures / document));
  }
}

TEST(DocHtmlCli, ConfigurationErrorsWriteNothing) {
  struct Case {
    const char* name;
    std::string section;
    const char* expected;
  };
  // The section starts on line 4 of the file; each value below on its own line.
  const Case cases[] = {
      {"operation granularity is case-sensitive", "{\n\"operations\": \"Group\"\n}",
       "Invalid configuration file cfg.json: Unrecognized operation granularity at (5, 15)"},
      {"sidebar without operations", "{\n\"sidebar\": {\"items\": [\"overview\", \"resources\"]}\n}",
       "Invalid configuration file cfg.json: Missing predefined sidebar item: operations"},
      {"sidebar with overview twice",
       "{\n\"sidebar\": {\"items\": [\"overview\", \"operations\", \"overview\", \"resources\"]}\n}",
       "Invalid configuration file cfg.json: Duplicate predefined sidebar item: overview"},
      {"group holding a string",
       "{\n\"sidebar\": {\"items\": [\"overview\", \"operations\", \"resources\",\n"
       "{\"type\": \"group\", \"text\": \"G\", \"items\": [\n\"x\"]}]}\n}",
       "Invalid configuration file cfg.json: Custom navigation item must be an object at (7, 1)"},
      {"locale spelled out", "{\n\"i18n\": {\"locales\": [\n\"english\"]}\n}",
       "Invalid configuration file cfg.json: Not a valid ISO 639-1 language code at (6, 1)"},
      {"no locales", "{\n\"i18n\": {\"locales\":\n[]}\n}",
       "Invalid configuration file cfg.json: Locales array cannot be empty at (6, 1)"},
      {"prefix without default locale", "{\n\"i18n\":\n{\"prefix_default_locale\": true}\n}",
       "Invalid configuration file cfg.json: When prefix_defule_locale is used, default_locale must also be set at (6, "
       "1)"},
      {"request code examples as a string", "{\n\"request_code_examples\":\n\"curl\"\n}",
       "Invalid configuration file cfg.json: request_code_examples must be an array or a boolean at (6, 1)"},
      {"openapi_schema as a number", "{\n\"openapi_schema\":\n3\n}",
       "Invalid configuration file cfg.json: openapi_schema must be a boolean or a string at (6, 1)"},
      {"wrong kind", "{\n\"pages\": \"yes\"\n}",
       "Invalid configuration file cfg.json: A boolean value is expected for 'pages'. at (5, 10)"},
      {"section that is no object", "null",
       "Invalid configuration file cfg.json: An object is expected for 'commands.generate.doc_html' at (4, 13)"},
      {"sidebar link that runs a script",
       "{\n\"sidebar\": {\"items\": [\"overview\", \"operations\", \"resources\", {\"text\": \"x\",\n"
       "\"href\": \" JavaScript:alert(3)\"}]}\n}",
       "Invalid configuration file cfg.json: 'href' must be an http:, https: or mailto: address or a relative link at "
       "(6, 9)"},
      {"data address in a group of links",
       "{\n\"sidebar\": {\"items\": [\"overview\", \"operations\", \"resources\",\n"
       "{\"type\": \"group\", \"text\": \"G\", \"items\": [{\"text\": \"t\", \"href\":\n"
       "\"data:text/html,<script>alert(1)</script>\"}]}]}\n}",
       "Invalid configuration file cfg.json: 'href' must be an http:, https: or mailto: address or a relative link at "
       "(7, 1)"},
      {"NUL in the keywords", "{\n\"html_meta\": {\n\"keywords\": \"a\\u0000b\"}\n}",
       "Invalid configuration file cfg.json: A control character (U+0000) is not allowed in 'keywords' at (6, 13)"},
      {"line break in a link's text",
       "{\n\"sidebar\": {\"items\": [\"overview\", \"operations\", \"resources\", {\"href\": \"/a\",\n"
       "\"text\": \"a\\nb\"}]}\n}",
       "Invalid configuration file cfg.json: A control character (U+000A) is not allowed in 'text' at (6, 9)"},
      {"base path leading to another host", "{\n\"base_path\":\n\"//evil.example/docs\"\n}",
       "Invalid configuration file cfg.json: base_path must be a path from the root such as /docs/, of letters, "
       "digits, '-', '.', '_', '~' and percent escapes at (6, 1)"},
      {"relative base path", "{\n\"base_path\": \"docs/\"\n}",
       "Invalid configuration file cfg.json: base_path must be a path from the root such as /docs/, of letters, "
       "digits, '-', '.', '_', '~' and percent escapes at (5, 14)"},
      {"base path with a quote", "{\n\"base_path\": \"/a'b/../\"\n}",
       "Invalid configuration file cfg.json: base_path must be a path from the root such as /docs/, of letters, "
       "digits, '-', '.', '_', '~' and percent escapes at (5, 14)"},
      {"C1 control in the title prefix", "{\n\"html_title_prefix\":\n\"a\\u0085\"\n}",
       "Invalid configuration file cfg.json: A control character (U+0085) is not allowed in 'html_title_prefix' at (6, "
       "1)"},
      // The copy of the document may not take the place of a file of the
      // template package, however its path is spelled.
      {"document copy in the template package", "{\n\"openapi_schema\": \"oxbeam-doc-html-template/package.json\"\n}",
       "Source file already exists: oxbeam-doc-html-template/package.json"},
      {"document copy in the template package, spelled with dots",
       "{\n\"openapi_schema\": \"./oxbeam-doc-html-template/x/../src/lib/urls.ts\"\n}",
       "Source file already exists: oxbeam-doc-html-template/src/lib/urls.ts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir run;
    const auto result = generate(run, "petstore.yaml", c.section.c_str());
    EXPECT_EQ(result.out + result.err, std::string(c.expected) + "\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_FALSE(fs::exists(run.path() / "site"));
  }
}

TEST(DocHtmlCli, FailuresLeaveNothingBehind) {
  struct Case {
    const char* name;
    const char* document;
    const char* section;
    const char* expected;
  };
  const Case cases[] = {
      {"copy above the output directory", "petstore.yaml", R"({"openapi_schema": "../escape.yaml"})",
       "Path leaves the output directory: ../escape.yaml\n"},
      {"copy at an absolute path", "petstore.yaml", R"({"openapi_schema": "/tmp/oxbeam-escape.yaml"})",
       "Path leaves the output directory: /tmp/oxbeam-escape.yaml\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir run;
    const auto result = generate(run, c.document, c.section);
    EXPECT_EQ(result.out + result.err, c.expected);
    EXPECT_EQ(result.status, 2);
    EXPECT_FALSE(fs::exists(run.path() / "site"));
    EXPECT_FALSE(fs::exists(run.path() / "escape.yaml"));
    EXPECT_FALSE(fs::exists("/tmp/oxbeam-escape.yaml"));
  }
}

// Names that fold to one file name (operationIds that differ in case and
// separators only, schema keys of separators only or empty) are numbered
// from 2 on, in the order met, rather than stopping the run.
TEST(DocHtmlCli, NamesThatFoldToOneFileAreNumbered) {
  TempDir run;
  const auto result = generate(run, "collision.yaml", R"({"operations": "separate", "resources": "separate"})");
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  for (const char* file : {"src/components/operations/GetPet.astro", "src/components/operations/GetPet2.astro",
                           "src/components/operations/GetPet3.astro", "src/components/operations/GetPet4.astro",
                           "src/components/operations/9starts.astro", "src/components/operations/9starts2.astro",
                           "src/pages/operations/get-pet4.astro", "src/components/schemas/Unnamed.astro",
                           "src/components/schemas/Unnamed6.astro", "src/pages/resources/unnamed6.astro"}) {
    EXPECT_TRUE(fs::exists(run.path() / "site" / file)) << file << "\n" << fileList(run.path() / "site");
  }
}

// Tags, declared or not, whose names fold to one slug get a group page each.
TEST(DocHtmlCli, TagsThatFoldToOneNameHaveAGroupPageEach) {
  TempDir run;
  const auto result = generate(run, "tags-fold.yaml", R"({"operations": "group"})");
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  for (const char* file : {"pet_store", "pet_store2", "pet_store3", "unnamed", "unnamed2"}) {
    EXPECT_TRUE(fs::exists(run.path() / "site/src/pages/groups" / (std::string(file) + ".astro")))
        << file << "\n"
        << fileList(run.path() / "site");
  }
}

// Schemas that share pages apart from the operations take as many pages as
// their size needs, each schema linked on the page it is on; a small API's
// take one.
TEST(DocHtmlCli, SchemasOfALargeApiShareSeveralPages) {
  TempDir run;
  // 30 schemas of about 40 KB of text each: about three pages' worth.
  std::string document = "openapi: 3.0.3\ninfo: {title: T, version: '1'}\npaths: {}\ncomponents:\n  schemas:\n";
  for (int i = 0; i < 30; ++i) {
    document +=
        "    S" + std::to_string(100 + i) + ": {type: string, description: '" + std::string(40'000, 'x') + "'}\n";
  }
  run.write("large.yaml", document);
  run.write("cfg.json", configWith(R"({"operations": "group"})"));
  const auto result = runOxbeam("generate doc html large.yaml -c cfg.json -o site", run.str());
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  const fs::path pages = run.path() / "site/src/pages";
  EXPECT_TRUE(fs::exists(pages / "resources.astro")) << fileList(run.path() / "site");
  EXPECT_TRUE(fs::exists(pages / "resources/3.astro")) << fileList(run.path() / "site");
  EXPECT_FALSE(fs::exists(pages / "resources/5.astro")) << fileList(run.path() / "site");
  const std::string second = readFile(pages / "resources/2.astro");
  EXPECT_NE(second.find("name=\"Resources (2 of "), std::string::npos) << second;
  // Each schema is on exactly one page, and the sidebar links it there.
  const std::string sidebar = readFile(run.path() / "site/src/components/sidebar/Resources.astro");
  for (int i = 0; i < 30; ++i) {
    const std::string name = "S" + std::to_string(100 + i);
    int pagesWithIt = 0;
    std::string onPage;
    for (const auto& entry : fs::recursive_directory_iterator(pages)) {
      if (!entry.is_regular_file() || entry.path().string().find("resources") == std::string::npos) continue;
      if (readFile(entry.path()).find("<Resource_" + name + " />") != std::string::npos) {
        ++pagesWithIt;
        onPage =
            entry.path().stem() == "resources" ? "/resources#" : "/resources/" + entry.path().stem().string() + "#";
      }
    }
    EXPECT_EQ(pagesWithIt, 1) << name;
    EXPECT_NE(sidebar.find(onPage + "resource_" + name + "\""), std::string::npos) << name << " on " << onPage << "\n"
                                                                                   << sidebar;
  }

  TempDir small;
  ASSERT_EQ(generate(small, "petstore.yaml", R"({"operations": "group"})").status, 0);
  EXPECT_TRUE(fs::exists(small.path() / "site/src/pages/resources.astro"));
  EXPECT_FALSE(fs::exists(small.path() / "site/src/pages/resources")) << fileList(small.path() / "site");
}

// The one page of a large API would be too heavy: its operations, in the one
// page's order, go on over as many pages as their size needs, and its
// schemas, when it has any, go on pages of their own. Each operation and
// schema is on exactly one page, and the sidebar and the search page lead
// there.
TEST(DocHtmlCli, OnePageOfALargeApiGoesOnOverSeveralPages) {
  // 60 operations of about 40 KB of text each, in two tags: two pages of
  // operations, the second tag on both. The text is the operation's own, or
  // the inline schema of its response; 12 component schemas of as much.
  const std::string bulk(40'000, 'x');
  struct Case {
    const char* name;
    std::string operationText;
    bool componentSchemas;
  };
  const Case cases[] = {
      {"described operations and component schemas", "      description: '" + bulk + "'\n", true},
      {"inline schemas only",
       "      responses: {'200': {description: ok, content: {application/json: {schema: {type: object, properties: "
       "{a: {type: string, description: '" +
           bulk + "'}}}}}}}\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir run;
    std::string document = "openapi: 3.0.3\ninfo: {title: T, version: '1'}\npaths:\n";
    for (int i = 0; i < 60; ++i) {
      document += "  /p" + std::to_string(i) + ":\n    get:\n      tags: [" + (i < 30 ? "a" : "b") +
                  "]\n      operationId: op" + std::to_string(100 + i) + "\n" + c.operationText;
      if (c.componentSchemas) document += "      responses: {'200': {description: ok}}\n";
    }
    if (c.componentSchemas) {
      document += "components:\n  schemas:\n";
      for (int i = 0; i < 12; ++i) {
        document += "    S" + std::to_string(100 + i) + ": {type: string, description: '" + bulk + "'}\n";
      }
    }
    run.write("large.yaml", document);
    const auto result = runOxbeam("generate doc html large.yaml -o site", run.str());
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const fs::path pages = run.path() / "site/src/pages";
    EXPECT_TRUE(fs::exists(pages / "operations/2.astro")) << fileList(run.path() / "site");
    EXPECT_FALSE(fs::exists(pages / "operations/3.astro")) << fileList(run.path() / "site");
    EXPECT_EQ(fs::exists(pages / "resources/2.astro"), c.componentSchemas) << fileList(run.path() / "site");
    const std::string first = readFile(pages / "index.astro");
    const std::string second = readFile(pages / "operations/2.astro");
    EXPECT_NE(first.find("<Overview />"), std::string::npos) << first;
    EXPECT_EQ(first.find("Resource_"), std::string::npos) << first;
    EXPECT_NE(second.find("name=\"Operations (2 of 2)\" level={1}"), std::string::npos) << second;
    // The sidebar of a page opens the groups it shows: "b" goes on over both.
    EXPECT_NE(first.find("<Sidebar slot=\"sidebar\" groups={['a', 'b']} />"), std::string::npos) << first;
    EXPECT_NE(second.find("<Sidebar slot=\"sidebar\" groups={['b']} />"), std::string::npos) << second;
    EXPECT_NE(second.find("<Group name=\"b\" id=\"tag_b\">"), std::string::npos) << second;

    const std::string sidebar = readFile(run.path() / "site/src/components/sidebar/Operations.astro");
    const std::string search = readFile(pages / "search.astro");
    EXPECT_NE(sidebar.find("href=\"/#tag_b\""), std::string::npos) << "a group leads to the page it opens on";
    EXPECT_NE(readFile(run.path() / "site/src/components/sidebar/Resources.astro")
                  .find(c.componentSchemas ? "href=\"/resources\"" : "href=\"/#resources\""),
              std::string::npos);
    int onSecond = 0;
    for (int i = 0; i < 60; ++i) {
      const std::string name = "Operation_Op" + std::to_string(100 + i) + " ";
      const bool inFirst = first.find("<" + name) != std::string::npos;
      const bool inSecond = second.find("<" + name) != std::string::npos;
      EXPECT_NE(inFirst, inSecond) << name;
      onSecond += inSecond ? 1 : 0;
      const std::string href = std::string(inSecond ? "/operations/2" : "/") + "#operation_get__p" + std::to_string(i);
      EXPECT_NE(sidebar.find("href=\"" + href + "\""), std::string::npos) << href;
      EXPECT_NE(search.find(href + "\""), std::string::npos) << href;
    }
    EXPECT_GT(onSecond, 0);
    EXPECT_LT(onSecond, 30);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(sidebar.find("/#resource_S" + std::to_string(100 + i)), std::string::npos);
      EXPECT_EQ(search.find("/#resource_S" + std::to_string(100 + i)), std::string::npos);
    }
  }
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

/// The lines of a file list with more paths, in byte-wise order.
std::string withPaths(const std::string& list, std::vector<std::string> more) {
  for (std::string& line : linesOf(list)) more.push_back(std::move(line));
  std::sort(more.begin(), more.end());
  std::string text;
  for (const std::string& path : more) text += path + "\n";
  return text;
}

// The site lists the files it wrote; a run into the folder of an earlier site
// removes the files of that list that it does not write again, and nothing
// else, in the same all-or-nothing write.
TEST(DocHtmlCli, GeneratingAgainRemovesStaleFilesOnly) {
  TempDir run;
  ASSERT_EQ(generate(run, "petstore.yaml",
                     R"({"operations": "separate", "resources": "separate", "i18n": {"locales": ["en", "de"]}})")
                .status,
            0);
  run.write("site/src/pages/mine.astro", "---\n---\n<p>mine</p>\n");
  run.write("site/notes.txt", "mine");
  const std::string separateFiles = fileList(run.path() / "site");
  // A line of the list that leads out of the site names nothing of ours.
  run.write("outside.txt", "not ours");
  run.write("site/.oxbeam-site-files", readFile(run.path() / "site" / ".oxbeam-site-files") + "../outside.txt\n");

  // A run that fails while writing removes nothing.
  const auto failed = generate(run, "petstore.yaml", R"({"openapi_schema": "../escape.yaml"})");
  EXPECT_EQ(failed.status, 2) << failed.out << failed.err;
  EXPECT_EQ(fileList(run.path() / "site"), separateFiles);

  ASSERT_EQ(generate(run, "petstore.yaml", nullptr).status, 0);
  TempDir fresh;
  ASSERT_EQ(generate(fresh, "petstore.yaml", nullptr).status, 0);
  EXPECT_EQ(fileList(run.path() / "site"),
            withPaths(fileList(fresh.path() / "site"), {"notes.txt", "src/pages/mine.astro"}));
  EXPECT_FALSE(fs::exists(run.path() / "site" / "src/pages/operations"));
  EXPECT_FALSE(fs::exists(run.path() / "site" / "src/components/de"));
  EXPECT_EQ(readFile(run.path() / "site" / "notes.txt"), "mine");
  EXPECT_EQ(readFile(run.path() / "outside.txt"), "not ours");

  // A site written before there was a list keeps whatever it holds.
  TempDir old;
  ASSERT_EQ(generate(old, "petstore.yaml", R"({"operations": "separate"})").status, 0);
  fs::remove(old.path() / "site" / ".oxbeam-site-files");
  const std::string oldFiles = fileList(old.path() / "site");
  ASSERT_EQ(generate(old, "petstore.yaml", nullptr).status, 0);
  for (const std::string& path : linesOf(oldFiles)) {
    if (path != "oxbeam-doc-html-template/...") {
      EXPECT_TRUE(fs::exists(old.path() / "site" / path)) << path;
    }
  }
  EXPECT_TRUE(fs::exists(old.path() / "site" / "src/pages/operations"));
}

// An output directory written with "." parts is the directory it names: the
// site is written there, and written again over itself, as with "-o site".
TEST(DocHtmlCli, OutputDirectoryWithDotParts) {
  TempDir plain;
  ASSERT_EQ(generate(plain, "petstore.yaml", nullptr).status, 0);
  const std::string expected = fileList(plain.path() / "site");
  for (const char* output : {"./site", "site/.", "./site/./"}) {
    SCOPED_TRACE(output);
    TempDir run;
    const std::string args = "generate doc html " + (fixtures / "petstore.yaml").string() + " -o " + output;
    for (int pass = 0; pass < 2; ++pass) {
      const auto result = runOxbeam(args, run.str());
      EXPECT_EQ(result.status, 0) << result.out << result.err;
      EXPECT_EQ(fileList(run.path() / "site"), expected);
    }
  }
}

TEST(DocHtmlCli, OutputDirectoryThatIsAFile) {
  TempDir run;
  run.write("site", "a file");
  const auto result = generate(run, "petstore.yaml", nullptr);
  EXPECT_EQ(result.out + result.err, "Failed to create output folder site (a file)\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(readFile(run.path() / "site"), "a file");
  EXPECT_EQ(run.entryCount(), 2u);  // the file and the trace
}

TEST(DocHtmlCli, LocaleFilesAreReadFirst) {
  struct Case {
    const char* name;
    const char* i18n;
    const char* expected;
  };
  const Case cases[] = {
      {"value without a locale", "--i18n de",
       "Invalid --i18n argument 'de': LOCALE=FILE is expected, as de=texts.json\n"},
      {"missing file", "--i18n de=de.yaml --i18n fr=fr.yaml", "Cannot open locale file: de.yaml (no such file)\n"},
      {"file of no object", "--i18n de=list.json", "Invalid locale file list.json: Invalid locale data at (1, 1)\n"},
      {"a text that is no string", "--i18n de=texts.yaml",
       "Invalid locale file texts.yaml: Invalid literal for key: /info/title at (2, 14)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir run;
    run.write("list.json", "[]");
    run.write("texts.yaml", "/info/version: '1'\n/info/title: [a]\n");
    // The document is not read: the locale files fail first.
    const auto result = runOxbeam(std::string("generate doc html missing.yaml -o site ") + c.i18n, run.str());
    EXPECT_EQ(result.out + result.err, c.expected);
    EXPECT_EQ(result.status, 2);
    EXPECT_FALSE(fs::exists(run.path() / "site"));
  }
}

/// A document of many operations whose examples are made up, drawn from
/// several named ones or impossible to make.
std::string manyOperations(int count) {
  std::string document = "openapi: 3.0.3\ninfo: {title: Many, version: '1'}\npaths:\n";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    document +=
        "  /items" + n + "/{id}:\n    parameters: [{name: id, in: path, required: true, schema: {type: integer}}]\n";
    document += "    get:\n      operationId: get" + n + "\n      summary: Item " + n + "\n      responses:\n";
    document += "        '200':\n          description: The item\n          content:\n            application/json:\n";
    if (i % 3 == 0) {
      document += "              schema: {$ref: '#/components/schemas/Item'}\n              examples:\n";
      document += "                a: {value: {name: a" + n + "}}\n                b: {value: {name: b" + n + "}}\n";
      document += "                c: {value: {name: c" + n + "}}\n";
    } else {
      document += "              schema: {type: array, items: {$ref: '#/components/schemas/Item'}}\n";
    }
    document += "        '400':\n          description: Refused\n          content:\n            application/json:\n";
    document += i % 7 == 0 ? "              schema: {type: integer, minimum: 10, maximum: 1}\n"
                           : "              schema: {$ref: '#/components/schemas/Problem'}\n";
    document += "    post:\n      operationId: post" + n + "\n      requestBody:\n        content:\n";
    document += "          application/json:\n            schema:\n              type: object\n";
    document +=
        "              properties: {label: {type: string, format: email}, when: {type: string, format: "
        "date-time}, item: {$ref: '#/components/schemas/Item'}}\n";
    document += "      responses: {'204': {description: Done}}\n";
  }
  document += "components:\n  schemas:\n";
  document +=
      "    Item:\n      type: object\n      required: [name]\n      properties:\n        name: {type: string}\n"
      "        id: {type: string, format: uuid}\n        tags: {type: array, items: {type: string}, maxItems: 40, "
      "minItems: 30}\n        owner: {$ref: '#/components/schemas/Owner'}\n";
  document +=
      "    Owner:\n      type: object\n      properties: {name: {type: string}, email: {type: string, "
      "format: email}, since: {type: string, format: date}}\n";
  document += "    Problem:\n      type: object\n      properties: {code: {type: integer}, detail: {type: string}}\n";
  for (int i = 0; i < count; ++i) {
    document += "    Extra" + std::to_string(i) + ":\n      description: Extra " + std::to_string(i) +
                "\n      allOf: [{$ref: '#/components/schemas/Item'}, {type: object, properties: {rank: {type: "
                "number}}}]\n";
  }
  return document;
}

/// The calling thread runs on the first of its processors alone while the
/// object lives, and so do the processes it starts.
class OneProcessor {
public:
  OneProcessor() {
    CPU_ZERO(&all_);
    if (sched_getaffinity(0, sizeof all_, &all_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &all_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    set_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneProcessor() {
    if (set_) sched_setaffinity(0, sizeof all_, &all_);
  }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;
  bool set() const { return set_; }

private:
  cpu_set_t all_;
  bool set_ = false;
};

// A large site renders its pages on every processor the run may use, and is
// the same, file for file and message for message, as one made on a single
// processor: its examples, drawn from the same random stream, come in the
// same order, and so do the reports about them. With failing examples as
// errors, neither run writes anything.
TEST(DocHtmlCli, ALargeSiteIsTheSameOnOneProcessorAndOnSeveral) {
  struct Case {
    const char* name;
    const char* section;
    int status;
  };
  const Case cases[] = {
      {"made-up examples in two languages, missing ones reported",
       R"({"i18n": {"locales": ["en", "de"], "default_locale": "en"}})", 0},
      {"missing examples as errors", R"({"fail_on_generator_error": true})", 1},
  };
  setenv("OXBEAM_SAMPLE_SEED", "7", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir run;
    run.write("many.yaml", manyOperations(60));
    run.write("de.yaml", "\"/paths/~1items1~1{id}/get/summary\": \"Ding 1\"\n\"/info/title\": \"Viele\"\n");
    run.write("cfg.json", configWith(c.section));
    const auto generateInto = [&](const std::string& output) {
      return runOxbeam("generate doc html many.yaml -c cfg.json --i18n de=de.yaml -o " + output, run.str());
    };
    oxbeam::test::ProcessResult alone;
    {
      const OneProcessor one;
      ASSERT_TRUE(one.set());
      alone = generateInto("alone");
    }
    const auto several = generateInto("several");
    EXPECT_EQ(alone.status, c.status) << alone.out << alone.err;
    EXPECT_EQ(several.status, alone.status);
    EXPECT_EQ(several.out, alone.out);
    EXPECT_EQ(several.err, alone.err);
    EXPECT_NE((alone.out + alone.err).find("no example of the 400 response of GET /items56/{id}"), std::string::npos)
        << alone.out << alone.err;
    if (c.status != 0) {
      EXPECT_FALSE(fs::exists(run.path() / "alone"));
      EXPECT_FALSE(fs::exists(run.path() / "several"));
      continue;
    }
    const auto files = oxbeam::test::readTree(run.path() / "alone");
    EXPECT_GT(files.size(), 250U);
    EXPECT_TRUE(files == oxbeam::test::readTree(run.path() / "several"));
  }
  unsetenv("OXBEAM_SAMPLE_SEED");
}

}  // namespace
