/*
 * Turns an OpenAPI document into the files of an Astro documentation site. The configuration goes
 * into the shared Context, configureParts then makes one part for each file to render, and
 * generateCode renders the parts and hands each file to a SiteWriter as it is done. The shipped
 * template package and the manifest have no parts: they are added after the rendering, just before
 * the commit. The manifest of the last run tells which files to remove, so it is read before its
 * new text takes its place.
 */
#include "oxbeam/openapi_generator_doc_html/plugin.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "context.hpp"
#include "operation.hpp"
#include "operation_pages.hpp"
#include "overview.hpp"
#include "oxbeam/foundation/file_system.hpp"
#include "oxbeam/foundation/path_text.hpp"
#include "oxbeam/foundation/processors.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi_generator/document_copy.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "oxbeam/openapi_generator/path_collisions.hpp"
#include "pages.hpp"
#include "part_runner.hpp"
#include "resource.hpp"
#include "sidebar.hpp"
#include "site_files.hpp"
#include "site_writer.hpp"
#include "template_package_files.hpp"
#include "utils.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// The list of the files a run wrote, at the top of the site.
constexpr const char* kManifestFile = ".oxbeam-site-files";
// Each line starts with '#', which manifestPaths skips; a line without it would be read as a path
// by the next run.
constexpr const char* kManifestHeader =
    "# The files that oxbeam generate doc html wrote here, one a line. The next\n"
    "# run removes those it does not write again; it touches no other file.\n";

// Reads back what writeManifest wrote, leaving out comments and empty lines: "# note", "a.md", "",
// "b.md" gives a.md and b.md. A carriage return at the end of a line is dropped, so a manifest
// saved with Windows line ends still matches the plain paths.
std::vector<std::string> manifestPaths(const std::string& text) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline ends at the end of the text; start then moves one past it and
    // the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() != '#') paths.emplace_back(line);
    start = end + 1;
  }
  return paths;
}

}  // namespace

Plugin::Plugin(GenerationDriver& driver)
    : openapi_generator::Plugin(driver), context_(std::make_unique<Context>(driver.fileSystem())) {}

Plugin::~Plugin() {
  // The parts and the writer point into the context's project.
  parts.clear();
  committed_.reset();
}

void Plugin::configure(const jv::JV& root) {
  // Without the section the configuration stays as it was; a section that is not an object is an
  // error placed at that value.
  if (const jv::JV* section = findConfigSection(root, "/commands/generate/doc_html")) {
    if (section->kind() != jv::JVKind::Object)
      throw jv::JVError(section, "An object value is expected for 'doc_html'.");
    context_->configuration().read(*section);
  }
}

// Merging both operations and resources leads configureParts to the SinglePage layout. The sidebar
// is cleared before its three items are added, so what it held before does not stay beside them.
void Plugin::applyDefaults() {
  Configuration& configuration = context_->configuration();
  configuration.setOperationGranularity(OperationGranularity::Merge);
  configuration.setResourceGranularity(ResourceGranularity::Merge);
  configuration.setSearch(true);
  configuration.clearSidebarItems();
  configuration.addSidebarItem(PredefinedSidebarItem::Overview);
  configuration.addSidebarItem(PredefinedSidebarItem::Operations);
  configuration.addSidebarItem(PredefinedSidebarItem::Resources);
}

// Hands the context all that the parts later ask it for. It has to run before configureParts,
// which takes the project, page names and component paths from the context.
void Plugin::configureSelf() {
  context_->project().setRootDir(outputPath);
  context_->setDocument(document);
  context_->setSourceDocument(driver->sourceDocument());
  context_->configuration().setPackageName(packageName);
  context_->configuration().setPackageVersion(packageVersion);
  context_->setLocaleCatalogue(driver->localeCatalogue());
  context_->setPropertyPointer(driver->propertyPointer());
  // The callback holds this plugin, which owns the context that keeps it. Parts may call it from
  // the rendering threads, not only from the one that drives them.
  context_->setReport([this](const std::string& message, const openapi::Node* node, bool error) {
    // The place of the node is its pointer, which parts on other threads
    // may be asking for at the same time.
    const std::lock_guard lock(sourceDocumentMutex());
    addIssue(error ? IssueSeverity::Error : IssueSeverity::Warning, message, node);
  });
}

// Makes the parts in the order in which they are prepared and written: for each locale its
// components and then its pages, and last the files the whole site shares. Each part is given its
// source file here, so the set of rendered files is settled before rendering starts.
void Plugin::configureParts() {
  reportPathCollisions(PathCollisions(document), false);
  Context& context = *context_;
  const Configuration& configuration = context.configuration();
  code_morph::astro::Project& project = context.project();
  std::vector<Locale> passes;
  for (const std::string& locale : configuration.locales) passes.emplace_back(locale);
  // A site without locales still takes one pass, with no locale; otherwise nothing but the shared
  // files would be made.
  if (passes.empty()) passes.emplace_back(std::nullopt);

  // Resolved once, as each locale goes through the list for its components and, with separate
  // resources, again for its pages.
  std::vector<std::pair<std::string, const openapi::Schema*>> schemas;
  if (const openapi::Components* components = document->components()) {
    for (const auto& [key, node] : components->schemas()) {
      schemas.emplace_back(key, openapi::resolveAs<openapi::Schema>(node.get()));
    }
  }
  const auto add = [&](auto part) { parts.push_back(std::move(part)); };
  const auto component = [&](const std::string& name, const Locale& locale) {
    return project.addComponent(context.pageName(name, locale));
  };
  const auto page = [&](const std::string& name, const Locale& locale) {
    return project.addPage(context.pageName(name, locale));
  };
  const auto addResourcePages = [&](const Locale& locale) {
    // At least one page is made even without schemas: 0 lists of keys give max(0, 1) = 1 page, and
    // ResourceIndexPage then leaves its list empty.
    const std::size_t count = std::max<std::size_t>(context.resourcePages().keys.size(), 1);
    for (std::size_t index = 0; index < count; ++index) {
      add(std::make_unique<ResourceIndexPage>(context, page(resourcePageName(index), locale), locale, index));
    }
  };

  for (std::size_t pass = 0; pass < passes.size(); ++pass) {
    const Locale& locale = passes[pass];
    add(std::make_unique<Sidebar>(context, component("Sidebar", locale), locale));
    add(std::make_unique<SidebarOperations>(context, component("sidebar/Operations", locale), locale));
    add(std::make_unique<SidebarResources>(context, component("sidebar/Resources", locale), locale));
    add(std::make_unique<Overview>(context, component("Overview", locale), locale));
    for (const openapi::OperationEntry& entry : openapi::operations(document)) {
      add(std::make_unique<Operation>(context, entry,
                                      project.addSourceFile(context.operationComponentPath(entry, locale)), locale));
    }
    for (const auto& [key, schema] : schemas) {
      add(std::make_unique<Resource>(
          context, schema, key, project.addSourceFile(context.resourceComponentPath(schema, key, locale)), locale));
    }
    // With pages off, a locale gets its components only, and the copy of the document below is
    // left out too.
    if (!configuration.pages) continue;
    if (configuration.search) add(std::make_unique<SearchPage>(context, page("search", locale), locale));
    if (configuration.changelog) add(std::make_unique<ChangelogPage>(context, page("changelog", locale), locale));
    // The copy does not depend on the locale, so the first pass alone adds it; later passes would
    // add the same path again.
    if (pass == 0) addOpenAPISchemaFile();
    if (configuration.operationGranularity == OperationGranularity::Merge &&
        configuration.resourceGranularity == ResourceGranularity::Merge) {
      add(std::make_unique<SinglePage>(context, page("index", locale), locale));
      const OperationPages& pages = context.operationPages();
      // Starts at 1 because SinglePage lists page 0 on the index itself. With 3 pages of
      // operations this adds pages 1 and 2; with one page it adds none.
      for (std::size_t index = 1; index < pages.operations.size(); ++index) {
        add(std::make_unique<OperationIndexPage>(context, page(operationPageName(index), locale), locale, index));
      }
      if (pages.schemasApart) addResourcePages(locale);
      // The index is taken by the SinglePage, so the OverviewPage and the separate operation and
      // resource pages below must not be added as well.
      continue;
    }
    add(std::make_unique<OverviewPage>(context, page("index", locale), locale));
    switch (configuration.operationGranularity) {
      case OperationGranularity::Merge:
        add(std::make_unique<OperationIndexPage>(context, page("operations", locale), locale));
        break;
      case OperationGranularity::Group: {
        // Undeclared tags group their operations too, after the declared
        // ones; a group without operations has no page.
        const OperationGroups& groups = context.operationGroups();
        for (const OperationGroup* group : groups.pages) {
          add(std::make_unique<OperationGroupPage>(
              context, group, project.addSourceFile(context.groupPagePath(*group, locale)), locale));
        }
        // This page has the same name as the one of the Merge case; the two cases exclude each
        // other, so the name is taken once for a locale.
        if (!groups.ungrouped.empty()) {
          add(std::make_unique<UngroupedOperationsPage>(context, page("operations", locale), locale));
        }
        break;
      }
      case OperationGranularity::Separate:
        for (const openapi::OperationEntry& entry : openapi::operations(document)) {
          add(std::make_unique<OperationPage>(context, entry,
                                              project.addSourceFile(context.operationPagePath(entry, locale)), locale));
        }
        break;
    }
    if (configuration.resourceGranularity == ResourceGranularity::Merge) {
      addResourcePages(locale);
    } else {
      for (const auto& [key, schema] : schemas) {
        add(std::make_unique<ResourcePage>(
            context, schema, key, project.addSourceFile(context.resourcePagePath(schema, key, locale)), locale));
      }
    }
  }

  const bool multiLocale = configuration.localeCount() > 1;
  if (configuration.pages && multiLocale && configuration.prefixDefaultLocale) {
    add(std::make_unique<MultiLocaleIndexPage>(context, project.addPage("index")));
  }
  if (multiLocale) add(std::make_unique<I18nMiddleware>(context, project.addSourceFile("src/middleware/index.ts")));
  add(std::make_unique<PackageJson>(context, project.packageJsonFile()));
  add(std::make_unique<TypeScriptConfig>(context, project.tsConfigFile()));
  add(std::make_unique<AstroConfig>(context, project.astroConfigFile()));
  add(std::make_unique<TailwindConfig>(context, project.tailwindConfigFile()));
  if (!configuration.templatePackageConfigured) addTemplatePackage();
  // The manifest gets a file but no part, so rendering passes it by; writeManifest sets its text
  // once the other paths are known.
  manifest_ = project.addSourceFile(kManifestFile);
}

void Plugin::addTemplatePackage() {
  // The package's files are written from the program's texts, at the
  // commit: they need no file of the project, only a path each, which a
  // file of the site must not have taken (a copy of the document so named).
  code_morph::astro::Project& project = context_->project();
  // A folder that is not empty also tells generateCode to write the package; it stays empty when
  // the site configures a template package of its own.
  packageFolder_ = project.fullPath(kShippedTemplateFolder);
  // The slash keeps a sibling whose name merely begins like the folder's from counting as inside
  // it.
  const std::string prefix = packageFolder_ + "/";
  const auto& files = project.files();
  // The paths are sorted, so those with the prefix stand together from lower_bound on. If the
  // first one there lacks the prefix, no file lies in the folder and the names need no check.
  if (const auto first = files.lower_bound(prefix); first == files.end() || !first->first.starts_with(prefix)) return;
  for (const std::string_view name : package_files::embeddedResourceNames()) {
    const std::string path = std::string(kShippedTemplateFolder) + "/" + std::string(name);
    if (project.findSourceFile(path) != nullptr) throw std::runtime_error("Source file already exists: " + path);
  }
}

// Lists the files of this run, has the writer remove those that only the last run listed, and sets
// the manifest's new text. It must run before the commit. When a site turns to its own template
// package, packageBelow is empty, so the shipped files named in the old manifest are no longer
// listed and are removed.
void Plugin::writeManifest(SiteWriter& writer, const std::string& packageBelow) {
  code_morph::astro::Project& project = context_->project();
  const std::string root = project.rootDir().empty() ? "." : project.rootDir();
  std::vector<std::string> written;
  const auto packageFiles =
      packageBelow.empty() ? std::span<const package_files::EmbeddedFile>() : package_files::embeddedFiles();
  written.reserve(packageFiles.size() + project.files().size());
  for (const package_files::EmbeddedFile& file : packageFiles) {
    written.push_back(foundation::joinPlainPath(packageBelow, file.name));
  }
  for (const auto& [path, file] : project.files()) {
    if (file.get() != manifest_) written.push_back(file->pathBelow(root));
  }
  // The binary search below needs the sorted order, and unique drops only neighbours that are
  // equal.
  std::sort(written.begin(), written.end());
  written.erase(std::unique(written.begin(), written.end()), written.end());
  const std::string manifestPath = (std::filesystem::path(root) / kManifestFile).string();
  FileSystem& files = *project.fileSystem();
  // On a first run there is no manifest and nothing is removed; a folder of that name is not read
  // either.
  if (files.exists(manifestPath) && !files.isDirectory(manifestPath)) {
    for (const std::string& line : manifestPaths(files.readFile(manifestPath))) {
      // With a, b, c in the old manifest and a, c written now, only b is removed. The manifest is
      // not in the written list, so its own name is ruled out separately.
      if (!std::binary_search(written.begin(), written.end(), line) && line != kManifestFile) writer.remove(line);
    }
  }
  // The exact length: the header, then each path and its newline, so "a.md" adds 5. The text is
  // thus built without growing.
  std::size_t size = std::strlen(kManifestHeader);
  for (const std::string& path : written) size += path.size() + 1;
  std::string text;
  text.reserve(size);
  text += kManifestHeader;
  for (const std::string& path : written) {
    text += path;
    text += '\n';
  }
  manifest_->setContent(std::move(text));
}

void Plugin::addOpenAPISchemaFile() {
  // No part is made when documentCopyPath gives no path for the configured setting and the input.
  if (std::optional<std::string> path =
          documentCopyPath(context_->configuration().openapiSchema, driver->inputPath())) {
    parts.push_back(
        std::make_unique<OpenAPISchemaFile>(*context_, context_->project().addSourceFile(*path), driver->inputPath()));
  }
}

// Empty because each part gathers its data right before it renders, inside renderParts; the whole
// site's data is thus not held at once.
void Plugin::collectData() {}

void Plugin::generateCode() {
  // A writer that fails or is left before its commit takes back what it
  // wrote as it goes.
  auto owned = std::make_unique<SiteWriter>(context_->project(), foundation::usableProcessors() > 1);
  SiteWriter& writer = *owned;
  std::vector<Part*> siteParts;
  siteParts.reserve(parts.size());
  // The cast is unchecked: whatever is put into parts must derive from this namespace's Part.
  for (const auto& each : parts) siteParts.push_back(&static_cast<Part&>(*each));
  // The writer is called on this thread alone and in part order, however many threads render. An
  // error of a part or of the writer passes out from here and destroys the writer before its
  // commit.
  renderParts(*context_, siteParts, renderThreads(siteParts.size()),
              [&writer](Part& part) { writer.write(*part.sourceFile()); });
  // An example that could not be made, with "fail_on_generator_error":
  // the site is not written, and the command reports the errors.
  if (hasErrors()) return;
  std::string packageBelow;
  if (!packageFolder_.empty()) {
    const code_morph::astro::Project& project = context_->project();
    packageBelow = code_morph::base::pathBelow(packageFolder_, project.rootDir().empty() ? "." : project.rootDir());
    writer.writeFolder(packageFolder_, packageBelow, package_files::embeddedFiles());
  }
  writeManifest(writer, packageBelow);
  writer.commit();
  // Kept only once the commit has returned. The writer points into the project, so the destructor
  // lets go of it before the context.
  committed_ = std::move(owned);
}

}  // namespace oxbeam::openapi_generator::doc_html
