/*
 * Checks how Context turns an OpenAPI document and a Configuration into page paths, URLs, anchors,
 * import entries, head metadata and translated text. The tests share a fixture that parses one
 * YAML document, hands it to a Context and looks up operations, schemas and tags in it. Many of
 * them set locales or granularity on the configuration first and then compare the returned strings
 * through tables of named cases.
 */
#include "context.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "memory_file_system.hpp"
#include "openapi_text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// Beside ordinary paths it holds names that strain the name conversion: quotes, braces,
// separators, dots and non-ASCII letters. Tests refer to tags by position, from 0 for Pet Store to
// 4 for the punctuation-only one, so a new tag belongs at the end. The backslash in the
// operationId of /odd is a YAML escape, as a C++ raw string leaves it untouched.
constexpr const char* kDocument = R"(
openapi: 3.0.3
info: {title: Pets, version: '1'}
tags: [{name: Pet Store}, {name: 用户}, {name: 订单}, {name: v1.0}, {name: "!?"}]
paths:
  /pets/{id}:
    get: {operationId: getPet, tags: [Pet Store], responses: {'200': {description: ok}}}
  /pets:
    get: {operationId: listPets, responses: {'200': {description: ok}}}
    post: {responses: {'200': {description: ok}}}
  /odd:
    get: {operationId: "a\"b';{c}<d>/e", responses: {'200': {description: ok}}}
    put: {operationId: "{}/", responses: {'200': {description: ok}}}
  /odd.json:
    get: {responses: {'200': {description: ok}}}
  /names:
    get: {operationId: 用户, responses: {'200': {description: ok}}}
    put: {operationId: 订单, responses: {'200': {description: ok}}}
    post: {operationId: Größe, responses: {'200': {description: ok}}}
    delete: {operationId: Grüße, responses: {'200': {description: ok}}}
components:
  schemas:
    Pet: {type: object}
    order.item: {type: object}
    Pet;x<y: {type: object}
)";

class DocContext : public testing::Test {
protected:
  DocContext() : document_(test::readDocumentText(kDocument, jv::DocumentFormat::Yaml)) {
    context_.setDocument(document_->openapi());
  }

  // Searches the operations one by one and returns a copy of the match. A missing one throws,
  // which gtest reports as a failure, so a mistyped path can't pass as an empty entry.
  openapi::OperationEntry entry(const std::string& path, openapi::OperationKey method) const {
    for (const auto& each : openapi::operations(document_->openapi())) {
      if (each.path == path && each.method == method) return each;
    }
    throw std::logic_error("no operation " + path);
  }
  const openapi::Schema* schema(const std::string& key) const {
    return openapi::resolveAs<openapi::Schema>(document_->openapi()->components()->schema(key));
  }
  // The index isn't checked; it must be below 5, the number of tags in kDocument.
  const openapi::Tag& tag(std::size_t index) const { return *document_->openapi()->tags()[index]; }

  void useLocales(std::vector<std::string> locales, bool prefixDefault) {
    // The default is copied before the vector is moved; afterwards front() would read a moved-from
    // vector. The list must not be empty.
    context_.configuration().defaultLocale = locales.front();
    context_.configuration().locales = std::move(locales);
    context_.configuration().prefixDefaultLocale = prefixDefault;
  }
  void useGranularity(OperationGranularity operations, ResourceGranularity resources) {
    context_.configuration().operationGranularity = operations;
    context_.configuration().resourceGranularity = resources;
  }

  // Order matters: context_ takes the address of files_ and, in the constructor, a pointer
  // obtained from document_. Members are destroyed in reverse, so context_ goes before both.
  std::unique_ptr<openapi::Document> document_;
  test::MemoryFileSystem files_;
  Context context_{&files_};
};

using openapi::OperationKey;

TEST_F(DocContext, LocalePrefixesPathsAndImports) {
  // With prefixDefault false, the default en has no prefix, so its pages sit at the root while
  // those of de go under de/.
  useLocales({"en", "de"}, false);
  EXPECT_EQ(context_.localePrefix("en"), std::nullopt);
  EXPECT_EQ(context_.localePrefix("de"), "de");
  EXPECT_EQ(context_.localePrefix(std::nullopt), std::nullopt);
  EXPECT_EQ(context_.pageName("index", "en"), "index");
  EXPECT_EQ(context_.pageName("search", "de"), "de/search");

  const auto listPets = entry("/pets", OperationKey::Get);
  const auto pet = schema("Pet");
  struct Case {
    const char* name;
    std::string actual;
    std::string expected;
  };
  // Components keep a capitalised name and pages a lower-case one: listPets gives ListPets.astro
  // and list-pets.astro. Group pages join words with an underscore, resource pages with a hyphen.
  const Case cases[] = {
      {"operation component", context_.operationComponentPath(listPets, "de"),
       "src/components/de/operations/ListPets.astro"},
      {"operation page", context_.operationPagePath(listPets, "de"), "src/pages/de/operations/list-pets.astro"},
      {"group page", context_.groupPagePath(tag(0), "de"), "src/pages/de/groups/pet_store.astro"},
      {"resource component", context_.resourceComponentPath(pet, "Pet", "de"), "src/components/de/schemas/Pet.astro"},
      {"resource page", context_.resourcePagePath(schema("order.item"), "order.item", "de"),
       "src/pages/de/resources/order-item.astro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual, c.expected);
  }

  struct ImportCase {
    const char* name;
    ImportEntry actual;
    const char* importName;
    const char* path;
  };
  // Import paths start with @components in place of src/components. The Operation_ and Resource_
  // prefixes keep an operation and a schema with the same converted name apart as identifiers.
  const ImportCase imports[] = {
      {"component", context_.componentImport("Sidebar", "de"), "Sidebar", "@components/de/Sidebar.astro"},
      {"sidebar component", context_.sidebarComponentImport("Operations", "en"), "Operations",
       "@components/sidebar/Operations.astro"},
      {"operation", context_.operationImport(listPets, "de"), "Operation_ListPets",
       "@components/de/operations/ListPets.astro"},
      {"resource", context_.resourceImport(pet, "Pet", "de"), "Resource_Pet", "@components/de/schemas/Pet.astro"},
  };
  for (const ImportCase& c : imports) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual.name, c.importName);
    EXPECT_EQ(c.actual.path, c.path);
  }
}

TEST_F(DocContext, LocaleWithoutConfiguredLocalesIsAnError) {
  // EXPECT_THROW checks only the type, so the inner handler compares the message and rethrows for
  // the outer macro to see. The fixture sets no locales itself, which is why asking for de fails
  // here.
  EXPECT_THROW(
      {
        try {
          context_.pageName("index", "de");
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "Not in multi-language mode");
          throw;
        }
      },
      std::runtime_error);
}

TEST_F(DocContext, OperationAndResourceAddresses) {
  const auto getPet = entry("/pets/{id}", OperationKey::Get);
  const auto post = entry("/pets", OperationKey::Post);
  const auto pet = schema("Pet");
  struct Case {
    const char* name;
    OperationGranularity operations;
    ResourceGranularity resources;
    bool prefixDefault;
    // Deferred because the address depends on the locales and granularity that the loop sets just
    // before the call; a plain string would be computed under the settings in force when the table
    // is built.
    std::function<std::string()> actual;
    const char* expected;
  };
  // With both granularities merged, everything sits on the index page; if just one is merged, its
  // entries move to /operations or /resources. Grouped operations go to the page of their tag, or
  // to /operations when they have none. The operation anchor comes from method and path, not
  // operationId: get and /pets/{id} give get__pets__id_, as the slash and both braces each become
  // an underscore.
  const Case cases[] = {
      {"operation, separate", OperationGranularity::Separate, ResourceGranularity::Merge, false,
       [&] { return context_.operationUrl(getPet, std::nullopt); }, "/operations/get-pet#operation_get__pets__id_"},
      {"operation, merge/merge", OperationGranularity::Merge, ResourceGranularity::Merge, false,
       [&] { return context_.operationUrl(getPet, std::nullopt); }, "/#operation_get__pets__id_"},
      {"operation, merge/separate", OperationGranularity::Merge, ResourceGranularity::Separate, false,
       [&] { return context_.operationUrl(getPet, std::nullopt); }, "/operations#operation_get__pets__id_"},
      {"operation, merge/merge in de", OperationGranularity::Merge, ResourceGranularity::Merge, false,
       [&] { return context_.operationUrl(getPet, "de"); }, "/de/#operation_get__pets__id_"},
      {"operation, merge/merge in the prefixed default", OperationGranularity::Merge, ResourceGranularity::Merge, true,
       [&] { return context_.operationUrl(getPet, "en"); }, "/en/#operation_get__pets__id_"},
      {"operation, group by first tag", OperationGranularity::Group, ResourceGranularity::Merge, false,
       [&] { return context_.operationUrl(getPet, "de"); }, "/de/groups/pet_store#operation_get__pets__id_"},
      {"operation without tags, group", OperationGranularity::Group, ResourceGranularity::Merge, false,
       [&] { return context_.operationUrl(post, std::nullopt); }, "/operations#operation_post__pets"},
      {"operation without id, separate", OperationGranularity::Separate, ResourceGranularity::Merge, false,
       [&] { return context_.operationUrl(post, std::nullopt); }, "/operations/post-pets#operation_post__pets"},
      {"group", OperationGranularity::Group, ResourceGranularity::Merge, false,
       [&] { return context_.groupUrl(tag(0), "de"); }, "/de/groups/pet_store#tag_pet_store"},
      {"resource, merge/merge", OperationGranularity::Merge, ResourceGranularity::Merge, false,
       [&] { return context_.resourceUrl(pet, "Pet", std::nullopt); }, "/#resource_Pet"},
      {"resource, merge/merge in de", OperationGranularity::Merge, ResourceGranularity::Merge, false,
       [&] { return context_.resourceUrl(pet, "Pet", "de"); }, "/de/#resource_Pet"},
      {"resource, group/merge", OperationGranularity::Group, ResourceGranularity::Merge, false,
       [&] { return context_.resourceUrl(pet, "Pet", std::nullopt); }, "/resources#resource_Pet"},
      {"resource, separate", OperationGranularity::Merge, ResourceGranularity::Separate, false,
       [&] { return context_.resourceUrl(schema("order.item"), "order.item", "de"); },
       "/de/resources/order-item#resource_OrderItem"},
      {"overview", OperationGranularity::Merge, ResourceGranularity::Merge, false,
       [&] { return context_.overviewUrl("de"); }, "/de#overview"},
      {"overview without prefix", OperationGranularity::Merge, ResourceGranularity::Merge, false,
       [&] { return context_.overviewUrl("en"); }, "/#overview"},
      {"index page in de", OperationGranularity::Merge, ResourceGranularity::Merge, false,
       [&] { return context_.pageUrl("index", "de"); }, "/de/"},
      {"index page without prefix", OperationGranularity::Merge, ResourceGranularity::Merge, false,
       [&] { return context_.pageUrl("/index", "en"); }, "/"},
      {"search page in de", OperationGranularity::Merge, ResourceGranularity::Merge, false,
       [&] { return context_.pageUrl("search", "de"); }, "/de/search"},
      {"search page in en", OperationGranularity::Merge, ResourceGranularity::Merge, false,
       [&] { return context_.pageUrl("/search", "en"); }, "/search"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are reassigned for each row, so no row depends on the one before. With
    // prefixDefault true even the default en gets a prefix, as in /en/.
    useLocales({"en", "de"}, c.prefixDefault);
    useGranularity(c.operations, c.resources);
    EXPECT_EQ(c.actual(), c.expected);
  }
}

// Tags follow a rule of their own: 用户 is written as its six UTF-8 bytes in hex, joined by
// underscores, while a tag of punctuation only becomes unnamed.
TEST_F(DocContext, NamesFromTheDocumentAreSafeIdentifiersAndFileNames) {
  struct Case {
    const char* name;
    std::string actual;
    const char* expected;
  };
  const auto odd = entry("/odd", OperationKey::Get);
  // Slashes and braces start a new word, while quotes, semicolons and angle brackets become an
  // underscore and two hex digits. For /odd this gives A, _22, b, _27, _3b, C after the brace,
  // _3c, d, _3e and E after the slash. A dot separates words in a schema key, giving OrderItem,
  // but is escaped as _2e when the name comes from a path. An operationId made of separators alone
  // falls back to method and path.
  const Case cases[] = {
      {"operationId listPets", context_.operationName(entry("/pets", OperationKey::Get)), "ListPets"},
      {"operationId getPet", context_.operationName(entry("/pets/{id}", OperationKey::Get)), "GetPet"},
      {"no operationId", context_.operationName(entry("/pets", OperationKey::Post)), "post__pets"},
      {"quotes, semicolon and angle brackets", context_.operationName(odd), "A_22b_27_3bC_3cd_3eE"},
      {"operationId of separators only", context_.operationName(entry("/odd", OperationKey::Put)), "put__odd"},
      {"dot of a path", context_.operationName(entry("/odd.json", OperationKey::Get)), "get__odd_2ejson"},
      {"kebab form", context_.operationPagePath(odd, std::nullopt),
       "src/pages/operations/a-22b-27-3b-c-3cd-3e-e.astro"},
      {"import", context_.operationImport(odd, std::nullopt).name, "Operation_A_22b_27_3bC_3cd_3eE"},
      {"schema key", context_.resourceName(schema("Pet;x<y"), "Pet;x<y"), "Pet_3bx_3cy"},
      {"schema key with a dot", context_.resourceName(schema("order.item"), "order.item"), "OrderItem"},
      {"empty key without title", context_.resourceName(nullptr, ""), "Unnamed"},
      {"resource page", context_.resourcePagePath(schema("Pet;x<y"), "Pet;x<y", std::nullopt),
       "src/pages/resources/pet-3bx-3cy.astro"},
      {"tag in CJK", context_.groupPagePath(tag(1), std::nullopt), "src/pages/groups/e7_94_a8_e6_88_b7.astro"},
      {"tag with a dot", context_.groupPagePath(tag(3), std::nullopt), "src/pages/groups/v1_0.astro"},
      {"tag of punctuation only", context_.tagAnchor(tag(4)), "tag_unnamed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual, c.expected);
  }

  // Names that differ only in bytes the case conversions drop stay apart.
  const std::pair<std::string, std::string> distinct[] = {
      {context_.operationName(entry("/names", OperationKey::Get)),
       context_.operationName(entry("/names", OperationKey::Put))},
      {context_.operationName(entry("/names", OperationKey::Post)),
       context_.operationName(entry("/names", OperationKey::Delete))},
      {context_.operationPagePath(entry("/names", OperationKey::Get), std::nullopt),
       context_.operationPagePath(entry("/names", OperationKey::Put), std::nullopt)},
      {context_.groupPagePath(tag(1), std::nullopt), context_.groupPagePath(tag(2), std::nullopt)},
  };
  // Größe and Grüße share all their ASCII letters, so simply dropping the other bytes would give
  // both the same name.
  for (const auto& [first, second] : distinct) {
    EXPECT_NE(first, second);
    // MatchesRegex must match the whole string, so a single non-ASCII byte fails. Slash, dot and
    // hyphen are allowed because two of the pairs are page paths.
    EXPECT_THAT(first, testing::MatchesRegex("[A-Za-z0-9_/.-]+"));
  }
}

TEST_F(DocContext, PageHead) {
  struct Case {
    const char* name;
    std::optional<std::string> prefix;
    std::optional<std::string> title;
    Locale locale;
    nlohmann::json expected;
  };
  // An empty prefix counts as none, so the second row yields T without a leading dash. The lang
  // key appears just when a locale is passed, and title is left out when there is neither prefix
  // nor title.
  const Case cases[] = {
      {"prefix without title", "API", std::nullopt, std::nullopt, {{"title", "API"}}},
      {"empty prefix with title", "", "T", "de", {{"lang", "de"}, {"title", "T"}}},
      {"prefix and title", "API", "T", std::nullopt, {{"title", "API - T"}}},
      {"title without prefix", std::nullopt, "T", std::nullopt, {{"title", "T"}}},
      {"neither", std::nullopt, std::nullopt, std::nullopt, nlohmann::json::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context_.configuration().htmlTitlePrefix = c.prefix;
    EXPECT_EQ(context_.htmlMeta(c.title, c.locale), c.expected);
  }
  // The last row left the prefix unset, so the result holds nothing but these two values.
  // nlohmann::json sorts object keys by default, which keeps the dumped text stable.
  context_.configuration().author = "A";
  context_.configuration().keywords = "k";
  EXPECT_EQ(context_.htmlMeta(std::nullopt, std::nullopt).dump(), R"({"author":"A","keywords":"k"})");
}

TEST_F(DocContext, LocaleSelector) {
  const auto search = [&](const std::string& locale) { return context_.pageUrl("search", locale); };
  useLocales({"en"}, false);
  EXPECT_EQ(context_.localeSelectorData(search, "en"), std::nullopt);
  useLocales({"en", "de"}, false);
  // Each href is what the callback returns for that locale, and value is the address for the
  // current one, here de, so it equals the href of one option.
  EXPECT_EQ(context_.localeSelectorData(search, "de"),
            R"({"options":[{"href":"/search","label":"en"},{"href":"/de/search","label":"de"}],"value":"/de/search"})");
}

TEST_F(DocContext, TemplateDataImportsFromThePackage) {
  const auto tmpl = context_.parseTemplate(std::string_view("import Layout from {{ template.imports.Layout }};\r\n"));
  EXPECT_EQ(context_.environment().render(tmpl, {{"template", context_.templateData()}}),
            "import Layout from '@tarnwell/oxbeam-doc-html-template/src/layouts/Layout.astro';\r\n");

  test::MemoryFileSystem files;
  // A second Context gets its settings before its first templateData call. Its package name
  // differs from its directory, so the two can be told apart in the paths.
  Context other(&files);
  other.configuration().templatePackageName = "pkg";
  other.configuration().templatePackageDir = "node/pkg";
  // Paths are joined to the package directory unless they already start with the package name:
  // /a.astro becomes node/pkg/a.astro, while pkg/b.astro stays as it is. The apostrophe in the
  // third needs a backslash, or it would end the single-quoted literal early.
  other.configuration().components = {{"Absolute", "/a.astro"}, {"Inside", "pkg/b.astro"}, {"Quote", "it's.astro"}};
  const nlohmann::json& data = other.templateData();
  EXPECT_EQ(data["imports"], nlohmann::json({{"Absolute", "'node/pkg/a.astro'"},
                                             {"Inside", "'pkg/b.astro'"},
                                             {"Quote", R"('node/pkg/it\'s.astro')"}}));
  EXPECT_EQ(data["packageName"], "pkg");
  // Comparing addresses shows that a repeated call returns the same object and not a new copy.
  EXPECT_EQ(&other.templateData(), &data);
}

TEST_F(DocContext, Translate) {
  LocaleCatalogue catalogue;
  const auto literals = jv::parse(R"({"/info/title": "Haustiere"})", jv::DocumentFormat::Json);
  catalogue.load("de", *literals->root());
  context_.setLocaleCatalogue(&catalogue);
  const openapi::Node* info = document_->openapi();
  int calls = 0;
  // Ignores the node and builds the pointer from the key, so title gives /info/title, the key used
  // in the catalogue. The counter shows when a lookup is attempted.
  context_.setPropertyPointer([&](const openapi::Node*, const std::string& key) {
    ++calls;
    return "/info/" + key;
  });
  EXPECT_EQ(context_.translate(std::nullopt, info, "title", "Pets"), "Pets");
  EXPECT_EQ(context_.translateOptional(std::nullopt, info, "title", std::nullopt), std::nullopt);
  // Without a locale the source text comes back before the callback is asked for a pointer.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(context_.translate("de", info, "title", "Pets"), "Haustiere");
  EXPECT_EQ(context_.translate("fr", info, "title", "Pets"), "Pets");
  EXPECT_EQ(context_.translateOptional("de", info, "summary", std::nullopt), std::nullopt);
  // One call for each of the three lookups with a locale, including those that find nothing: fr
  // has no literals and falls back to Pets, and the missing summary stays nullopt.
  EXPECT_EQ(calls, 3);

  Context unset(&files_);
  // No callback was set on this Context, and calling an empty std::function throws
  // std::bad_function_call.
  EXPECT_THROW(unset.translate("de", info, "title", "Pets"), std::bad_function_call);
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
