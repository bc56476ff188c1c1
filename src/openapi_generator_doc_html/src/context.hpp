#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "configuration.hpp"
#include "oxbeam/code_morph/astro.hpp"
#include "oxbeam/openapi/fwd.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_generator/locale_catalogue.hpp"
#include "oxbeam/template/template_engine.hpp"
#include "templates.hpp"

namespace oxbeam::openapi_generator::doc_html {

class ExampleTexts;
class DirectUsageIndex;
class TypeSummaries;

/// The locale of a part's pass; absent in a site without languages.
using Locale = std::optional<std::string>;

/// A group of operations: those of one tag, or of one path segment in a
/// document whose operations have no tags.
struct OperationGroup {
  std::string name;
  /// Unique among the groups: the name of the group's page and anchor.
  std::string slug;
  /// Null for a group of a path segment.
  const openapi::Tag* tag = nullptr;
  /// The operations filed here, by their first tag or their path, in
  /// document order: the sidebar's and the single page's.
  std::vector<openapi::OperationEntry> operations;
  /// The operations its group page shows: for a tag, every operation that
  /// has it. Empty: the group has no page.
  std::vector<openapi::OperationEntry> pageOperations;
};

/// How the site groups the document's operations.
struct OperationGroups {
  /// Groups in name order.
  std::vector<OperationGroup> groups;
  /// Group pages in the order of the document's tags (tags that no operation
  /// has get none), or of the path groups' names.
  std::vector<const OperationGroup*> pages;
  /// Operations in no group: those without tags where others have tags.
  std::vector<openapi::OperationEntry> ungrouped;
  /// Index into groups of each grouped operation.
  std::unordered_map<const openapi::Operation*, std::size_t> groupOf;
  /// The groups of tags that operations have only after their first tag:
  /// they have a page, but no place in the sidebar.
  std::vector<std::unique_ptr<OperationGroup>> pageOnly;
};

/// The pages that component schemas share where they have pages apart from
/// the operations ("resources": "merge" beside operation pages): the
/// schemas in the document's order, a page closing before the schema that
/// would take it past kResourcePageWeight.
struct ResourcePages {
  /// The schema keys of each page.
  std::vector<std::vector<std::string>> keys;
  /// The index of the page of each schema key.
  std::unordered_map<std::string, std::size_t> pageOf;
  /// The weight of every schema together.
  std::size_t weight = 0;
};

/// About the bytes of document text (the schema as written, and a share for
/// each operation or schema it lists as its user) that one page of schemas
/// holds: a page shows about three to five times its text, and a page of
/// 1-2 MB still opens and builds quickly.
inline constexpr std::size_t kResourcePageWeight = 350'000;

/// The name of the page of schemas with the index: "resources", then
/// "resources/2", "resources/3", ...
std::string resourcePageName(std::size_t index);

/// The pages of the site whose one page, the root, shows every operation and
/// schema ("operations" and "resources": "merge"). Where that page would
/// weigh more than kOperationPageWeight, the schemas have the pages of
/// Context::resourcePages instead. The operations, in the one page's order,
/// go on as many pages as their own weight needs, a page closing before the
/// operation that would take it past kOperationPageWeight: an API whose
/// schemas are all inline has no schemas to move and still needs them.
struct OperationPages {
  /// Whether the schemas are on pages of their own.
  bool schemasApart = false;
  /// The operations of each page: the groups' in the groups' order, then
  /// those in no group. Always one page, which may be empty.
  std::vector<std::vector<const openapi::OperationEntry*>> operations;
  /// The index of the page of each operation.
  std::unordered_map<const openapi::Operation*, std::size_t> pageOf;
  /// The index of the page of each group's heading, as OperationGroups::groups.
  std::vector<std::size_t> groupPage;
};

/// About the bytes of document text (an operation with the components it
/// refers to, as far as a page shows them) that one page of operations
/// holds: a page shows about two to four times its text, and a page of a
/// few MB still opens in seconds.
inline constexpr std::size_t kOperationPageWeight = 2'000'000;

/// The name of the page of operations with the index: "index", then
/// "operations/2", "operations/3", ...
std::string operationPageName(std::size_t index);

/// The group name of each path: its first literal segment after the segments
/// all the paths share ("/v1/charges/{id}" gives "charges" beside
/// "/v1/customers"), else the last shared literal one; none for a path of no
/// literal segment ("/", "/{id}").
std::vector<std::optional<std::string>> pathGroupNames(const std::vector<std::string_view>& paths);

/// One import line of a generated Astro file.
struct ImportEntry {
  std::string name;
  std::string path;
};

void to_json(nlohmann::json& json, const ImportEntry& entry);

/// What every part of the documentation site shares, and the one place that
/// decides names: file paths, imports, addresses, anchors, page data and
/// translations.
///
/// Names taken from the document become file names and JavaScript
/// identifiers, so they keep only ASCII letters, digits and '_' (file names
/// also '-'); every other byte becomes '_' and its two hex digits, which keeps
/// distinct names distinct.
class Context {
public:
  using PropertyPointer = std::function<std::string(const openapi::Node*, const std::string&)>;

  explicit Context(FileSystem* fileSystem);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  void setDocument(const openapi::OpenAPI* document) { document_ = document; }
  /// The document as read: the order its objects' members were written in
  /// and the values the model does not keep (a schema's "example"). Without
  /// it, names come in byte order and schemas have no example of their own.
  void setSourceDocument(const openapi::Document* source) { source_ = source; }
  const openapi::Document* sourceDocument() const { return source_; }
  /// The names of the schema's properties as the document writes them; empty
  /// when unknown.
  std::span<const std::string_view> propertyOrder(const openapi::Schema* schema) const;
  /// The same for any map member of a node ("headers" of a response,
  /// "content" of a body).
  std::span<const std::string_view> memberOrder(const openapi::Node* node, std::string_view property) const;
  /// The key of the component schema the resolved schema is; null for any
  /// other schema.
  const std::string* componentKey(const openapi::Schema* schema) const;
  void setLocaleCatalogue(const LocaleCatalogue* catalogue) { catalogue_ = catalogue; }
  void setPropertyPointer(PropertyPointer callback) { propertyPointer_ = std::move(callback); }
  /// Where parts report what they leave out of the site or cut, about a
  /// node of the document (an error when the site is not to be written);
  /// nothing is shown until it is set.
  using Report = std::function<void(const std::string& message, const openapi::Node* node, bool error)>;
  void setReport(Report report) { report_ = std::move(report); }
  const Report& report() const { return report_; }

  const openapi::OpenAPI* document() const { return document_; }
  Configuration& configuration() { return configuration_; }
  const Configuration& configuration() const { return configuration_; }
  code_morph::astro::Project& project() { return project_; }
  const template_engine::Environment& environment() const { return environment_; }

  // Templates.
  template_engine::Template parseTemplate(std::string_view text) const { return environment_.parse(text); }
  /// The embedded template, parsed once per context.
  template_engine::Template parseTemplate(TemplateId id);
  /// Renders and replaces the file's content with the text.
  void render(const template_engine::Template& tmpl, const nlohmann::json& data,
              code_morph::base::SourceFile& file) const;

  // Locales. localePrefix: std::runtime_error "Not in multi-language mode"
  // for a locale without configured locales.
  std::optional<std::string> localePrefix(const Locale& locale) const;
  std::string pageName(const std::string& name, const Locale& locale) const;
  std::string localizedPath(const std::optional<std::string>& firstPart, const std::optional<std::string>& subdirectory,
                            const std::string& name, const Locale& locale, bool withExtension) const;

  // Files of the site, relative to the project root.
  std::string operationComponentPath(const openapi::OperationEntry& entry, const Locale& locale) const;
  std::string operationPagePath(const openapi::OperationEntry& entry, const Locale& locale) const;
  std::string groupPagePath(const openapi::Tag& tag, const Locale& locale) const;
  std::string groupPagePath(const OperationGroup& group, const Locale& locale) const;
  std::string resourceComponentPath(const openapi::Schema* schema, const std::string& key, const Locale& locale) const;
  std::string resourcePagePath(const openapi::Schema* schema, const std::string& key, const Locale& locale) const;

  // Imports of generated components.
  ImportEntry componentImport(const std::string& name, const Locale& locale) const;
  ImportEntry sidebarComponentImport(const std::string& name, const Locale& locale) const;
  ImportEntry operationImport(const openapi::OperationEntry& entry, const Locale& locale) const;
  ImportEntry resourceImport(const openapi::Schema* schema, const std::string& key, const Locale& locale) const;

  // Names, anchors and addresses.
  std::string operationName(const openapi::OperationEntry& entry) const;
  std::string operationAnchor(const openapi::OperationEntry& entry) const;
  std::string operationUrl(const openapi::OperationEntry& entry, const Locale& locale) const;
  std::string tagAnchor(const openapi::Tag& tag) const;
  std::string groupUrl(const openapi::Tag& tag, const Locale& locale) const;
  /// The anchor of a group's heading, "tag_" and its slug.
  std::string groupAnchor(const OperationGroup& group) const { return "tag_" + group.slug; }
  /// The group's heading: on its group page with "group" granularity, else
  /// on the page of every operation; with "separate", the page of its first
  /// operation.
  std::string groupUrl(const OperationGroup& group, const Locale& locale) const;
  std::string overviewUrl(const Locale& locale) const;
  std::string resourceName(const openapi::Schema* schema, const std::string& key) const;
  std::string resourceAnchor(const openapi::Schema* schema, const std::string& key) const;
  std::string resourceUrl(const openapi::Schema* schema, const std::string& key, const Locale& locale) const;
  std::string pageUrl(const std::string& page, const Locale& locale) const;
  /// A path from the site's root ("/operations") as the site links it: under
  /// the configured base path ("/docs/operations").
  std::string sitePath(std::string_view path) const;

  // Page data.
  /// The title of a page: the document's title, then " — " and the page's own
  /// title when it has one (the home page has none).
  std::string pageTitle(const std::optional<std::string>& page, const Locale& locale) const;
  /// What the header of every page shows: "title", "version", "homeUrl" and,
  /// when the site has its search page, "searchUrl".
  nlohmann::json headerData(const Locale& locale) const;
  nlohmann::json htmlMeta(const std::optional<std::string>& title, const Locale& locale) const;
  std::optional<std::string> localeSelectorData(const std::function<std::string(const std::string&)>& urlOf,
                                                const Locale& locale) const;
  /// The template package's names and imports; built on the first call, as
  /// the configuration no longer changes once parts render.
  const nlohmann::json& templateData() const;
  /// The same object, for parts that lend it to their data while they render
  /// and give it back unchanged.
  nlohmann::json& sharedTemplateData() {
    templateData();
    return *templateData_;
  }

  // Translations. Without a locale the fallback, without asking the
  // property-pointer callback; std::bad_function_call before it is set.
  std::string translate(const Locale& locale, const openapi::Node* node, const std::string& key,
                        const std::string& fallback) const;
  std::optional<std::string> translateOptional(const Locale& locale, const openapi::Node* node, const std::string& key,
                                               std::optional<std::string_view> fallback) const;

  /// Which operations and schemas use which component schemas, built on
  /// first use and shared by every part of the run; the same for the type
  /// words of schemas and the example texts that operations share.
  const DirectUsageIndex& usages() const;
  TypeSummaries& typeSummaries() const;
  ExampleTexts& exampleTexts() const;
  /// The key of each component schema, by its resolved node.
  std::unordered_map<const openapi::Schema*, std::string> componentSchemaKeys() const;
  /// The groups of the document's operations, made on first use.
  const OperationGroups& operationGroups() const;
  /// The group of the operation, or null.
  const OperationGroup* groupOf(const openapi::OperationEntry& entry) const;
  /// The pages of schemas, made on first use.
  const ResourcePages& resourcePages() const;
  /// The pages of operations of the site of one page, made on first use.
  const OperationPages& operationPages() const;
  /// Whether the schemas are on the site's root page: "merge" for both
  /// operations and schemas, and the root page light enough to hold them.
  bool schemasOnRootPage() const;
  /// Makes every table above that is made on first use, and the template
  /// data, so that parts on several threads only read them. The type words
  /// and the translations may then be asked for on any thread; the example
  /// texts stay with the thread that prepares the parts.
  void buildSharedTables() const;

private:
  struct UniqueNames;
  /// Operation and schema names made unique, in the order met.
  const UniqueNames& uniqueNames() const;
  std::string withLocale(const std::string& base, const std::string& anchor, const Locale& locale) const;
  std::string tagSlug(const openapi::Tag& tag) const;

  const openapi::OpenAPI* document_ = nullptr;
  const openapi::Document* source_ = nullptr;
  Configuration configuration_;
  template_engine::Environment environment_;
  const LocaleCatalogue* catalogue_ = nullptr;
  PropertyPointer propertyPointer_;
  Report report_ = [](const std::string&, const openapi::Node*, bool) {};
  code_morph::astro::Project project_;
  std::map<TemplateId, template_engine::Template> parsed_;
  mutable std::optional<nlohmann::json> templateData_;
  mutable std::unique_ptr<DirectUsageIndex> usages_;
  mutable std::unique_ptr<TypeSummaries> typeSummaries_;
  mutable std::unique_ptr<ExampleTexts> exampleTexts_;
  mutable std::unique_ptr<UniqueNames> uniqueNames_;
  mutable std::unique_ptr<OperationGroups> operationGroups_;
  mutable std::unique_ptr<ResourcePages> resourcePages_;
  mutable std::unique_ptr<OperationPages> operationPages_;
  mutable std::optional<std::unordered_map<const openapi::Schema*, std::string>> componentKeys_;
};

/// The name kept to the bytes safe in an identifier (ASCII letters, digits,
/// '_') and those in `extra`; every other byte becomes '_' and two lower-case
/// hex digits.
std::string safeName(std::string_view text, std::string_view extra = {});

}  // namespace oxbeam::openapi_generator::doc_html
