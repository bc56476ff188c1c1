/*
 * Runs a generator plugin through four traced stages and returns the issues gathered on the way.
 * The stages go in a fixed order, configureSelf, configureParts, collectData, generateCode, and
 * subclasses hook in by overriding them. The base versions of the last two walk the parts in list
 * order, so every part has collected its data before the first one generates. Looking up a
 * configuration section stands apart from a run and only reads the tree it is given.
 */
#include "oxbeam/openapi_generator/plugin.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <string>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "oxbeam/openapi_generator/path_collisions.hpp"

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

// A name not listed here is dropped without an error, so a subclass with options of its own has to
// handle them before passing the rest on.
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
  // A member is not moved from implicitly on return, hence the explicit move; the clear() above
  // gives the next run a list in a known state.
  return std::move(issues);
}

void Plugin::addIssue(IssueSeverity severity, std::string message, const openapi::Node* node) {
  issues.push_back(locatedIssue(severity, message, driver->place(node)));
}

void Plugin::reportPathCollisions(const PathCollisions& collisions, bool server) {
  for (const PathCollisions::Collision& collision : collisions.collisions()) {
    std::string message = fmt::format(
        "the path {} matches the same requests as {}: paths may not differ in the "
        "names of their variables alone",
        collision.path, collision.first);
    if (server && !collision.shadowed.empty()) {
      std::vector<std::string> methods;
      for (openapi::OperationKey method : collision.shadowed) {
        methods.push_back(foundation::toUpper(openapi::operationKeyName(method)));
      }
      fmt::format_to(std::back_inserter(message), "; the server leaves out its {} {}, which it would never reach",
                     fmt::join(methods, ", "), methods.size() == 1 ? "operation" : "operations");
    }
    addIssue(IssueSeverity::Warning, std::move(message), collision.item);
  }
}

void Plugin::configureSelf() {}

void Plugin::configureParts() {}

void Plugin::collectData() {
  for (const auto& part : parts) part->collectData();
}

void Plugin::generateCode() {
  for (const auto& part : parts) part->generateCode();
}

// A missing member gives null, while a member of another kind throws. For
// "/commands/generate/data", a root without "commands" returns null, but "generate" set to 5
// throws with the path 'commands.generate'.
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
