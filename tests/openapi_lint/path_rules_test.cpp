/*
 * The tests cover the text functions for path keys and the rules on the paths object: depth,
 * count, order, uniqueness, well-formed keys and declared path parameters. Most build a YAML
 * document with one path per line, so that the expected position of a finding can be computed from
 * the entry's index and key length. They check findings, option errors and suppression lists, and
 * for the order and well-formed rules also what a run with fixing does to the document. The last
 * tests use JSON documents with very long keys or very many paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "oxbeam/openapi/paths.hpp"
#include "rule_runs.hpp"
#include "rules/paths.hpp"

namespace oxbeam::openapi_lint {
namespace {

using test::Finding;
using test::runRule;

// A YAML document whose paths stand one per line from line 6, each
// "  'KEY': ITEM"; the path item of entry i stands at line 6 + i.
std::string document(const std::vector<std::string>& paths, const std::string& item = "{}",
                     const std::string& rest = "") {
  std::string text = "openapi: 3.1.0\ninfo:\n  title: A\n  version: '1'\npaths:\n";
  // The quotes let a key be empty or contain braces. The key is not escaped, so it must not
  // contain a single quote.
  for (const std::string& path : paths) text += "  '" + path + "': " + item + "\n";
  // The rest starts at column 1, so a key given there belongs to the root object and not to paths.
  return text + rest;
}

// A finding on the path item of entry i of the document above.
Finding onItem(const std::string& message, const std::vector<std::string>& paths, std::size_t i) {
  return {message, 6 + i, paths[i].size() + 7};
}

// The keys come out in ascending byte order as long as count is at most 10; "/p10" would sort
// before "/p2".
std::vector<std::string> numbered(int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) paths.push_back("/p" + std::to_string(i));
  return paths;
}

// A parameter runs from an opening brace to the next closing one, so "{a{b}" has the name "a{b",
// and a brace without a partner is plain text. Both path functions add a missing leading slash,
// merge repeated ones and drop trailing ones, which leaves "/" empty. normalizePath also empties
// the parameter names but keeps letter case; wellFormedPath keeps the names and lowers the text
// outside them. Slashes merge inside braces too: "//{a//b}//" becomes "/{a/b}".
TEST(PathText, Scanners) {
  struct Case {
    std::string path;
    std::set<std::string> names;
    std::string normal;      // normalizePath
    std::string wellFormed;  // the fix's name
  };
  const Case cases[] = {
      {"/pets/{petId}/toys/{toyId}", {"petId", "toyId"}, "/pets/{}/toys/{}", "/pets/{petId}/toys/{toyId}"},
      {"/a/{}/b", {""}, "/a/{}/b", "/a/{}/b"},
      {"/a/{x}{x}", {"x"}, "/a/{}{}", "/a/{x}{x}"},
      {"/a/{a{b}/C", {"a{b"}, "/a/{}/C", "/a/{a{b}/c"},
      {"/a/{b", {}, "/a/{b", "/a/{b"},
      {"/A/{B}}/", {"B"}, "/A/{}}", "/a/{B}}"},
      {"/repos/{owner}/{repo}/compare/{base}...{head}",
       {"owner", "repo", "base", "head"},
       "/repos/{}/{}/compare/{}...{}",
       "/repos/{owner}/{repo}/compare/{base}...{head}"},
      {"/Pets", {}, "/Pets", "/pets"},
      {"/orders/", {}, "/orders", "/orders"},
      {"/users//pets", {}, "/users/pets", "/users/pets"},
      {"stores", {}, "/stores", "/stores"},
      {"pets//{x}", {"x"}, "/pets/{}", "/pets/{x}"},
      {"/users/{UserId}", {"UserId"}, "/users/{}", "/users/{UserId}"},
      {"//{a//b}//", {"a//b"}, "/{}", "/{a/b}"},
      {"/", {}, "", ""},
      {"//", {}, "", ""},
      {"", {}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The set holds views that own no characters, so they are copied into strings for the
    // comparison while c.path is still alive.
    std::unordered_set<std::string_view> names;
    extractPathParameters(c.path, names);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), c.names);
    EXPECT_EQ(normalizePath(c.path), c.normal);
    EXPECT_EQ(wellFormedPath(c.path), c.wellFormed);
  }
}

// Entries are named by their index in the list, so the position of a finding does not depend on
// the order in which a rule visits the paths. The order of the findings still matters: the depth,
// unique and well-formed rules go by key, while paths-sorted goes by place in the file, giving
// "/b" before "/a" for "/c", "/b", "/a".
TEST(PathRules, Findings) {
  struct Case {
    const char* rule;
    std::vector<std::string> paths;
    const char* options;
    // In key order: the message and the entry of the list it is about.
    std::vector<std::pair<std::string, std::size_t>> expected;
  };
  const std::vector<std::string> eight = numbered(8);
  const std::vector<std::string> nine = numbered(9);
  // For depth, a trailing slash adds nothing but a doubled leading one does: with a maximum of 1,
  // "//a" is reported and "/a" is not. For order, a path is compared with the one just before it,
  // so in "/c", "/a", "/b" just "/a" is reported. For uniqueness, the first key of a group in key
  // order is spared: "/pets/{id}", "/pets/{petId}/" and "pets//{x}" all normalize to "/pets/{}",
  // and the last two are reported.
  const Case cases[] = {
      {"paths-max-depth",
       {"/a/b/c/d/e/", "/a/b/c/d/", "//a", "/a"},
       nullptr,
       {{"Path URL is too much nested (/a/b/c/d/e/)", 0}}},
      {"paths-max-depth",
       {"/a/b/c/d/e/", "/a/b/c/d/", "//a", "/a"},
       "1",
       {{"Path URL is too much nested (//a)", 2},
        {"Path URL is too much nested (/a/b/c/d/)", 1},
        {"Path URL is too much nested (/a/b/c/d/e/)", 0}}},
      {"paths-max-depth", {"/a/b", "/a/b/c"}, "2.5", {{"Path URL is too much nested (/a/b/c)", 1}}},

      {"paths-sorted", {"/b", "/a", "/c"}, nullptr, {{"Paths are not sorted: /a", 1}}},
      {"paths-sorted", {"/c", "/a", "/b"}, nullptr, {{"Paths are not sorted: /a", 1}}},
      {"paths-sorted", {"/c", "/b", "/a"}, nullptr, {{"Paths are not sorted: /b", 1}, {"Paths are not sorted: /a", 2}}},
      {"paths-sorted", {"/a", "/a/b", "/b"}, nullptr, {}},
      {"paths-sorted", {"/a/b", "/a"}, nullptr, {{"Paths are not sorted: /a", 1}}},

      {"paths-unique", {"/users/{id}", "/users/{userId}"}, nullptr, {{"Duplicate path found", 1}}},
      {"paths-unique",
       {"/pets/{id}", "/pets/{petId}/", "pets//{x}", "/pets"},
       nullptr,
       {{"Duplicate path found", 1}, {"Duplicate path found", 2}}},
      {"paths-unique", {"", "/"}, nullptr, {{"Duplicate path found", 1}}},

      {"paths-well-formed",
       {"/Pets", "/orders/", "/users//pets", "stores", "/users/{userId}", "/users/{UserId}"},
       nullptr,
       {{"Path is not well-formed /Pets", 0},
        {"Path is not well-formed /orders/", 1},
        {"Path is not well-formed /users//pets", 2},
        {"Path is not well-formed stores", 3}}},
      {"paths-well-formed", {"/", "", "/a/{x}..{Y}"}, nullptr, {{"Path is not well-formed /", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + c.paths.front());
    std::vector<Finding> expected;
    for (const auto& [message, entry] : c.expected) expected.push_back(onItem(message, c.paths, entry));
    EXPECT_EQ(runRule(c.rule, document(c.paths), c.options).findings, expected);
  }
}

TEST(PathRules, MaxCountReportsOnThePathsObject) {
  EXPECT_EQ(runRule("paths-max-count", document(numbered(8))).findings, std::vector<Finding>{});
  EXPECT_EQ(runRule("paths-max-count", document(numbered(9))).findings,
            (std::vector<Finding>{{"Too many paths found (9), maximum number is 8", 6, 3}}));
  EXPECT_EQ(runRule("paths-max-count", document(numbered(3)), "2.5").findings,
            (std::vector<Finding>{{"Too many paths found (3), maximum number is 2.5", 6, 3}}));
  EXPECT_EQ(runRule("paths-max-count", document(numbered(3)), "3").findings, std::vector<Finding>{});
}

// A maximum need not be whole: 0.5 is accepted, while zero and negative numbers are refused.
TEST(PathRules, OptionErrors) {
  struct Case {
    const char* rule;
    const char* options;
    std::string error;
  };
  const Case cases[] = {
      {"paths-max-count", "null", "Options must not be null"},
      {"paths-max-count", R"("8")", "Options must be a number"},
      {"paths-max-count", "{}", "Options must be a number"},
      {"paths-max-count", "0", "Max path count must be a positive number"},
      {"paths-max-count", "-3", "Max path count must be a positive number"},
      {"paths-max-count", "0.5", ""},
      {"paths-max-depth", "null", "Options must not be null"},
      {"paths-max-depth", "true", "Options must be a number"},
      {"paths-max-depth", "0", "Max path depth must be a positive number"},
      {"paths-max-depth", "-0.5", "Max path depth must be a positive number"},
      {"paths-max-depth", "7", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + c.options);
    EXPECT_EQ(test::optionError(c.rule, c.options), c.error);
  }
}

// A list silences a rule for the object that carries it and what is inside
// it: on the root or the paths object all four; on every path item all but
// the count of paths, which is about the paths object.
TEST(PathRules, Suppression) {
  // One list has to trip all four rules: the first path is five segments deep, "/B" sorts before
  // the "/b" path ahead of it, "/a" and "/a/" normalize alike, and four paths exceed the maximum
  // of 1 set below.
  const std::vector<std::string> paths = {"/b/c/d/e/f", "/B", "/a", "/a/"};
  // The length of a document without paths is the offset just after "paths:" and its newline,
  // where a first child of the paths object can be inserted.
  const std::size_t pathsObject = document({}).size();
  for (const char* extension : {"x-lint-disable", "x-oxbeam-lint-disable"}) {
    for (const char* rule : {"paths-max-depth", "paths-sorted", "paths-unique", "paths-max-count"}) {
      SCOPED_TRACE(std::string(extension) + " " + rule);
      const char* options = std::string(rule) == "paths-max-count" ? "1" : nullptr;
      const std::string list = std::string(extension) + ": [" + rule + "]\n";
      // The rule must report something without a list; otherwise the empty results below would
      // prove nothing.
      EXPECT_FALSE(runRule(rule, document(paths), options).findings.empty());
      EXPECT_TRUE(runRule(rule, document(paths, "{}", list), options).findings.empty());
      EXPECT_TRUE(runRule(rule, document(paths).insert(pathsObject, "  " + list), options).findings.empty());
      EXPECT_EQ(
          runRule(rule, document(paths, "{" + std::string(extension) + ": [" + rule + "]}"), options).findings.empty(),
          std::string(rule) != "paths-max-count");
      // Another rule's name silences nothing.
      EXPECT_FALSE(runRule(rule, document(paths, "{}", std::string(extension) + ": [info-defined]\n"), options)
                       .findings.empty());
    }
  }
}

// A list on one path item silences the rules for that path alone: the paths
// before and after it are checked, and fixed, as ever.
TEST(PathRules, SuppressionOnAPathItemStaysThere) {
  // The path with the list, /X, stands between offenders, so a list that leaked to its neighbours
  // or stopped the walk would lose findings. It is itself not well-formed, and has to survive the
  // fix unchanged.
  for (const std::string extension : {"x-lint-disable", "x-oxbeam-lint-disable"}) {
    SCOPED_TRACE(extension);
    const std::string text = "openapi: 3.1.0\ninfo:\n  title: A\n  version: '1'\npaths:\n  /A: {}\n  /X: {" +
                             extension +
                             ": [paths-well-formed, paths-max-depth, paths-sorted]}\n  /Y/a/b/c: {}\n  /B/c/d/e: {}\n";
    EXPECT_EQ(runRule("paths-well-formed", text).findings,
              (std::vector<Finding>{{"Path is not well-formed /A", 6, 7},
                                    {"Path is not well-formed /B/c/d/e", 9, 13},
                                    {"Path is not well-formed /Y/a/b/c", 8, 13}}));
    auto run = runRule("paths-well-formed", text, nullptr, true);
    EXPECT_TRUE(run.documentChanged);
    std::vector<std::string> keys;
    for (const auto& entry : run.document->openapi()->paths()->paths()) keys.push_back(entry.first);
    // Sorting frees the comparison from the order in which the document yields its paths after the
    // renaming.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"/X", "/a", "/b/c/d/e", "/y/a/b/c"}));
    EXPECT_EQ(runRule("paths-max-depth", text, "3").findings,
              (std::vector<Finding>{{"Path URL is too much nested (/B/c/d/e)", 9, 13},
                                    {"Path URL is too much nested (/Y/a/b/c)", 8, 13}}));
    // /b breaks the order but carries the list, so it is not reported; /a, which follows it, still
    // is.
    const std::string unsorted = "openapi: 3.1.0\ninfo:\n  title: A\n  version: '1'\npaths:\n  /c: {}\n  /b: {" +
                                 extension + ": [paths-sorted]}\n  /a: {}\n";
    EXPECT_EQ(runRule("paths-sorted", unsorted).findings, (std::vector<Finding>{{"Paths are not sorted: /a", 8, 7}}));
  }
}

std::vector<std::string> pathKeys(const openapi::Document& document) {
  std::vector<std::string> keys;
  for (const auto& entry : document.openapi()->paths()->paths()) keys.push_back(entry.first);
  return keys;
}

// The fix renames keys to the result of wellFormedPath. A name that is already taken ends the run
// with an exception, as with "/Users" beside "/users". Names that would become empty are left
// alone and stay reported.
TEST(PathRules, WellFormedFix) {
  struct Case {
    // A case that expects no change must list its paths in key order, because documentChanged is
    // compared with whether fixed differs from this list.
    std::vector<std::string> paths;
    std::vector<std::string> fixed;  // in key order; empty when the fix fails
    std::string error;
  };
  const Case cases[] = {
      {{"/Pets", "/orders/", "/users//pets", "stores", "/users/{UserId}"},
       {"/orders", "/pets", "/stores", "/users/pets", "/users/{UserId}"},
       ""},
      // "/" has no well-formed name: it stays, and the other paths are fixed.
      {{"/", "/Pets", "//"}, {"/", "//", "/pets"}, ""},
      {{"/Users", "/users"}, {}, "Path already exists /users"},
      {{"/a", "/b"}, {"/a", "/b"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paths.front());
    if (!c.error.empty()) {
      try {
        runRule("paths-well-formed", document(c.paths), nullptr, true);
        // Reached when the run returns without throwing, which would otherwise let the case pass
        // unnoticed.
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), c.error);
      }
      continue;
    }
    auto run = runRule("paths-well-formed", document(c.paths), nullptr, true);
    EXPECT_EQ(pathKeys(*run.document), c.fixed);
    EXPECT_EQ(run.documentChanged, c.fixed != c.paths);
    // What the fix leaves is well-formed, "/" and "//" apart.
    for (const Finding& finding : run.findings) {
      EXPECT_TRUE(finding.message == "Path is not well-formed /" || finding.message == "Path is not well-formed //")
          << finding;
    }
  }
}

TEST(PathRules, SortedFixClearsTheRecordedOrderOnlyWhenItIsUnsorted) {
  // Fixing is switched on by the last argument. For this rule it renames nothing: it drops the
  // order recorded for the keys of the paths object, which is why keyOrder is expected to be empty
  // afterwards.
  auto run = runRule("paths-sorted", document({"/b", "/a"}), nullptr, true);
  EXPECT_TRUE(run.documentChanged);
  EXPECT_TRUE(run.document->keyOrder(run.document->openapi()->paths()).empty());
  // What the fix sorted is not reported, although the positions are those of the file as read.
  EXPECT_EQ(run.findings, (std::vector<Finding>{}));

  run = runRule("paths-sorted", document({"/a", "/b"}, "{}", ""), nullptr, true);
  EXPECT_FALSE(run.documentChanged);
  // The order is wrong here, but the list on the root keeps the fix away as well as the finding.
  run = runRule("paths-sorted", document({"/b", "/a"}, "{}", "x-lint-disable: [paths-sorted]\n"), nullptr, true);
  EXPECT_FALSE(run.documentChanged);
}

// Two paths holding one component path item stand at its position.
TEST(PathRules, SharedPathItems) {
  const std::string text =
      "openapi: 3.1.0\ninfo:\n  title: A\n  version: '1'\npaths:\n"
      "  /b: {$ref: '#/components/pathItems/P'}\n  /a: {$ref: '#/components/pathItems/P'}\n"
      "components:\n  pathItems:\n    P: {get: {responses: {}}}\n";
  const auto findings = runRule("paths-sorted", text).findings;
  // With equal positions the file does not tell which path comes first, so either no finding or
  // one is accepted, and the loop checks its line if there is one.
  ASSERT_LE(findings.size(), 1u);
  for (const Finding& finding : findings) EXPECT_EQ(finding.line, 10u);
  // Uniqueness is judged by the key and not by the item, so sharing an item is no duplicate.
  EXPECT_EQ(runRule("paths-unique", text).findings, std::vector<Finding>{});
  EXPECT_EQ(runRule("path-parameters-on-items", text).findings, std::vector<Finding>{});
}

// path-parameters-defined accepts a declaration on the operation or on the path item and reports
// at the operation; path-parameters-on-items accepts just the path item and reports there. The
// declaration must be in path and match in letter case, so "petid" does not declare "petId". A
// reference counts as the parameter it points to.
TEST(PathParameters, Findings) {
  const char* missing = "One or more path parameters are missing";
  const char* notOnItem = "One or more path parameters are missing or not defined in path item";
  struct Case {
    const char* name;
    std::string item;  // the path item of /pets/{petId}
    std::vector<Finding> defined;
    std::vector<Finding> onItems;
  };
  // The item starts at column 18: two blanks, the 13 characters of "/pets/{petId}", a colon and a
  // blank come before it.
  const Case cases[] = {
      {"declared by the operation",
       "{get: {parameters: [{name: petId, in: path, required: true}], responses: {}}}",
       {},
       {{notOnItem, 6, 18}}},
      {"declared by the path item",
       "{parameters: [{name: petId, in: path, required: true}], get: {responses: {}}}",
       {},
       {}},
      {"other letter case",
       "{parameters: [{name: petid, in: path, required: true}], get: {responses: {}}}",
       {{missing, 6, 0}},
       {{notOnItem, 6, 18}}},
      {"in query",
       "{parameters: [{name: petId, in: query}], get: {responses: {}}}",
       {{missing, 6, 0}},
       {{notOnItem, 6, 18}}},
      {"through a reference", "{parameters: [{$ref: '#/components/parameters/id'}], get: {responses: {}}}", {}, {}},
      {"suppressed on the operation",
       "{get: {x-lint-disable: [path-parameters-defined], responses: {}}}",
       {},
       {{notOnItem, 6, 18}}},
      {"suppressed on the path item",
       "{x-oxbeam-lint-disable: [path-parameters-defined, path-parameters-on-items], get: {responses: {}}}",
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = "openapi: 3.1.0\ninfo:\n  title: A\n  version: '1'\npaths:\n  /pets/{petId}: " + c.item +
                             "\ncomponents:\n  parameters:\n    id: {name: petId, in: path, required: true}\n";
    // Column 0 stands for the operation's own column.
    std::vector<Finding> defined = c.defined;
    for (Finding& finding : defined) {
      // find gives an offset from 0 and the item starts at column 18, so the sum is the column of
      // the operation's brace. A case using column 0 therefore needs an operation that begins with
      // "{responses".
      if (finding.column == 0) finding.column = 18 + c.item.find("{responses");
    }
    EXPECT_EQ(runRule("path-parameters-defined", text).findings, defined);
    EXPECT_EQ(runRule("path-parameters-on-items", text).findings, c.onItems);
  }
}

// Component path items, webhooks and callbacks have no path of their own.
TEST(PathParameters, OnlyPathItemsOfThePathsObject) {
  // /pets/{petId} refers to a component that declares no petId, and neither rule reports it. The
  // callback key with {x} and the webhook key with {w} also stay out, which leaves toyId as the
  // one missing parameter.
  const std::string text =
      "openapi: 3.1.0\ninfo:\n  title: A\n  version: '1'\npaths:\n"
      "  /pets/{petId}: {$ref: '#/components/pathItems/P'}\n"
      "  /toys/{toyId}:\n    post:\n      responses: {}\n      callbacks:\n"
      "        done: {'{$request.body#/url}/{x}': {post: {responses: {}}}}\n"
      "webhooks:\n  '{w}': {post: {responses: {}}}\n"
      "components:\n  pathItems:\n    P: {get: {responses: {}}}\n";
  EXPECT_EQ(runRule("path-parameters-defined", text).findings,
            (std::vector<Finding>{{"One or more path parameters are missing", 9, 7}}));
  EXPECT_EQ(runRule("path-parameters-on-items", text).findings,
            (std::vector<Finding>{{"One or more path parameters are missing or not defined in path item", 8, 5}}));
}

// Long and brace-heavy path keys are scanned linearly (JSON: YAML keys are
// short).
TEST(PathRules, HugeKeys) {
  // Each key strains a different scan: a long run of capitals to be lowered, 100,000 opening
  // braces with no closing one, one very long parameter name, and a run of braces that closes at
  // the very end. Looking for the closing brace anew from each opening one would take quadratic
  // time on the second.
  const std::vector<std::string> paths = {"/" + std::string(1 << 20, 'P'), "/" + std::string(100000, '{'),
                                          "/{" + std::string(1 << 20, 'x') + "}",
                                          "/{a}" + std::string(100000, '{') + "}"};
  std::string text = R"({"openapi": "3.1.0", "info": {"title": "A", "version": "1"}, "paths": {)";
  for (const std::string& path : paths) text += "\"" + path + "\": {\"get\": {\"responses\": {}}},";
  // Each entry ends in a comma; the last one is overwritten with the brace that closes the paths
  // object, and the next line closes the root. This needs at least one path.
  text.back() = '}';
  text += "}";
  for (const char* rule : {"path-parameters-defined", "path-parameters-on-items", "paths-max-count", "paths-max-depth",
                           "paths-sorted", "paths-unique", "paths-well-formed"}) {
    SCOPED_TRACE(rule);
    // The bound is loose on purpose: with one operation per path, a rule has at most one finding
    // for each. The main point is that every rule finishes, with fixing switched on.
    EXPECT_LE(runRule(rule, text, nullptr, true, "api.json").findings.size(), paths.size());
  }
}

TEST(PathRules, ManyPaths) {
  // All 100,000 numbers have six digits, so their text order is the same as their numeric order.
  std::string text = R"({"openapi": "3.1.0", "info": {"title": "A", "version": "1"}, "paths": {)";
  // Written in descending byte order: every path but the first is reported.
  for (int i = 199999; i >= 100000; --i) text += "\"/p/" + std::to_string(i) + "/{x}\": {},";
  text.back() = '}';
  text += "}";
  EXPECT_EQ(runRule("paths-sorted", text, nullptr, false, "api.json").findings.size(), 99999u);
  // Its fix sorts them, and what it mended is not reported.
  EXPECT_EQ(runRule("paths-sorted", text, nullptr, true, "api.json").findings.size(), 0u);
  // The keys differ in their number segment, which normalizing keeps; just the {x} is emptied.
  EXPECT_EQ(runRule("paths-unique", text, nullptr, false, "api.json").findings.size(), 0u);
  // An empty path item is reported as well: {x} is missing from each of the 100,000 items,
  // although none has an operation.
  EXPECT_EQ(runRule("path-parameters-on-items", text, nullptr, false, "api.json").findings.size(), 100000u);
}

}  // namespace
}  // namespace oxbeam::openapi_lint
