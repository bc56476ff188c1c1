// The data of the operation pages, an operation's usage list, the
// sidebar's operations list and the search, single and changelog pages.

#include "operation_pages.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "memory_file_system.hpp"
#include "openapi_text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi_generator/locale_catalogue.hpp"
#include "pages.hpp"
#include "sidebar.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// Tagged [b, a], untagged, tagged [a] without summary or operationId, and an
// operation whose only schema is inline; the tag "unused" has no operation.
constexpr const char* kDocument = R"(
openapi: 3.1.0
info: {title: T, version: '1'}
tags: [{name: b}, {name: a}, {name: unused}]
paths:
  /pets:
    get:
      operationId: listPets
      summary: List pets
      tags: [b, a]
      responses: {'200': {description: ok}}
    post:
      operationId: createPet
      responses: {'200': {description: ok}}
  /pets/{id}:
    get:
      tags: [a]
      responses:
        '200':
          description: ok
          content:
            application/json:
              schema: {$ref: '#/components/schemas/Pet'}
    delete:
      operationId: deletePet
      tags: [a]
      requestBody:
        content:
          application/json:
            schema: {type: object, properties: {reason: {type: string}}}
      responses: {'204': {description: gone}}
components:
  schemas:
    Pet:
      title: A pet
      type: object
      properties:
        tag: {$ref: '#/components/schemas/Tag'}
    Tag: {type: object}
)";

// Has neither operations nor component schemas, for the pages' empty cases.
constexpr const char* kEmptyDocument = "openapi: 3.1.0\ninfo: {title: t, version: '1'}\npaths: {}\n";

// Holds one context and one document for each test. A test calls read first, then adjusts the
// configuration, and only then builds parts, because collectData works from the context as it is
// at that moment.
class OperationPages : public testing::Test {
protected:
  // The context receives a pointer into the document, so the document is kept in a member and
  // outlives this call.
  void read(const char* text) {
    document_ = test::readDocumentText(text, jv::DocumentFormat::Yaml);
    context_.setDocument(document_->openapi());
  }

  openapi::OperationEntry entry(const std::string& path, openapi::OperationKey method) const {
    for (const auto& each : openapi::operations(document_->openapi())) {
      if (each.path == path && each.method == method) return each;
    }
    // Throwing makes a misspelt path or method fail the test at once, with the path in the
    // message. The entry found is returned by value, but its operation pointer still leads into
    // document_.
    throw std::logic_error("no operation " + path);
  }

  const openapi::Tag* tag(const std::string& name) const {
    for (const auto& each : document_->openapi()->tags()) {
      if (each->name() == name) return each.get();
    }
    throw std::logic_error("no tag " + name);
  }

  /// The group of the page of that name.
  const OperationGroup* group(const std::string& name) const {
    // Searches the pages and not the groups, so a tag without a page, such as "unused", ends in
    // the exception below.
    for (const OperationGroup* each : context_.operationGroups().pages) {
      if (each->name == name) return each;
    }
    throw std::logic_error("no group page " + name);
  }

  // The counter gives each call a new name (f0, f1, ...), so parts built in one test do not write
  // to the same source file.
  code_morph::astro::SourceFile* file() { return context_.project().addSourceFile("f" + std::to_string(files_++)); }

  /// The part's data after collectData, as compact JSON, without the header
  /// that every page carries alike.
  template <typename P, typename... Args>
  std::string dataOf(Args&&... args) {
    // Copies the data, because the part is a temporary that is gone after this statement, and so
    // that erasing the header leaves the part's own data alone. nlohmann::json sorts object keys,
    // which is why the expected texts list them alphabetically.
    nlohmann::json data = collected<P>(std::forward<Args>(args)...)->data();
    data.erase("header");
    return data.dump();
  }

  template <typename P, typename... Args>
  std::unique_ptr<P> collected(Args&&... args) {
    // Parts take the context first, then their own arguments, then the target file and the locale.
    // The locale is always nullopt here, so tests of a locale construct their parts directly.
    auto part = std::make_unique<P>(context_, std::forward<Args>(args)..., file(), std::nullopt);
    part->collectData();
    return part;
  }

  template <typename P, typename... Args>
  std::string rendered(Args&&... args) {
    // The file pointer is kept in a variable because the generated text is read from the file, not
    // from the part. collectData runs before generateCode so that the code is written from
    // collected data.
    code_morph::astro::SourceFile* target = file();
    P part(context_, std::forward<Args>(args)..., target, std::nullopt);
    part.collectData();
    part.generateCode();
    return target->content();
  }

  // Declared before context_, which takes its address: members are constructed in declaration
  // order and destroyed in reverse.
  test::MemoryFileSystem fileSystem_;
  Context context_{&fileSystem_};
  // Null until read is called, so entry must not be used before that.
  std::unique_ptr<openapi::Document> document_;
  int files_ = 0;
};

constexpr const char* kSidebarImport = R"({"name":"Sidebar","path":"@components/Sidebar.astro"})";

// For "ListPets" this gives the name Operation_ListPets and the path
// @components/operations/ListPets.astro, with the keys in the order in which the JSON dump writes
// them.
std::string import(const std::string& name) {
  return R"({"name":"Operation_)" + name + R"(","path":"@components/operations/)" + name + R"(.astro"})";
}

TEST_F(OperationPages, IndexPageGroupsByFirstTagInNameOrderWithUntaggedLast) {
  read(kDocument);
  context_.configuration().setResourceGranularity(ResourceGranularity::Separate);
  // listPets has the tags [b, a] and appears under b alone. The groups come out as a, b although
  // the document declares b first, and the imports follow the same order. An operation without an
  // operationId is named by method and path with slashes and braces turned into underscores: GET
  // /pets/{id} becomes get__pets__id_.
  EXPECT_EQ(dataOf<OperationIndexPage>(),
            R"({"html":{"title":"T — Operations"},"imports":[)" + std::string(kSidebarImport) + "," +
                import("get__pets__id_") + "," + import("DeletePet") + "," + import("ListPets") + "," +
                import("CreatePet") +
                R"(],"operationGroups":[{"id":"tag_a","name":"a","operations":["Operation_get__pets__id_",)"
                R"("Operation_DeletePet"]},{"id":"tag_b","name":"b","operations":["Operation_ListPets"]}],)"
                R"("operations":["Operation_CreatePet"]})");
}

// A tag's page shows every operation that has it, also as a later tag, and
// is the current group of the sidebar when operations have it first; a tag
// no operation has gets no page.
TEST_F(OperationPages, GroupPagesShowEveryOperationOfTheirTag) {
  read(kDocument);
  context_.configuration().setOperationGranularity(OperationGranularity::Group);
  std::vector<std::string> pages;
  for (const OperationGroup* each : context_.operationGroups().pages) pages.push_back(each->name);
  // Here b stands before a, as in the document's tag list, unlike the name order of the index
  // page. The tag "unused" is absent.
  EXPECT_EQ(pages, (std::vector<std::string>{"b", "a"}));
  struct Case {
    const char* tag;
    std::string expected;
  };
  // The page of a holds three operations, ListPets among them through its second tag, while the
  // index page lists two under a. The page of b holds one.
  const Case cases[] = {
      {"a",
       R"({"group":"a","html":{"title":"T — a"},"id":"tag_a","imports":[)" + std::string(kSidebarImport) + "," +
           import("ListPets") + "," + import("get__pets__id_") + "," + import("DeletePet") +
           R"(],"name":"a","operations":["Operation_ListPets","Operation_get__pets__id_","Operation_DeletePet"]})"},
      {"b", R"({"group":"b","html":{"title":"T — b"},"id":"tag_b","imports":[)" + std::string(kSidebarImport) + "," +
                import("ListPets") + R"(],"name":"b","operations":["Operation_ListPets"]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(dataOf<OperationGroupPage>(group(c.tag)), c.expected);
  }
  // The raw strings use the delimiter x because the title ends in a parenthesis followed by a
  // quote, which would close a plain raw string early. The data has no group and no id, since no
  // tag stands behind this page.
  EXPECT_EQ(dataOf<UngroupedOperationsPage>(),
            R"x({"html":{"title":"T — Operations (ungrouped)"},"imports":[)x" + std::string(kSidebarImport) + "," +
                import("CreatePet") + R"x(],"name":"Operations (ungrouped)","operations":["Operation_CreatePet"]})x");
}

// Without any tag, operations are grouped by the first path segment after
// those that every path shares; the group of a path of parameters only is
// the last shared segment.
TEST_F(OperationPages, UntaggedOperationsAreGroupedByPath) {
  // All paths share v1, so grouping starts at the second segment: charges twice, customers and
  // Customers once each. /v1/{id} has no literal segment after v1 and falls back to v1 itself.
  read(R"(
openapi: 3.1.0
info: {title: T, version: '1'}
paths:
  /v1/charges: {get: {responses: {'200': {description: ok}}}}
  /v1/charges/{id}/capture: {post: {responses: {'200': {description: ok}}}}
  /v1/customers/{id}: {get: {responses: {'200': {description: ok}}}}
  /v1/{id}: {get: {responses: {'200': {description: ok}}}}
  /v1/Customers: {get: {responses: {'200': {description: ok}}}}
)");
  context_.configuration().setOperationGranularity(OperationGranularity::Group);
  const OperationGroups& groups = context_.operationGroups();
  std::vector<std::string> names;
  for (const OperationGroup& each : groups.groups) {
    names.push_back(each.name + "=" + each.slug + ":" + std::to_string(each.operations.size()));
  }
  // Each text is name=slug:count. Names differ by case, so Customers and customers stay two
  // groups, and capitals sort first. Both would have the slug customers, so the second one gets
  // customers2 to keep the page URLs apart.
  EXPECT_EQ(names, (std::vector<std::string>{"Customers=customers:1", "charges=charges:2", "customers=customers2:1",
                                             "v1=v1:1"}));
  EXPECT_TRUE(groups.ungrouped.empty());
  EXPECT_EQ(groups.pages.size(), 4u);
  // The page is the group's slug and the anchor is built from method and path, so the link leads
  // to the operation's place within the shared page.
  EXPECT_EQ(context_.operationUrl(entry("/v1/charges/{id}/capture", openapi::OperationKey::Post), std::nullopt),
            "/groups/charges#operation_post__v1_charges__id__capture");
}

TEST(PathGroupNames, FirstSegmentAfterTheSharedOnes) {
  struct Case {
    const char* name;
    std::vector<std::string_view> paths;
    std::vector<std::optional<std::string>> groups;
  };
  // The result has one entry for each path, in the order given. With one path, or paths that share
  // their only literal segment, nothing literal remains after the shared part and the last shared
  // segment, pets, is used. With "/" and "/{id}" beside "/a" nothing is shared, so there is no
  // fallback and those two get nullopt.
  const Case cases[] = {
      {"shared version", {"/v1/a", "/v1/b/{id}", "/v1/a/x"}, {"a", "b", "a"}},
      {"nothing shared", {"/pets", "/stores/{id}"}, {"pets", "stores"}},
      {"one path", {"/pets/{id}"}, {"pets"}},
      {"all the same", {"/pets", "/pets/{id}"}, {"pets", "pets"}},
      {"templated segments are skipped", {"/{tenant}/users", "/{tenant}/orders/{id}"}, {"users", "orders"}},
      {"no literal segment", {"/", "/{id}", "/a"}, {std::nullopt, std::nullopt, "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pathGroupNames(c.paths), c.groups);
  }
}

TEST_F(OperationPages, OperationPageTitleIsSummaryElseOperationIdElseMethodAndPath) {
  read(kDocument);
  context_.configuration().setOperationGranularity(OperationGranularity::Separate);
  struct Case {
    const char* path;
    openapi::OperationKey method;
    const char* title;
    const char* name;
    const char* group;  // the sidebar's group to open
    const char* id;     // the sidebar's entry to mark
  };
  // The three rows cover the three steps of the title: a summary, no summary but an operationId,
  // and neither. createPet is untagged, so its group text is empty and the key is expected to be
  // absent; listPets opens b, its first tag.
  const Case cases[] = {
      {"/pets", openapi::OperationKey::Get, "T — List pets", "ListPets", R"("group":"b",)", "operation_get__pets"},
      {"/pets", openapi::OperationKey::Post, "T — createPet", "CreatePet", "", "operation_post__pets"},
      {"/pets/{id}", openapi::OperationKey::Get, "T — GET /pets/{id}", "get__pets__id_", R"("group":"a",)",
       "operation_get__pets__id_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The group fragment brings its own trailing comma and comes before "html" because the keys
    // are sorted.
    EXPECT_EQ(dataOf<OperationPage>(entry(c.path, c.method)),
              "{" + std::string(c.group) + R"("html":{"title":")" + c.title + R"("},"imports":[)" + kSidebarImport +
                  "," + import(c.name) + R"(],"operationId":")" + c.id + R"(","operationName":"Operation_)" + c.name +
                  R"("})");
  }
}

TEST_F(OperationPages, UsageListsTheComponentSchemasByNameLabelledByTitle) {
  read(kDocument);
  // Builds a new part on each call, so the second call sees the granularity changed in between.
  const auto usages = [&] {
    return collected<Operation>(entry("/pets/{id}", openapi::OperationKey::Get))->data()["usages"].dump();
  };
  // Tag is Pet's to show, not the operation's.
  EXPECT_EQ(usages(), R"([{"href":"/#resource_Pet","label":"A pet"}])");
  context_.configuration().setResourceGranularity(ResourceGranularity::Separate);
  // The page's slug is in lower case, while the anchor keeps the schema's own spelling.
  EXPECT_EQ(usages(), R"([{"href":"/resources/pet#resource_Pet","label":"A pet"}])");

  // The body schema of this operation is inline and its response has no content, so no component
  // schema can be listed. The list element is still written, empty, but neither an import nor an
  // element of UsageEntry appears. Generated lines end in CRLF.
  const std::string inlineOnly = rendered<Operation>(entry("/pets/{id}", openapi::OperationKey::Delete));
  EXPECT_NE(inlineOnly.find("import UsageList from "
                            "'@tarnwell/oxbeam-doc-html-template/src/components/operation/UsageList.astro';\r\n"),
            std::string::npos);
  EXPECT_EQ(inlineOnly.find("UsageEntry"), std::string::npos);
  EXPECT_NE(inlineOnly.find("  <UsageList slot=\"usages\" level={level + 1}>\r\n  </UsageList>\r\n</Operation>"),
            std::string::npos);
}

TEST_F(OperationPages, SidebarItemsCarryTheLayoutWord) {
  read(kDocument);
  struct Case {
    OperationItemLayout layout;
    const char* word;
  };
  const Case cases[] = {
      {OperationItemLayout::MethodUrlSummary, "method-url-summary"},
      {OperationItemLayout::UrlMethodSummary, "url-method-summary"},
      {OperationItemLayout::MethodUrl, "method-url"},
      {OperationItemLayout::UrlMethod, "url-method"},
      {OperationItemLayout::Summary, "summary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    context_.configuration().operationItemLayout = c.layout;
    // Kept in a variable because the loops walk through its data: before C++23 a temporary part in
    // the loop header would be destroyed before the first item was read.
    const auto part = collected<SidebarOperations>();
    for (const auto& item : part->data()["operations"]) EXPECT_EQ(item["layout"], c.word);
    // Grouped and ungrouped items sit in different arrays, and the layout word has to reach both.
    for (const auto& group : part->data()["operationGroups"]) {
      for (const auto& item : group["operations"]) EXPECT_EQ(item["layout"], c.word);
    }
  }
}

// Each group leads where its operations are (with "separate", its first
// operation's page) and lists them; the page shown opens its group and
// marks its operation by the ids.
TEST_F(OperationPages, SidebarListsEachOperationOnceUnderItsFirstTag) {
  read(kDocument);
  context_.configuration().setOperationGranularity(OperationGranularity::Separate);
  // Builds the expected JSON of one item with its keys in sorted order. Without a summary the key
  // is left out, not written empty. The url equals the path, as the document names no servers.
  const auto item = [](const char* page, const char* id, const char* method, const char* path,
                       const char* summary = nullptr) {
    std::string text = R"({"href":"/operations/)" + std::string(page) + "#" + id + R"(","id":")" + id +
                       R"(","layout":"method-url-summary","method":")" + method + R"(","path":")" + path + "\"";
    if (summary != nullptr) text += R"(,"summary":")" + std::string(summary) + "\"";
    return text + R"(,"url":")" + path + "\"}";
  };
  // listPets is listed under b only, although a is its second tag. The link of group a is that of
  // GET /pets/{id}, the first operation listed in it.
  EXPECT_EQ(dataOf<SidebarOperations>(),
            R"({"hasItems":true,"operationGroups":[{"href":"/operations/get-pets-id#operation_get__pets__id_",)"
            R"("name":"a","operations":[)" +
                item("get-pets-id", "operation_get__pets__id_", "get", "/pets/{id}") + "," +
                item("delete-pet", "operation_delete__pets__id_", "delete", "/pets/{id}") +
                R"(],"slug":"a"},{"href":"/operations/list-pets#operation_get__pets","name":"b","operations":[)" +
                item("list-pets", "operation_get__pets", "get", "/pets", "List pets") + R"(],"slug":"b"}],)" +
                R"("operations":[)" + item("create-pet", "operation_post__pets", "post", "/pets") + "]}");
  context_.configuration().setOperationGranularity(OperationGranularity::Group);
  // With pages by group and with everything merged, the link goes to the same anchor, tag_a, and
  // only the page before it changes.
  EXPECT_EQ(collected<SidebarOperations>()->data()["operationGroups"][0]["href"], "/groups/a#tag_a");
  context_.configuration().setOperationGranularity(OperationGranularity::Merge);
  EXPECT_EQ(collected<SidebarOperations>()->data()["operationGroups"][0]["href"], "/#tag_a");
}

TEST_F(OperationPages, SidebarAndSearchTakeTheSummaryOfTheLocale) {
  read(kDocument);
  context_.configuration().locales = {"en", "de"};
  context_.configuration().defaultLocale = "en";
  LocaleCatalogue catalogue;
  // The catalogue is keyed by JSON pointers, in which ~1 stands for a slash inside a segment, so
  // ~1pets is the path /pets.
  const auto literals = jv::parse(R"({"/paths/~1pets/get/summary": "Tiere auflisten"})", jv::DocumentFormat::Json);
  catalogue.load("de", *literals->root());
  context_.setLocaleCatalogue(&catalogue);
  const openapi::Operation* listPets = entry("/pets", openapi::OperationKey::Get).operation;
  // Maps the summary of listPets to the key in the catalogue; other nodes get a pointer that the
  // catalogue does not have. The operation pointer is captured by value because the callback is
  // called after this statement, while parts collect their data.
  context_.setPropertyPointer([listPets](const openapi::Node* node, const std::string& key) {
    return node == listPets ? "/paths/~1pets/get/" + key : "/elsewhere/" + key;
  });
  for (const char* locale : {"en", "de"}) {
    SCOPED_TRACE(locale);
    // In English, the default locale, the document's own text is expected although a catalogue is
    // set.
    const std::string expected = std::string(locale) == "de" ? "Tiere auflisten" : "List pets";
    SidebarOperations sidebar(context_, file(), std::string(locale));
    sidebar.collectData();
    // Index 1 is group b, as groups are sorted by name, and listPets is its only operation.
    EXPECT_EQ(sidebar.data()["operationGroups"][1]["operations"][0]["summary"], expected);
    SearchPage search(context_, file(), std::string(locale));
    search.collectData();
    // The search lists operations in document order, not by group, so listPets is at index 0.
    EXPECT_EQ(search.data()["operations"][0]["summary"], expected);
  }
}

// Each operation is found by its operation id and tags as well; each
// component schema by its name.
TEST_F(OperationPages, SearchListsOperationsWithSortedMethodsAndSchemas) {
  read(kDocument);
  const auto search = collected<SearchPage>();
  // GET occurs twice in the document but once here. The methods are in upper case, while the
  // sidebar items have them in lower case.
  EXPECT_EQ(search->data()["httpMethods"].dump(), R"(["DELETE","GET","POST"])");
  // All tags are joined into one text in the operation's own order, so the second tag can be
  // searched for as well.
  EXPECT_EQ(search->data()["operations"][0].dump(),
            R"({"href":"/#operation_get__pets","method":"GET","operationId":"listPets","summary":"List pets",)"
            R"("tags":"b, a","url":"/pets"})");
  // A missing summary and missing tags become empty strings here, unlike in the sidebar, where the
  // summary key is left out.
  EXPECT_EQ(search->data()["operations"][1].dump(),
            R"({"href":"/#operation_post__pets","method":"POST","operationId":"createPet","summary":"","tags":"",)"
            R"("url":"/pets"})");
  // Tag is listed although no operation refers to it directly, and Pet goes by its name, not by
  // its title "A pet".
  EXPECT_EQ(search->data()["schemas"].dump(),
            R"([{"href":"/#resource_Pet","name":"Pet"},{"href":"/#resource_Tag","name":"Tag"}])");
  EXPECT_EQ(search->data()["imports"].dump(), "[" + std::string(kSidebarImport) + "]");
}

TEST_F(OperationPages, SearchOfADocumentWithoutOperationsIsEmpty) {
  read(kEmptyDocument);
  // The lists stay as empty arrays and do not vanish from the data.
  EXPECT_EQ(dataOf<SearchPage>(), R"({"html":{"title":"t — Search"},"httpMethods":[],"imports":[)" +
                                      std::string(kSidebarImport) + R"(],"operations":[],"schemas":[]})");
  const std::string page = rendered<SearchPage>();
  // The name must be absent from the whole page, import lines included. The form still receives
  // its methods, as an empty array literal.
  EXPECT_EQ(page.find("SearchEntry"), std::string::npos) << page;
  EXPECT_NE(page.find("  <SearchForm allowedMethods={ [] } />\r\n  <SearchResults>\r\n  </SearchResults>\r\n"),
            std::string::npos)
      << page;
}

TEST_F(OperationPages, SinglePageHasOverviewOperationsByFirstTagAndResources) {
  read(kDocument);
  // Operations are grouped as on the index page: by first tag, groups in name order, untagged
  // last. The imports follow the page from top to bottom: sidebar, overview, operations,
  // resources.
  EXPECT_EQ(dataOf<SinglePage>(),
            R"({"html":{"title":"T"},"imports":[)" + std::string(kSidebarImport) +
                R"(,{"name":"Overview","path":"@components/Overview.astro"},)" + import("get__pets__id_") + "," +
                import("DeletePet") + "," + import("ListPets") + "," + import("CreatePet") +
                R"(,{"name":"Resource_Pet","path":"@components/schemas/Pet.astro"},)"
                R"({"name":"Resource_Tag","path":"@components/schemas/Tag.astro"}],)"
                R"("operationGroups":[{"id":"tag_a","name":"a","operations":["Operation_get__pets__id_",)"
                R"("Operation_DeletePet"]},{"id":"tag_b","name":"b","operations":["Operation_ListPets"]}],)"
                R"("operations":["Operation_CreatePet"],"resources":["Resource_Pet","Resource_Tag"]})");
}

TEST_F(OperationPages, SinglePageWithoutSchemasHasNoResourcesGroup) {
  read(kEmptyDocument);
  const auto single = collected<SinglePage>();
  // The value is false, not an empty array, when there are no component schemas.
  EXPECT_EQ(single->data()["resources"], false);
  const std::string page = rendered<SinglePage>();
  EXPECT_EQ(page.find("Resources"), std::string::npos) << page;
}

TEST_F(OperationPages, ChangelogHasOnlyItsTitleAndSidebar) {
  read(kEmptyDocument);
  // Nothing besides the title and the sidebar import is expected once the shared header is
  // removed.
  EXPECT_EQ(dataOf<ChangelogPage>(),
            R"({"html":{"title":"t — Changelog"},"imports":[)" + std::string(kSidebarImport) + "]}");
}

TEST_F(OperationPages, PagesOfSeveralLocalesCarryTheSelector) {
  read(kDocument);
  context_.configuration().locales = {"en", "de"};
  context_.configuration().defaultLocale = "en";
  context_.configuration().setOperationGranularity(OperationGranularity::Group);
  // The page's title is the document's, in the page's language.
  context_.setPropertyPointer([](const openapi::Node*, const std::string& key) { return "/info/" + key; });
  // Constructed directly because the collected helper passes no locale.
  OperationGroupPage page(context_, group("a"), file(), std::string("de"));
  page.collectData();
  // The default locale has no prefix in its links, the other one starts with /de. The value equals
  // the href of the page's own locale, which marks it as the selected option.
  EXPECT_EQ(page.data()["localeSelectorData"],
            R"({"options":[{"href":"/groups/a#tag_a","label":"en"},{"href":"/de/groups/a#tag_a","label":"de"}],)"
            R"("value":"/de/groups/a#tag_a"})");
  // Pages collected without a locale have only a title under html, as the expected texts of the
  // other tests show.
  EXPECT_EQ(page.data()["html"]["lang"], "de");
  // A page with a locale imports the sidebar from that locale's own directory, where pages without
  // one use @components/Sidebar.astro.
  EXPECT_EQ(page.data()["imports"][0]["path"], "@components/de/Sidebar.astro");
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
