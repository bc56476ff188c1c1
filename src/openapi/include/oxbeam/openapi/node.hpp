#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/openapi/fwd.hpp"

namespace oxbeam::openapi {

/// The kind of every model node.
enum class NodeType : std::int32_t {
  OpenAPI = 0,
  Info = 1,
  Contact = 2,
  License = 3,
  Server = 4,
  ServerVariable = 5,
  Components = 6,
  Paths = 7,
  PathItem = 8,
  Operation = 9,
  ExternalDocumentation = 10,
  Parameter = 11,
  PathParameter = 12,
  QueryParameter = 13,
  HeaderParameter = 14,
  CookieParameter = 15,
  RequestBody = 16,
  MediaType = 17,
  Encoding = 18,
  Responses = 19,
  Response = 20,
  Callback = 21,
  Example = 22,
  Link = 23,
  Header = 24,
  Tag = 25,
  Reference = 26,
  Schema = 27,
  Discriminator = 28,
  XML = 29,
  SecurityScheme = 30,
  ApiKeySecurityScheme = 31,
  HTTPSecurityScheme = 32,
  MutualTLSSecurityScheme = 33,
  OAuth2SecurityScheme = 34,
  OpenIdConnectSecurityScheme = 35,
  OAuthFlows = 36,
  OAuthFlow = 37,
  ImplicitOAuthFlow = 38,
  PasswordOAuthFlow = 39,
  ClientCredentialsOAuthFlow = 40,
  AuthorizationCodeOAuthFlow = 41,
  SecurityRequirement = 42,
};

/// Folds the located parameter, typed security-scheme and typed flow kinds to
/// their family kind; every other kind is returned unchanged.
constexpr NodeType baseNodeType(NodeType type) {
  const auto value = static_cast<std::int32_t>(type);
  if (value >= 12 && value <= 15) return NodeType::Parameter;
  if (value >= 31 && value <= 35) return NodeType::SecurityScheme;
  if (value >= 38 && value <= 41) return NodeType::OAuthFlow;
  return type;
}

struct OperationAddedEvent {
  oxbeam::openapi::Operation* operation;
};

// The ids are the operation's own texts, valid while the event is delivered.
struct OperationRemovedEvent {
  oxbeam::openapi::Operation* operation;
  std::optional<std::string_view> operationId;
};

struct OperationIdChangedEvent {
  oxbeam::openapi::Operation* operation;
  std::optional<std::string_view> oldId;
  std::optional<std::string_view> newId;
};

using NodeEvent = std::variant<OperationAddedEvent, OperationRemovedEvent, OperationIdChangedEvent>;

/// Extension members of a node ("x-" names included), in byte-wise name order.
using ExtensionMap = std::map<std::string, const oxbeam::jv::JV*, std::less<>,
                              foundation::PoolAllocator<std::pair<const std::string, const oxbeam::jv::JV*>>>;
/// The references that stand for a node, each once, in no set order. One
/// array from the node pool: a large document holds tens of thousands of
/// references, some components hundreds each, and a tree node each cost a
/// block and a rebalance per reference. Each reference knows its place in its
/// target's array, so that it leaves it in one step however many there are.
class ReferenceSet {
public:
  using Storage = std::vector<Reference*, foundation::PoolAllocator<Reference*>>;
  using value_type = Reference*;
  using const_iterator = Storage::const_iterator;
  using iterator = const_iterator;
  using size_type = std::size_t;

  const_iterator begin() const { return references_.begin(); }
  const_iterator end() const { return references_.end(); }
  size_type size() const { return references_.size(); }
  bool empty() const { return references_.empty(); }
  size_type count(const Reference* reference) const;

private:
  friend class Node;
  friend class Reference;
  void add(Reference* reference);
  void remove(Reference* reference);

  Storage references_;
};

namespace detail {

/// The serials the calling thread has taken a block of, the next first.
/// Plain thread storage, read in line: a large document makes some hundred
/// thousand nodes, and a call for each serial costs more than the serial.
extern __thread std::uint64_t threadSerial;
extern __thread std::uint64_t threadSerialEnd;
/// Takes the next block of serials for the calling thread, and the first.
std::uint64_t takeSerialBlock();

inline std::uint64_t takeSerial() {
  if (threadSerial == threadSerialEnd) return takeSerialBlock();
  return threadSerial++;
}

}  // namespace detail

/// Base of every object of the OpenAPI model.
class Node {
public:
  Node(Node* parent, NodeType type) : parent_(parent), type_(type), serial_(detail::takeSerial()) {}
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  /// Nodes come from a pool on huge pages: large models build faster. Taken
  /// in line, where the size is known.
  static void* operator new(std::size_t size) { return foundation::allocateBlock(size); }
  static void operator delete(void* pointer, std::size_t size) noexcept;

  /// A new reference to this node, owned by the caller, whose parent is the
  /// given node.
  virtual std::unique_ptr<Reference> makeReference(Node* parent);
  /// The node this node stands for: itself, or a reference's target.
  virtual const Node* resolve() const { return this; }
  virtual Node* resolve() { return this; }
  virtual void onEvent(const NodeEvent& event);

  Node* parent() const { return parent_; }
  NodeType type() const { return type_; }
  const ExtensionMap& extensions() const;
  const ReferenceSet& references() const;

  const oxbeam::jv::JV* extension(std::string_view name) const;
  /// Stores a deep copy of the value under the name, replacing an earlier one.
  void setExtension(std::string_view name, const oxbeam::jv::JV& value);
  /// Stores the value itself, not a copy: for a reader whose value tree the
  /// document keeps, unchanged, for as long as the model.
  void setSourceExtension(std::string_view name, const oxbeam::jv::JV& value);

  Node* root();
  const Node* root() const;
  /// Delivers the event to this node and then to each ancestor.
  void notify(const NodeEvent& event);
  /// Forgets every reference to this node without touching the references.
  void clearReferences();

  /// A number unique to this node in the process, increasing in creation order
  /// on each thread; walkers index their visited sets by it.
  std::uint64_t serial() const { return serial_; }

private:
  friend class Reference;

  struct Extensions;
  struct References;

  // Most nodes have neither extensions nor references; both are made on demand.
  Node* parent_;
  NodeType type_;
  // Released where both are complete types, so that the constructor, which
  // may release them, stands here in line.
  struct Release {
    void operator()(Extensions* extensions) const noexcept;
    void operator()(References* references) const noexcept;
  };
  std::unique_ptr<Extensions, Release> extensions_;
  std::unique_ptr<References, Release> references_;
  std::uint64_t serial_;
};

/// A "$ref" node standing for its target.
class Reference final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Reference;

  /// The target must not be null.
  Reference(Node* parent, Node* target);
  ~Reference() override;

  /// A reference to this reference's target; throws std::runtime_error when
  /// the target is gone.
  std::unique_ptr<Reference> makeReference(Node* parent) override;
  const Node* resolve() const override { return target_; }
  Node* resolve() override { return target_; }

  Node* target() const { return target_; }
  const std::optional<std::string>& summary() const;
  const std::optional<std::string>& description() const;
  void setSummary(std::string summary);
  void setDescription(std::string description);
  /// The "$ref" text as the document wrote it, kept where it is not the
  /// plain name of a component: the writer gives it back as it was.
  const std::optional<std::string>& text() const;
  void setText(std::string text);

  /// Moves the reference to another target.
  void setTarget(Node* target);
  /// Forgets the target without touching its reference set; called by the
  /// target's destructor.
  void clearTarget() { target_ = nullptr; }

private:
  friend class ReferenceSet;
  struct Texts;

  Node* target_;
  // Few references carry texts of their own; made on demand.
  std::unique_ptr<Texts> texts_;
  // The place of this reference in its target's set.
  std::size_t slot_ = 0;
};

/// A model error at a node.
class NodeError : public std::runtime_error {
public:
  NodeError(const std::string& message, const Node* node) : std::runtime_error(message), node_(node) {}
  const Node* node() const { return node_; }

private:
  const Node* node_;
};

/// The node resolved and viewed as a schema; null when it is none.
const Schema* asSchema(const Node* node);
Schema* asSchema(Node* node);
/// The node itself viewed as an operation (no resolving).
const Operation* asOperation(const Node* node);
/// The node itself viewed as a parameter of any location (no resolving).
const Parameter* asParameter(const Node* node);
/// The node resolved and viewed as a link.
const Link* asLink(const Node* node);

/// Whether a node of that kind is a T (T's own kind, or a kind of its family).
template <class T>
constexpr bool isKindOf(NodeType type) {
  if constexpr (std::is_same_v<T, Node>) {
    return true;
  } else {
    return type == T::kind || baseNodeType(type) == T::kind;
  }
}

/// The node resolved and viewed as T; null for a null node, a reference whose
/// target is gone, or a node of another class.
template <class T>
const T* resolveAs(const Node* node) {
  if (node == nullptr) return nullptr;
  const Node* target = node->resolve();
  if (target == nullptr || !isKindOf<T>(target->type())) return nullptr;
  return static_cast<const T*>(target);
}
template <class T>
T* resolveAs(Node* node) {
  if (node == nullptr) return nullptr;
  Node* target = node->resolve();
  if (target == nullptr || !isKindOf<T>(target->type())) return nullptr;
  return static_cast<T*>(target);
}

namespace extensions {

/// An "x-oxbeam" hint of the wrong shape.
class ExtensionError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// The value at the pointer inside the node's "x-oxbeam" extension, or null.
const oxbeam::jv::JV* find(const Node* node, const oxbeam::jv::JVPointer& pointer);
std::optional<bool> getBool(const Node* node, const oxbeam::jv::JVPointer& pointer);
std::optional<std::string> getString(const Node* node, const oxbeam::jv::JVPointer& pointer);

}  // namespace extensions

}  // namespace oxbeam::openapi
