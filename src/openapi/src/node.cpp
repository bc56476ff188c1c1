/*
 * Gives each model node its place in the tree, its extensions and the set of references that point
 * at it. A node and its references know each other: a Reference enters itself in its target's set
 * and leaves it when it is retargeted or destroyed, while a dying target makes its remaining
 * references forget it. Events climb from a node through its parents to the root. Extensions,
 * reference sets and reference texts are allocated only when first needed, and readers of a node
 * without them get shared empty objects.
 */
#include "oxbeam/openapi/node.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi {

namespace {
// Models may be built on several threads at once, each its own document. A
// thread takes its serials a block at a time: a locked add for each of a
// large document's hundred thousand nodes stalls the stores that build them.
constexpr std::uint64_t kSerialBlock = 4096;
std::atomic<std::uint64_t> nextSerialBlock{0};
}  // namespace

// The serials left to this thread run from threadSerial up to, but not including, threadSerialEnd;
// equal values, as at the start, mean that none are left.
__thread std::uint64_t detail::threadSerial = 0;
__thread std::uint64_t detail::threadSerialEnd = 0;

// The first caller gets block 0 to 4095: it returns 0 and leaves threadSerial at 1. The next
// thread to call gets 4096 to 8191. Relaxed order is enough, because the add alone keeps the
// blocks apart and no other data is passed between threads through it. Serials are therefore
// unique, but do not tell the order in which nodes of different threads were made.
std::uint64_t detail::takeSerialBlock() {
  threadSerial = nextSerialBlock.fetch_add(kSerialBlock, std::memory_order_relaxed);
  threadSerialEnd = threadSerial + kSerialBlock;
  return threadSerial++;
}

// The map names the values; those set as copies are owned here. From the
// node pool, as the nodes are.
struct Node::Extensions {
  static void* operator new(std::size_t size) { return foundation::allocateBlock(size); }
  static void operator delete(void* pointer, std::size_t size) noexcept { foundation::freeBlock(pointer, size); }

  ExtensionMap map;
  std::vector<std::unique_ptr<jv::JV>> copies;
};

struct Node::References : ReferenceSet {
  static void* operator new(std::size_t size) { return foundation::allocateBlock(size); }
  static void operator delete(void* pointer, std::size_t size) noexcept { foundation::freeBlock(pointer, size); }
};

// Both structs are complete only in this file, and delete needs the complete type for its
// destructor and its size, so the deleter bodies must stay here.
void Node::Release::operator()(Extensions* extensions) const noexcept { delete extensions; }
void Node::Release::operator()(References* references) const noexcept { delete references; }

namespace {
const ExtensionMap noExtensions;
const ReferenceSet noReferences;
}  // namespace

Node::~Node() {
  extensions_.reset();
  if (references_) {
    // A reference may outlive its target. Without this its destructor would reach into the set of
    // a node that is gone.
    for (Reference* reference : *references_) reference->clearTarget();
  }
}

// The references themselves are not told and keep their target pointer. This is one reason why
// ~Reference and setTarget test for a set before they remove themselves from it.
void Node::clearReferences() { references_.reset(); }

const ExtensionMap& Node::extensions() const { return extensions_ ? extensions_->map : noExtensions; }

const ReferenceSet& Node::references() const { return references_ ? *references_ : noReferences; }

std::unique_ptr<Reference> Node::makeReference(Node* parent) { return std::make_unique<Reference>(parent, this); }

void Node::onEvent(const NodeEvent&) {}

const jv::JV* Node::extension(std::string_view name) const {
  if (!extensions_) return nullptr;
  const auto found = extensions_->map.find(name);
  return found == extensions_->map.end() ? nullptr : found->second;
}

void Node::setExtension(std::string_view name, const jv::JV& value) {
  // Cloned before anything is replaced, so the value passed in may be the very copy stored under
  // this name, which setSourceExtension frees.
  std::unique_ptr<jv::JV> copy(value.clone());
  setSourceExtension(name, *copy);
  // The call above has created extensions_ if it was missing. The copy joins the owned ones only
  // now, after the earlier copy for the name was sought and dropped.
  extensions_->copies.push_back(std::move(copy));
}

// Stores the address and no copy: the value must stay alive for as long as the entry can be read.
// Setting a name again replaces its entry.
void Node::setSourceExtension(std::string_view name, const jv::JV& value) {
  if (!extensions_) extensions_.reset(new Extensions());
  const auto found = extensions_->map.find(name);
  if (found == extensions_->map.end()) {
    extensions_->map.emplace(std::string(name), &value);
    return;
  }
  // A replaced copy goes: setting the same name again and again must not
  // keep every earlier value.
  auto& copies = extensions_->copies;
  // Ownership is told by address. A value that is not among the copies belongs to someone else, so
  // only its entry is overwritten.
  const auto owned = std::find_if(copies.begin(), copies.end(),
                                  [&](const std::unique_ptr<jv::JV>& copy) { return copy.get() == found->second; });
  if (owned != copies.end()) copies.erase(owned);
  found->second = &value;
}

Node* Node::root() {
  Node* node = this;
  while (node->parent_ != nullptr) node = node->parent_;
  return node;
}

const Node* Node::root() const {
  const Node* node = this;
  while (node->parent_ != nullptr) node = node->parent_;
  return node;
}

void Node::notify(const NodeEvent& event) {
  // The node itself hears the event first and the root last; no handler can stop the climb.
  for (Node* node = this; node != nullptr; node = node->parent_) node->onEvent(event);
}

// The slot is only a hint, as it may date from another set or from before a removal. It counts
// only when it lies in range and this very reference stands there, which makes the test a single
// probe. The reference is read, so it must still be alive.
ReferenceSet::size_type ReferenceSet::count(const Reference* reference) const {
  return reference != nullptr && reference->slot_ < references_.size() && references_[reference->slot_] == reference
             ? 1
             : 0;
}

void ReferenceSet::add(Reference* reference) {
  // A reference has room for one slot, so it must leave its old set before it joins another.
  reference->slot_ = references_.size();
  references_.push_back(reference);
}

// The last reference takes the place of the one leaving: a target whose
// thousands of references go one by one (a model torn down, the readers'
// placeholder handing its references to their targets) pays no shift each.
void ReferenceSet::remove(Reference* reference) {
  if (count(reference) == 0) return;
  Reference* last = references_.back();
  // With A, B, C, D in slots 0 to 3, removing B puts D into slot 1 and leaves A, D, C. The order
  // of the set is thus not kept. When the last one leaves, it is written over itself and then
  // popped.
  references_[reference->slot_] = last;
  last->slot_ = reference->slot_;
  references_.pop_back();
}

struct Reference::Texts {
  static void* operator new(std::size_t size) { return foundation::allocateBlock(size); }
  static void operator delete(void* pointer, std::size_t size) noexcept { foundation::freeBlock(pointer, size); }

  std::optional<std::string> summary;
  std::optional<std::string> description;
  std::optional<std::string> text;
};

Reference::Reference(Node* parent, Node* target) : Node(parent, NodeType::Reference), target_(target) {
  // Thrown before the reference is entered anywhere, so there is nothing to undo; ~Reference does
  // not run for a constructor that threw.
  if (target == nullptr) throw std::invalid_argument("Reference target must not be null");
  if (!target->references_) target->references_.reset(new References());
  target->references_->add(this);
}

namespace {
const std::optional<std::string> noText;
}  // namespace

const std::optional<std::string>& Reference::summary() const { return texts_ ? texts_->summary : noText; }

const std::optional<std::string>& Reference::description() const { return texts_ ? texts_->description : noText; }

void Reference::setSummary(std::string summary) {
  if (!texts_) texts_ = std::make_unique<Texts>();
  texts_->summary = std::move(summary);
}

void Reference::setDescription(std::string description) {
  if (!texts_) texts_ = std::make_unique<Texts>();
  texts_->description = std::move(description);
}

const std::optional<std::string>& Reference::text() const { return texts_ ? texts_->text : noText; }

void Reference::setText(std::string text) {
  if (!texts_) texts_ = std::make_unique<Texts>();
  texts_->text = std::move(text);
}

Reference::~Reference() {
  if (target_ != nullptr && target_->references_) target_->references_->remove(this);
}

// The target makes the new reference, so it does not point at this one and does not depend on its
// lifetime.
std::unique_ptr<Reference> Reference::makeReference(Node* parent) {
  if (target_ == nullptr) throw std::runtime_error("Reference target no longer exists");
  return target_->makeReference(parent);
}

void Reference::setTarget(Node* target) {
  if (target == target_) return;
  // Must come before the add below, which overwrites slot_: the old set could then no longer find
  // this reference and would keep a pointer to it.
  if (target_ != nullptr && target_->references_) target_->references_->remove(this);
  target_ = target;
  if (target_ != nullptr) {
    if (!target_->references_) target_->references_.reset(new References());
    target_->references_->add(this);
  }
}

const Schema* asSchema(const Node* node) { return resolveAs<Schema>(node); }
Schema* asSchema(Node* node) { return resolveAs<Schema>(node); }
const Operation* asOperation(const Node* node) {
  return node != nullptr && isKindOf<Operation>(node->type()) ? static_cast<const Operation*>(node) : nullptr;
}
// A parameter's node type depends on its location, hence isKindOf and not a comparison with one
// type. The cast is unchecked and relies on that test.
const Parameter* asParameter(const Node* node) {
  return node != nullptr && isKindOf<Parameter>(node->type()) ? static_cast<const Parameter*>(node) : nullptr;
}
const Link* asLink(const Node* node) { return resolveAs<Link>(node); }

namespace extensions {

// Pointers start inside the value of the one extension named by key, not at the node. With
// {"x-oxbeam": {"a": {"b": true}}}, the pointer /a/b leads to true. A node without the extension
// gives null, while one whose value is not an object throws.
const jv::JV* find(const Node* node, const jv::JVPointer& pointer) {
  static const std::string key = "x-oxbeam";
  const jv::JV* root = node->extension(key);
  if (root == nullptr) return nullptr;
  if (root->kind() != jv::JVKind::Object) throw ExtensionError("Extension root is not an object");
  return root->resolve(pointer);
}

// Absent and wrong are kept apart: no value gives nullopt, a value of another kind throws.
std::optional<bool> getBool(const Node* node, const jv::JVPointer& pointer) {
  const jv::JV* value = find(node, pointer);
  if (value == nullptr) return std::nullopt;
  if (value->kind() != jv::JVKind::Boolean) {
    throw ExtensionError(fmt::format("Extension '{}' does not represent a boolean", pointer.toString()));
  }
  return value->asBoolean();
}

std::optional<std::string> getString(const Node* node, const jv::JVPointer& pointer) {
  const jv::JV* value = find(node, pointer);
  if (value == nullptr) return std::nullopt;
  if (value->kind() != jv::JVKind::String) {
    throw ExtensionError(fmt::format("Extension '{}' does not represent a string", pointer.toString()));
  }
  return std::string(value->asString());
}

}  // namespace extensions

}  // namespace oxbeam::openapi
