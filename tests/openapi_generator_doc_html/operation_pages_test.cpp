// The data of the operation pages, the operation usage component, the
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

constexpr const char* kEmptyDocument = "openapi: 3.1.0\ninfo: {title: t, version: '1'}\npaths: {}\n";

class OperationPages : public testing::Test {
protected:
  void read(const char* text) {
    document_ = test::readDocumentText(text, jv::DocumentFormat::Yaml);
    context_.setDocument(document_->openapi());
  }

  openapi::OperationEntry entry(const std::string& path, openapi::OperationKey method) const {
    for (const auto& each : openapi::operations(document_->openapi())) {
      if (each.path == path && each.method == method) return each;
    }
    throw std::logic_error("no operation " + path);
  }

  const openapi::Tag* tag(const std::string& name) const {
    for (const auto& each : document_->openapi()->tags()) {
      if (each->name() == name) return each.get();
    }
    throw std::logic_error("no tag " + name);
  }

  code_morph::astro::SourceFile* file() { return context_.project().addSourceFile("f" + std::to_string(files_++)); }

  /// The part's data after collectData, as compact JSON, without the header
  /// that every page carries alike.
  template <typename P, typename... Args>
  std::string dataOf(Args&&... args) {
    nlohmann::json data = collected<P>(std::forward<Args>(args)...)->data();
    data.erase("header");
    return data.dump();
  }

  template <typename P, typename... Args>
  std::unique_ptr<P> collected(Args&&... args) {
    auto part = std::make_unique<P>(context_, std::forward<Args>(args)..., file(), std::nullopt);
    part->collectData();
    return part;
  }

  template <typename P, typename... Args>
  std::string rendered(Args&&... args) {
    code_morph::astro::SourceFile* target = file();
    P part(context_, std::forward<Args>(args)..., target, std::nullopt);
    part.collectData();
    part.generateCode();
    return target->content();
  }

  test::MemoryFileSystem fileSystem_;
  Context context_{&fileSystem_};
  std::unique_ptr<openapi::Document> document_;
  int files_ = 0;
};

constexpr const char* kSidebarImport = R"({"name":"Sidebar","path":"@components/Sidebar.astro"})";

std::string import(const std::string& name) {
  return R"({"name":"Operation_)" + name + R"(","path":"@components/operations/)" + name + R"(.astro"})";
}

TEST_F(OperationPages, IndexPageGroupsByFirstTagInNameOrderWithUntaggedLast) {
  read(kDocument);
  context_.configuration().setResourceGranularity(ResourceGranularity::Separate);
  EXPECT_EQ(dataOf<OperationIndexPage>(),
            R"({"html":{"title":"T — Operations"},"imports":[)" + std::string(kSidebarImport) + "," +
                import("get__pets__id_") + "," + import("DeletePet") + "," + import("ListPets") + "," +
                import("CreatePet") +
                R"(],"operationGroups":[{"name":"a","operations":["Operation_get__pets__id_","Operation_DeletePet"]},)"
                R"({"name":"b","operations":["Operation_ListPets"]}],"operations":["Operation_CreatePet"]})");
}

TEST_F(OperationPages, GroupPagesShowEveryOperationOfTheirTag) {
  read(kDocument);
  context_.configuration().setOperationGranularity(OperationGranularity::Group);
  struct Case {
    const char* tag;
    std::string expected;
  };
  const Case cases[] = {
      {"a", R"({"html":{"title":"T — a"},"imports":[)" + std::string(kSidebarImport) + "," + import("ListPets") + "," +
                import("get__pets__id_") + "," + import("DeletePet") +
                R"(],"operations":["Operation_ListPets","Operation_get__pets__id_","Operation_DeletePet"]})"},
      {"b", R"({"html":{"title":"T — b"},"imports":[)" + std::string(kSidebarImport) + "," + import("ListPets") +
                R"(],"operations":["Operation_ListPets"]})"},
      {"unused",
       R"({"html":{"title":"T — unused"},"imports":[)" + std::string(kSidebarImport) + R"(],"operations":[]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(dataOf<OperationGroupPage>(tag(c.tag)), c.expected);
  }
  EXPECT_EQ(dataOf<UngroupedOperationsPage>(), R"x({"html":{"title":"T — Operations (ungrouped)"},"imports":[)x" +
                                                   std::string(kSidebarImport) + "," + import("CreatePet") +
                                                   R"(],"operations":["Operation_CreatePet"]})");
}

TEST_F(OperationPages, OperationPageTitleIsSummaryElseOperationIdElseMethodAndPath) {
  read(kDocument);
  context_.configuration().setOperationGranularity(OperationGranularity::Separate);
  struct Case {
    const char* path;
    openapi::OperationKey method;
    const char* title;
    const char* name;
  };
  const Case cases[] = {
      {"/pets", openapi::OperationKey::Get, "T — List pets", "ListPets"},
      {"/pets", openapi::OperationKey::Post, "T — createPet", "CreatePet"},
      {"/pets/{id}", openapi::OperationKey::Get, "T — GET /pets/{id}", "get__pets__id_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(dataOf<OperationPage>(entry(c.path, c.method)),
              R"({"html":{"title":")" + std::string(c.title) + R"("},"imports":[)" + kSidebarImport + "," +
                  import(c.name) + R"(],"operationName":"Operation_)" + c.name + R"("})");
  }
}

TEST_F(OperationPages, UsageListsTheComponentSchemasByNameLabelledByTitle) {
  read(kDocument);
  EXPECT_EQ(dataOf<OperationUsage>(entry("/pets/{id}", openapi::OperationKey::Get)),
            R"({"usages":[{"href":"/#resource_Pet","label":"A pet"},{"href":"/#resource_Tag","label":"Tag"}]})");
  context_.configuration().setResourceGranularity(ResourceGranularity::Separate);
  EXPECT_EQ(dataOf<OperationUsage>(entry("/pets/{id}", openapi::OperationKey::Get)),
            R"({"usages":[{"href":"/resources/pet#resource_Pet","label":"A pet"},)"
            R"({"href":"/resources/tag#resource_Tag","label":"Tag"}]})");

  const std::string inlineOnly = rendered<OperationUsage>(entry("/pets/{id}", openapi::OperationKey::Delete));
  EXPECT_EQ(
      inlineOnly,
      "---\r\nimport UsageList from '@tarnwell/oxbeam-doc-html-template/src/components/operation/UsageList.astro';"
      "\r\n---\r\n\r\n<UsageList>\r\n</UsageList>\r\n");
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
    const auto part = collected<SidebarOperations>();
    for (const auto& item : part->data()["operations"]) EXPECT_EQ(item["layout"], c.word);
    for (const auto& group : part->data()["operationGroups"]) {
      for (const auto& item : group["operations"]) EXPECT_EQ(item["layout"], c.word);
    }
  }
}

TEST_F(OperationPages, SidebarListsEachOperationOnceUnderItsFirstTag) {
  read(kDocument);
  context_.configuration().setOperationGranularity(OperationGranularity::Separate);
  const std::string layout = R"(,"layout":"method-url-summary")";
  EXPECT_EQ(dataOf<SidebarOperations>(),
            R"({"operationGroups":[{"name":"a","operations":[)"
            R"({"href":"/operations/get-pets-id#operation_get__pets__id_")" +
                layout +
                R"(,"method":"get","path":"/pets/{id}","url":"/pets/{id}"},)"
                R"({"href":"/operations/delete-pet#operation_delete__pets__id_")" +
                layout +
                R"(,"method":"delete","path":"/pets/{id}","url":"/pets/{id}"}]},)"
                R"({"name":"b","operations":[{"href":"/operations/list-pets#operation_get__pets")" +
                layout +
                R"(,"method":"get","path":"/pets","summary":"List pets","url":"/pets"}]}],)"
                R"("operations":[{"href":"/operations/create-pet#operation_post__pets")" +
                layout + R"(,"method":"post","path":"/pets","url":"/pets"}]})");
}

TEST_F(OperationPages, SidebarAndSearchTakeTheSummaryOfTheLocale) {
  read(kDocument);
  context_.configuration().locales = {"en", "de"};
  context_.configuration().defaultLocale = "en";
  LocaleCatalogue catalogue;
  const auto literals = jv::parse(R"({"/paths/~1pets/get/summary": "Tiere auflisten"})", jv::DocumentFormat::Json);
  catalogue.load("de", *literals->root());
  context_.setLocaleCatalogue(&catalogue);
  const openapi::Operation* listPets = entry("/pets", openapi::OperationKey::Get).operation;
  context_.setPropertyPointer([listPets](const openapi::Node* node, const std::string& key) {
    return node == listPets ? "/paths/~1pets/get/" + key : "/elsewhere/" + key;
  });
  for (const char* locale : {"en", "de"}) {
    SCOPED_TRACE(locale);
    const std::string expected = std::string(locale) == "de" ? "Tiere auflisten" : "List pets";
    SidebarOperations sidebar(context_, file(), std::string(locale));
    sidebar.collectData();
    EXPECT_EQ(sidebar.data()["operationGroups"][1]["operations"][0]["summary"], expected);
    SearchPage search(context_, file(), std::string(locale));
    search.collectData();
    EXPECT_EQ(search.data()["operations"][0]["summary"], expected);
  }
}

TEST_F(OperationPages, SearchListsOperationsWithSortedMethods) {
  read(kDocument);
  const auto search = collected<SearchPage>();
  EXPECT_EQ(search->data()["httpMethods"].dump(), R"(["DELETE","GET","POST"])");
  EXPECT_EQ(search->data()["operations"][1].dump(),
            R"({"href":"/#operation_post__pets","method":"POST","summary":"","url":"/pets"})");
  EXPECT_EQ(search->data()["imports"].dump(), "[" + std::string(kSidebarImport) + "]");
}

TEST_F(OperationPages, SearchOfADocumentWithoutOperationsIsEmpty) {
  read(kEmptyDocument);
  EXPECT_EQ(dataOf<SearchPage>(), R"({"html":{"title":"t — Search"},"httpMethods":[],"imports":[)" +
                                      std::string(kSidebarImport) + R"(],"operations":[]})");
  const std::string page = rendered<SearchPage>();
  EXPECT_EQ(page.find("SearchEntry"), std::string::npos) << page;
  EXPECT_NE(page.find("  <SearchForm allowedMethods={ [] } />\r\n  <SearchResults>\r\n  </SearchResults>\r\n"),
            std::string::npos)
      << page;
}

TEST_F(OperationPages, SinglePageHasOverviewOperationsByFirstTagAndResources) {
  read(kDocument);
  EXPECT_EQ(dataOf<SinglePage>(),
            R"({"html":{"title":"T"},"imports":[)" + std::string(kSidebarImport) +
                R"(,{"name":"Overview","path":"@components/Overview.astro"},)" + import("get__pets__id_") + "," +
                import("DeletePet") + "," + import("ListPets") + "," + import("CreatePet") +
                R"(,{"name":"Resource_Pet","path":"@components/schemas/Pet.astro"},)"
                R"({"name":"Resource_Tag","path":"@components/schemas/Tag.astro"}],)"
                R"("operationGroups":[{"name":"a","operations":["Operation_get__pets__id_","Operation_DeletePet"]},)"
                R"({"name":"b","operations":["Operation_ListPets"]}],"operations":["Operation_CreatePet"],)"
                R"("resources":["Resource_Pet","Resource_Tag"]})");
}

TEST_F(OperationPages, SinglePageWithoutSchemasHasNoResourcesGroup) {
  read(kEmptyDocument);
  const auto single = collected<SinglePage>();
  EXPECT_EQ(single->data()["resources"], false);
  const std::string page = rendered<SinglePage>();
  EXPECT_EQ(page.find("Resources"), std::string::npos) << page;
}

TEST_F(OperationPages, ChangelogHasOnlyItsTitleAndSidebar) {
  read(kEmptyDocument);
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
  OperationGroupPage page(context_, tag("a"), file(), std::string("de"));
  page.collectData();
  EXPECT_EQ(page.data()["localeSelectorData"],
            R"({"options":[{"href":"/groups/a#tag_a","label":"en"},{"href":"/de/groups/a#tag_a","label":"de"}],)"
            R"("value":"/de/groups/a#tag_a"})");
  EXPECT_EQ(page.data()["html"]["lang"], "de");
  EXPECT_EQ(page.data()["imports"][0]["path"], "@components/de/Sidebar.astro");
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
