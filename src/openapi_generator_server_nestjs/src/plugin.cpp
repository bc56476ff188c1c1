#include "oxbeam/openapi_generator_server_nestjs/plugin.hpp"

#include <fmt/format.h>

#include <set>

#include "oxbeam/code_morph/typescript.hpp"
#include "oxbeam/foundation/case_style.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi_generator/driver.hpp"

namespace oxbeam::openapi_generator::server_nestjs {

class Context {
public:
  explicit Context(FileSystem* fileSystem) : project(fileSystem) {}

  code_morph::typescript::Project project;
};

namespace {

/// A file of the skeleton, written empty.
class EmptyFile final : public Part {
public:
  void collectData() override {}
  void generateCode() override {}
};

}  // namespace

std::string nestjsGroupName(const openapi::OperationEntry& entry) {
  const openapi::Operation& operation = *entry.operation;
  std::string name;
  if (!operation.tags().empty()) {
    name = foundation::toSnakeCase(operation.tags().front()->name());
  } else if (operation.operationId()) {
    name = foundation::toSnakeCase(*operation.operationId());
  }
  // A name of other letters only comes out empty, and would put the files
  // directly under src.
  return name.empty() ? "default" : name;
}

Plugin::Plugin(GenerationDriver& driver)
    : openapi_generator::Plugin(driver), context_(std::make_unique<Context>(driver.fileSystem())) {}

Plugin::~Plugin() = default;

void Plugin::configureParts() {
  context_->project.setRootDir(outputPath);
  std::set<std::string> groups;
  for (const openapi::OperationEntry& entry : openapi::operations(document)) groups.insert(nestjsGroupName(entry));
  for (const std::string& group : groups) {
    context_->project.addSourceFile(fmt::format("src/{0}/{0}.module.ts", group));
    parts.push_back(std::make_unique<EmptyFile>());
    context_->project.addSourceFile(fmt::format("src/{0}/{0}.controller.ts", group));
    parts.push_back(std::make_unique<EmptyFile>());
  }
}

void Plugin::generateCode() {
  openapi_generator::Plugin::generateCode();
  context_->project.writeFiles();
}

}  // namespace oxbeam::openapi_generator::server_nestjs
