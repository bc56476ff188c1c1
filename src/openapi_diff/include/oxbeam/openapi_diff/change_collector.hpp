#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "oxbeam/number/number.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi_diff/change.hpp"
#include "oxbeam/openapi_diff/config_key.hpp"

namespace oxbeam::jv {
class JV;
}

namespace oxbeam::openapi_diff {

class Configuration;
class Report;
class ChangeCollector;

/// Closes the frame its enter opened when it goes. A frame left by an
/// exception is discarded, not folded.
class [[nodiscard]] ChangeScope {
public:
  ChangeScope(ChangeScope&& other) noexcept;
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;
  ChangeScope& operator=(ChangeScope&&) = delete;
  ~ChangeScope() noexcept(false);

private:
  friend class ChangeCollector;
  explicit ChangeScope(ChangeCollector* collector);

  ChangeCollector* collector_;
  int uncaught_;
};

/// Tracks one node comparison that records a head; false when the comparison
/// must not run (the pair is already being compared further up, or is known
/// to leave nothing).
class [[nodiscard]] ComparisonGuard {
public:
  ComparisonGuard(ComparisonGuard&& other) noexcept;
  ComparisonGuard(const ComparisonGuard&) = delete;
  ComparisonGuard& operator=(const ComparisonGuard&) = delete;
  ComparisonGuard& operator=(ComparisonGuard&&) = delete;
  ~ComparisonGuard();

  explicit operator bool() const { return proceed_; }

private:
  friend class ChangeCollector;
  ComparisonGuard(ChangeCollector* collector, bool proceed, bool tracked);

  ChangeCollector* collector_;
  bool proceed_;
  bool tracked_;
  int uncaught_;
  // Where the comparison started: its frame, the change count and the skips.
  std::size_t frameDepth_ = 0;
  std::size_t changeCount_ = 0;
  std::uint64_t skipCount_ = 0;
};

/// Receives every difference of one comparison run, grades it with the rule
/// table, folds each closing frame and hands what leaves the outermost frame
/// to the report.
class ChangeCollector {
public:
  /// Nested node comparisons allowed; the readers refuse deeper documents, so
  /// only reference chains reach it.
  static constexpr std::size_t maxDepth = 1000;
  /// Comparisons of one pair of nodes allowed in one run.
  static constexpr std::uint32_t maxRepeats = 100000;

  ChangeCollector(const oxbeam::openapi_diff::Configuration& configuration, oxbeam::openapi_diff::Report& report);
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

  /// Starts a comparison of `type` on the pair; see ComparisonGuard. Throws
  /// std::runtime_error past maxDepth nested comparisons or maxRepeats
  /// comparisons of one pair.
  ComparisonGuard beginComparison(const std::type_info& type, const oxbeam::openapi::Node* oldNode,
                                  const oxbeam::openapi::Node* newNode);
  /// Tests turn off skipping pairs that were seen to leave nothing.
  void setSkipUnchangedPairs(bool enabled) { skipUnchanged_ = enabled; }

  /// Modified on the new node, Removed on the old or Added on the new one.
  void recordNode(const oxbeam::openapi::Node* oldNode, const oxbeam::openapi::Node* newNode);
  void recordHead(oxbeam::openapi_diff::ChangeKind kind, const oxbeam::openapi::Node* node);

  // Property changes; `node` owns the property (the new one when both exist).
  void propertyAdded(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, const std::string& value);
  void propertyRemoved(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       const std::string& value);
  void compareProperty(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       const std::string& oldValue, const std::string& newValue);

  void propertyAdded(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                     const std::optional<std::string>& value);
  void propertyRemoved(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       const std::optional<std::string>& value);
  void compareProperty(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       const std::optional<std::string>& oldValue, const std::optional<std::string>& newValue);

  void propertyAdded(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                     const std::optional<oxbeam::number::Number>& value);
  void propertyRemoved(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       const std::optional<oxbeam::number::Number>& value);
  void compareProperty(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       const std::optional<oxbeam::number::Number>& oldValue,
                       const std::optional<oxbeam::number::Number>& newValue);

  void propertyAdded(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                     const std::optional<oxbeam::openapi::NumericBound>& value);
  void propertyRemoved(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       const std::optional<oxbeam::openapi::NumericBound>& value);
  void compareProperty(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       const std::optional<oxbeam::openapi::NumericBound>& oldValue,
                       const std::optional<oxbeam::openapi::NumericBound>& newValue);

  void propertyAdded(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                     std::optional<std::int64_t> value);
  void propertyRemoved(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       std::optional<std::int64_t> value);
  void compareProperty(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       std::optional<std::int64_t> oldValue, std::optional<std::int64_t> newValue);

  /// A JSON value; null counts as absent.
  void propertyAdded(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                     const oxbeam::jv::JV* value);
  void propertyRemoved(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       const oxbeam::jv::JV* value);
  void compareProperty(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       const oxbeam::jv::JV* oldValue, const oxbeam::jv::JV* newValue);

  /// Shared descriptors (a format, a dialect), equal when the same object.
  void compareProperty(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       const oxbeam::openapi::SchemaFormat* oldValue, const oxbeam::openapi::SchemaFormat* newValue);
  void compareProperty(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node,
                       const std::string* oldValue, const std::string* newValue);

  /// A boolean recorded when it differs from its default; the value (the new
  /// one for a modification) is the rule's condition.
  void propertyAdded(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, bool value,
                     bool defaultValue);
  void propertyRemoved(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, bool value,
                       bool defaultValue);
  void compareProperty(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, bool oldValue,
                       bool newValue);

  void extensionAdded(const oxbeam::openapi::Node* node, std::string_view name);
  void extensionRemoved(const oxbeam::openapi::Node* node, std::string_view name);
  void extensionModified(const oxbeam::openapi::Node* node, std::string_view name);

  /// Open frames; 0 at top level.
  std::size_t depth() const { return frames_.size(); }
  /// Comparisons not run because their pair was being compared further up.
  std::uint64_t cutCycles() const { return guardSkips_; }
  /// The most comparisons of one pair so far.
  std::uint32_t highestRepeatCount() const;

private:
  friend class ChangeScope;
  friend class ComparisonGuard;

  struct Frame {
    oxbeam::openapi_diff::ConfigKey configKey;
    std::string key;
    std::int64_t index;
    const oxbeam::openapi::Node* oldNode;
    const oxbeam::openapi::Node* newNode;
    /// The frame's changes are changes_[start, end): frames nest strictly, so
    /// passing changes up costs nothing.
    std::size_t start;
    /// Over the changes that are not the frame's head.
    oxbeam::openapi_diff::ChangeSeverity highest = oxbeam::openapi_diff::ChangeSeverity::None;
    bool allAdditions = true;
    bool allRemovals = true;
    /// Over the changes below graded by a rule's condition (a required flag
    /// turned on): they still count inside a node added or removed whole.
    oxbeam::openapi_diff::ChangeSeverity conditional = oxbeam::openapi_diff::ChangeSeverity::None;

    bool keyed() const { return !key.empty(); }
    bool indexed() const { return index != -1; }
  };

  /// The comparing class by its type_info object: one per class in the
  /// program, so its address names the class without hashing the name.
  struct PairKey {
    const std::type_info* type;
    const oxbeam::openapi::Node* oldNode;
    const oxbeam::openapi::Node* newNode;
    bool operator==(const PairKey&) const = default;
  };
  struct PairKeyHash {
    std::size_t operator()(const PairKey& key) const;
  };
  struct PairState {
    std::uint32_t repeats = 0;
    /// Being compared further up.
    bool active = false;
    /// Seen to leave nothing.
    bool unchanged = false;
  };
  using Pairs = std::unordered_map<PairKey, PairState, PairKeyHash>;

  ChangeScope push(Frame frame);
  void leave();
  void discard();
  void endComparison(const ComparisonGuard& guard, bool folded);

  void record(const oxbeam::openapi::Node* node, oxbeam::openapi_diff::ChangeKind kind,
              oxbeam::openapi_diff::ConfigKey key, std::optional<bool> condition = std::nullopt);
  void recordOutcome(oxbeam::openapi_diff::ConfigKey key, const oxbeam::openapi::Node* node, bool oldPresent,
                     bool newPresent, bool equal);
  void recordExtension(oxbeam::openapi_diff::ChangeKind kind, const oxbeam::openapi::Node* node, std::string_view name);
  /// Appends to the top frame, keeping its summary fields.
  void append(oxbeam::openapi_diff::Change change);
  /// Hands changes_[from, end), with their summary, to the frame below or
  /// the report.
  void passUp(std::size_t from, oxbeam::openapi_diff::ChangeSeverity highest, bool allAdditions, bool allRemovals,
              oxbeam::openapi_diff::ChangeSeverity conditional);
  std::optional<oxbeam::jv::Position> oldPosition(const oxbeam::openapi::Node* node) const;
  std::optional<oxbeam::jv::Position> newPosition(const oxbeam::openapi::Node* node) const;

  const oxbeam::openapi_diff::Configuration& configuration_;
  oxbeam::openapi_diff::Report& report_;
  const oxbeam::openapi::Document* oldDocument_ = nullptr;
  const oxbeam::openapi::Document* newDocument_ = nullptr;
  std::vector<Frame> frames_;
  std::vector<oxbeam::openapi_diff::Change> changes_;

  /// One entry per pair compared; the stack points at the active ones (map
  /// entries stay where they are).
  Pairs pairs_;
  std::vector<Pairs::value_type*> activeStack_;
  std::size_t comparisonDepth_ = 0;
  std::uint64_t guardSkips_ = 0;
  bool skipUnchanged_ = true;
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
