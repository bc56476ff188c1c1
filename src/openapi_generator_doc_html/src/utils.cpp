#include "utils.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/security.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

using openapi::Node;
using openapi::NodeType;
using openapi::Schema;
using openapi::SchemaType;

// Deeper arrays of arrays are no longer readable as words, and a limit keeps
// a document nesting thousands of them from growing every summary above it.
constexpr std::size_t kMaxArrayDepth = 32;

std::string nameOfRepeated(const Schema* schema) {
  const Node* parent = schema->parent();
  if (parent != nullptr && parent->type() == NodeType::Components) {
    for (const auto& [name, node] : static_cast<const openapi::Components*>(parent)->schemas()) {
      if (node.get() == schema) return name;
    }
  }
  return "<recursive>";
}

// One schema of an items chain, with the tests that decide its words, made
// once: they walk the schema's subschemas.
struct Level {
  explicit Level(const Schema* schema)
      : schema(schema), alwaysTrue(schema->isAlwaysTrue()), alwaysFalse(!alwaysTrue && schema->isAlwaysFalse()) {}

  bool summarisesItems() const {
    return !alwaysTrue && !alwaysFalse && schema->hasType(SchemaType::Array) && schema->items() != nullptr;
  }

  const Schema* schema;
  bool alwaysTrue;
  bool alwaysFalse;
};

// The words of one schema; `items` is the summary of its items when it has
// them.
std::string levelSummary(const Level& level, bool plural, const std::string* items) {
  if (level.alwaysTrue) return "<any>";
  if (level.alwaysFalse) return "<empty>";
  const Schema* schema = level.schema;
  // A format the registry does not know is shown as written.
  const std::optional<std::string_view> format = schema->formatName();
  static constexpr SchemaType kOrder[] = {SchemaType::Boolean, SchemaType::Integer, SchemaType::Number,
                                          SchemaType::String,  SchemaType::Array,   SchemaType::Object,
                                          SchemaType::Null};
  std::size_t count = 0;
  for (const SchemaType type : kOrder) count += schema->hasType(type) ? 1 : 0;
  if (count == 0) return "<any>";
  // Each summary is made once for most schemas of a large document: the
  // words go straight into the text, "a", "a or b", "a, b or c".
  std::string text;
  std::size_t written = 0;
  const auto next = [&] {
    if (written > 0) text += written + 1 == count ? " or " : ", ";
    ++written;
  };
  auto add = [&](SchemaType type, std::string_view singular, std::string_view plurals, bool formatted) {
    if (!schema->hasType(type)) return;
    next();
    text += plural ? plurals : singular;
    if (formatted && format) {
      text += '(';
      text += *format;
      text += ')';
    }
  };
  add(SchemaType::Boolean, "boolean", "booleans", false);
  add(SchemaType::Integer, "integer", "integers", true);
  add(SchemaType::Number, "number", "numbers", true);
  add(SchemaType::String, "string", "strings", true);
  if (schema->hasType(SchemaType::Array)) {
    next();
    text += plural ? "arrays" : "array";
    if (items != nullptr) {
      text += " of ";
      text += *items;
    }
  }
  add(SchemaType::Object, "object", "objects", false);
  add(SchemaType::Null, "null", "nulls", false);
  return text;
}

}  // namespace

std::string typeSummary(const Schema* schema, bool plural) {
  // The items chain is followed with a loop and summarised from its end up,
  // so a chain of references of any length costs no stack.
  std::vector<Level> levels;
  std::optional<std::string> tail;
  for (const Schema* current = schema;;) {
    levels.emplace_back(current);
    if (!levels.back().summarisesItems()) break;
    const Schema* items = current->items();
    // The chain is at most kMaxArrayDepth long: a search of it costs less
    // than a set of its schemas.
    if (std::any_of(levels.begin(), levels.end(), [items](const Level& level) { return level.schema == items; })) {
      tail = nameOfRepeated(items);
      break;
    }
    if (levels.size() == kMaxArrayDepth) {
      tail = "<nested>";
      break;
    }
    current = items;
  }
  std::string text = tail.value_or(std::string());
  for (std::size_t i = levels.size(); i-- > 0;) {
    const bool hasItems = i + 1 < levels.size() || tail.has_value();
    text = levelSummary(levels[i], i == 0 ? plural : true, hasItems ? &text : nullptr);
  }
  return text;
}

namespace {

// A bound the page's numbers hold exactly goes as a number; any other (long
// decimals, beyond a double's range) as its text, which the page shows as it
// stands: the document's value rather than a neighbour or infinity.
nlohmann::json boundValue(const number::Number& bound) {
  const double nearest = bound.toDouble();
  if (bound.compare(number::Number(nearest)) == 0) return nearest;
  return bound.toString();
}

}  // namespace

void schemaConstraints(const Schema* schema, nlohmann::json& target) {
  const bool numeric = schema->hasType(SchemaType::Integer) || schema->hasType(SchemaType::Number);
  if (numeric && schema->minimum()) target["minimum"] = boundValue(*schema->minimum());
  if (numeric && schema->maximum()) target["maximum"] = boundValue(*schema->maximum());
  auto count = [&](SchemaType type, const char* key, const std::optional<std::uint64_t>& value) {
    if (schema->hasType(type) && value) target[key] = *value;
  };
  count(SchemaType::String, "minLength", schema->minLength());
  count(SchemaType::String, "maxLength", schema->maxLength());
  count(SchemaType::Array, "minItems", schema->minItems());
  count(SchemaType::Array, "maxItems", schema->maxItems());
  count(SchemaType::Object, "minProperties", schema->minProperties());
  count(SchemaType::Object, "maxProperties", schema->maxProperties());
  if (schema->enumValues().empty()) return;
  nlohmann::json values = nlohmann::json::array();
  for (const auto& value : schema->enumValues()) {
    switch (value->kind()) {
      case jv::JVKind::Null: values.push_back(nullptr); break;
      case jv::JVKind::Boolean: values.push_back(value->asBoolean()); break;
      case jv::JVKind::Number: values.push_back(value->asNumber().toString()); break;
      case jv::JVKind::String: values.push_back(value->asString()); break;
      case jv::JVKind::Array:
      case jv::JVKind::Object: break;
    }
  }
  target["enum"] = std::move(values);
}

SecuritySummary securityRequirements(const openapi::Operation* operation) {
  SecuritySummary summary;
  const std::vector<std::unique_ptr<openapi::SecurityRequirement>>* list = &operation->security();
  if (operation->securityInherited()) {
    summary.inherited = true;
    const auto* document = openapi::resolveAs<openapi::OpenAPI>(operation->root());
    if (document == nullptr) return summary;
    list = &document->security();
  }
  for (const auto& requirement : *list) {
    for (const auto& [name, scopes] : requirement->schemes()) {
      std::set<std::string>& entry = summary.requirements[name];
      entry.clear();
      entry.insert(scopes.begin(), scopes.end());
    }
  }
  return summary;
}

namespace {

// Deeper allOf chains than this are read as they are, unmerged.
constexpr std::size_t kMaxMergeDepth = 32;

bool declaresOnlyObject(const Schema& schema) {
  for (SchemaType type : {SchemaType::Boolean, SchemaType::Integer, SchemaType::Number, SchemaType::String,
                          SchemaType::Array, SchemaType::Null}) {
    if (schema.hasType(type)) return false;
  }
  return true;
}

/// An object schema, or one without a type that describes properties, as
/// inline allOf members often are.
bool isObjectLike(const Schema& schema) {
  if (schema.hasType(SchemaType::Object)) return declaresOnlyObject(schema);
  return schema.typeCount() == 0 && (!schema.properties().empty() || !schema.required().empty());
}

// Whether schemas are allOfs of objects, each worked out once: members are
// shared, and a chain of references may lead back to where it started.
class MergeCheck {
public:
  bool mergesAsObject(const Schema* schema, std::size_t depth = 0) {
    if (schema->allOfCount() == 0 || depth >= kMaxMergeDepth || !declaresOnlyObject(*schema)) return false;
    auto [state, fresh] = states_.emplace(schema, State::Open);
    if (!fresh) return state->second == State::Merges;  // an open one is a cycle
    bool objects = true;
    for (std::size_t i = 0; objects && i < schema->allOfCount(); ++i) {
      const Schema* member = schema->allOfAt(i);
      objects = member != nullptr && (isObjectLike(*member) || mergesAsObject(member, depth + 1));
    }
    states_[schema] = objects ? State::Merges : State::DoesNot;
    return objects;
  }

private:
  enum class State { Open, Merges, DoesNot };
  std::unordered_map<const Schema*, State> states_;
};

/// `places`: where each name already in the view is, when schemas are merged;
/// null for the one schema of a view, whose names are its own and unique.
void addProperties(const Schema& schema, const PropertyOrder& order, ObjectView& view,
                   std::unordered_map<std::string, std::size_t>* places) {
  const auto add = [&](const std::string& name, const Node* node) {
    const Schema* property = openapi::asSchema(node);
    if (places == nullptr) {
      view.properties.emplace_back(name, property);
    } else if (const auto found = places->find(name); found != places->end()) {
      view.properties[found->second].second = property;
    } else {
      places->emplace(name, view.properties.size());
      view.properties.emplace_back(name, property);
    }
  };
  const auto& properties = schema.properties();
  const std::span<const std::string_view> written = order ? order(&schema) : std::span<const std::string_view>();
  // The names as written, then any the written order does not name.
  std::unordered_set<std::string_view> done;
  for (const std::string_view name : written) {
    const auto found = properties.find(name);
    if (found == properties.end() || !done.insert(found->first).second) continue;
    add(found->first, found->second.get());
  }
  for (const auto& [name, node] : properties) {
    if (!done.contains(name)) add(name, node.get());
  }
  view.required.insert(schema.required().begin(), schema.required().end());
}

// Members first, each schema once however often it is met.
void mergeInto(const Schema& schema, const PropertyOrder& order, std::size_t depth, ObjectView& view,
               std::unordered_map<std::string, std::size_t>& places, std::unordered_set<const Schema*>& merged) {
  if (!merged.insert(&schema).second) return;
  if (depth < kMaxMergeDepth) {
    for (std::size_t i = 0; i < schema.allOfCount(); ++i) {
      if (const Schema* member = schema.allOfAt(i)) mergeInto(*member, order, depth + 1, view, places, merged);
    }
  }
  addProperties(schema, order, view, &places);
}

}  // namespace

std::optional<ObjectView> objectView(const Schema* schema, const PropertyOrder& order) {
  if (schema == nullptr) return std::nullopt;
  const bool merges = MergeCheck().mergesAsObject(schema);
  if (!merges && !schema->hasType(SchemaType::Object) && !isObjectLike(*schema)) return std::nullopt;
  ObjectView view;
  if (merges) {
    for (std::size_t i = 0; i < schema->allOfCount(); ++i) view.members.push_back(schema->allOfAt(i));
    std::unordered_map<std::string, std::size_t> places;
    std::unordered_set<const Schema*> merged;
    mergeInto(*schema, order, 0, view, places, merged);
  } else {
    view.properties.reserve(schema->properties().size());
    addProperties(*schema, order, view, nullptr);
  }
  return view;
}

std::mutex& sourceDocumentMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string TypeSummaries::of(const Schema* schema) {
  // A schema with no subschemas to test is summarised faster than it is
  // found again among the tens of thousands of a large document, most of
  // which are summarised once.
  if (schema->items() == nullptr && schema->allOfCount() == 0 && schema->oneOfCount() == 0 &&
      schema->anyOfCount() == 0) {
    return typeSummary(schema, false);
  }
  {
    std::shared_lock lock(mutex_);
    const auto found = summaries_.find(schema);
    if (found != summaries_.end()) return found->second;
  }
  std::string summary = typeSummary(schema, false);
  if (summary == "<any>" && MergeCheck().mergesAsObject(schema)) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < schema->allOfCount(); ++i) {
      const auto name = componentNames_.find(schema->allOfAt(i));
      names.push_back(name != componentNames_.end() ? name->second : "an inline object");
    }
    summary = "object (all of " + names[0];
    for (std::size_t i = 1; i < names.size(); ++i) summary += (i + 1 == names.size() ? " and " : ", ") + names[i];
    summary += ")";
  }
  // Another thread may have made the same words meanwhile; either copy serves.
  std::unique_lock lock(mutex_);
  return summaries_.emplace(schema, std::move(summary)).first->second;
}

DirectUsageIndex::DirectUsageIndex(const openapi::OpenAPI* document) {
  if (document == nullptr) return;
  std::unordered_map<const Node*, std::vector<std::uint32_t>> operationsOf;
  for (const openapi::OperationEntry& entry : openapi::operations(document)) {
    const auto index = static_cast<std::uint32_t>(operations_.size());
    operationsOf[entry.operation].push_back(index);
    // Parameters of the path item are the operation's own too.
    if (entry.operation->parent() != nullptr) operationsOf[entry.operation->parent()].push_back(index);
    operations_.push_back(entry);
  }
  if (document->components() == nullptr) return;
  std::unordered_map<const Node*, std::uint32_t> componentIndex;
  // Only entries that are schemas themselves: component entries that are
  // references are not listed.
  for (const auto& [name, node] : document->components()->schemas()) {
    if (node->type() != NodeType::Schema) continue;
    componentIndex.emplace(node.get(), static_cast<std::uint32_t>(components_.size()));
    components_.emplace_back(name, node.get());
  }
  users_.resize(components_.size());
  std::vector<std::vector<std::uint32_t>> schemasOfOperation(operations_.size());
  std::unordered_set<const Node*> seen;
  std::vector<const Node*> pending;
  for (std::uint32_t used = 0; used < components_.size(); ++used) {
    // Up from each reference to the schema, through parents and the
    // references to shared responses, parameters and request bodies, to the
    // first component schema or operation: that one shows the reference.
    seen.clear();
    pending.assign(1, components_[used].second);
    seen.insert(pending.back());
    std::vector<std::uint32_t> operations;
    std::vector<std::uint32_t>& schemas = users_[used].schemas;
    while (!pending.empty()) {
      const Node* node = pending.back();
      pending.pop_back();
      if (node != components_[used].second) {
        if (auto component = componentIndex.find(node); component != componentIndex.end()) {
          schemas.push_back(component->second);
          continue;
        }
        if (auto owners = operationsOf.find(node); owners != operationsOf.end()) {
          operations.insert(operations.end(), owners->second.begin(), owners->second.end());
        }
        if (node->type() == NodeType::Operation) continue;
      }
      auto next = [&](const Node* other) {
        if (other != nullptr && seen.insert(other).second) pending.push_back(other);
      };
      if (node != components_[used].second) next(node->parent());
      for (const openapi::Reference* reference : node->references()) next(reference->parent());
    }
    std::sort(operations.begin(), operations.end());
    operations.erase(std::unique(operations.begin(), operations.end()), operations.end());
    std::sort(schemas.begin(), schemas.end());
    for (const std::uint32_t operation : operations) {
      users_[used].operations.push_back(operations_[operation]);
      schemasOfOperation[operation].push_back(used);
    }
  }
  for (std::size_t operation = 0; operation < operations_.size(); ++operation) {
    if (schemasOfOperation[operation].empty()) continue;
    NameMap& names = used_[operations_[operation].operation];
    for (const std::uint32_t index : schemasOfOperation[operation]) names.emplace(components_[index]);
  }
  for (std::uint32_t index = 0; index < components_.size(); ++index) {
    userIndex_.emplace(components_[index].second, index);
  }
}

DirectUsageIndex::~DirectUsageIndex() = default;

std::vector<openapi::OperationEntry> DirectUsageIndex::operationsUsing(const Node* schema) const {
  const auto found = userIndex_.find(schema);
  return found == userIndex_.end() ? std::vector<openapi::OperationEntry>{} : users_[found->second].operations;
}

DirectUsageIndex::Names DirectUsageIndex::schemasUsing(const Node* schema) const {
  Names names;
  const auto found = userIndex_.find(schema);
  if (found == userIndex_.end()) return names;
  for (const std::uint32_t index : users_[found->second].schemas) names.push_back(components_[index]);
  return names;
}

const DirectUsageIndex::NameMap& DirectUsageIndex::schemasUsedBy(const openapi::OperationEntry& entry) const {
  static const NameMap none;
  const auto found = used_.find(entry.operation);
  return found == used_.end() ? none : found->second;
}

}  // namespace oxbeam::openapi_generator::doc_html
