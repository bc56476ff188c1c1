#include "oxbeam/openapi_generator_server_nestjs/plugin.hpp"

#include <fmt/format.h>

#include <map>
#include <vector>

#include "oxbeam/code_morph/typescript.hpp"
#include "oxbeam/foundation/case_style.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "oxbeam/openapi_generator/file_names.hpp"
#include "oxbeam/openapi_generator/path_collisions.hpp"
#include "oxbeam/openapi_generator/unique_names.hpp"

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

namespace {

/// What names the group of an operation: its first tag, else its operationId.
std::string groupSource(const openapi::OperationEntry& entry) {
  const openapi::Operation& operation = *entry.operation;
  if (!operation.tags().empty()) return operation.tags().front()->name();
  return std::string(operation.operationId().value_or(""));
}

std::string snakeGroupName(const std::string& source) {
  std::string name = foundation::toSnakeCase(source);
  // A name of other letters only comes out empty, and would put the files
  // directly under src.
  return name.empty() ? "default" : fitFileName(name, ".controller.ts");
}

}  // namespace

std::string nestjsGroupName(const openapi::OperationEntry& entry) { return snakeGroupName(groupSource(entry)); }

Plugin::Plugin(GenerationDriver& driver)
    : openapi_generator::Plugin(driver), context_(std::make_unique<Context>(driver.fileSystem())) {}

Plugin::~Plugin() = default;

void Plugin::configureParts() {
  context_->project.setRootDir(outputPath);
  reportPathCollisions(PathCollisions(document), false);
  // Groups whose names fold alike (the tags Pet Store and pet_store) take a
  // number from 2 on, in byte-wise order of what names them, as in the other
  // targets.
  std::map<std::string, std::string> sources;
  for (const openapi::OperationEntry& entry : openapi::operations(document)) sources.try_emplace(groupSource(entry));
  UniqueNames names;
  std::vector<std::string> groups;
  for (const auto& [source, unused] : sources) groups.push_back(names.claim(snakeGroupName(source)));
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
