#include "oxbeam/openapi_generator_data/reached.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/json_skim.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"

namespace oxbeam::openapi_generator::data {

namespace {

/// The name of the component schema that holds the value at the pointer
/// ("/components/schemas/{name}/..."), or none.
std::optional<std::string> componentSchema(const jv::JVPointer& pointer) {
  const std::vector<std::string>& tokens = pointer.tokens();
  if (tokens.size() < 3 || tokens[0] != "components" || tokens[1] != "schemas") return std::nullopt;
  return tokens[2];
}

/// What a "$ref" text asks of the tree.
enum class Target { Nothing, Schema, Elsewhere };

/// A text the reader cannot follow (another file, no pointer) needs nothing
/// of the tree: it stays unresolved, cut or not.
Target targetOf(std::string_view text, std::string& name) {
  if (text.empty() || text.front() != '#') return Target::Nothing;
  jv::JVPointer pointer;
  try {
    pointer.parse(foundation::percentDecode(std::string_view(text).substr(1)));
  } catch (const jv::JVPointerError&) {
    return Target::Nothing;
  }
  std::optional<std::string> schema = componentSchema(pointer);
  if (!schema) return Target::Elsewhere;
  name = std::move(*schema);
  return Target::Schema;
}

/// Removes the members of the object that `keep` refuses; the order the
/// reader recorded stays that of the members left.
template <class Keep>
void removeMembers(jv::JVDocument& tree, jv::JV& object, Keep&& keep) {
  std::vector<std::string> order;
  std::vector<std::string> removed;
  for (const std::string_view key : tree.keyOrder(&object)) {
    if (keep(key)) order.emplace_back(key);
  }
  for (const auto& member : object.members()) {
    if (!keep(std::string_view(member.first))) removed.push_back(member.first);
  }
  if (removed.empty()) return;
  tree.clearKeyOrder(&object);
  for (const std::string& key : removed) object.removeMember(key);
  tree.recordKeys(&object, order);
}

/// Walks the schema for the component schemas its "$ref"s name, wherever
/// they stand (an example's member of that name at worst keeps one schema too
/// many); false at a "$ref" to anything else in the document.
template <class Reach>
bool refersToSchemasOnly(const jv::JV& schema, std::vector<const jv::JV*>& values, Reach&& reach) {
  std::string name;
  values.assign(1, &schema);
  while (!values.empty()) {
    const jv::JV* value = values.back();
    values.pop_back();
    if (value->kind() == jv::JVKind::Array) {
      values.insert(values.end(), value->elements().begin(), value->elements().end());
      continue;
    }
    if (value->kind() != jv::JVKind::Object) continue;
    for (const auto& [key, member] : value->members()) {
      if (key == "$ref" && member->kind() == jv::JVKind::String) {
        switch (targetOf(member->asString(), name)) {
          case Target::Nothing: break;
          case Target::Elsewhere: return false;
          case Target::Schema: reach(name); break;
        }
      }
      values.push_back(member);
    }
  }
  return true;
}

/// Whether a sample may need the root's member: neither the operations nor
/// the extensions play any part in one.
bool keptAtRoot(std::string_view key) { return key != "paths" && key != "webhooks" && !key.starts_with("x-"); }

/// The component schema the pointer starts from, or none.
std::optional<std::string> startOf(std::string_view pointer) {
  jv::JVPointer parsed;
  try {
    parsed.parse(pointer);
  } catch (const jv::JVPointerError&) {
    return std::nullopt;
  }
  return componentSchema(parsed);
}

/// Follows the "$ref"s from the start schema into `reached`; `schemaNamed`
/// gives the component schema of a name, or null. False at a "$ref" to
/// anything but a component schema.
template <class SchemaNamed>
bool followReferences(const std::string& start, std::unordered_set<std::string>& reached, SchemaNamed&& schemaNamed) {
  reached = {start};
  std::vector<const std::string*> pending{&*reached.begin()};
  std::vector<const jv::JV*> values;
  const auto reach = [&](const std::string& name) {
    if (auto [at, added] = reached.insert(name); added) pending.push_back(&*at);
  };
  while (!pending.empty()) {
    const jv::JV* schema = schemaNamed(*pending.back());
    pending.pop_back();
    if (schema != nullptr && !refersToSchemasOnly(*schema, values, reach)) return false;
  }
  return true;
}

}  // namespace

bool keepReachedSchemas(jv::JVDocument& tree, std::string_view pointer) {
  const std::optional<std::string> start = startOf(pointer);
  jv::JV* root = tree.root();
  if (!start || root == nullptr || root->kind() != jv::JVKind::Object) return false;
  jv::JV* components = root->findMember("components");
  if (components == nullptr || components->kind() != jv::JVKind::Object) return false;
  jv::JV* schemas = components->findMember("schemas");
  if (schemas == nullptr || schemas->kind() != jv::JVKind::Object) return false;

  std::unordered_set<std::string> reached;
  if (!followReferences(*start, reached, [&](const std::string& name) { return schemas->findMember(name); })) {
    return false;
  }

  removeMembers(tree, *root, keptAtRoot);
  removeMembers(tree, *components, [](std::string_view key) { return key == "schemas"; });
  removeMembers(tree, *schemas, [&](std::string_view key) { return reached.contains(std::string(key)); });
  return true;
}

std::unique_ptr<jv::JVDocument> readReachedSchemas(std::string_view text, std::string_view pointer) {
  const std::optional<std::string> start = startOf(pointer);
  if (!start) return nullptr;
  static constexpr std::string_view kObjects[] = {"", "/components", "/components/schemas"};
  jv::JsonSkim skim;
  if (!skim.skim(text, kObjects)) return nullptr;
  const jv::JsonSkim::Object* root = skim.object("");
  const jv::JsonSkim::Object* components = skim.object("/components");
  const jv::JsonSkim::Object* schemas = skim.object("/components/schemas");
  if (root == nullptr || components == nullptr || schemas == nullptr) return nullptr;

  // The schemas in the order of the text: the order they are kept in.
  std::unordered_map<std::string_view, size_t> byName;
  for (size_t i = 0; i < schemas->members.size(); ++i) byName.emplace(schemas->members[i].key, i);
  std::vector<std::unique_ptr<jv::JV>> kept(schemas->members.size());
  std::unordered_set<std::string> reached;
  const auto readSchema = [&](const std::string& name) -> const jv::JV* {
    const auto found = byName.find(name);
    if (found == byName.end()) return nullptr;
    kept[found->second] = skim.read(schemas->members[found->second].value);
    return kept[found->second].get();
  };
  if (!followReferences(*start, reached, readSchema)) return nullptr;

  auto rootValue = std::make_unique<jv::JV>(jv::ObjectTag{});
  jv::JV* componentsValue = nullptr;
  jv::JV* schemasValue = nullptr;
  std::vector<std::string_view> rootOrder;
  std::vector<std::string_view> schemasOrder;
  for (const jv::JsonSkim::Member& member : root->members) {
    if (!keptAtRoot(member.key)) continue;
    rootOrder.push_back(member.key);
    if (member.key != "components") {
      rootValue->setMember(member.key, skim.read(member.value).release());
      continue;
    }
    componentsValue = rootValue->addObject("components");
    schemasValue = componentsValue->addObject("schemas");
    for (size_t i = 0; i < kept.size(); ++i) {
      if (kept[i] == nullptr) continue;
      schemasOrder.push_back(schemas->members[i].key);
      schemasValue->setMember(schemas->members[i].key, kept[i].release());
    }
  }
  std::unique_ptr<jv::JVDocument> tree = jv::JsonSkim::documentOf(std::move(rootValue));
  const auto made = [&](jv::JV* object, const jv::JsonSkim::Object& from, std::vector<std::string_view> order) {
    tree->setPosition(object, from.place.position());
    tree->recordKeys(object, order);
  };
  made(tree->root(), *root, std::move(rootOrder));
  made(componentsValue, *components, {"schemas"});
  made(schemasValue, *schemas, std::move(schemasOrder));
  return tree;
}

}  // namespace oxbeam::openapi_generator::data
