/*
 * Sorts a document's operations into named groups and picks a name for a single operation, both by
 * walking an ordered list of sources in which the first one to yield a value wins. The grouper
 * filters an operation, then asks groupName where it belongs; the namer must get its sources from
 * configure or addSource before name can return anything. Both read extension values through the
 * codegen lookups at the end, so a pointer changed there affects every caller.
 */
#include "oxbeam/openapi_generator/operation_grouping.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "oxbeam/foundation/case_style.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi_generator/path_collisions.hpp"
#include "oxbeam/openapi_generator/plugin.hpp"

namespace oxbeam::openapi_generator {

GroupingCriterion parseGroupingCriterion(const std::string& text) {
  if (text == "tag") return GroupingCriterion::Tag;
  if (text == "extension") return GroupingCriterion::Extension;
  if (text == "url") return GroupingCriterion::Url;
  throw std::runtime_error(fmt::format("Unknown grouping criterium: {}", text));
}

// Appends to groups and ungrouped without clearing them, so a second call adds to the result of
// the first.
void OperationGrouper::group(const openapi::OpenAPI* document) {
  for (const openapi::OperationEntry& entry : openapi::operations(document)) {
    if (skipDeprecated && entry.operation->deprecated()) continue;
    // A disabled path item drops all of its operations, whatever they say themselves.
    if (skipDisabled && (codegen::isDisabled(entry.operation) || codegen::isDisabled(entry.pathItem))) continue;
    if (skipShadowed != nullptr && skipShadowed->shadowed(entry)) continue;
    if (std::optional<std::string> name = groupName(entry)) {
      groups[*name].push_back(entry);
    } else if (!untaggedGroup.empty() && entry.operation->tags().empty() &&
               std::find(criteria.begin(), criteria.end(), GroupingCriterion::Tag) != criteria.end()) {
      // Reached when no criterion gave a name, the operation has no tags and Tag is among the
      // criteria; with Extension alone such an operation stays ungrouped.
      groups[untaggedGroup].push_back(entry);
    } else {
      ungrouped.push_back(entry);
    }
  }
}

std::optional<std::string> OperationGrouper::groupName(const openapi::OperationEntry& entry) const {
  for (GroupingCriterion criterion : criteria) {
    switch (criterion) {
      case GroupingCriterion::Tag:
        // The first tag decides, so an operation tagged "pets" and "admin" lands in "pets" alone.
        if (!entry.operation->tags().empty()) return entry.operation->tags().front()->name();
        break;
      case GroupingCriterion::Extension:
        // The operation's own name wins over the one its path item gives to all its operations.
        if (std::optional<std::string> name = codegen::controllerName(entry.operation)) return name;
        if (std::optional<std::string> name = codegen::controllerName(entry.pathItem)) return name;
        break;
      // Yields a name for any path, so a criterion listed after Url is never tried.
      case GroupingCriterion::Url: return foundation::toCamelCase(entry.path);
    }
  }
  return std::nullopt;
}

NameSource parseNameSource(const std::string& text) {
  if (text == "id") return NameSource::Id;
  if (text == "extension") return NameSource::Extension;
  if (text == "url") return NameSource::Url;
  throw std::runtime_error(fmt::format("Invalid name source: '{}'", text));
}

// The order of adding is the order in which name tries the sources.
void ActionNamer::addSource(NameSource source) {
  if (std::find(sources_.begin(), sources_.end(), source) != sources_.end()) {
    throw std::runtime_error("Element already exists");
  }
  sources_.push_back(source);
}

void ActionNamer::configure(const jv::JV& value) {
  static constexpr const char* wrongKind = "Name sources must be a string or an array thereof";
  auto add = [this](const jv::JV& text) {
    try {
      addSource(parseNameSource(std::string(text.asString())));
    } catch (const ConfigError&) {
      // ConfigError is itself a runtime_error: without this handler the next one would catch it
      // and replace its node.
      throw;
    } catch (const std::runtime_error& error) {
      throw ConfigError(error.what(), &text);
    }
  };
  // Replaces earlier sources rather than adding to them; an empty array leaves none, and name then
  // returns nullopt.
  sources_.clear();
  if (value.kind() == jv::JVKind::String) {
    add(value);
  } else if (value.kind() == jv::JVKind::Array) {
    for (const jv::JV* element : value.elements()) {
      if (element->kind() != jv::JVKind::String) throw ConfigError(wrongKind, element);
      add(*element);
    }
  } else {
    throw ConfigError(wrongKind, &value);
  }
}

std::optional<std::string> ActionNamer::name(const openapi::OperationEntry& entry) const {
  for (NameSource source : sources_) {
    switch (source) {
      case NameSource::Id:
        if (const auto id = entry.operation->operationId()) return std::string(*id);
        break;
      case NameSource::Extension:
        if (std::optional<std::string> name = codegen::actionName(entry.operation)) return name;
        break;
      // The path goes in unchanged, slashes and braces included: "/pets/{id}" gives a name ending
      // in "_/pets/{id}".
      case NameSource::Url: return fmt::format("{}_{}", openapi::operationKeyName(entry.method), entry.path);
    }
  }
  return std::nullopt;
}

namespace codegen {
std::optional<std::string> actionName(const openapi::Node* node) {
  // Parsed once, on the first call, and shared by later ones.
  static const jv::JVPointer pointer = jv::JVPointer().parse("/codegen/action-name");
  return openapi::extensions::getString(node, pointer);
}

std::optional<std::string> controllerName(const openapi::Node* node) {
  static const jv::JVPointer pointer = jv::JVPointer().parse("/codegen/controller-name");
  return openapi::extensions::getString(node, pointer);
}

std::optional<std::string> name(const openapi::Node* node) {
  static const jv::JVPointer pointer = jv::JVPointer().parse("/codegen/name");
  return openapi::extensions::getString(node, pointer);
}

bool isDisabled(const openapi::Node* node) {
  static const jv::JVPointer pointer = jv::JVPointer().parse("/codegen/disabled");
  // A missing flag counts as enabled.
  return openapi::extensions::getBool(node, pointer).value_or(false);
}

}  // namespace codegen

}  // namespace oxbeam::openapi_generator
