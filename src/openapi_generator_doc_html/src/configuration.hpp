#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv_generator/generator.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// The folder at the top of the site that holds the shipped template package.
inline constexpr const char* kShippedTemplateFolder = "oxbeam-doc-html-template";

enum class OperationGranularity { Merge = 0, Group = 1, Separate = 2 };
enum class ResourceGranularity { Merge = 0, Separate = 1 };
enum class OperationItemLayout {
  MethodUrlSummary = 0,
  UrlMethodSummary = 1,
  MethodUrl = 2,
  UrlMethod = 3,
  Summary = 4
};
enum class RequestCodeExample { Curl = 0, VanillaJs = 1 };
enum class PredefinedSidebarItem { Overview = 0, Operations = 1, Resources = 2 };

/// "overview", "operations" or "resources".
const char* predefinedSidebarItemWord(PredefinedSidebarItem item);

/// A link of the sidebar.
struct CustomSidebarItem {
  std::string text;
  std::string href;
  bool operator==(const CustomSidebarItem&) const = default;
};

/// A heading of the sidebar with nested links.
struct CustomSidebarGroup {
  std::string text;
  std::vector<CustomSidebarItem> items;
  bool operator==(const CustomSidebarGroup&) const = default;
};

using SidebarItem = std::variant<PredefinedSidebarItem, CustomSidebarItem, CustomSidebarGroup>;

/// The settings of the documentation site: its defaults, changed by the
/// section "/commands/generate/doc_html" of the configuration file.
class Configuration {
public:
  Configuration();

  /// Reads the section; ConfigError for a value it rejects, JVError for a
  /// value of the wrong kind, std::runtime_error for the sidebar rule.
  void read(const jv::JV& section);

  /// std::runtime_error "Duplicate predefined sidebar item: {word}".
  void addSidebarItem(SidebarItem item);
  void clearSidebarItems() { sidebarItems.clear(); }
  /// std::runtime_error "Missing predefined sidebar item: {word}" for the
  /// first of overview, operations and resources the list lacks.
  void checkPredefinedSidebarItems() const;

  bool hasLocale(const std::string& locale) const;
  std::size_t localeCount() const { return locales.size(); }
  bool hasRequestCodeExample(RequestCodeExample example) const;
  void setAllRequestCodeExamples(bool on);

  void setOperationGranularity(OperationGranularity value) { operationGranularity = value; }
  void setResourceGranularity(ResourceGranularity value) { resourceGranularity = value; }
  void setSearch(bool value) { search = value; }
  void setPackageName(std::string value) { packageName = std::move(value); }
  void setPackageVersion(std::string value) { packageVersion = std::move(value); }

  std::string packageName;
  std::string packageVersion;
  std::optional<std::string> htmlTitlePrefix;
  std::optional<std::string> author;
  std::optional<std::string> description;
  std::optional<std::string> generator;
  std::optional<std::string> keywords;
  bool pages = true;
  OperationGranularity operationGranularity = OperationGranularity::Merge;
  ResourceGranularity resourceGranularity = ResourceGranularity::Merge;
  bool search = true;
  bool changelog = false;
  /// The path the site is served under, with a slash at each end ("/",
  /// "/docs/"): Astro's "base", which every link of the site starts with.
  std::string basePath = "/";
  /// false, true, or a path relative to the output directory.
  std::variant<bool, std::string> openapiSchema = false;
  std::string templatePackageName = "@tarnwell/oxbeam-doc-html-template";
  std::string templatePackageSpec = "^0.1.0";
  std::string templatePackageDir = "@tarnwell/oxbeam-doc-html-template";
  /// Whether "template" named a "package". Without one the site carries the
  /// package built into oxbeam in kShippedTemplateFolder and depends on it
  /// there, so that it builds without the registry knowing the package; a
  /// "version" then has nothing to apply to.
  bool templatePackageConfigured = false;
  /// Component name -> path inside the template package; ordered so that the
  /// imports built from it come out the same in every run.
  std::map<std::string, std::string> components;
  std::vector<SidebarItem> sidebarItems;
  OperationItemLayout operationItemLayout = OperationItemLayout::MethodUrlSummary;
  std::vector<std::string> locales;
  std::optional<std::string> defaultLocale;
  bool prefixDefaultLocale = false;
  bool useRequestBodyExamples = true;
  bool generateResponseSchema = true;
  bool useResponseExamples = true;
  bool failOnGeneratorError = false;
  /// The bounds of the generated examples ("samples", read as the section
  /// of generate data is).
  jv_generator::GeneratorConfig samples;

private:
  void readSidebar(const jv::JV& sidebar);
  void readI18n(const jv::JV& i18n);
  void readRequestCodeExamples(const jv::JV& value);

  bool curl_ = true;
  bool vanillaJs_ = true;
};

}  // namespace oxbeam::openapi_generator::doc_html
