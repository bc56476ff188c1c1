#include "oxbeam/openapi_generator_server_spring/plugin.hpp"

#include <fmt/format.h>

#include <ostream>

#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "parts.hpp"

namespace oxbeam::openapi_generator::server_spring {

namespace java = code_morph::java;

Plugin::Plugin(GenerationDriver& driver)
    : openapi_generator::Plugin(driver), context_(std::make_unique<Context>(driver.fileSystem())) {
  packageName = "com.oxbeam";
  packageVersion = "0.1.0";
}

Plugin::~Plugin() {
  // The parts point into the context.
  parts.clear();
}

void Plugin::setOption(const std::string& name, const std::string& value) {
  if (name == "packageName") packageNameGiven_ = true;
  openapi_generator::Plugin::setOption(name, value);
}

void Plugin::configure(const jv::JV& root) {
  if (const jv::JV* section = findConfigSection(root, "/commands/generate/server_spring")) {
    context_->configure(*section);
  }
}

void Plugin::applyDefaults() {
  Configuration& configuration = context_->configuration;
  configuration.setPackageName(packageName);
  configuration.setPackageVersion(packageVersion);
  configuration.setControllerGrouping(GroupingCriterion::Tag);
  // Without naming sources no method could be named, and a run without a
  // configuration file would write nothing.
  context_->actionNamer.addSource(NameSource::Id);
  context_->actionNamer.addSource(NameSource::Url);
}

void Plugin::configureSelf() {
  context_->project.setRootDir(outputPath);
  context_->setDocument(document);
  Configuration& configuration = context_->configuration;
  // The command line wins over the configuration file.
  if (packageNameGiven_ || !configuration.packageNameConfigured) configuration.setPackageName(packageName);
  configuration.setPackageVersion(packageVersion);
  GenerationDriver::Position position = driver->position();
  // A plugin run outside the driver's run has no positions to give.
  if (!position) return;
  context_->setPosition([position](const openapi::Node* node) {
    const std::optional<jv::Position> found = position(node);
    return found ? *found : jv::Position{-1, -1};
  });
}

void Plugin::configureParts() {
  Context& context = *context_;
  const Configuration& configuration = context.configuration;
  context.project.setRootDir(outputPath);
  OperationGrouper grouper;
  grouper.skipDeprecated = configuration.skipDeprecated;
  grouper.skipDisabled = configuration.skipDisabled;
  for (GroupingCriterion criterion : configuration.controllerGrouping) grouper.addCriterion(criterion);
  grouper.group(document);
  for (const openapi::OperationEntry& entry : grouper.ungrouped) {
    context.addIssue(
        IssueSeverity::Error,
        fmt::format("Operation {} '{}' could not be grouped", openapi::operationKeyName(entry.method), entry.path),
        entry.operation);
  }
  parts.push_back(
      std::make_unique<AppClass>(&context, context.project.createMainSourceFile(context.applicationClassName())));
  std::vector<NamedType*> records;
  for (const auto& [group, operations] : grouper.groups) {
    const std::string interfaceName = context.serviceInterfaceName(group);
    auto interface = std::make_unique<ServiceInterface>(&context, context.project.createMainSourceFile(interfaceName),
                                                        operations, interfaceName);
    const ServiceInterface* interfacePart = interface.get();
    parts.push_back(std::move(interface));
    if (configuration.serviceClasses) {
      const std::string className = context.serviceClassName(group);
      parts.push_back(std::make_unique<ServiceClass>(&context, context.project.createMainSourceFile(className),
                                                     operations, className, interfacePart));
    }
    const std::string controllerName = context.controllerClassName(group);
    parts.push_back(std::make_unique<Controller>(&context, context.project.createMainSourceFile(controllerName),
                                                 operations, controllerName, interfaceName));
    if (configuration.controllerTests) {
      const std::string testName = context.controllerTestClassName(group);
      parts.push_back(std::make_unique<ControllerTest>(&context, context.project.createTestSourceFile(testName),
                                                       operations, testName));
    }
    const std::size_t firstRecord = parts.size();
    SchemaVisitorHandler handler(&context, &parts, group);
    openapi::NodeVisitor visitor(&handler);
    for (const openapi::OperationEntry& entry : operations) visitor.visitOperation(entry.operation);
    for (std::size_t i = firstRecord; i < parts.size(); ++i) records.push_back(static_cast<NamedType*>(parts[i].get()));
    const std::vector<std::string> unresolved = context.types.unresolved();
    if (!unresolved.empty()) {
      std::string report = fmt::format("Some of array schemas were not resolved ({}).\n", unresolved.size());
      for (const std::string& name : unresolved) report += fmt::format("  - {}\n", name);
      driver->output() << report;
    }
  }
  markCyclicRecords(records);
}

void Plugin::generateCode() {
  if (context_->hasErrors()) {
    printIssues(driver->output(), context_->issues());
    issuesReported_ = true;
    return;
  }
  openapi_generator::Plugin::generateCode();
  context_->project.writeFiles();
}

}  // namespace oxbeam::openapi_generator::server_spring
