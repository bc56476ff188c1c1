// Where a change stands: its document, position and JSON pointer.

#include <string>
#include <string_view>
#include <utility>

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi_diff/change_collector.hpp"
#include "pointer_finder.hpp"

namespace oxbeam::openapi_diff {

using openapi::Node;

namespace {

/// The names a value of the key may have in its owner's source object; none
/// for the keys whose entries are members of the owner itself.
std::pair<std::string_view, std::string_view> memberNames(ConfigKey key) {
  switch (key) {
    case ConfigKey::SchemaMinimum: return {"minimum", "exclusiveMinimum"};
    case ConfigKey::SchemaMaximum: return {"maximum", "exclusiveMaximum"};
    case ConfigKey::SchemaEnum: return {"enum", "const"};
    case ConfigKey::SchemaType: return {"type", "nullable"};
    case ConfigKey::SchemaId: return {"$id", "id"};
    case ConfigKey::SchemaAnchor: return {"$anchor", {}};
    case ConfigKey::SchemaDynamicAnchor: return {"$dynamicAnchor", {}};
    case ConfigKey::SchemaDynamicRef: return {"$dynamicRef", {}};
    case ConfigKey::SchemaVocabulary: return {"$vocabulary", {}};
    case ConfigKey::SchemaDialect: return {"$schema", {}};
    case ConfigKey::SchemaExamples: return {"examples", "example"};
    default: break;
  }
  const auto value = static_cast<std::size_t>(key);
  return {configKeyTable()[value].configurationName, {}};
}

const jv::JV* findObjectMember(const jv::JV* object, std::string_view name) {
  if (object == nullptr || object->kind() != jv::JVKind::Object || name.empty()) return nullptr;
  return object->findMember(name);
}

/// The node itself when the document holds its source, else the nearest of
/// its parents that has one: nodes the reader makes up (the "not" of a
/// `false` schema, a tag no tag object declares) stand where what made them
/// stands.
const Node* placedNode(const openapi::Document* document, const Node* node) {
  if (document == nullptr) return node;
  const Node* placed = node;
  while (placed != nullptr && !document->hasSource(placed)) placed = placed->parent();
  return placed != nullptr ? placed : node;
}

}  // namespace

const jv::JV* ChangeCollector::sourceOf(const Node* node, bool inOld) const {
  const openapi::Document* document = inOld ? oldDocument_ : newDocument_;
  return document != nullptr ? document->source(node) : nullptr;
}

bool ChangeCollector::hasSource(const Node* node) const {
  return (oldDocument_ != nullptr && oldDocument_->hasSource(node)) ||
         (newDocument_ != nullptr && newDocument_->hasSource(node));
}

const std::string& ChangeCollector::pointerIn(bool inOld, const jv::JV* value) const {
  std::unique_ptr<PointerFinder>& finder = inOld ? oldPointers_ : newPointers_;
  if (finder == nullptr) finder = std::make_unique<PointerFinder>(*(inOld ? oldDocument_ : newDocument_)->jvDocument());
  return finder->pointerOf(value);
}

std::optional<oxbeam::jv::Position> ChangeCollector::oldPosition(const Node* node) const {
  return oldDocument_ != nullptr ? oldDocument_->position(node) : std::nullopt;
}

std::optional<oxbeam::jv::Position> ChangeCollector::newPosition(const Node* node) const {
  return newDocument_ != nullptr ? newDocument_->position(node) : std::nullopt;
}

void ChangeCollector::placeNode(Change& change, const Node* node, bool inOld) const {
  change.target = node;
  change.inOld = inOld;
  const openapi::Document* document = inOld ? oldDocument_ : newDocument_;
  const Node* placed = placedNode(document, node);
  change.pos = inOld ? oldPosition(placed) : newPosition(placed);
  if (!details_) return;
  if (document == nullptr || document->jvDocument() == nullptr) return;
  const jv::JV* source = document->source(placed);
  if (source != nullptr) change.pointer = pointerIn(inOld, source);
}

const jv::JV* ChangeCollector::referenceSlot(const Frame& frame, bool inOld) const {
  const Node* owner = inOld ? frame.oldNode : frame.newNode;
  const jv::JV* source = owner != nullptr ? sourceOf(owner, inOld) : nullptr;
  if (source == nullptr) return nullptr;
  const auto [first, second] = memberNames(frame.configKey);
  const jv::JV* value = findObjectMember(source, first);
  if (value == nullptr) value = findObjectMember(source, second);
  if (value == nullptr) return nullptr;
  if (frame.keyed()) {
    value = findObjectMember(value, frame.key);
  } else if (frame.indexed()) {
    const auto index = static_cast<std::size_t>(frame.index);
    value = value->kind() == jv::JVKind::Array && index < value->elements().size() ? value->elements()[index] : nullptr;
  }
  return findObjectMember(value, "$ref") != nullptr ? value : nullptr;
}

void ChangeCollector::placeAt(Change& change, const jv::JV* value, bool inOld) const {
  change.inOld = inOld;
  change.pos = value->position();
  if (details_) change.pointer = pointerIn(inOld, value);
}

void ChangeCollector::place(Change& change, const Node* node, bool removal, std::optional<std::string_view> element,
                            const Node* oldNode) const {
  // A removed value is in the old document: in the old node of the pair
  // being compared when the new one was given.
  const Node* owner = node;
  bool inOld = false;
  if (removal) {
    inOld = true;
    if (oldNode != nullptr) {
      owner = oldNode;
    } else if (!activeStack_.empty() && pairs_.at(activeStack_.back()).key.newNode == node &&
               pairs_.at(activeStack_.back()).key.oldNode != nullptr) {
      owner = pairs_.at(activeStack_.back()).key.oldNode;
    } else if (oldDocument_ != nullptr && !oldDocument_->hasSource(node)) {
      inOld = false;
    }
  } else if (newDocument_ != nullptr && !newDocument_->hasSource(node) && oldDocument_ != nullptr &&
             oldDocument_->hasSource(node)) {
    inOld = true;
  }
  change.target = owner;
  change.inOld = inOld;
  const openapi::Document* document = inOld ? oldDocument_ : newDocument_;
  const Node* placed = placedNode(document, owner);
  const jv::JV* source = document != nullptr ? document->source(placed) : nullptr;
  // The value itself, then within it the entry of the frame's key or the
  // element of its position, where the document has them; the member of a
  // node the reader made up is not in its nearest placed parent.
  const jv::JV* value = nullptr;
  std::string_view name;
  // The way from the member down to the entry or element, where taken.
  std::string_view entryKey;
  std::optional<std::size_t> elementIndex;
  if (placed != owner) {
    // Stands where its nearest placed parent does.
  } else if (change.kind == ChangeKind::ExtensionAdded || change.kind == ChangeKind::ExtensionRemoved ||
             change.kind == ChangeKind::ExtensionModified) {
    name = change.key;
    value = findObjectMember(source, name);
  } else {
    const auto [first, second] = memberNames(change.configKey);
    name = first;
    value = findObjectMember(source, first);
    if (value == nullptr && !second.empty() && (value = findObjectMember(source, second)) != nullptr) name = second;
    if (value != nullptr && !frames_.empty() && frames_.back().configKey == change.configKey) {
      const Frame& frame = frames_.back();
      if (frame.keyed() && value->kind() == jv::JVKind::Object) {
        if (const jv::JV* entry = value->findMember(frame.key)) {
          value = entry;
          entryKey = frame.key;
        }
      } else if (frame.indexed() && value->kind() == jv::JVKind::Array) {
        const auto& elements = value->elements();
        const auto index = static_cast<std::size_t>(frame.index);
        if (element) {
          for (std::size_t at = 0; at < elements.size(); ++at) {
            if (elements[at]->kind() == jv::JVKind::String && elements[at]->asString() == *element) {
              value = elements[at];
              elementIndex = at;
              break;
            }
          }
        } else if (index < elements.size()) {
          value = elements[index];
          elementIndex = index;
        }
      }
    }
  }
  const std::optional<jv::Position> valuePosition = value != nullptr ? value->position() : std::nullopt;
  change.pos = valuePosition ? valuePosition : (inOld ? oldPosition(placed) : newPosition(placed));
  if (!details_ || document == nullptr || document->jvDocument() == nullptr || source == nullptr) return;
  // The value, where found, is the member of the source by that name, or an
  // entry or element of it: its pointer is the source's and the way down,
  // and the source's is shared by the changes of its node.
  change.pointer = pointerIn(inOld, source);
  if (name.empty()) return;
  change.pointer.push_back('/');
  jv::appendEscapedToken(change.pointer, name);
  if (!entryKey.empty()) {
    change.pointer.push_back('/');
    jv::appendEscapedToken(change.pointer, entryKey);
  } else if (elementIndex) {
    change.pointer.push_back('/');
    change.pointer += std::to_string(*elementIndex);
  }
}

}  // namespace oxbeam::openapi_diff
