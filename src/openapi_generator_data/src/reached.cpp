#include "oxbeam/openapi_generator_data/reached.hpp"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "oxbeam/foundation/text.hpp"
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
Target targetOf(const std::string& text, std::string& name) {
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

}  // namespace

bool keepReachedSchemas(jv::JVDocument& tree, std::string_view pointer) {
  jv::JVPointer parsed;
  try {
    parsed.parse(pointer);
  } catch (const jv::JVPointerError&) {
    return false;
  }
  const std::optional<std::string> start = componentSchema(parsed);
  jv::JV* root = tree.root();
  if (!start || root == nullptr || root->kind() != jv::JVKind::Object) return false;
  jv::JV* components = root->findMember("components");
  if (components == nullptr || components->kind() != jv::JVKind::Object) return false;
  jv::JV* schemas = components->findMember("schemas");
  if (schemas == nullptr || schemas->kind() != jv::JVKind::Object) return false;

  // Every "$ref" of what is reached, wherever it stands (an example's member
  // of that name at worst keeps one schema too many).
  std::unordered_set<std::string> reached{*start};
  std::vector<const std::string*> pending{&*reached.begin()};
  std::vector<const jv::JV*> values;
  std::string name;
  while (!pending.empty()) {
    const jv::JV* schema = schemas->findMember(*pending.back());
    pending.pop_back();
    if (schema == nullptr) continue;
    values.push_back(schema);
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
            case Target::Schema:
              if (auto [at, added] = reached.insert(name); added) pending.push_back(&*at);
              break;
          }
        }
        values.push_back(member);
      }
    }
  }

  removeMembers(tree, *root, [](std::string_view key) { return key != "paths" && key != "webhooks"; });
  removeMembers(tree, *components, [](std::string_view key) { return key == "schemas"; });
  removeMembers(tree, *schemas, [&](std::string_view key) { return reached.contains(std::string(key)); });
  return true;
}

}  // namespace oxbeam::openapi_generator::data
