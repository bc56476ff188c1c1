/*
 * Compares the names in a path's template expressions with the parameters declared in path. Both
 * handlers collect the names into a set, erase the declared ones and report once if any are left.
 * The operation handler accepts declarations from the operation or its path item, the item handler
 * only those of the item.
 */
#include <string_view>
#include <unordered_set>

#include "oxbeam/openapi/paths.hpp"
#include "rules/paths.hpp"
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

namespace {

using Names = std::unordered_set<std::string_view>;

// The names of the path item's template expressions; empty for an item that
// the paths object does not hold itself.
Names expressionNames(const openapi::PathItem* item, const openapi::Paths* paths) {
  Names names;
  if (paths == nullptr || item->parent() != paths) return names;
  // The names are views into the path text found here, so the set must not outlive that text.
  const auto found = paths->pathOf().find(item);
  if (found != paths->pathOf().end()) extractPathParameters(found->second, names);
  return names;
}

// Erases the names that the list declares in path. For "/a/{id}/{x}", a path parameter "id" and a
// query parameter "x" leave "x" in the set. Erasing a name the path does not use has no effect, so
// surplus parameters are not reported.
void removeDeclared(const openapi::NodeList& parameters, Names& names) {
  for (const auto& entry : parameters) {
    const auto* parameter = openapi::resolveAs<openapi::Parameter>(entry.get());
    if (parameter != nullptr && parameter->location() == openapi::ParameterLocation::Path) {
      names.erase(parameter->name());
    }
  }
}

class PathParametersDefinedHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitOperation(const openapi::Operation* operation) override {
    if (disabled(operation)) return;
    const openapi::PathItem* item = operation->pathItem();
    if (item == nullptr) return;
    Names names = expressionNames(item, result_.document()->openapi()->paths());
    if (names.empty()) return;
    removeDeclared(operation->parameters(), names);
    removeDeclared(item->parameters(), names);
    if (!names.empty()) report("One or more path parameters are missing", operation);
  }
};

class PathParametersOnItemsHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitPathItem(const openapi::PathItem* item) override {
    // The type test must come before the cast below, which does not check that the parent is a
    // paths object.
    if (disabled(item) || item->parent() == nullptr || item->parent()->type() != openapi::NodeType::Paths) return;
    Names names = expressionNames(item, static_cast<const openapi::Paths*>(item->parent()));
    if (names.empty()) return;
    removeDeclared(item->parameters(), names);
    if (!names.empty()) report("One or more path parameters are missing or not defined in path item", item);
  }
};

}  // namespace

std::unique_ptr<RuleHandler> PathParametersDefined::checkHandler(LintResult& result) {
  return makeHandler<PathParametersDefinedHandler>(*this, result);
}

std::unique_ptr<RuleHandler> PathParametersOnItems::checkHandler(LintResult& result) {
  return makeHandler<PathParametersOnItemsHandler>(*this, result);
}

}  // namespace oxbeam::openapi_lint
