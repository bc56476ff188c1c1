/*
 * Turns the settings section and the OpenAPI document into the Java names, validation annotations
 * and rendered text the Spring skeleton is built from. Settings are read first, as the package
 * names and the action namer depend on them; the document and the issue list must be set before
 * anything that looks up components or reports. Groups and actions are numbered in a pass of their
 * own, whose results the const name builders then look up, so that pass has to run before names
 * are asked for. DTO names are proposals built from the document, and a separate claim step makes
 * class names unique.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <nlohmann/json.hpp>

#include "oxbeam/foundation/case_style.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi_generator/file_names.hpp"
#include "oxbeam/openapi_generator_server_spring/plugin.hpp"
#include "templates.hpp"

namespace oxbeam::openapi_generator::server_spring {

namespace java = code_morph::java;

std::vector<jv::ConfigSection> configurationSections() { return {{"", jv::keyList(Configuration::keys)}}; }

// A key that is absent leaves its field as it was, so defaults and earlier values survive. Fields
// are set one after another: when a later value throws, the earlier ones are already applied.
void Configuration::read(const jv::JV& section) {
  if (const jv::JV* value = section.findString(jv::listedKey(keys, "package_name"))) {
    setPackageName(std::string(value->asString()));
    // Reached only when setPackageName accepted the name, as it throws on an invalid one.
    packageNameConfigured = true;
  }
  if (const jv::JV* value = section.findString(jv::listedKey(keys, "web_package_name_suffix"))) {
    // The suffix is checked by itself because it is later joined to the package name with a dot,
    // and a bad one would spoil every package below it.
    java::validatePackageName(std::string(value->asString()));
    webPackageNameSuffix = value->asString();
  }
  if (const jv::JV* value = section.findBoolean(jv::listedKey(keys, "skip_deprecated")))
    skipDeprecated = value->asBoolean();
  if (const jv::JV* value = section.findBoolean(jv::listedKey(keys, "skip_disabled")))
    skipDisabled = value->asBoolean();
  if (const jv::JV* value = section.findString(jv::listedKey(keys, "domain_package_name_suffix"))) {
    java::validatePackageName(std::string(value->asString()));
    domainPackageNameSuffix = value->asString();
  }
  if (const jv::JV* value = section.findBoolean(jv::listedKey(keys, "service_classes")))
    serviceClasses = value->asBoolean();
  if (const jv::JV* value = section.findBoolean(jv::listedKey(keys, "controller_tests")))
    controllerTests = value->asBoolean();
  if (const jv::JV* value = section.findMember(jv::listedKey(keys, "controller_grouping"))) {
    // A configured grouping replaces the default Tag instead of extending it; an empty array
    // therefore leaves no criterion at all.
    controllerGrouping.clear();
    auto add = [this](const jv::JV& element) {
      if (element.kind() != jv::JVKind::String) {
        throw ConfigError("controller_grouping must be a string or an array of strings", &element);
      }
      // An unknown criterion and a repeated one both surface here as plain exceptions; they are
      // thrown again as ConfigError so that the message is tied to the element at fault.
      try {
        addControllerGrouping(parseGroupingCriterion(std::string(element.asString())));
      } catch (const std::exception& error) {
        throw ConfigError(error.what(), &element);
      }
    };
    if (value->kind() == jv::JVKind::String) {
      // A lone string counts as an array of one element.
      add(*value);
    } else if (value->kind() == jv::JVKind::Array) {
      for (const jv::JV* element : value->elements()) add(*element);
    } else {
      throw ConfigError("controller_grouping must be a string or an array of strings", value);
    }
  }
}

void Configuration::setPackageName(const std::string& name) {
  // Checked before the assignment, so a rejected name leaves the previous one in place.
  java::validatePackageName(name);
  packageName = name;
}

void Configuration::setControllerGrouping(GroupingCriterion criterion) {
  controllerGrouping.clear();
  controllerGrouping.push_back(criterion);
}

// Criteria keep the order in which they are added, and each may occur once.
void Configuration::addControllerGrouping(GroupingCriterion criterion) {
  if (std::find(controllerGrouping.begin(), controllerGrouping.end(), criterion) != controllerGrouping.end()) {
    throw std::runtime_error("Element already exists");
  }
  controllerGrouping.push_back(criterion);
}

// The default place_ gives an empty Place, so addIssue can call it before setPlace. The issue list
// has no such default: setIssues must come before addIssue and hasErrors, which dereference the
// pointer.
Context::Context(FileSystem* fileSystem)
    : project(fileSystem),
      environment_(templates::makeEnvironment()),
      place_([](const openapi::Node*) { return Place{}; }) {
  // By operationId, then by method and path, unless the configuration names
  // its own sources.
  actionNamer.addSource(NameSource::Id);
  actionNamer.addSource(NameSource::Url);
}

Context::~Context() = default;

void Context::configure(const jv::JV& section) {
  configuration.read(section);
  if (const jv::JV* value = section.findMember(jv::listedKey(Configuration::keys, "action_naming")))
    actionNamer.configure(*value);
}

void Context::addIssue(IssueSeverity severity, std::string message, const openapi::Node* node) {
  Issue issue = locatedIssue(severity, message, place_(node));
  // A schema met by several methods (the handler, the service and its
  // implementation) is reported once.
  if (!reported_
           .insert(fmt::format("{}:{}:{}:{}", static_cast<int>(severity), issue.position.line, issue.position.column,
                               issue.message))
           .second) {
    // The key is severity, line, column and message. The same message at another position is still
    // reported, while equal messages without a position collapse into one.
    return;
  }
  issues_->push_back(std::move(issue));
}

template_engine::Template Context::parseTemplate(std::string_view text) const { return environment_.parse(text); }

// The cache is keyed by the address of the text, not its content. The string must outlive this
// context and stay unchanged: a temporary would leave a dangling key, and another text later
// placed at that address would get the old template.
template_engine::Template Context::parsedTemplate(const std::string& text) {
  auto found = parsedTemplates_.find(&text);
  if (found == parsedTemplates_.end()) found = parsedTemplates_.emplace(&text, parseTemplate(text)).first;
  return found->second;
}

std::string Context::render(const template_engine::Template& tmpl, const nlohmann::json& data) const {
  return environment_.render(tmpl, data);
}

void Context::renderToFile(const template_engine::Template& tmpl, const nlohmann::json& data,
                           java::SourceFile* file) const {
  file->setContent(render(tmpl, data));
}

// The fallback is not stored in the registry, so each lookup of such a schema comes back here and
// addIssue drops the repeated warning. Its notNull stays false, so it never asks for @NotNull.
JavaType Context::lookupType(const openapi::Schema* schema) {
  if (const JavaType* type = types.find(schema)) return *type;
  addIssue(IssueSeverity::Warning, "this schema has no Java type of its own: it is an Object", schema);
  return JavaType{"Object", {}, nullptr, {}, {}, {}, "Object", {}};
}

Annotations Context::validationAnnotations(const openapi::Schema* schema, Validated kind) {
  Annotations result;
  const openapi::ConstraintSummary summary = schema->constraintSummary();
  result.notNull = !summary.nullable;
  // Jakarta Validation applies @Size to texts, collections and maps, and
  // @Pattern to texts; on another type it fails the validation at run time.
  std::vector<std::string_view> leftOut;
  // Each of the three calls below names a different kind, so at most one @Size is written. For a
  // List with minItems 1 and maxLength 5, the items give the annotation and "minLength/maxLength"
  // goes to leftOut; for Other, every bound present is left out.
  auto addSize = [&](const std::optional<std::uint64_t>& min, const std::optional<std::uint64_t>& max,
                     Validated applies, std::string_view keywords) {
    if (!min && !max) return;
    if (kind != applies) {
      leftOut.push_back(keywords);
      return;
    }
    result.imports.push_back(java::Size.import);
    result.text += " " + java::sizeAnnotation(min, max);
  };
  addSize(summary.minLength, summary.maxLength, Validated::String, "minLength/maxLength");
  addSize(summary.minItems, summary.maxItems, Validated::List, "minItems/maxItems");
  addSize(summary.minProperties, summary.maxProperties, Validated::Map, "minProperties/maxProperties");
  if (summary.patterns && !summary.patterns->empty()) {
    if (kind != Validated::String) {
      leftOut.push_back("pattern");
    } else {
      result.imports.push_back(java::Pattern.import);
      // One annotation per pattern, since a value has to match all of them; the single import
      // above serves them all.
      for (const std::string& pattern : *summary.patterns) {
        result.text += fmt::format(" {}(regexp = {})", java::Pattern.annotation, foundation::doubleQuoted(pattern));
      }
    }
  }
  // One warning names everything left out of this schema, for instance "minItems/maxItems,
  // pattern".
  if (!leftOut.empty()) {
    addIssue(
        IssueSeverity::Warning,
        fmt::format("{} not checked: the Java type of this schema takes no such constraint", fmt::join(leftOut, ", ")),
        schema);
  }
  return result;
}

// The number from nameActions goes on last, after the prefix and the name were made one
// identifier. Methods built from one operation with different prefixes thus share the same number.
// Without a name from the namer there is no result.
std::optional<std::string> Context::actionName(const openapi::OperationEntry& entry, std::string_view prefix) const {
  std::optional<std::string> name = actionNamer.name(entry);
  if (!name) return std::nullopt;
  const auto suffix = actionSuffixes_.find(entry.operation);
  return java::javaIdentifier(std::string(prefix) + *name) + (suffix != actionSuffixes_.end() ? suffix->second : "");
}

// Call once per group: a second call for the same group would claim another number and replace its
// entry.
void Context::nameGroup(const std::string& group) {
  // Its classes' names end in Service, ServiceImpl, Controller or ControllerTest.
  const std::string stem = fitFileName(java::javaClassName(group), "ControllerTest.java");
  std::string claimed = groupStems_.claim(stem);
  // The claimed name is the stem plus a possible number, so cutting off the stem leaves the
  // number. When PetStore is claimed a second time as PetStore2, the "2" goes on the package
  // segment too, keeping folder and classes in step.
  const std::string number = claimed.substr(stem.size());
  // The segment names a folder.
  groupNames_[group] = GroupNames{fitFileName(java::javaPackageSegment(group), "") + number, std::move(claimed)};
}

// Only the simple name is shortened, but the qualified name is claimed, so equal simple names in
// different packages need no number.
std::string Context::claimClassName(const std::string& name) {
  const std::string package = java::packageOf(name);
  const std::string simple = fitFileName(java::simpleClassName(name), ".java");
  return classNames_.claim(package.empty() ? simple : package + "." + simple);
}

void Context::nameActions(const std::vector<openapi::OperationEntry>& operations) {
  // Local to the call, so numbering starts afresh for each group.
  UniqueNames names;
  for (const openapi::OperationEntry& entry : operations) {
    const std::optional<std::string> name = actionNamer.name(entry);
    if (!name) continue;
    const std::string identifier = java::javaIdentifier(*name);
    // If list_pets and listPets both become listPets, the second is claimed as listPets2 and "2"
    // is stored. The first has an empty suffix and gets no entry, which actionName reads as no
    // number.
    std::string suffix = names.claim(identifier).substr(identifier.size());
    if (!suffix.empty()) actionSuffixes_[entry.operation] = std::move(suffix);
  }
}

std::string Context::applicationClassName() const { return configuration.packageName + ".Application"; }

std::string Context::domainPackage() const {
  const auto& suffix = configuration.domainPackageNameSuffix;
  return suffix ? configuration.packageName + "." + *suffix : configuration.packageName;
}

std::string Context::webPackage() const {
  const auto& suffix = configuration.webPackageNameSuffix;
  return suffix ? configuration.packageName + "." + *suffix : configuration.packageName;
}

// Group names come from tags, hints and paths: their package segments and
// class names are made valid Java.
std::string Context::packageSegment(const std::string& group) const {
  // A group that was never passed to nameGroup falls back to its plain segment, without number or
  // shortening.
  const auto found = groupNames_.find(group);
  return found != groupNames_.end() ? found->second.packageSegment : java::javaPackageSegment(group);
}

std::string Context::classStem(const std::string& group) const {
  const auto found = groupNames_.find(group);
  return found != groupNames_.end() ? found->second.classStem : java::javaClassName(group);
}

std::string Context::groupPackage(const std::string& group) const {
  // The empty group stands for the domain package itself.
  return group.empty() ? domainPackage() : domainPackage() + "." + packageSegment(group);
}

std::string Context::webGroupPackage(const std::string& group) const {
  return webPackage() + "." + packageSegment(group);
}

std::string Context::sharedPackage() const { return domainPackage() + ".shared"; }

std::string Context::serviceInterfaceName(const std::string& group) const {
  return groupPackage(group) + "." + classStem(group) + "Service";
}

std::string Context::serviceClassName(const std::string& group) const {
  return groupPackage(group) + "." + classStem(group) + "ServiceImpl";
}

std::string Context::controllerClassName(const std::string& group) const {
  return webGroupPackage(group) + "." + classStem(group) + "Controller";
}

std::string Context::controllerTestClassName(const std::string& group) const {
  return webGroupPackage(group) + "." + classStem(group) + "ControllerTest";
}

namespace {

/// The name under which the node is stored in the components, when it is one.
std::optional<std::string> componentName(const openapi::OpenAPI* document, const openapi::Node* node) {
  if (document == nullptr || node == nullptr || document->components() == nullptr) return std::nullopt;
  const openapi::Components* components = document->components();
  // Only direct children of the components have a name there; a schema nested inside a component
  // has another parent and counts as inline.
  if (node->parent() != components) return std::nullopt;
  return components->componentName(node);
}

}  // namespace

// Meant for a schema stored in the components; any other has no name to build from.
std::string Context::componentDtoClassName(const openapi::Schema* schema) const {
  return sharedPackage() + ".dto." + java::javaClassName(componentName(document_, schema).value_or(""));
}

// A node stored in the components gets a shared name without operation or suffix, so every
// operation that refers to it arrives at the same class. Otherwise the words are gathered in a
// phrase: operationId listPets, status 200 and component schema Pet give "listPets 200 Pet
// ResponseDTO", which javaClassName turns into one name in the group's package. Missing parts are
// skipped. Uniqueness is left to claimClassName.
std::string Context::dtoClassName(const std::string& group, const openapi::Node* node,
                                  const openapi::Operation* operation, const std::optional<std::string>& status,
                                  const openapi::Schema* schema, std::string_view suffix) const {
  if (std::optional<std::string> name = componentName(document_, node)) {
    return sharedPackage() + ".dto." + java::javaClassName(*name);
  }
  std::string phrase;
  if (const auto id = operation->operationId()) phrase.append(*id).append(" ");
  if (status) phrase += *status + " ";
  if (schema != nullptr) {
    if (std::optional<std::string> name = componentName(document_, schema)) {
      phrase += *name + " ";
    } else if (schema->title()) {
      phrase += *schema->title();
      phrase += ' ';
    }
  }
  phrase += suffix;
  return groupPackage(group) + "." + java::javaClassName(phrase);
}

std::string Context::paramDtoClassName(const std::string& group, const openapi::Operation* operation,
                                       const openapi::Parameter* parameter) const {
  return dtoClassName(group, parameter, operation, std::nullopt, parameter->schemaOrMediaType().effectiveSchema(),
                      "ParamDTO");
}

// The body, not its schema, decides whether the class is shared; the schema only adds its
// component name or title to the phrase.
std::string Context::requestDtoClassName(const std::string& group, const openapi::Operation* operation,
                                         const openapi::RequestBody* body, const openapi::MediaType* mediaType) const {
  return dtoClassName(group, body, operation, std::nullopt, mediaType->schema(), "RequestDTO");
}

std::string Context::responseDtoClassName(const std::string& group, const openapi::Operation* operation,
                                          const openapi::Response* response,
                                          const openapi::MediaType* mediaType) const {
  // The status is found by looking the response up among the operation's responses; without any,
  // the name carries no status.
  const openapi::Responses* responses = operation->responses();
  return dtoClassName(group, response, operation, responses ? responses->responseCode(response) : std::nullopt,
                      mediaType->schema(), "ResponseDTO");
}

}  // namespace oxbeam::openapi_generator::server_spring
