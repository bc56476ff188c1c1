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
  std::vector<std::string> words;
  auto add = [&](SchemaType type, std::string_view singular, std::string_view plurals, bool formatted) {
    if (!schema->hasType(type)) return;
    std::string word(plural ? plurals : singular);
    if (formatted && format) word += "(" + std::string(*format) + ")";
    words.push_back(std::move(word));
  };
  add(SchemaType::Boolean, "boolean", "booleans", false);
  add(SchemaType::Integer, "integer", "integers", true);
  add(SchemaType::Number, "number", "numbers", true);
  add(SchemaType::String, "string", "strings", true);
  if (schema->hasType(SchemaType::Array)) {
    std::string word = plural ? "arrays" : "array";
    if (items != nullptr) word += " of " + *items;
    words.push_back(std::move(word));
  }
  add(SchemaType::Object, "object", "objects", false);
  add(SchemaType::Null, "null", "nulls", false);
  if (words.empty()) return "<any>";
  std::string text = words[0];
  for (std::size_t i = 1; i < words.size(); ++i) {
    text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

bool isOperation(const Node* node) { return node->type() == NodeType::Operation; }

void addMediaTypeSchemas(const openapi::MediaTypeMap& content, std::unordered_set<const Schema*>& roots) {
  for (const auto& [name, mediaType] : content) roots.insert(mediaType->schema());
}

}  // namespace

bool OperationEntryLess::operator()(const openapi::OperationEntry& a, const openapi::OperationEntry& b) const {
  if (a.path != b.path) return a.path < b.path;
  return a.method < b.method;
}

std::string typeSummary(const Schema* schema, bool plural) {
  // The items chain is followed with a loop and summarised from its end up,
  // so a chain of references of any length costs no stack.
  std::vector<Level> levels;
  std::unordered_set<const Schema*> seen;
  std::optional<std::string> tail;
  for (const Schema* current = schema;;) {
    levels.emplace_back(current);
    seen.insert(current);
    if (!levels.back().summarisesItems()) break;
    const Schema* items = current->items();
    if (seen.count(items) != 0) {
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

void addProperties(const Schema& schema, const PropertyOrder& order, ObjectView& view,
                   std::unordered_map<std::string, std::size_t>& places) {
  const auto add = [&](const std::string& name, const Node* node) {
    const Schema* property = openapi::asSchema(node);
    if (const auto found = places.find(name); found != places.end()) {
      view.properties[found->second].second = property;
    } else {
      places.emplace(name, view.properties.size());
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
  addProperties(schema, order, view, places);
}

}  // namespace

std::optional<ObjectView> objectView(const Schema* schema, const PropertyOrder& order) {
  if (schema == nullptr) return std::nullopt;
  const bool merges = MergeCheck().mergesAsObject(schema);
  if (!merges && !schema->hasType(SchemaType::Object) && !isObjectLike(*schema)) return std::nullopt;
  ObjectView view;
  std::unordered_map<std::string, std::size_t> places;
  if (merges) {
    for (std::size_t i = 0; i < schema->allOfCount(); ++i) view.members.push_back(schema->allOfAt(i));
    std::unordered_set<const Schema*> merged;
    mergeInto(*schema, order, 0, view, places, merged);
  } else {
    addProperties(*schema, order, view, places);
  }
  return view;
}

const std::string& TypeSummaries::of(const Schema* schema) {
  auto found = summaries_.find(schema);
  if (found != summaries_.end()) return found->second;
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
  return summaries_.emplace(schema, std::move(summary)).first->second;
}

namespace {

// The schemas of the operation's parameters, request body and responses.
std::unordered_set<const Schema*> usedSchemaRoots(const openapi::Operation* operation) {
  std::unordered_set<const Schema*> roots;
  for (const openapi::Parameter* parameter : operation->effectiveParameters()) {
    const openapi::SchemaOrMediaType& holder = parameter->schemaOrMediaType();
    switch (holder.kind()) {
      case openapi::SchemaOrMediaTypeKind::None: break;
      case openapi::SchemaOrMediaTypeKind::Schema: roots.insert(holder.schema()); break;
      case openapi::SchemaOrMediaTypeKind::MediaType: roots.insert(holder.mediaType().second->schema()); break;
    }
  }
  if (const openapi::RequestBody* body = operation->requestBody()) addMediaTypeSchemas(body->content(), roots);
  if (const openapi::Responses* responses = operation->responses()) {
    for (const auto& [code, node] : responses->responses()) {
      if (const auto* response = openapi::resolveAs<openapi::Response>(node.get())) {
        addMediaTypeSchemas(response->content(), roots);
      }
    }
  }
  roots.erase(nullptr);
  return roots;
}

}  // namespace

void usedSchemas(const openapi::OperationEntry& entry, std::map<std::string, const Node*>& out) {
  const openapi::Operation* operation = entry.operation;
  std::unordered_set<const Schema*> reached;
  SchemaVisitHandler handler(&reached);
  openapi::NodeVisitor visitor(&handler);
  for (const Schema* root : usedSchemaRoots(operation)) visitor.visitSchema(root);

  const auto* document = openapi::resolveAs<openapi::OpenAPI>(operation->root());
  if (document == nullptr || document->components() == nullptr) return;
  for (const auto& [name, node] : document->components()->schemas()) {
    if (node->type() == NodeType::Schema && reached.count(static_cast<const Schema*>(node.get())) != 0) {
      out.emplace(name, node.get());
    }
  }
}

UsedSchemaIndex::UsedSchemaIndex(const openapi::OpenAPI* document) {
  if (document == nullptr || document->components() == nullptr) return;
  // Only entries that are schemas themselves: inline schemas and component
  // entries that are references are not reported.
  for (const auto& [name, node] : document->components()->schemas()) {
    if (node->type() != NodeType::Schema) continue;
    componentIndex_.emplace(static_cast<const Schema*>(node.get()), static_cast<std::uint32_t>(components_.size()));
    components_.emplace_back(name, node.get());
  }
}

UsedSchemaIndex::~UsedSchemaIndex() = default;

const std::vector<std::uint32_t>& UsedSchemaIndex::reachOf(const Schema* root) {
  auto found = reach_.find(root);
  if (found != reach_.end()) return found->second;
  std::unordered_set<const Schema*> reached;
  SchemaVisitHandler handler(&reached);
  openapi::NodeVisitor visitor(&handler);
  visitor.visitSchema(root);
  std::vector<std::uint32_t> indices;
  for (const Schema* schema : reached) {
    auto component = componentIndex_.find(schema);
    if (component != componentIndex_.end()) indices.push_back(component->second);
  }
  std::sort(indices.begin(), indices.end());
  return reach_.emplace(root, std::move(indices)).first->second;
}

const UsedSchemaIndex::Names& UsedSchemaIndex::of(const openapi::OperationEntry& entry) {
  const openapi::Operation* operation = entry.operation;
  auto [answer, inserted] = answers_.try_emplace(operation);
  if (!inserted) return answer->second;
  const std::unordered_set<const Schema*> roots = usedSchemaRoots(operation);
  if (roots.empty() || components_.empty()) return answer->second;
  std::vector<bool> used(components_.size(), false);
  for (const Schema* root : roots) {
    for (const std::uint32_t index : reachOf(root)) used[index] = true;
  }
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (used[i]) answer->second.emplace_hint(answer->second.end(), components_[i].first, components_[i].second);
  }
  return answer->second;
}

// Tarjan's strongly connected components over the graph in which a node
// leads to its parent and to the parents of the references that point to
// it; an operation ends the way up. Groups are finished successors first, so
// each group's operations are its own plus those of the groups it leads to.
struct OperationUsageIndex::Walk {
  using Range = OperationUsageIndex::Range;

  struct Mark {
    int order;
    int low;
    bool onStack;
  };
  struct Frame {
    const Node* node;
    std::vector<const Node*> next;
    std::size_t position;
  };

  explicit Walk(OperationUsageIndex& index) : index(index) {}

  static std::vector<const Node*> successors(const Node* node) {
    std::vector<const Node*> next;
    if (isOperation(node)) return next;
    const Node* parent = node->parent();
    if (parent == nullptr) return next;
    next.push_back(parent);
    if (isOperation(parent)) return next;
    for (const openapi::Reference* reference : node->references()) {
      if (reference->parent() != nullptr) next.push_back(reference->parent());
    }
    return next;
  }

  void enter(const Node* node) {
    marks.emplace(node, Mark{counter, counter, true});
    ++counter;
    stack.push_back(node);
    frames.push_back(Frame{node, successors(node), 0});
  }

  void finishGroup(const Node* root) {
    const int group = static_cast<int>(index.groupOperations_.size());
    index.groupOperations_.push_back(Range{0, 0});
    std::vector<const Node*> members;
    const Node* member = nullptr;
    do {
      member = stack.back();
      stack.pop_back();
      marks[member].onStack = false;
      index.groupOf_.emplace(member, group);
      members.push_back(member);
    } while (member != root);
    std::vector<int> operations;
    std::optional<Range> shared;
    bool several = false;
    for (const Node* m : members) {
      if (isOperation(m)) {
        auto found = index.operationIndex_.find(static_cast<const openapi::Operation*>(m));
        if (found != index.operationIndex_.end()) operations.push_back(found->second);
      }
      for (const Node* next : successors(m)) {
        const int other = index.groupOf_.at(next);
        if (other == group) continue;
        const Range range = index.groupOperations_[other];
        if (range.begin == range.end) continue;
        if (!shared) {
          shared = range;
        } else if (shared->begin != range.begin || shared->end != range.end) {
          several = true;
          const auto* pool = index.pool_.data();
          operations.insert(operations.end(), pool + range.begin, pool + range.end);
        }
      }
    }
    if (operations.empty() && !several) {
      index.groupOperations_[group] = shared.value_or(Range{0, 0});
      return;
    }
    if (shared) {
      const auto* pool = index.pool_.data();
      operations.insert(operations.end(), pool + shared->begin, pool + shared->end);
    }
    std::sort(operations.begin(), operations.end());
    operations.erase(std::unique(operations.begin(), operations.end()), operations.end());
    const auto begin = static_cast<std::uint32_t>(index.pool_.size());
    index.pool_.insert(index.pool_.end(), operations.begin(), operations.end());
    index.groupOperations_[group] = Range{begin, static_cast<std::uint32_t>(index.pool_.size())};
  }

  void run(const Node* start) {
    enter(start);
    while (!frames.empty()) {
      Frame& frame = frames.back();
      Mark& mark = marks[frame.node];
      if (frame.position < frame.next.size()) {
        const Node* next = frame.next[frame.position++];
        if (index.groupOf_.count(next) != 0) continue;
        auto seen = marks.find(next);
        if (seen == marks.end()) {
          enter(next);
        } else if (seen->second.onStack) {
          mark.low = std::min(mark.low, seen->second.order);
        }
        continue;
      }
      const Node* node = frame.node;
      const int low = mark.low;
      if (low == mark.order) finishGroup(node);
      frames.pop_back();
      if (!frames.empty()) {
        Mark& parent = marks[frames.back().node];
        parent.low = std::min(parent.low, low);
      }
    }
  }

  OperationUsageIndex& index;
  std::unordered_map<const Node*, Mark> marks;
  std::vector<const Node*> stack;
  std::vector<Frame> frames;
  int counter = 0;
};

OperationUsageIndex::OperationUsageIndex(const openapi::OpenAPI* document) {
  for (const openapi::OperationEntry& entry : openapi::operations(document)) {
    operationIndex_.emplace(entry.operation, static_cast<int>(operations_.size()));
    operations_.push_back(entry);
  }
}

OperationUsageIndex::~OperationUsageIndex() = default;

OperationUsageIndex::Range OperationUsageIndex::resultOf(const Node* node) {
  auto found = groupOf_.find(node);
  if (found == groupOf_.end()) {
    Walk(*this).run(node);
    found = groupOf_.find(node);
  }
  return groupOperations_[found->second];
}

std::vector<openapi::OperationEntry> OperationUsageIndex::operationsUsing(const Node* node) {
  std::vector<openapi::OperationEntry> entries;
  if (node == nullptr) return entries;
  const Range range = resultOf(node);
  for (std::uint32_t i = range.begin; i < range.end; ++i) {
    entries.push_back(operations_[static_cast<std::size_t>(pool_[i])]);
  }
  return entries;
}

void operationsUsing(const Node* node, OperationEntrySet& out) {
  if (node == nullptr) return;
  const auto* document = openapi::resolveAs<openapi::OpenAPI>(node->root());
  if (document == nullptr) return;
  OperationUsageIndex index(document);
  for (openapi::OperationEntry& entry : index.operationsUsing(node)) out.insert(std::move(entry));
}

}  // namespace oxbeam::openapi_generator::doc_html
