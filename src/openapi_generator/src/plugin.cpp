#include "oxbeam/openapi_generator/plugin.hpp"

#include <fmt/format.h>

#include <string>

#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi_generator/driver.hpp"

namespace oxbeam::openapi_generator {

namespace {

// The span of a stage ends when the stage returns or throws.
template <class Stage>
void runStage(const char* name, Stage stage) {
  auto span = tracing::startSpan(name);
  stage();
  span->end();
}

}  // namespace

void Plugin::setOption(const std::string& name, const std::string& value) {
  if (name == "packageName") {
    packageName = value;
  } else if (name == "packageVersion") {
    packageVersion = value;
  } else if (name == "outputPath") {
    outputPath = value;
  }
}

void Plugin::configure(const jv::JV&) {}

void Plugin::applyDefaults() {}

std::vector<Issue> Plugin::run(const openapi::OpenAPI* document) {
  this->document = document;
  issues.clear();
  runStage("configureSelf", [this] { configureSelf(); });
  runStage("configureParts", [this] { configureParts(); });
  runStage("collectData", [this] { collectData(); });
  runStage("generateCode", [this] { generateCode(); });
  return std::move(issues);
}

void Plugin::addIssue(IssueSeverity severity, std::string message, const openapi::Node* node) {
  jv::Position position{-1, -1};
  // A plugin run outside the driver's run has no positions to give.
  if (node != nullptr && driver->position()) position = driver->position()(node).value_or(position);
  issues.push_back(Issue{severity, std::move(message), position});
}

void Plugin::configureSelf() {}

void Plugin::configureParts() {}

void Plugin::collectData() {
  for (const auto& part : parts) part->collectData();
}

void Plugin::generateCode() {
  for (const auto& part : parts) part->generateCode();
}

const jv::JV* findConfigSection(const jv::JV& root, const char* pointer) {
  jv::JVPointer parsed;
  parsed.parse(pointer);
  if (root.kind() != jv::JVKind::Object) throw ConfigError("The configuration must be an object", &root);
  const jv::JV* value = &root;
  std::string path;
  for (const std::string& token : parsed.tokens()) {
    value = value->findMember(token);
    if (value == nullptr) return nullptr;
    if (!path.empty()) path += '.';
    path += token;
    if (value->kind() != jv::JVKind::Object) {
      throw ConfigError(fmt::format("An object is expected for '{}'", path), value);
    }
  }
  return value;
}

}  // namespace oxbeam::openapi_generator
