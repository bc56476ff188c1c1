/*
 * Drives the generation of a Spring server from an OpenAPI document. Options and the configuration
 * section settle the package name, version and switches. configureParts then groups the
 * operations, claims the Java names, creates the parts of each group and registers the Java types
 * of its schemas. Methods look those types up only when they collect their data, so the
 * registration must be finished by then. The files are written at the very end, if no error was
 * recorded.
 */
#include "oxbeam/openapi_generator_server_spring/plugin.hpp"

#include <fmt/format.h>

#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "oxbeam/openapi_generator/path_collisions.hpp"
#include "parts.hpp"

namespace oxbeam::openapi_generator::server_spring {

namespace java = code_morph::java;

// The context records into the plugin's own issue list, which is how errors found by parts and
// methods come to stop the writing.
Plugin::Plugin(GenerationDriver& driver)
    : openapi_generator::Plugin(driver), context_(std::make_unique<Context>(driver.fileSystem())) {
  context_->setIssues(&issues);
  packageName = "com.oxbeam";
  packageVersion = "0.1.0";
}

Plugin::~Plugin() {
  // The parts point into the context.
  parts.clear();
}

// Remembers that the package name was given explicitly, since its value alone cannot show whether
// it is the default or a choice.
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
}

void Plugin::configureSelf() {
  context_->project.setRootDir(outputPath);
  context_->setDocument(document);
  Configuration& configuration = context_->configuration;
  // The command line wins over the configuration file.
  if (packageNameGiven_ || !configuration.packageNameConfigured) configuration.setPackageName(packageName);
  configuration.setPackageVersion(packageVersion);
  // The lambda holds a copy of the driver pointer and not the plugin itself, so the driver must
  // outlive the context.
  context_->setPlace([driver = driver](const openapi::Node* node) { return driver->place(node); });
}

void Plugin::configureParts() {
  Context& context = *context_;
  const Configuration& configuration = context.configuration;
  context.project.setRootDir(outputPath);
  // The grouper keeps a pointer to this object, so it is declared first and lives until the
  // grouping is over.
  const PathCollisions collisions(document);
  reportPathCollisions(collisions, true);
  OperationGrouper grouper;
  grouper.skipShadowed = &collisions;
  grouper.skipDeprecated = configuration.skipDeprecated;
  grouper.skipDisabled = configuration.skipDisabled;
  for (GroupingCriterion criterion : configuration.controllerGrouping) grouper.addCriterion(criterion);
  grouper.untaggedGroup = kUntaggedGroup;
  grouper.group(document);
  // An operation that fits no group would be absent from the server, so it counts as an error and
  // stops the output.
  for (const openapi::OperationEntry& entry : grouper.ungrouped) {
    context.addIssue(
        IssueSeverity::Error,
        fmt::format("Operation {} '{}' could not be grouped", openapi::operationKeyName(entry.method), entry.path),
        entry.operation);
  }
  // Claims its class name before any group does, so a group's class that folds to the same name is
  // the one to get a number.
  parts.push_back(std::make_unique<AppClass>(
      &context, context.project.createMainSourceFile(context.claimClassName(context.applicationClassName()))));
  // Names that fold alike get a number in the order met: groups first, then
  // each group's methods, classes and records.
  for (const auto& [group, operations] : grouper.groups) context.nameGroup(group);
  std::vector<NamedType*> records;
  for (const auto& [group, operations] : grouper.groups) {
    // Names the group's operations before its methods exist, since they ask the context for these
    // names when they collect their data.
    context.nameActions(operations);
    const std::string interfaceName = context.claimClassName(context.serviceInterfaceName(group));
    auto interface = std::make_unique<ServiceInterface>(&context, context.project.createMainSourceFile(interfaceName),
                                                        operations, interfaceName);
    // Taken before the move empties the unique_ptr. The interface itself stays where it is when
    // parts grows, so the service class can keep this pointer.
    const ServiceInterface* interfacePart = interface.get();
    parts.push_back(std::move(interface));
    if (configuration.serviceClasses) {
      const std::string className = context.claimClassName(context.serviceClassName(group));
      parts.push_back(std::make_unique<ServiceClass>(&context, context.project.createMainSourceFile(className),
                                                     operations, className, interfacePart));
    }
    const std::string controllerName = context.claimClassName(context.controllerClassName(group));
    parts.push_back(std::make_unique<Controller>(&context, context.project.createMainSourceFile(controllerName),
                                                 operations, controllerName, interfaceName));
    if (configuration.controllerTests) {
      const std::string testName = context.claimClassName(context.controllerTestClassName(group));
      parts.push_back(std::make_unique<ControllerTest>(&context, context.project.createTestSourceFile(testName),
                                                       operations, testName));
    }
    // Marks where this group's records begin, as the handler appends them to the same list as the
    // other parts.
    const std::size_t firstRecord = parts.size();
    SchemaVisitorHandler handler(&context, &parts, group);
    openapi::NodeVisitor visitor(&handler);
    for (const openapi::OperationEntry& entry : operations) visitor.visitOperation(entry.operation);
    // The static_cast is unchecked and holds only as long as the handler appends nothing but
    // NamedType parts.
    for (std::size_t i = firstRecord; i < parts.size(); ++i) records.push_back(static_cast<NamedType*>(parts[i].get()));
  }
  // A list whose item was met where no type is decided (a header, say) has
  // waited through every group: it holds any value.
  for (const TypeRegistry::PendingList& list : context.types.resolveRemaining()) {
    context.addIssue(IssueSeverity::Warning,
                     list.map ? "the values of this map have no Java type of their own: it is a Map<String, Object>"
                              : "the items of this array have no Java type of their own: it is a List<Object>",
                     list.schema);
  }
  // Takes the records of all groups at once, so that a cycle running through several groups is
  // found too.
  markCyclicRecords(records);
}

void Plugin::generateCode() {
  // The command prints the issues; with an error among them nothing is
  // written.
  if (hasErrors()) return;
  // Rendering fills the project's files in memory, so it has to come before they are written.
  openapi_generator::Plugin::generateCode();
  context_->project.writeFiles();
}

}  // namespace oxbeam::openapi_generator::server_spring
