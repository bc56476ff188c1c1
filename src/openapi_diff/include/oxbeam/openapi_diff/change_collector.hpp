#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "oxbeam/number/number.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi_diff/change.hpp"
#include "oxbeam/openapi_diff/change_scopes.hpp"
#include "oxbeam/openapi_diff/config_key.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"
#include "oxbeam/openapi_diff/node_diff_config.hpp"
#include "oxbeam/openapi_diff/pair_memo.hpp"
#include "oxbeam/openapi_diff/property_value.hpp"
#include "oxbeam/openapi_diff/role_context.hpp"

namespace oxbeam::jv {
class JV;
}

namespace oxbeam::openapi_diff {

class Report;
class ChangeCollector;
class PointerFinder;
class SameSources;

/// Receives every difference of one comparison run, grades it with the rule
/// table, folds each closing frame and hands what leaves the outermost frame
/// to the report.
///
/// Every pair of nodes is compared once per run and place (role): met again,
/// its head is recorded with the grade its content had, and the content is
/// not repeated; a pair met again while it is being compared (a cycle) adds
/// nothing there. Pairs that refer to each other take the highest grade of
/// all of them once the last of them is done.
class ChangeCollector {
public:
  /// Nested node comparisons allowed; the readers refuse deeper documents, so
  /// only reference chains reach it.
  static constexpr std::size_t maxDepth = 1000;

  ChangeCollector(const oxbeam::openapi_diff::Configuration& configuration, oxbeam::openapi_diff::Report& report);
  ~ChangeCollector();
  ChangeCollector(const ChangeCollector&) = delete;
  ChangeCollector& operator=(const ChangeCollector&) = delete;

  /// Also gives the report the document and its file name.
  void setOldDocument(const oxbeam::openapi::Document& document);
  void setNewDocument(const oxbeam::openapi::Document& document);

  ChangeScope enter(const oxbeam::openapi::Node* oldNode, const oxbeam::openapi::Node* newNode,
                    oxbeam::openapi_diff::ConfigKey key);
  ChangeScope enter(const oxbeam::openapi::Node* oldNode, const oxbeam::openapi::Node* newNode,
                    oxbeam::openapi_diff::ConfigKey key, std::string_view mapKey);
  ChangeScope enter(const oxbeam::openapi::Node* oldNode, const oxbeam::openapi::Node* newNode,
                    oxbeam::openapi_diff::ConfigKey key, std::int64_t index);

  /// Starts a comparison of `type` on the pair; see ComparisonGuard. With
  /// `reuse` false a pair compared before is compared again in full (a path
  /// item that two paths share lists its operations under both). Throws
  /// std::runtime_error past maxDepth nested comparisons.
  ComparisonGuard beginComparison(const std::type_info& type, const oxbeam::openapi::Node* oldNode,
                                  const oxbeam::openapi::Node* newNode, bool reuse = true);
  /// Tests turn off reusing pairs compared before: each is compared again.
  void setSkipUnchangedPairs(bool enabled) { reuse_ = enabled; }
  /// Tests turn off leaving pairs uncompared by skipUnchanged.
  void setSkipUnchangedInline(bool enabled) { skipInline_ = enabled; }

  // Roles. A frame takes the role of the frame below it.
  oxbeam::openapi_diff::Role role() const;
  /// Whether requests are what the API sends (in a callback or a webhook).
  bool swapped() const;
  /// The role of what the API receives, and of what it sends, here.
  oxbeam::openapi_diff::Role requestRole() const;
  oxbeam::openapi_diff::Role responseRole() const;
  ContextScope useRole(oxbeam::openapi_diff::Role role);
  ContextScope swapRoles();
  /// The roles in which the two nodes were met so far (component entries
  /// only), and whether only where roles are swapped.
  ContextScope useRolesMet(const oxbeam::openapi::Node* oldNode, const oxbeam::openapi::Node* newNode);
  /// A condition for the head of the top frame (a success response code).
  void setHeadCondition(bool condition);

  /// Modified on the new node, Removed on the old or Added on the new one.
  void recordNode(const oxbeam::openapi::Node* oldNode, const oxbeam::openapi::Node* newNode);
  void recordHead(oxbeam::openapi_diff::ChangeKind kind, const oxbeam::openapi::Node* node);

  // Property changes of any kind of value PropertyValue tells; `node` owns
  // the property (the new one when both exist). A value not given is no
  // change.
  template <class Value>
  void propertyAdded(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, const Value& value) {
    if (!PropertyValue<Value>::given(value)) return;
    record(node, oxbeam::openapi_diff::ChangeKind::PropertyAdded, key, property_value::condition(value), std::nullopt,
           textOf(value), property_value::element(value));
  }
  template <class Value>
  void propertyRemoved(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, const Value& value) {
    if (!PropertyValue<Value>::given(value)) return;
    record(node, oxbeam::openapi_diff::ChangeKind::PropertyRemoved, key, property_value::condition(value),
           textOf(value), std::nullopt, property_value::element(value));
  }
  template <class Value>
  void compareProperty(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, const Value& oldValue,
                       const std::type_identity_t<Value>& newValue) {
    using Traits = PropertyValue<Value>;
    constexpr bool held = property_value::heldWhenCompared<Value>();
    const bool oldGiven = held || Traits::given(oldValue);
    const bool newGiven = held || Traits::given(newValue);
    if (oldGiven && newGiven ? Traits::same(oldValue, newValue) : !oldGiven && !newGiven) return;
    recordOutcome(key, node, oldGiven, newGiven, oldGiven ? textOf(oldValue) : std::nullopt,
                  newGiven ? textOf(newValue) : std::nullopt,
                  property_value::condition(newGiven ? newValue : oldValue));
  }
  /// A flag recorded only when it differs from its default.
  void propertyAdded(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, bool value,
                     bool defaultValue) {
    if (value != defaultValue) propertyAdded(key, node, value);
  }
  void propertyRemoved(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, bool value,
                       bool defaultValue) {
    if (value != defaultValue) propertyRemoved(key, node, value);
  }

  /// A bound of a value set: a lower one raised, or an upper one lowered,
  /// narrows the set (the rule's condition true), the reverse widens it.
  template <class Value>
  void compareBound(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, bool lower,
                    const Value& oldValue, const std::type_identity_t<Value>& newValue) {
    using Traits = PropertyValue<Value>;
    const bool oldGiven = Traits::given(oldValue);
    const bool newGiven = Traits::given(newValue);
    if (oldGiven && newGiven ? Traits::same(oldValue, newValue) : !oldGiven && !newGiven) return;
    std::optional<bool> narrowed;
    if (oldGiven && newGiven) narrowed = Traits::narrows(oldValue, newValue, lower);
    recordOutcome(key, node, oldGiven, newGiven, oldGiven ? textOf(oldValue) : std::nullopt,
                  newGiven ? textOf(newValue) : std::nullopt, narrowed);
  }
  /// One value of a list added or removed, the condition telling whether the
  /// list's set of values narrowed (true) or widened (false).
  template <class Value>
  void valueAdded(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, const Value& value,
                  std::optional<bool> narrowed) {
    record(node, oxbeam::openapi_diff::ChangeKind::PropertyAdded, key, narrowed, std::nullopt, textOf(value),
           property_value::element(value));
  }
  template <class Value>
  void valueRemoved(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, const Value& value,
                    std::optional<bool> narrowed) {
    record(node, oxbeam::openapi_diff::ChangeKind::PropertyRemoved, key, narrowed, textOf(value), std::nullopt,
           property_value::element(value));
  }
  /// A property whose values are told as texts (JSON texts); the condition
  /// as for a boolean.
  void recordProperty(oxbeam::openapi_diff::ChangeKind kind, oxbeam::openapi_diff::ConfigKey key,
                      const oxbeam::openapi::Node* node, std::optional<bool> condition,
                      std::optional<std::string> oldValue, std::optional<std::string> newValue);
  /// Whether the report keeps the pointer and the values of each change.
  bool wantsDetails() const { return details_; }
  /// The value the node was read from in the old or the new document; null
  /// for a node the reader made up.
  const oxbeam::jv::JV* sourceOf(const oxbeam::openapi::Node* node, bool inOld) const;
  /// Whether either document holds the node's source.
  bool hasSource(const oxbeam::openapi::Node* node) const;
  /// Whether comparing the pair in the top frame, which holds nothing yet,
  /// can leave nothing: both nodes were read from the same value, which
  /// names nothing else (no "$" keyword anywhere), in documents read alike.
  /// Such a pair is read into the same model, so its comparison would find
  /// no change, and the nodes inside it are met nowhere else. When it can,
  /// the two nodes are noted as met in the top frame's roles, as a
  /// comparison would note them (a component entry's grade depends on it).
  bool skipUnchanged(const oxbeam::openapi::Node* oldNode, const oxbeam::openapi::Node* newNode);

  /// `oldNode`, where given, is the old side of the node, which holds the
  /// removed or the former value.
  void extensionAdded(const oxbeam::openapi::Node* node, std::string_view name);
  void extensionRemoved(const oxbeam::openapi::Node* node, std::string_view name,
                        const oxbeam::openapi::Node* oldNode = nullptr);
  void extensionModified(const oxbeam::openapi::Node* node, std::string_view name,
                         const oxbeam::openapi::Node* oldNode = nullptr);

  /// Open frames; 0 at top level.
  std::size_t depth() const { return frames_.size(); }
  /// Comparisons not run because their pair was being compared further up.
  std::uint64_t cutCycles() const { return guardSkips_; }
  /// Comparisons not run because their pair had been compared before.
  std::uint64_t reusedComparisons() const { return reuses_; }
  /// Distinct pairs compared.
  std::size_t comparedPairs() const { return pairs_.size(); }

private:
  friend class ChangeScope;
  friend class ComparisonGuard;
  friend class ContextScope;

  struct Frame {
    oxbeam::openapi_diff::ConfigKey configKey;
    std::string key;
    std::int64_t index;
    const oxbeam::openapi::Node* oldNode;
    const oxbeam::openapi::Node* newNode;
    /// The frame's changes are changes_[start, end): frames nest strictly, so
    /// passing changes up costs nothing.
    std::size_t start;
    /// Frames are numbered in the order they open.
    std::uint32_t serial = 0;
    /// Over the changes that are not the frame's head.
    oxbeam::openapi_diff::ChangeSeverity highest = oxbeam::openapi_diff::ChangeSeverity::None;
    bool allAdditions = true;
    bool allRemovals = true;
    /// Over the changes below graded by a rule's condition (a required flag
    /// turned on): they still count inside a node added or removed whole.
    oxbeam::openapi_diff::ChangeSeverity conditional = oxbeam::openapi_diff::ChangeSeverity::None;
    /// The role bits (Role) and, in bit 2, whether roles are swapped.
    std::uint8_t context = 0;
    std::optional<bool> headCondition;
    /// The head was recorded for a pair compared before: what it held was
    /// reported there, so the head stands alone.
    bool reused = false;

    bool keyed() const { return !key.empty(); }
    bool indexed() const { return index != -1; }
  };

  ChangeScope push(Frame&& frame);
  void leave();
  void discard();
  void endComparison(ComparisonGuard& guard, bool completed);
  void settleReadAlike();
  void replay(const PairKey& key, const PairState& state);

  void record(const oxbeam::openapi::Node* node, oxbeam::openapi_diff::ChangeKind kind,
              oxbeam::openapi_diff::ConfigKey key, std::optional<bool> condition = std::nullopt,
              std::optional<std::string> oldValue = std::nullopt, std::optional<std::string> newValue = std::nullopt,
              std::optional<std::string_view> element = std::nullopt);
  /// A property given on one side only, or on both with different values.
  void recordOutcome(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, bool oldPresent,
                     bool newPresent, std::optional<std::string> oldValue, std::optional<std::string> newValue,
                     std::optional<bool> condition);
  /// The text of a given value, made only when the report keeps values.
  template <class Value>
  std::optional<std::string> textOf(const Value& value) const {
    if (!details_) return std::nullopt;
    return PropertyValue<Value>::text(value);
  }
  void recordExtension(oxbeam::openapi_diff::ChangeKind kind, const oxbeam::openapi::Node* node, std::string_view name,
                       const oxbeam::openapi::Node* oldNode);
  oxbeam::openapi_diff::ChangeSeverity grade(oxbeam::openapi_diff::ConfigKey key, NodeDiffConfig::Slot slot,
                                             std::uint8_t context) const;
  /// Appends to the top frame, keeping its summary fields.
  void append(oxbeam::openapi_diff::Change&& change);
  /// Hands changes_[from, end), with their summary, to the frame below or
  /// the report.
  void passUp(std::size_t from, oxbeam::openapi_diff::ChangeSeverity highest, bool allAdditions, bool allRemovals,
              oxbeam::openapi_diff::ChangeSeverity conditional);
  std::optional<oxbeam::jv::Position> oldPosition(const oxbeam::openapi::Node* node) const;
  std::optional<oxbeam::jv::Position> newPosition(const oxbeam::openapi::Node* node) const;
  /// Sets the target, position, pointer and side of a change about a value
  /// the node holds under the key (for a removal, in the old document).
  void place(oxbeam::openapi_diff::Change& change, const oxbeam::openapi::Node* node, bool removal,
             std::optional<std::string_view> element, const oxbeam::openapi::Node* oldNode = nullptr) const;
  /// Sets the target, position, pointer and side of a node's own change.
  void placeNode(oxbeam::openapi_diff::Change& change, const oxbeam::openapi::Node* node, bool inOld) const;
  /// The "$ref" object the frame's node was reached through in its owner's
  /// source, or null when the owner holds the node itself.
  const oxbeam::jv::JV* referenceSlot(const Frame& frame, bool inOld) const;
  /// Sets the position, pointer and side of a change to those of the value.
  void placeAt(oxbeam::openapi_diff::Change& change, const oxbeam::jv::JV* value, bool inOld) const;
  /// The JSON pointer of a value of the old or the new document.
  const std::string& pointerIn(bool inOld, const oxbeam::jv::JV* value) const;

  const oxbeam::openapi_diff::Configuration& configuration_;
  oxbeam::openapi_diff::Report& report_;
  const oxbeam::openapi::Document* oldDocument_ = nullptr;
  const oxbeam::openapi::Document* newDocument_ = nullptr;
  std::vector<Frame> frames_;
  std::vector<oxbeam::openapi_diff::Change> changes_;
  bool details_ = false;
  /// Made for the first pointer of each document.
  mutable std::unique_ptr<oxbeam::openapi_diff::PointerFinder> oldPointers_;
  mutable std::unique_ptr<oxbeam::openapi_diff::PointerFinder> newPointers_;

  /// Every pair compared; the stacks hold the numbers of the active ones
  /// and of those in an unfinished group.
  PairMemo pairs_;
  std::vector<std::uint32_t> activeStack_;
  std::vector<std::uint32_t> groupStack_;
  std::uint32_t nextOrder_ = 0;
  std::uint32_t lastFrame_ = 0;
  std::size_t comparisonDepth_ = 0;
  std::uint64_t guardSkips_ = 0;
  std::uint64_t reuses_ = 0;
  bool reuse_ = true;
  /// Whether the two documents are read by the same rules (version, dialect).
  bool readAlike_ = false;
  bool skipInline_ = true;
  /// Made for the first pair of values asked about.
  std::unique_ptr<oxbeam::openapi_diff::SameSources> sameSources_;
  RolesMet rolesMet_;
};

/// Base of every node comparison. Each subclass has one non-virtual compare
/// (old node or null, new node or null, collector) and lives on the stack for
/// one call.
class NodeDiff {
public:
  explicit NodeDiff(const NodeDiff* owner) : owner_(owner) {}
  virtual ~NodeDiff() = default;

  const NodeDiff* owner() const { return owner_; }

  /// Added, removed and changed "x-" extensions of the two nodes.
  void compareExtensions(const oxbeam::openapi::Node* oldNode, const oxbeam::openapi::Node* newNode,
                         oxbeam::openapi_diff::ChangeCollector& collector) const;

private:
  const NodeDiff* owner_;
};

}  // namespace oxbeam::openapi_diff
