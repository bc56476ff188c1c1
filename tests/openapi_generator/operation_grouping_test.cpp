/*
 * Checks how operations are sorted into named groups and how they get action names, both by
 * sources tried in the order they were added, with the first answer winning. The fixture reads one
 * YAML document whose operations differ in tags, ids and hints; tables of cases then set up an
 * OperationGrouper or an ActionNamer and compare what comes out. The remaining tests cover the
 * names accepted as sources and criteria, and the errors for values and hints of the wrong kind.
 */
#include "oxbeam/openapi_generator/operation_grouping.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "openapi_text.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi_generator/plugin.hpp"

namespace oxbeam::openapi_generator {
namespace {

// Untagged, tagged, deprecated and disabled operations, with hints on
// operations and on a path item.
constexpr const char* document = R"(openapi: 3.1.0
info: {title: t, version: "1"}
tags: [{name: pets}, {name: admin}]
paths:
  /pets:
    get: {operationId: listPets, tags: [pets], responses: {"200": {description: ok}}}
    post: {tags: [pets, admin], deprecated: true, responses: {"200": {description: ok}}}
  /pets/{petId}:
    x-oxbeam: {codegen: {controller-name: Animals, disabled: true}}
    get: {tags: [pets], x-oxbeam: {codegen: {action-name: fetchPet}}, responses: {"200": {description: ok}}}
    delete:
      x-oxbeam: {codegen: {controller-name: Removal, disabled: false}}
      responses: {"200": {description: ok}}
  /health-check:
    get: {responses: {"200": {description: ok}}}
    put: {x-oxbeam: {codegen: {disabled: true}}, responses: {"200": {description: ok}}}
)";

class OperationGroupingTest : public testing::Test {
protected:
  OperationGroupingTest() : document_(test::readDocumentText(document, jv::DocumentFormat::Yaml)) {}

  const openapi::OpenAPI* api() const { return document_->openapi(); }

  /// "method path" of each entry.
  static std::vector<std::string> names(const std::vector<openapi::OperationEntry>& entries) {
    std::vector<std::string> result;
    for (const openapi::OperationEntry& entry : entries) {
      result.push_back(openapi::operationKeyName(entry.method) + " " + entry.path);
    }
    return result;
  }

  // Throws when nothing matches, so a mistyped path in a table fails the test instead of naming
  // some other operation.
  openapi::OperationEntry entry(const std::string& path, openapi::OperationKey method) const {
    for (const openapi::OperationEntry& entry : openapi::operations(api())) {
      if (entry.path == path && entry.method == method) return entry;
    }
    throw std::logic_error("no such operation");
  }

  // api() points into this document, so it has to live as long as the nodes a test uses.
  std::unique_ptr<openapi::Document> document_;
};

using Groups = std::map<std::string, std::vector<std::string>>;

TEST_F(OperationGroupingTest, CriteriaDecideInOrder) {
  struct Case {
    const char* name;
    std::vector<GroupingCriterion> criteria;
    bool skipDeprecated;
    bool skipDisabled;
    Groups groups;
    // Operations for which no criterion gives a name; skipped ones appear neither here nor in
    // groups.
    std::vector<std::string> ungrouped;
  };
  using enum GroupingCriterion;
  // With Tag and then Url, get /pets/{petId} joins pets by its tag, while the untagged delete
  // falls through to Url and becomes petsPetId. post /pets has two tags and goes by the first.
  // With Extension, delete's own Removal beats the path item's Animals, which get takes over
  // because its own hints name no controller. /health-check leads the lists although it stands
  // last in the text.
  const std::vector<Case> cases = {
      {"no criterion",
       {},
       false,
       false,
       {},
       {"get /health-check", "put /health-check", "get /pets", "post /pets", "get /pets/{petId}",
        "delete /pets/{petId}"}},
      {"tag: first tag, document order",
       {Tag},
       false,
       false,
       {{"pets", {"get /pets", "post /pets", "get /pets/{petId}"}}},
       {"get /health-check", "put /health-check", "delete /pets/{petId}"}},
      {"tag then url",
       {Tag, Url},
       false,
       false,
       {{"healthCheck", {"get /health-check", "put /health-check"}},
        {"pets", {"get /pets", "post /pets", "get /pets/{petId}"}},
        {"petsPetId", {"delete /pets/{petId}"}}},
       {}},
      {"extension: operation before path item",
       {Extension},
       false,
       false,
       {{"Animals", {"get /pets/{petId}"}}, {"Removal", {"delete /pets/{petId}"}}},
       {"get /health-check", "put /health-check", "get /pets", "post /pets"}},
      {"skips deprecated and disabled", {Tag}, true, true, {{"pets", {"get /pets"}}}, {"get /health-check"}},
      {"criterion listed twice",
       {Extension, Extension},
       false,
       false,
       {{"Animals", {"get /pets/{petId}"}}, {"Removal", {"delete /pets/{petId}"}}},
       {"get /health-check", "put /health-check", "get /pets", "post /pets"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Flags and criteria have to be set before group(), which fills groups and ungrouped. A new
    // grouper for each case keeps the criteria of one from adding to the next.
    OperationGrouper grouper;
    grouper.skipDeprecated = c.skipDeprecated;
    grouper.skipDisabled = c.skipDisabled;
    for (GroupingCriterion criterion : c.criteria) grouper.addCriterion(criterion);
    grouper.group(api());
    Groups groups;
    for (const auto& [name, entries] : grouper.groups) groups[name] = names(entries);
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(names(grouper.ungrouped), c.ungrouped);
  }
}

TEST_F(OperationGroupingTest, SkipFlagsActAlone) {
  // Disabled operations stay in this list and the deprecated post /pets stays in the next, so a
  // flag that is not set skips nothing.
  OperationGrouper deprecatedOnly;
  deprecatedOnly.skipDeprecated = true;
  deprecatedOnly.group(api());
  EXPECT_EQ(names(deprecatedOnly.ungrouped),
            (std::vector<std::string>{"get /health-check", "put /health-check", "get /pets", "get /pets/{petId}",
                                      "delete /pets/{petId}"}));

  // The path item's hint disables its operations, even one whose own hint is false.
  OperationGrouper disabledOnly;
  disabledOnly.skipDisabled = true;
  disabledOnly.group(api());
  EXPECT_EQ(names(disabledOnly.ungrouped), (std::vector<std::string>{"get /health-check", "get /pets", "post /pets"}));
}

TEST_F(OperationGroupingTest, ActionNamerTriesSourcesInOrder) {
  using enum NameSource;
  using Key = openapi::OperationKey;
  struct Case {
    std::vector<NameSource> sources;
    std::string path;
    Key method;
    std::optional<std::string> name;
  };
  // post /pets has no operationId, so Id gives nothing and Url answers with the method and the
  // path as it stands, post_/pets. With Url first, the id listPets is passed over. No source at
  // all, or none with an answer, gives no name.
  const std::vector<Case> cases = {
      {{Id, Url}, "/pets", Key::Get, "listPets"},
      {{Id, Url}, "/pets", Key::Post, "post_/pets"},
      {{Id, Url}, "/pets/{petId}", Key::Delete, "delete_/pets/{petId}"},
      {{Extension}, "/pets/{petId}", Key::Get, "fetchPet"},
      {{Extension}, "/pets", Key::Get, std::nullopt},
      // The path item's hint is not an action name of its operations.
      {{Extension, Id}, "/pets/{petId}", Key::Delete, std::nullopt},
      {{Url, Id}, "/pets", Key::Get, "get_/pets"},
      {{}, "/pets", Key::Get, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + openapi::operationKeyName(c.method));
    ActionNamer namer;
    for (NameSource source : c.sources) namer.addSource(source);
    EXPECT_EQ(namer.name(entry(c.path, c.method)), c.name);
  }
}

TEST(ActionNamerConfigure, ReadsSourcesAndPointsAtTheOffendingValue) {
  struct Case {
    const char* text;
    std::vector<NameSource> sources;
    std::string error;
    int errorLine;
  };
  const std::vector<Case> cases = {
      {R"("url")", {NameSource::Url}, "", -1},
      {R"(["id", "extension", "url"])", {NameSource::Id, NameSource::Extension, NameSource::Url}, "", -1},
      {"[\"id\",\n \"id\"]", {NameSource::Id}, "Element already exists", 2},
      {"[\"id\",\n \"Id\"]", {NameSource::Id}, "Invalid name source: 'Id'", 2},
      {"[\"url\",\n 5]", {NameSource::Url}, "Name sources must be a string or an array thereof", 2},
      {"5", {}, "Name sources must be a string or an array thereof", 1},
      {R"({"id": 1})", {}, "Name sources must be a string or an array thereof", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Declared outside the try block, since the error's node lies in this document and is read in
    // the handler.
    auto value = jv::parse(c.text, jv::DocumentFormat::Json);
    ActionNamer namer;
    std::string error;
    int line = -1;
    try {
      namer.configure(*value->root());
    } catch (const ConfigError& e) {
      error = e.what();
      ASSERT_NE(e.node(), nullptr);
      line = e.node()->line();
    }
    EXPECT_EQ(error, c.error);
    if (!c.error.empty()) {
      EXPECT_EQ(line, c.errorLine);
    }
    // Checked after failures too: sources read before the bad element stay in place, so a list of
    // "id" and "Id" leaves Id. A repeated source is refused, not ignored.
    EXPECT_EQ(namer.sources(), c.sources);
  }
}

TEST(OperationGroupingParse, NamesAreWholeAndCaseSensitive) {
  EXPECT_EQ(parseGroupingCriterion("tag"), GroupingCriterion::Tag);
  EXPECT_EQ(parseGroupingCriterion("extension"), GroupingCriterion::Extension);
  EXPECT_EQ(parseGroupingCriterion("url"), GroupingCriterion::Url);
  // Neither a longer word nor another case matches, and the message repeats the text as given.
  for (const char* text : {"path", "Tag", "tags", ""}) {
    SCOPED_TRACE(text);
    try {
      parseGroupingCriterion(text);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), std::string("Unknown grouping criterium: ") + text);
    }
  }
  EXPECT_THROW(static_cast<void>(parseNameSource("URL")), std::runtime_error);
}

TEST(CodegenHints, WrongKindsRaise) {
  // Puts the hints in as raw JSON. The document must be read without complaint even when their
  // kinds are wrong, because the errors are expected later, from the accessors.
  auto read = [](const char* hints) {
    return test::readDocumentText(std::string(R"({"openapi": "3.1.0", "info": {"title": "t", "version": "1"},
      "paths": {"/a": {"get": {"x-oxbeam": )") +
                                  hints + R"(, "responses": {"200": {"description": "ok"}}}}}})");
  };
  auto document = read(R"({"codegen": {"disabled": "yes", "name": 1, "action-name": true}})");
  const openapi::Operation* operation =
      document->openapi()->paths()->pathItem("/a")->operation(openapi::OperationKey::Get);
  EXPECT_THROW(codegen::isDisabled(operation), openapi::extensions::ExtensionError);
  EXPECT_THROW(codegen::name(operation), openapi::extensions::ExtensionError);
  EXPECT_THROW(codegen::actionName(operation), openapi::extensions::ExtensionError);
  // An absent controller-name is no error, though its neighbours have wrong kinds: the accessor
  // judges its own key alone.
  EXPECT_EQ(codegen::controllerName(operation), std::nullopt);

  auto notObject = read("[1]");
  const openapi::Operation* other =
      notObject->openapi()->paths()->pathItem("/a")->operation(openapi::OperationKey::Get);
  // Here x-oxbeam is an array, so there is no codegen object to look into; the call raises instead
  // of answering that the operation is enabled.
  EXPECT_THROW(codegen::isDisabled(other), std::runtime_error);
}

}  // namespace
}  // namespace oxbeam::openapi_generator
