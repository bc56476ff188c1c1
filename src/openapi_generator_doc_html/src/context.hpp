#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "configuration.hpp"
#include "oxbeam/code_morph/astro.hpp"
#include "oxbeam/openapi/fwd.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_generator/locale_catalogue.hpp"
#include "oxbeam/template/template_engine.hpp"
#include "templates.hpp"

namespace oxbeam::openapi_generator::doc_html {

class ExampleTexts;
class OperationUsageIndex;
class TypeSummaries;
class UsedSchemaIndex;

/// The locale of a part's pass; absent in a site without languages.
using Locale = std::optional<std::string>;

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
  std::string operationUsagePath(const openapi::OperationEntry& entry, const Locale& locale) const;
  std::string operationPagePath(const openapi::OperationEntry& entry, const Locale& locale) const;
  std::string groupPagePath(const openapi::Tag& tag, const Locale& locale) const;
  std::string resourceComponentPath(const openapi::Schema* schema, const std::string& key, const Locale& locale) const;
  std::string resourceUsagePath(const openapi::Schema* schema, const std::string& key, const Locale& locale) const;
  std::string resourcePagePath(const openapi::Schema* schema, const std::string& key, const Locale& locale) const;

  // Imports of generated components.
  ImportEntry componentImport(const std::string& name, const Locale& locale) const;
  ImportEntry sidebarComponentImport(const std::string& name, const Locale& locale) const;
  ImportEntry operationImport(const openapi::OperationEntry& entry, const Locale& locale) const;
  ImportEntry operationUsageImport(const openapi::OperationEntry& entry, const Locale& locale) const;
  ImportEntry resourceImport(const openapi::Schema* schema, const std::string& key, const Locale& locale) const;
  ImportEntry resourceUsageImport(const openapi::Schema* schema, const std::string& key, const Locale& locale) const;

  // Names, anchors and addresses.
  std::string operationName(const openapi::OperationEntry& entry) const;
  std::string operationAnchor(const openapi::OperationEntry& entry) const;
  std::string operationUrl(const openapi::OperationEntry& entry, const Locale& locale) const;
  std::string tagAnchor(const openapi::Tag& tag) const;
  std::string groupUrl(const openapi::Tag& tag, const Locale& locale) const;
  std::string overviewUrl(const Locale& locale) const;
  std::string resourceName(const openapi::Schema* schema, const std::string& key) const;
  std::string resourceAnchor(const openapi::Schema* schema, const std::string& key) const;
  std::string resourceUrl(const openapi::Schema* schema, const std::string& key, const Locale& locale) const;
  std::string pageUrl(const std::string& page, const Locale& locale) const;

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
                                               const std::optional<std::string>& fallback) const;

  /// Which operations use which nodes of the document, built on first use
  /// and shared by every part of the run.
  OperationUsageIndex& operationUsage() const;
  /// The same for the schemas that operations use, the type words of
  /// schemas, and the example texts that operations share.
  UsedSchemaIndex& usedSchemas() const;
  TypeSummaries& typeSummaries() const;
  ExampleTexts& exampleTexts() const;
  /// The key of each component schema, by its resolved node.
  std::unordered_map<const openapi::Schema*, std::string> componentSchemaKeys() const;

private:
  struct UniqueNames;
  /// Operation and schema names made unique, in the order met.
  const UniqueNames& uniqueNames() const;
  std::string withLocale(const std::string& base, const std::string& anchor, const Locale& locale) const;
  std::string tagSlug(const openapi::Tag& tag) const;

  const openapi::OpenAPI* document_ = nullptr;
  Configuration configuration_;
  template_engine::Environment environment_;
  const LocaleCatalogue* catalogue_ = nullptr;
  PropertyPointer propertyPointer_;
  Report report_ = [](const std::string&, const openapi::Node*, bool) {};
  code_morph::astro::Project project_;
  std::map<TemplateId, template_engine::Template> parsed_;
  mutable std::optional<nlohmann::json> templateData_;
  mutable std::unique_ptr<OperationUsageIndex> operationUsage_;
  mutable std::unique_ptr<UsedSchemaIndex> usedSchemas_;
  mutable std::unique_ptr<TypeSummaries> typeSummaries_;
  mutable std::unique_ptr<ExampleTexts> exampleTexts_;
  mutable std::unique_ptr<UniqueNames> uniqueNames_;
};

/// The name kept to the bytes safe in an identifier (ASCII letters, digits,
/// '_') and those in `extra`; every other byte becomes '_' and two lower-case
/// hex digits.
std::string safeName(std::string_view text, std::string_view extra = {});

}  // namespace oxbeam::openapi_generator::doc_html
