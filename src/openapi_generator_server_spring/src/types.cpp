#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi_generator/operation_grouping.hpp"
#include "parts.hpp"
#include "templates.hpp"

namespace oxbeam::openapi_generator::server_spring {

namespace java = code_morph::java;

namespace {

JavaType plainType(const std::string& name, NamedType* part, const Annotations& annotations) {
  JavaType type{name, {}, part, annotations.text, {}, annotations.imports, java::simpleClassName(name), {name}};
  type.notNull = annotations.notNull;
  return type;
}

bool isComponent(const openapi::OpenAPI* document, const openapi::Node* node) {
  return document != nullptr && document->components() != nullptr && node->parent() == document->components();
}

}  // namespace

std::vector<const openapi::Schema*> recordSchemas(const openapi::Schema* schema) {
  std::vector<const openapi::Schema*> schemas{schema};
  if (schema->allOfCount() == 0) return schemas;
  // Members in order, a member that is itself an allOf of objects by its own
  // properties and then its members; an explicit stack, as references may
  // nest them deeply or in a circle.
  std::unordered_set<const openapi::Schema*> seen{schema};
  std::vector<std::pair<const openapi::Schema*, std::size_t>> stack{{schema, 0}};
  while (!stack.empty()) {
    auto& [holder, next] = stack.back();
    if (next == holder->allOfCount()) {
      stack.pop_back();
      continue;
    }
    const openapi::Schema* member = holder->allOfAt(next++);
    if (member == nullptr) return {schema};
    const bool object = member->typeCount() == 1 && member->hasType(openapi::SchemaType::Object);
    if (member->allOfCount() > 0 && (object || member->typeCount() == 0)) {
      if (seen.insert(member).second) {
        schemas.push_back(member);
        stack.emplace_back(member, 0);
      }
    } else if (object) {
      if (seen.insert(member).second) schemas.push_back(member);
    } else {
      return {schema};
    }
  }
  return schemas;
}

RecordProperties recordProperties(const openapi::Schema* schema) {
  RecordProperties record;
  std::unordered_map<std::string_view, std::size_t> index;
  for (const openapi::Schema* source : recordSchemas(schema)) {
    for (const auto& [name, node] : source->properties()) {
      const auto [found, added] = index.try_emplace(name, record.properties.size());
      if (added) {
        record.properties.emplace_back(name, node.get());
      } else {
        // The later member's schema, at the place the property first took.
        record.properties[found->second].second = node.get();
      }
    }
    record.required.insert(source->required().begin(), source->required().end());
  }
  return record;
}

void TypeRegistry::add(const openapi::Schema* schema, const std::string& name, NamedType* part,
                       const Annotations& annotations) {
  types_[schema] = plainType(name, part, annotations);
  resolvePending(schema);
}

void TypeRegistry::addList(const openapi::Schema* list, const openapi::Schema* item, const std::string& className,
                           const Annotations& annotations) {
  // Without "items" any value may be an item.
  if (item == nullptr) {
    setList(list, plainType("Object", nullptr, {}), annotations);
    resolvePending(list);
  } else if (const JavaType* itemType = find(item)) {
    setList(list, *itemType, annotations);
    resolvePending(list);
  } else {
    pending_.emplace(item, PendingList{list, className, annotations});
  }
}

void TypeRegistry::setList(const openapi::Schema* list, const JavaType& item, const Annotations& annotations) {
  JavaType type{"java.util.List",          item.name,         item.part,
                annotations.text,          item.annotations,  annotations.imports,
                "List<" + item.text + ">", {"java.util.List"}};
  type.textImports.insert(type.textImports.end(), item.textImports.begin(), item.textImports.end());
  type.notNull = annotations.notNull;
  types_[list] = std::move(type);
}

// A list waits for its item; once the item has a type, lists of it (and
// lists of those) follow, innermost first.
void TypeRegistry::resolvePending(const openapi::Schema* item) {
  std::vector<const openapi::Schema*> resolved{item};
  while (!resolved.empty()) {
    const openapi::Schema* next = resolved.back();
    resolved.pop_back();
    auto [begin, end] = pending_.equal_range(next);
    if (begin == end) continue;
    const JavaType itemType = types_.at(next);
    std::vector<PendingList> lists;
    for (auto it = begin; it != end; ++it) lists.push_back(std::move(it->second));
    pending_.erase(begin, end);
    for (const PendingList& list : lists) {
      if (types_.contains(list.schema)) continue;
      setList(list.schema, itemType, list.annotations);
      resolved.push_back(list.schema);
    }
  }
}

const JavaType* TypeRegistry::find(const openapi::Schema* schema) const {
  const auto found = types_.find(schema);
  return found == types_.end() ? nullptr : &found->second;
}

std::vector<TypeRegistry::PendingList> TypeRegistry::resolveRemaining() {
  std::unordered_set<const openapi::Schema*> waiting;
  for (const auto& [item, list] : pending_) waiting.insert(list.schema);
  std::vector<PendingList> innermost;
  std::vector<PendingList> rest;
  for (const auto& [item, list] : pending_) (waiting.contains(item) ? rest : innermost).push_back(list);
  auto byName = [](const PendingList& a, const PendingList& b) { return a.className < b.className; };
  std::sort(innermost.begin(), innermost.end(), byName);
  // Lists whose items are lists that wait, round and round.
  std::sort(rest.begin(), rest.end(), byName);
  innermost.insert(innermost.end(), rest.begin(), rest.end());
  std::vector<PendingList> resolved;
  const JavaType object = plainType("Object", nullptr, {});
  for (PendingList& list : innermost) {
    if (types_.contains(list.schema)) continue;
    setList(list.schema, object, list.annotations);
    resolvePending(list.schema);
    resolved.push_back(std::move(list));
  }
  pending_.clear();
  return resolved;
}

SchemaVisitorHandler::SchemaVisitorHandler(Context* context,
                                           std::vector<std::unique_ptr<openapi_generator::Part>>* parts,
                                           std::string group)
    : context_(context), parts_(parts), group_(std::move(group)) {}

void SchemaVisitorHandler::reset(std::string pendingName) {
  parameter_ = nullptr;
  requestBody_ = nullptr;
  response_ = nullptr;
  mediaType_ = nullptr;
  pendingName_ = std::move(pendingName);
  count_ = 0;
}

void SchemaVisitorHandler::visitOperation(const openapi::Operation* operation) {
  operation_ = operation;
  reset({});
}

void SchemaVisitorHandler::visitParameter(const openapi::Parameter* parameter) {
  reset(context_->paramDtoClassName(group_, operation_, parameter));
  parameter_ = parameter;
}

void SchemaVisitorHandler::visitRequestBody(const openapi::RequestBody* body) {
  reset({});
  requestBody_ = body;
}

void SchemaVisitorHandler::visitResponse(const openapi::Response* response) {
  reset({});
  response_ = response;
}

void SchemaVisitorHandler::visitMediaType(const openapi::MediaType* mediaType) {
  const openapi::Node* parent = mediaType->parent();
  if (parent != nullptr && openapi::baseNodeType(parent->type()) == openapi::NodeType::Parameter &&
      parent == parameter_) {
    // A parameter's schema under "content" is the parameter's data class.
    return;
  }
  mediaType_ = nullptr;
  pendingName_.clear();
  count_ = 0;
  if (parent == nullptr) return;
  if (parent->type() == openapi::NodeType::RequestBody && requestBody_ != nullptr) {
    if (requestBody_->mediaTypeName(mediaType) == "application/json") {
      mediaType_ = mediaType;
      pendingName_ = context_->requestDtoClassName(group_, operation_, requestBody_, mediaType);
    }
  } else if (parent->type() == openapi::NodeType::Response && response_ != nullptr) {
    if (response_->mediaTypeName(mediaType) == "application/json") {
      mediaType_ = mediaType;
      pendingName_ = context_->responseDtoClassName(group_, operation_, response_, mediaType);
    }
  }
}

void SchemaVisitorHandler::visitSchema(const openapi::Schema* schema) {
  if (context_->types.find(schema) != nullptr || (mediaType_ == nullptr && parameter_ == nullptr)) return;
  const openapi::Components* components =
      context_->document() != nullptr ? context_->document()->components() : nullptr;
  std::string className;
  if (components != nullptr && schema->parent() == components) {
    className = context_->componentDtoClassName(schema);
  } else {
    className = count_ == 0 ? pendingName_ : fmt::format("{}_{}", pendingName_, count_);
  }
  const Annotations annotations = context_->validationAnnotations(schema);
  using Type = openapi::SchemaType;
  const std::size_t allowed = schema->hasType(Type::Null) ? 2 : 1;
  if (schema->typeCount() > allowed) {
    context_->addIssue(IssueSeverity::Warning,
                       fmt::format("Schemas with multiple types are not currently supported ({})", className), schema);
    context_->types.add(schema, "Object", nullptr, annotations);
  } else if (schema->hasType(Type::String)) {
    context_->types.add(schema, "String", nullptr, annotations);
  } else if (schema->hasType(Type::Boolean)) {
    context_->types.add(schema, "Boolean", nullptr, annotations);
  } else if (schema->hasType(Type::Integer)) {
    const bool int64 = schema->format() != nullptr && schema->format()->name == "int64";
    context_->types.add(schema, int64 ? "Long" : "Integer", nullptr, annotations);
  } else if (schema->hasType(Type::Number)) {
    context_->types.add(schema, "Double", nullptr, annotations);
  } else if (schema->hasType(Type::Array)) {
    context_->types.addList(schema, schema->items(), className, annotations);
  } else if (schema->hasType(Type::Object) || (schema->typeCount() == 0 && recordSchemas(schema).size() > 1)) {
    // An allOf of object schemas is one record with the members' properties.
    ++count_;
    className = context_->claimClassName(className);
    java::SourceFile* file = context_->project.createMainSourceFile(className);
    auto part = std::make_unique<NamedType>(context_, file, schema, className);
    context_->types.add(schema, className, part.get(), annotations);
    // Its inline members are part of it, not records of their own.
    for (const openapi::Schema* member : recordSchemas(schema)) {
      if (member != schema && !isComponent(context_->document(), member) && context_->types.find(member) == nullptr) {
        context_->types.add(member, className, part.get(), context_->validationAnnotations(member));
      }
    }
    parts_->push_back(std::move(part));
  } else {
    context_->addIssue(
        IssueSeverity::Warning,
        fmt::format("Schemas with non-object type are not currently supported ({}). Falling back to Object", className),
        schema);
    context_->types.add(schema, "Object", nullptr, annotations);
  }
}

NamedType::NamedType(Context* context, java::SourceFile* file, const openapi::Schema* schema,
                     const std::string& className)
    : Part(context, file, templates::namedType),
      schema_(schema),
      packageName_(java::packageOf(className)),
      className_(java::simpleClassName(className)) {}

std::vector<NamedType*> NamedType::recordFields() const {
  std::vector<NamedType*> records;
  for (const auto& [name, node] : recordProperties(schema_).properties) {
    const JavaType* type = context_->types.find(openapi::asSchema(node));
    if (type != nullptr && type->elementType.empty() && type->part != nullptr) records.push_back(type->part);
  }
  return records;
}

void NamedType::collectData() {
  data_["packageName"] = packageName_;
  data_["className"] = className_;
  data_["fields"] = nlohmann::json::array();
  // Java names are unique among the components; names that fold alike get a
  // number.
  UniqueNames names;
  const RecordProperties record = recordProperties(schema_);
  {
    for (const auto& [property, node] : record.properties) {
      const openapi::Schema* schema = openapi::asSchema(node);
      std::optional<std::string> hint;
      if (schema != nullptr) {
        try {
          hint = codegen::name(schema);
        } catch (const openapi::extensions::ExtensionError&) {
          context_->addIssue(IssueSeverity::Fatal,
                             fmt::format("x-oxbeam/codegen/name must be a string ({}.{})", packageName_, className_),
                             schema);
        }
      }
      if (hint && !java::isValidIdentifier(*hint)) {
        context_->addIssue(IssueSeverity::Fatal,
                           fmt::format("x-oxbeam/codegen/name must be a valid variable name ({}.{}.{})", packageName_,
                                       className_, property),
                           schema);
        // The run fails on the issue; the other properties are still looked at.
        hint.reset();
      }
      const bool required = record.required.contains(property);
      const std::string javaName = names.claim(java::javaIdentifier(hint.value_or(property)));
      const java::AnnotatedName json = java::jsonPropertyAnnotation(property, required, javaName);
      file_->addImport(std::string(json.import));
      const JavaType type = schema != nullptr ? context_->lookupType(schema) : context_->lookupType(nullptr);
      for (const std::string& name : type.textImports) file_->addImport(name);
      for (const std::string& name : type.imports) file_->addImport(name);
      std::string annotation = json.annotation;
      // A value the object may leave out, or may give as null, is no error.
      if (required && type.notNull) {
        annotation += " " + java::NotNull.annotation;
        file_->addImport(java::NotNull.import);
      }
      annotation += type.annotations;
      if (!annotation.empty() && annotation.front() == ' ') annotation.erase(0, 1);
      std::string value;
      if (type.part != nullptr && type.elementType.empty() && type.part->cycle_ == cycle_) {
        value = "null";
      } else {
        value = stubValue(type.text);
        if (value == "\"some_string\"") value = "\"Hello\"";
      }
      data_["fields"].push_back(
          {{"annotation", annotation}, {"name", javaName}, {"type", type.text}, {"default", value}});
    }
  }
  Part::collectData();
}

// Tarjan's algorithm over the records a no-argument constructor creates,
// with an explicit stack.
void markCyclicRecords(const std::vector<NamedType*>& records) {
  std::unordered_map<const NamedType*, std::size_t> index;
  std::unordered_map<const NamedType*, std::size_t> low;
  std::vector<NamedType*> stack;
  std::unordered_map<const NamedType*, bool> onStack;
  std::size_t counter = 0;
  std::size_t cycles = 0;
  struct Frame {
    NamedType* record;
    std::vector<NamedType*> next;
    std::size_t position;
  };
  for (NamedType* root : records) {
    if (index.contains(root)) continue;
    std::vector<Frame> frames;
    auto enter = [&](NamedType* record) {
      index[record] = low[record] = counter++;
      stack.push_back(record);
      onStack[record] = true;
      frames.push_back(Frame{record, record->recordFields(), 0});
    };
    enter(root);
    while (!frames.empty()) {
      Frame& frame = frames.back();
      if (frame.position < frame.next.size()) {
        NamedType* next = frame.next[frame.position++];
        if (!index.contains(next)) {
          enter(next);
        } else if (onStack[next]) {
          low[frame.record] = std::min(low[frame.record], index[next]);
        }
        continue;
      }
      NamedType* record = frame.record;
      if (low[record] == index[record]) {
        ++cycles;
        NamedType* member = nullptr;
        do {
          member = stack.back();
          stack.pop_back();
          onStack[member] = false;
          member->setCycle(cycles);
        } while (member != record);
      }
      frames.pop_back();
      if (!frames.empty()) low[frames.back().record] = std::min(low[frames.back().record], low[record]);
    }
  }
}

}  // namespace oxbeam::openapi_generator::server_spring
