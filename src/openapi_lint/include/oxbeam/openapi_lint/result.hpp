#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "oxbeam/openapi_lint/types.hpp"

namespace oxbeam::openapi {
class Document;
class Node;
}  // namespace oxbeam::openapi

namespace oxbeam::openapi_lint {

class Rule;

/// A node-type set of `LintResult::walkOrder` that holds every type.
inline constexpr std::uint64_t kAllNodeTypes = ~std::uint64_t{0};

/// Findings kept apart from a result. Those of a shared walk, all of one
/// rule, wait as their node and message, and become issues when `append`
/// looks their positions up in one go: a whole issue each, held twice while
/// they are handed over, would weigh on the run's peak memory. The other
/// issues have their positions already.
struct Findings {
  struct Found {
    const openapi::Node* node;
    /// Held by the result that collected it.
    const SharedText* message;
  };
  /// Found findings in blocks of whole pages, which go back to the system
  /// with the list: their issues are made as they go. It grows without
  /// copying what it holds. The first block is small and on the heap: most
  /// rules find a few things in a document, and pages mapped for each of
  /// them would cost a small run a fault, a mapping and an unmapping apiece.
  class FoundList {
  public:
    FoundList() = default;
    FoundList(const FoundList&) = delete;
    FoundList& operator=(const FoundList&) = delete;
    FoundList(FoundList&& other) noexcept;
    FoundList& operator=(FoundList&& other) noexcept;
    ~FoundList() { clear(); }

    std::size_t size() const { return size_; }
    const Found& operator[](std::size_t index) const {
      if (index < kFirstBlock) return blocks_[0][index];
      index -= kFirstBlock;
      return blocks_[1 + index / kPerBlock][index % kPerBlock];
    }
    void push_back(const Found& found);
    /// Gives back the blocks that hold only findings before the index, which
    /// are not read again; the list is then only cleared.
    void releaseBefore(std::size_t index) noexcept;
    void clear() noexcept;

  private:
    static constexpr std::size_t kFirstBlock = 64;
    static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
    static constexpr std::size_t kPerBlock = kBlockBytes / sizeof(Found);
    /// How many findings the blocks before `block` hold.
    static std::size_t blockStart(std::size_t block) { return block == 0 ? 0 : kFirstBlock + (block - 1) * kPerBlock; }
    static void freeBlock(std::size_t block, Found* found) noexcept;
    std::vector<Found*> blocks_;
    std::size_t size_ = 0;
  };

  std::vector<LintIssue> issues;
  const Rule* rule = nullptr;
  FoundList found;
  // The message of the last finding, which the next one mostly repeats.
  const SharedText* lastMessage = nullptr;

  std::size_t size() const { return issues.size() + found.size(); }
};

/// Issue indices per file name, in file-name order.
using IssueGroups = std::map<std::string, std::vector<std::uint32_t>>;

/// The findings of a lint run and their counts.
class LintResult {
public:
  const std::string& fileName() const { return fileName_; }
  void setFileName(std::string fileName) {
    fileName_ = std::move(fileName);
    sharedFileName_.reset();
    forgetIssueTexts();
    forgetPlaces();
  }
  /// The document being linted; borrowed for one run, may be null.
  openapi::Document* document() const { return document_; }
  void setDocument(openapi::Document* document) {
    document_ = document;
    setModelFrozen(false);
  }

  /// Set while the rules only read the model: their walks then replay the
  /// order of the first one (see `walkOrder`).
  void setModelFrozen(bool frozen) {
    modelFrozen_ = frozen;
    walkOrder_.reset();
    filteredWalks_.clear();
    disableLists_.clear();
    lastAsked_ = nullptr;
  }
  bool modelFrozen() const { return modelFrozen_; }
  /// The nodes a walk of the document's model reports, recorded on first use
  /// while the model is frozen.
  const std::vector<const openapi::Node*>& walkOrder();
  /// Those of the walk's nodes whose type has its bit (1 << type) set in
  /// `types`, in walk order; kept for the next rule that asks for them.
  const std::vector<const openapi::Node*>& walkOrder(std::uint64_t types);
  /// The answer of `isRuleDisabled(rule, node)`. While the model is frozen,
  /// each node remembers whether a disable list stands on its way to the
  /// root, so that the common answer costs one look-up.
  bool ruleDisabled(const Rule& rule, const openapi::Node* node) {
    // The rules of a shared walk ask about one node after another.
    if (node != nullptr && node == lastAsked_ && !lastListed_ && modelFrozen_) return false;
    return findRuleDisabled(rule, node);
  }

  const std::vector<LintIssue>& issues() const { return issues_; }
  std::uint64_t errors() const { return errors_; }
  std::uint64_t warnings() const { return warnings_; }
  std::uint64_t fixableErrors() const { return fixableErrors_; }
  std::uint64_t fixableWarnings() const { return fixableWarnings_; }

  /// Reports a finding of the rule at the node's source position (none for a
  /// null node or one without a source). A finding of the same rule with the
  /// same message at the same position as one before it is left out: a shared
  /// component that many operations reach is one finding, not one per
  /// operation. Findings without a position are all kept.
  void add(const Rule& rule, std::string_view message, const openapi::Node* node);
  /// Keeps the finding `add` would make in `findings`, to be appended (and
  /// counted) later; the rule must outlive that, and the findings take one
  /// rule only (std::logic_error).
  void collect(Findings& findings, const Rule& rule, std::string_view message, const openapi::Node* node);
  /// Appends the issue and counts it, whatever issues came before.
  void push(const LintIssue& issue);
  /// Records that the file could not be read: one error without a rule (a
  /// fatal issue), which every report shows with the file, so that a report
  /// of several files says which of them went unchecked.
  void addFailure(const std::string& fileName, std::string message, std::optional<jv::Position> position);
  /// Appends the collected findings with their positions, leaving out those
  /// `add` would leave out, and releases them.
  void append(Findings&& findings);
  /// Takes the issues from the index on out of the result, counts kept.
  Findings takeIssues(std::size_t from);
  /// Makes room for that many more issues.
  void reserve(std::size_t more);
  /// Fills the (empty) groups with the indices of each file's issues, sorted
  /// by line and column; issues without a position come last.
  void groupByFile(IssueGroups& groups) const;

  /// Forgets the issues and counts; file name and document stay.
  void clearIssues();

  /// Fixes call this when they changed the document's model, so that the
  /// document is written back only then.
  void markDocumentChanged() { documentChanged_ = true; }
  bool documentChanged() const { return documentChanged_; }
  void clearDocumentChanged() { documentChanged_ = false; }

private:
  /// A finding without its position, not counted, its texts shared with
  /// earlier findings of the same message.
  LintIssue uncountedIssue(const Rule& rule, SharedText message);
  bool findRuleDisabled(const Rule& rule, const openapi::Node* node);
  /// Whether no finding of the rule with that message was placed there yet;
  /// remembers it.
  bool firstAt(const Rule& rule, const std::string* message, jv::Position position);
  void forgetPlaces() {
    for (const std::uint32_t slot : placesUsed_) places_[slot].message = nullptr;
    placesUsed_.clear();
    placesRule_.clear();
  }
  void growPlaces();
  void forgetIssueTexts() {
    textsRuleId_.reset();
    issueTexts_.clear();
  }
  /// The shared copy of `text` that earlier findings hold, made on first use.
  const SharedText& sharedText(std::string_view text);
  /// The slot of a node serial in disableLists_, grown to hold it; null for a
  /// serial too far from the others.
  std::uint8_t* disableListSlot(std::uint64_t serial);
  void count(Severity severity, bool fixable);

  std::string fileName_;
  SharedText sharedFileName_;
  // The texts of the findings so far, by content.
  std::unordered_map<std::string_view, SharedText> texts_;
  // An issue of the last rule per message, whose copies share its texts, and
  // the rule's id.
  SharedText textsRuleId_;
  std::unordered_map<const std::string*, LintIssue> issueTexts_;
  // The places of the findings of the last rule that reported, by message
  // text (one of texts_) and position; a rule reports all its findings in a
  // row. An open-addressing set (a free slot has no message) whose slots stay
  // from one rule to the next: only the used ones are cleared.
  struct Place {
    const std::string* message = nullptr;
    std::int32_t line = 0;
    std::int32_t column = 0;
  };
  std::vector<Place> places_;
  std::vector<std::uint32_t> placesUsed_;
  std::string placesRule_;
  openapi::Document* document_ = nullptr;
  std::vector<LintIssue> issues_;
  std::uint64_t errors_ = 0;
  std::uint64_t warnings_ = 0;
  std::uint64_t fixableErrors_ = 0;
  std::uint64_t fixableWarnings_ = 0;
  bool documentChanged_ = false;
  bool modelFrozen_ = false;
  std::optional<std::vector<const openapi::Node*>> walkOrder_;
  // The type of each node of the walk.
  std::vector<std::uint8_t> walkTypes_;
  std::map<std::uint64_t, std::vector<const openapi::Node*>> filteredWalks_;
  // Per node serial from disableListBase_: 0 not known yet, 1 no disable list
  // from the node up to the root, 2 one at least.
  std::vector<std::uint8_t> disableLists_;
  std::uint64_t disableListBase_ = 0;
  std::vector<std::uint64_t> disableListPath_;
  // The node last asked about, which the next rules in a shared walk ask
  // about again, and its entry.
  const openapi::Node* lastAsked_ = nullptr;
  bool lastListed_ = false;
};

}  // namespace oxbeam::openapi_lint
