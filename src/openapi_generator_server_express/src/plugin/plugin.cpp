/*
 * Turns an OpenAPI document into a TypeScript Express project. The plugin groups the operations by
 * tag, asks one shared project for each output file and pairs the file with a part that fills it
 * from an embedded template. A part first collects its JSON data, then renders the template into
 * its file's content, and the project writes the files at the end. Settings have to be in place
 * before the parts are configured, since they decide which parts exist. The parts keep plain
 * pointers into the shared context, which therefore has to outlive them.
 */
#include "oxbeam/openapi_generator_server_express/plugin.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "embedded_resources.hpp"
#include "oxbeam/code_morph/typescript.hpp"
#include "oxbeam/foundation/case_style.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi_generator/document_copy.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "oxbeam/openapi_generator/file_names.hpp"
#include "oxbeam/openapi_generator/operation_grouping.hpp"
#include "oxbeam/openapi_generator/path_collisions.hpp"
#include "oxbeam/openapi_generator/template_environment.hpp"
#include "oxbeam/openapi_generator/unique_names.hpp"

namespace oxbeam::openapi_generator::server_express {

namespace base = code_morph::base;
namespace typescript = code_morph::typescript;

std::vector<jv::ConfigSection> configurationSections() { return {{"", jv::keyList(Configuration::keys)}}; }

// A key that yields no value leaves its field untouched, so the defaults, or values read earlier,
// stay in force.
void Configuration::read(const jv::JV& section) {
  if (const jv::JV* value = section.findBoolean(jv::listedKey(keys, "package_files")))
    packageFiles = value->asBoolean();
  if (const jv::JV* value = section.findBoolean(jv::listedKey(keys, "app_object"))) appObject = value->asBoolean();
  if (const jv::JV* value = section.findBoolean(jv::listedKey(keys, "server_object")))
    serverObject = value->asBoolean();
  readDocumentCopySetting(section.findMember(jv::listedKey(keys, "openapi_schema")), openapiSchema);
}

std::string moduleName(const std::string& group) {
  std::string name = foundation::toSnakeCase(group);
  // The test looks at the snake-case form: a group that becomes "2fa" gives "m_2fa", and one that
  // becomes "delete" gives "m_delete". The prefix goes in before fitFileName, so that the name is
  // fitted with it.
  if (name.empty() || (name[0] >= '0' && name[0] <= '9') || typescript::isReservedWord(name)) name.insert(0, "m_");
  // The name of the module's folder.
  return fitFileName(name, "");
}

std::string moduleIndexPath(const std::string& module) { return fmt::format("modules/{}/index", module); }

std::string moduleRoutesPath(const std::string& module) { return fmt::format("modules/{}/routes", module); }

/// What the parts share: the settings, the templates' environment and the
/// output files.
class Context {
public:
  explicit Context(FileSystem* fileSystem)
      : environment(makeTemplateEnvironment(kCodeTextCallbacks)), project(fileSystem) {}

  Configuration configuration;
  template_engine::Environment environment;
  typescript::Project project;
};

namespace {

/// A file rendered from one embedded template with the data the part collects.
class TemplatePart : public Part {
public:
  // Parses the template with the environment that later renders it. The data starts as an empty
  // object, so a part that collects nothing still has an object to render with.
  TemplatePart(Context* context, std::string_view templateName, base::SourceFile* file)
      : context_(context),
        template_(context->environment.parse(embeddedResource(templateName))),
        data_(nlohmann::json::object()),
        file_(file) {}

  void collectData() override {}
  // Sets the content in memory only; Plugin::generateCode writes the files afterwards.
  void generateCode() override { file_->setContent(context_->environment.render(template_, data_)); }

protected:
  // Not owned; the plugin holds the context and clears the parts before it goes.
  Context* context_;
  template_engine::Template template_;
  nlohmann::json data_;
  base::SourceFile* file_;
};

class ModuleRouter final : public TemplatePart {
public:
  ModuleRouter(Context* context, base::SourceFile* file, std::vector<openapi::OperationEntry> operations)
      : TemplatePart(context, "templates/module_router.jinja", file), operations_(std::move(operations)) {}

  void collectData() override {
    // Assigning the array first means the template finds "operations" even when there are no
    // entries.
    nlohmann::json& operations = data_["operations"] = nlohmann::json::array();
    for (const openapi::OperationEntry& entry : operations_) {
      // Each inner pair starts with a string, so nlohmann builds an object from it. A path
      // "/pets/{pet-id}" gets the url "/pets/:pet_id".
      operations.push_back(
          {{"method", openapi::operationKeyName(entry.method)}, {"url", expressRoutePath(entry.path)}});
    }
  }

private:
  std::vector<openapi::OperationEntry> operations_;
};

class ModulesIndex final : public TemplatePart {
public:
  ModulesIndex(Context* context, base::SourceFile* file, std::vector<std::string> modules)
      : TemplatePart(context, "templates/modules_index.jinja", file), modules_(std::move(modules)) {}

  void collectData() override {
    nlohmann::json& imports = data_["imports"] = nlohmann::json::array();
    // The path is relative to "modules/index": "./pets" names the folder that holds
    // "modules/pets/index".
    for (const std::string& name : modules_) imports.push_back({{"name", name}, {"path", "./" + name}});
  }

private:
  std::vector<std::string> modules_;
};

class PackageJson final : public TemplatePart {
public:
  PackageJson(Context* context, base::SourceFile* file) : TemplatePart(context, "templates/package_json.jinja", file) {}

  void collectData() override {
    data_["name"] = context_->configuration.packageName;
    data_["version"] = context_->configuration.packageVersion;
  }
};

}  // namespace

Plugin::Plugin(GenerationDriver& driver)
    : openapi_generator::Plugin(driver), context_(std::make_unique<Context>(driver.fileSystem())) {
  // Hands the defaults to the inherited fields; configureSelf copies them back, so a value set in
  // between ends up in the package file.
  packageName = context_->configuration.packageName;
  packageVersion = context_->configuration.packageVersion;
}

// The context is a member of this class and the parts belong to the base, so without the clear the
// context would be destroyed first and leave the parts with dangling pointers.
Plugin::~Plugin() {
  // The parts point into the context.
  parts.clear();
}

void Plugin::configure(const jv::JV& root) {
  if (const jv::JV* section = findConfigSection(root, "/commands/generate/server_express")) {
    context_->configuration.read(*section);
  }
}

void Plugin::configureSelf() {
  context_->project.setRootDir(outputPath);
  context_->configuration.packageName = packageName;
  context_->configuration.packageVersion = packageVersion;
}

void Plugin::configureParts() {
  Context* context = context_.get();
  typescript::Project& project = context->project;
  const PathCollisions collisions(document);
  reportPathCollisions(collisions, true);
  OperationGrouper grouper;
  grouper.addCriterion(GroupingCriterion::Tag);
  grouper.untaggedGroup = kUntaggedGroup;
  // The grouper keeps a pointer to the local collisions, which must live until group returns. All
  // grouper settings have to be made before that call.
  grouper.skipShadowed = &collisions;
  grouper.group(document);
  // Tags whose module names fold alike (Pet Store, pet_store) get a number.
  UniqueNames names;
  std::vector<std::string> modules;
  for (const auto& [group, entries] : grouper.groups) {
    // The claimed name serves both paths and the modules index, so folder and import agree.
    std::string module = names.claim(moduleName(group));
    parts.push_back(std::make_unique<TemplatePart>(context, "templates/module_index.jinja",
                                                   project.addModule(moduleIndexPath(module))));
    parts.push_back(std::make_unique<ModuleRouter>(context, project.addModule(moduleRoutesPath(module)), entries));
    modules.push_back(std::move(module));
  }
  parts.push_back(std::make_unique<ModulesIndex>(context, project.addModule("modules/index"), std::move(modules)));
  const Configuration& configuration = context->configuration;
  if (configuration.appObject) {
    parts.push_back(std::make_unique<TemplatePart>(context, "templates/app.jinja", project.addModule("app")));
    // Nested on purpose of the rule that a server needs the app: with app_object false,
    // server_object has no effect.
    if (configuration.serverObject) {
      parts.push_back(std::make_unique<TemplatePart>(context, "templates/server.jinja", project.addModule("server")));
    }
  }
  if (configuration.packageFiles) {
    parts.push_back(std::make_unique<PackageJson>(context, project.packageJsonFile()));
    parts.push_back(std::make_unique<TemplatePart>(context, "templates/tsconfig_json.jinja", project.tsConfigFile()));
  }
  addDocumentCopy(project, configuration.openapiSchema, driver->inputPath(), parts);
}

void Plugin::generateCode() {
  // Has to come before writeFiles, which would otherwise miss the rendered text.
  openapi_generator::Plugin::generateCode();
  context_->project.writeFiles();
}

}  // namespace oxbeam::openapi_generator::server_express
