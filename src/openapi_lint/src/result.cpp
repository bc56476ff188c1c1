/*
 * Gathers the issues that lint rules find in a document, drops repeats, keeps totals by severity
 * and orders the issues for a report. A rule's finding arrives either at once through add, or
 * through collect, which stores just a node and a message in a Findings, and append, which later
 * makes issues of those. Both routes use sharedText, firstAt, uncountedIssue and count, in that
 * order. Equal texts become one shared string, so the later steps compare messages by address. The
 * walk orders and the disable-list table are caches over the nodes of the model.
 */
#include "oxbeam/openapi_lint/result.hpp"

#include <algorithm>
#include <bit>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

// The source is left with no blocks and size 0, so no block has two owners and its next push_back
// starts a new first block.
Findings::FoundList::FoundList(FoundList&& other) noexcept
    : blocks_(std::move(other.blocks_)), size_(std::exchange(other.size_, 0)) {
  other.blocks_.clear();
}

Findings::FoundList& Findings::FoundList::operator=(FoundList&& other) noexcept {
  if (this != &other) {
    // Own blocks must go first: the swap then hands the source an empty list, so nothing is leaked
    // or freed twice.
    clear();
    blocks_.swap(other.blocks_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void Findings::FoundList::push_back(const Found& found) {
  // blockStart(n) is the index of the first element of block n, so equality means that the blocks
  // held are full and the next element needs a new one.
  if (size_ == blockStart(blocks_.size())) {
    // Room first: a block that could not be held would be lost.
    if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 4);
    blocks_.push_back(blocks_.empty() ? new Found[kFirstBlock]
                                      : static_cast<Found*>(foundation::allocatePages(kBlockBytes)));
  }
  const std::size_t block = blocks_.size() - 1;
  blocks_[block][size_ - blockStart(block)] = found;
  ++size_;
}

// Block 0 comes from new[] and later ones from allocatePages, so the index decides how the memory
// goes back and must be the block's own.
void Findings::FoundList::freeBlock(std::size_t block, Found* found) noexcept {
  if (block == 0) {
    delete[] found;
  } else {
    foundation::freePages(found, kBlockBytes);
  }
}

// Frees the blocks that end at or before index. Their entries stay as null pointers, which keeps
// later block numbers right and lets repeated calls, starting from block 0 again, pass over them.
// size_ does not change, so the caller must not read elements below index afterwards.
void Findings::FoundList::releaseBefore(std::size_t index) noexcept {
  for (std::size_t block = 0; block < blocks_.size() && blockStart(block + 1) <= index; ++block) {
    if (blocks_[block] == nullptr) continue;
    freeBlock(block, blocks_[block]);
    blocks_[block] = nullptr;
  }
}

void Findings::FoundList::clear() noexcept {
  for (std::size_t block = 0; block < blocks_.size(); ++block) {
    if (blocks_[block] != nullptr) freeBlock(block, blocks_[block]);
  }
  blocks_.clear();
  size_ = 0;
}

// walkTypes_ is filled in step with walkOrder_: entry i of one gives the type of entry i of the
// other, and the filtered walks rely on that.
const std::vector<const openapi::Node*>& LintResult::walkOrder() {
  if (!walkOrder_) {
    walkOrder_ = openapi::walkOrder(document_->openapi());
    // One look at each node serves every filtered walk after it.
    walkTypes_.clear();
    walkTypes_.reserve(walkOrder_->size());
    for (const openapi::Node* node : *walkOrder_) walkTypes_.push_back(static_cast<std::uint8_t>(node->type()));
  }
  return *walkOrder_;
}

// Bit n of types stands for the node type with number n: 0b101 keeps types 0 and 2, in walk order.
// An empty result is remembered too, because added, not the size, tells whether a mask is new.
// Type numbers must stay below 64 for the shift to be defined.
const std::vector<const openapi::Node*>& LintResult::walkOrder(std::uint64_t types) {
  const std::vector<const openapi::Node*>& all = walkOrder();
  if (types == kAllNodeTypes) return all;
  auto [found, added] = filteredWalks_.try_emplace(types);
  if (added) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      if ((types >> walkTypes_[i] & 1) != 0) found->second.push_back(all[i]);
    }
  }
  return found->second;
}

namespace {

// Tells that a list is present, not which rules it names, so one answer serves every rule.
bool carriesDisableList(const openapi::Node* node) {
  if (node->extensions().empty()) return false;
  return node->extension("x-oxbeam-lint-disable") != nullptr || node->extension("x-lint-disable") != nullptr;
}

}  // namespace

// Returns the table byte for a serial, growing the table down or up to reach it, or null when the
// serial lies too far off. A new byte is 0, which findRuleDisabled reads as not yet known. The
// pointer holds only until the next call, which may move the table.
std::uint8_t* LintResult::disableListSlot(std::uint64_t serial) {
  // A model's nodes have neighbouring serials; one made far from them (by
  // another model) is answered without the table.
  constexpr std::uint64_t slack = 4096;
  if (disableLists_.empty()) disableListBase_ = serial;
  const std::uint64_t size = disableLists_.size();
  if (serial < disableListBase_) {
    const std::uint64_t missing = disableListBase_ - serial;
    if (missing > size + slack) return nullptr;
    // By at least the current size, so that ancestors made before their
    // children do not shift the table once per node.
    const std::uint64_t grow = std::min(std::max(missing, size), disableListBase_);
    // With base 1000, size 10 and serial 995, missing is 5 and grow is 10: the base drops to 990
    // and the serial lands at index 5. The cap at the base keeps it from passing below 0.
    disableLists_.insert(disableLists_.begin(), static_cast<std::size_t>(grow), 0);
    disableListBase_ -= grow;
  }
  const std::uint64_t index = serial - disableListBase_;
  if (index >= disableLists_.size()) {
    // A table of 100 slots may reach index 4295 in one step, while 4296 is refused; this bounds
    // the memory one distant serial can claim.
    if (index >= 2 * disableLists_.size() + slack) return nullptr;
    disableLists_.resize(static_cast<std::size_t>(index) + 1, 0);
  }
  return &disableLists_[static_cast<std::size_t>(index)];
}

// Finds from a cache whether node or an ancestor carries a disable list, and asks isRuleDisabled
// only if one does. Table bytes mean 0 unknown, 1 no list, 2 a list. The cached part is the same
// for every rule but would go out of date if parents or extensions changed, hence the direct route
// while the model is not frozen.
bool LintResult::findRuleDisabled(const Rule& rule, const openapi::Node* node) {
  if (!modelFrozen_ || node == nullptr) return isRuleDisabled(rule, node);
  if (node == lastAsked_) return lastListed_ && isRuleDisabled(rule, node);
  bool listed = false;
  for (const openapi::Node* step = node; step != nullptr; step = step->parent()) {
    if (const std::uint8_t* slot = disableListSlot(step->serial())) {
      if (*slot != 0) {
        listed = *slot == 2;
        break;
      }
      // Kept as a serial, not a pointer, since a later step may move the table. What is found
      // higher up holds for each node passed on the way, as they share those ancestors.
      disableListPath_.push_back(step->serial());
    }
    if (carriesDisableList(step)) {
      listed = true;
      break;
    }
  }
  // The table only grows: every serial met above still has its slot.
  for (std::uint64_t serial : disableListPath_) *disableListSlot(serial) = listed ? 2 : 1;
  disableListPath_.clear();
  lastAsked_ = node;
  lastListed_ = listed;
  return listed && isRuleDisabled(rule, node);
}

const SharedText& LintResult::sharedText(std::string_view text) {
  const auto found = texts_.find(text);
  if (found != texts_.end()) return found->second;
  auto shared = std::make_shared<const std::string>(text);
  // The map key views the string that the entry itself owns, so text need not outlive the call.
  // Moving the pointer afterwards leaves the string in place.
  const std::string_view key = *shared;
  return texts_.emplace(key, std::move(shared)).first->second;
}

// Makes an issue without touching the totals or setting a position; add and append do both once
// the finding is kept. issueTexts_ holds one prepared issue per message of the current rule, so a
// repeated message costs only a copy.
LintIssue LintResult::uncountedIssue(const Rule& rule, SharedText message) {
  if (!textsRuleId_ || *textsRuleId_ != rule.name()) {
    forgetIssueTexts();
    textsRuleId_ = sharedText(rule.name());
  }
  // Messages are shared texts: equal ones are one text.
  LintIssue& shared = issueTexts_[message.get()];
  if (!shared.sharedMessage()) {
    if (!sharedFileName_) sharedFileName_ = std::make_shared<const std::string>(fileName_);
    shared.setTexts(IssueTexts{textsRuleId_, sharedFileName_, sharedText("#/"), std::move(message)});
  }
  LintIssue issue(shared);
  issue.setSeverity(rule.severity());
  issue.setFixable(rule.isFixable());
  return issue;
}

namespace {

// Line and column pass through 32-bit unsigned values, so a negative column cannot spill into the
// line's half. The last shift folds high bits down, because the callers' mask keeps only low ones.
std::size_t placeHash(const std::string* message, jv::Position position) {
  const std::uint64_t at =
      std::uint64_t{static_cast<std::uint32_t>(position.line)} << 32 | static_cast<std::uint32_t>(position.column);
  const std::uint64_t mixed = (at ^ reinterpret_cast<std::uintptr_t>(message)) * 0x9e3779b97f4a7c15u;
  return static_cast<std::size_t>(mixed ^ mixed >> 29);
}

}  // namespace

// The size starts at 256 and doubles, so it stays a power of two and size - 1 works as a mask.
// Only the slots listed in placesUsed_ are moved, and each entry is rewritten through the
// reference to its new slot.
void LintResult::growPlaces() {
  std::vector<Place> grown(std::max<std::size_t>(256, places_.size() * 2));
  const std::size_t mask = grown.size() - 1;
  for (std::uint32_t& slot : placesUsed_) {
    const Place& place = places_[slot];
    std::size_t at = placeHash(place.message, {place.line, place.column}) & mask;
    while (grown[at].message != nullptr) at = (at + 1) & mask;
    grown[at] = place;
    slot = static_cast<std::uint32_t>(at);
  }
  places_.swap(grown);
}

// Returns true and records the place when the current rule first reports a message at a position;
// a repeat returns false. The pointer must come from sharedText, as messages are compared by
// address, and must not be null, which marks a free slot.
bool LintResult::firstAt(const Rule& rule, const std::string* message, jv::Position position) {
  if (placesRule_ != rule.name()) {
    forgetPlaces();
    placesRule_ = rule.name();
  }
  // At most half full, so that a search ends soon.
  if ((placesUsed_.size() + 1) * 2 > places_.size()) growPlaces();
  const std::size_t mask = places_.size() - 1;
  // The probe ends because free slots remain: with 256 slots, a call that finds 128 in use has
  // already doubled the table.
  for (std::size_t at = placeHash(message, position) & mask;; at = (at + 1) & mask) {
    Place& slot = places_[at];
    if (slot.message == nullptr) {
      slot = {message, position.line, position.column};
      placesUsed_.push_back(static_cast<std::uint32_t>(at));
      return true;
    }
    if (slot.message == message && slot.line == position.line && slot.column == position.column) return false;
  }
}

// A finding without a position, for want of a document, a node or a known place, is never taken
// for a repeat.
void LintResult::add(const Rule& rule, std::string_view message, const openapi::Node* node) {
  const std::optional<jv::Position> position =
      document_ != nullptr && node != nullptr ? document_->position(node) : std::nullopt;
  const SharedText& text = sharedText(message);
  if (position && !firstAt(rule, text.get(), *position)) return;
  LintIssue& added = issues_.emplace_back(uncountedIssue(rule, text));
  count(added.severity(), added.fixable());
  added.setPosition(position);
}

// Sets no rule id and skips the repeat check, so the same failure added twice is listed and
// counted twice.
void LintResult::addFailure(const std::string& fileName, std::string message, std::optional<jv::Position> position) {
  LintIssue issue;
  issue.setFileName(fileName);
  issue.setMessage(std::move(message));
  issue.setPosition(position);
  issue.setSeverity(Severity::error);
  push(issue);
}

void LintResult::push(const LintIssue& issue) {
  count(issue.severity(), issue.fixable());
  issues_.push_back(issue);
}

// One Findings serves one rule; a second rule throws before anything changes. The message is
// stored as a pointer to an entry of texts_, so clearIssues must not run between collect and
// append.
void LintResult::collect(Findings& findings, const Rule& rule, std::string_view message, const openapi::Node* node) {
  if (findings.rule != &rule) {
    if (findings.rule != nullptr) throw std::logic_error("Findings of another rule: " + rule.name());
    findings.rule = &rule;
  }
  if (findings.lastMessage == nullptr || **findings.lastMessage != message) findings.lastMessage = &sharedText(message);
  findings.found.push_back({node, findings.lastMessage});
}

void LintResult::append(Findings&& findings) {
  // The other list is taken over whole only when this one is empty and has less room; otherwise
  // reserved memory is kept and the issues are moved in. They are not counted here: takeIssues
  // leaves the totals as they were.
  if (issues_.empty() && issues_.capacity() < findings.issues.size()) {
    issues_ = std::move(findings.issues);
  } else {
    issues_.insert(issues_.end(), std::make_move_iterator(findings.issues.begin()),
                   std::make_move_iterator(findings.issues.end()));
  }
  // The source values lie all over the tree: those of a batch are found
  // first, and each is fetched a few findings ahead of its use. The pages of
  // the findings go back as the issues made from them fill theirs, so that
  // the two are not held whole at once.
  const std::size_t total = findings.found.size();
  constexpr std::size_t batch = 512;
  constexpr std::size_t ahead = 8;
  const jv::JV* sources[batch];
  // 1000 findings go in two batches, of 512 and 488. sources is filled only when there is a
  // document, so its reads are guarded by the same test.
  for (std::size_t first = 0; first < total; first += batch) {
    const std::size_t size = std::min(batch, total - first);
    if (document_ != nullptr) {
      for (std::size_t i = 0; i < size; ++i) {
        const openapi::Node* node = findings.found[first + i].node;
        sources[i] = node == nullptr ? nullptr : document_->source(node);
      }
      for (std::size_t i = 0; i < std::min(ahead, size); ++i) {
        if (sources[i] != nullptr) __builtin_prefetch(sources[i]);
      }
    }
    for (std::size_t i = 0; i < size; ++i) {
      const SharedText& message = *findings.found[first + i].message;
      std::optional<jv::Position> position;
      if (document_ != nullptr) {
        // The first 8 were fetched before the loop, so step i asks for i + 8 and the last 8 steps
        // ask for nothing.
        if (i + ahead < size && sources[i + ahead] != nullptr) __builtin_prefetch(sources[i + ahead]);
        if (sources[i] != nullptr) position = sources[i]->position();
      }
      if (position && !firstAt(*findings.rule, message.get(), *position)) continue;
      LintIssue& added = issues_.emplace_back(uncountedIssue(*findings.rule, message));
      count(added.severity(), added.fixable());
      added.setPosition(position);
    }
    findings.found.releaseBefore(first + size);
  }
  findings = Findings();
}

// Moves out the issues from index from onwards: with 10 issues and from 7, three leave and seven
// stay. from must not exceed the number held.
Findings LintResult::takeIssues(std::size_t from) {
  Findings taken;
  if (from == 0) {
    taken.issues.swap(issues_);
    return taken;
  }
  const auto first = issues_.begin() + static_cast<std::ptrdiff_t>(from);
  taken.issues.assign(std::make_move_iterator(first), std::make_move_iterator(issues_.end()));
  issues_.erase(first, issues_.end());
  return taken;
}

void LintResult::reserve(std::size_t more) { issues_.reserve(issues_.size() + more); }

// A fixable error raises both errors_ and fixableErrors_, so the fixable totals are part of the
// others, not an addition to them.
void LintResult::count(Severity severity, bool fixable) {
  switch (severity) {
    case Severity::error:
      ++errors_;
      if (fixable) ++fixableErrors_;
      break;
    case Severity::warning:
      ++warnings_;
      if (fixable) ++fixableWarnings_;
      break;
    default: foundation::unreachable("Invalid severity");
  }
}

// Fills groups with issue indices per file, ordered by line, column and then arrival. groups
// should come in empty, since the sorting pass takes each index it holds as one into issues_.
void LintResult::groupByFile(IssueGroups& groups) const {
  // Findings of one file mostly follow one another and share its name. Each
  // list is counted first and made at its size: grown as it fills, it would
  // leave its smaller copies behind, while the report still has to be made.
  const std::string* lastName = nullptr;
  std::size_t* lastCount = nullptr;
  std::map<std::string_view, std::size_t> counts;
  for (const LintIssue& issue : issues_) {
    const std::string& name = issue.fileName();
    if (lastCount == nullptr || (&name != lastName && name != *lastName)) {
      lastCount = &counts[name];
      lastName = &name;
    }
    ++*lastCount;
  }
  // Indices of 32 bits: the lists and their sort are the run's last peak.
  if (issues_.size() > UINT32_MAX) throw std::length_error("Too many issues to report");
  for (const auto& [name, count] : counts) groups[std::string(name)].reserve(count);
  lastName = nullptr;
  std::vector<std::uint32_t>* last = nullptr;
  for (std::size_t i = 0; i < issues_.size(); ++i) {
    const std::string& name = issues_[i].fileName();
    if (last == nullptr || (&name != lastName && name != *lastName)) {
      last = &groups[name];
      lastName = &name;
    }
    last->push_back(static_cast<std::uint32_t>(i));
  }
  // Sorted on packed keys rather than through the issues: the line and the
  // column as unsigned numbers that keep their order, then the index, which
  // keeps equal positions in their first order. Each part mostly takes only
  // the bits of its range, and the three then fit one 64-bit key.
  struct Keyed {
    std::uint32_t line;
    std::uint32_t column;
    std::uint32_t index;
    bool operator<(const Keyed& other) const {
      if (line != other.line) return line < other.line;
      if (column != other.column) return column < other.column;
      return index < other.index;
    }
  };
  // Flipping the top bit turns signed order into unsigned order: -1 becomes 0x7fffffff, 0 becomes
  // 0x80000000 and 1 becomes 0x80000001.
  const auto key = [](std::int32_t part) { return static_cast<std::uint32_t>(part) ^ 0x80000000u; };
  const auto bitsOf = [](std::uint64_t range) { return static_cast<unsigned>(std::bit_width(range)); };
  const unsigned indexBits = bitsOf(issues_.size());
  std::vector<std::uint64_t> packed;
  std::vector<Keyed> keyed;
  for (auto& [file, indices] : groups) {
    // A minimum left above its maximum marks a file without positioned issues. The tests below
    // look for that first, as the subtraction would wrap.
    std::uint32_t minLine = UINT32_MAX, maxLine = 0, minColumn = UINT32_MAX, maxColumn = 0;
    for (std::uint32_t index : indices) {
      if (const auto position = issues_[index].position()) {
        minLine = std::min(minLine, key(position->line));
        maxLine = std::max(maxLine, key(position->line));
        minColumn = std::min(minColumn, key(position->column));
        maxColumn = std::max(maxColumn, key(position->column));
      }
    }
    const unsigned columnShift = indexBits;
    const unsigned lineShift = columnShift + (minColumn > maxColumn ? 0 : bitsOf(maxColumn - minColumn));
    const bool fits = minLine > maxLine || lineShift + bitsOf(maxLine - minLine) <= 64;
    std::size_t unplaced = 0;
    if (fits) {
      packed.clear();
      packed.reserve(indices.size());
    } else {
      keyed.clear();
      keyed.reserve(indices.size());
    }
    for (std::uint32_t index : indices) {
      const auto position = issues_[index].position();
      if (!position) {
        // Overwrites the front of the list being read; unplaced never passes the reading place, so
        // no unread index is lost.
        indices[unplaced++] = index;
        continue;
      }
      const std::uint32_t line = key(position->line);
      const std::uint32_t column = key(position->column);
      if (fits) {
        // A part of no bits is 0, and is not shifted out of range.
        const std::uint64_t linePart = line == minLine ? 0 : std::uint64_t{line - minLine} << lineShift;
        const std::uint64_t columnPart = column == minColumn ? 0 : std::uint64_t{column - minColumn} << columnShift;
        packed.push_back(linePart | columnPart | index);
      } else {
        keyed.push_back({line, column, index});
      }
    }
    // Issues without a position come last, in their first order.
    std::move_backward(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(unplaced), indices.end());
    // Of five indices with two unplaced, those two now sit in slots 3 and 4, and the three sorted
    // ones fill slots 0 to 2.
    if (fits) {
      std::sort(packed.begin(), packed.end());
      const std::uint64_t mask = (std::uint64_t{1} << indexBits) - 1;
      for (std::size_t i = 0; i < packed.size(); ++i) indices[i] = static_cast<std::uint32_t>(packed[i] & mask);
    } else {
      std::sort(keyed.begin(), keyed.end());
      for (std::size_t i = 0; i < keyed.size(); ++i) indices[i] = keyed[i].index;
    }
  }
}

// The caches keyed by message address go together with texts_, since a new string could later get
// an old address. The walk orders and the disable-list table stay, as they depend on the model and
// not on the issues.
void LintResult::clearIssues() {
  issues_.clear();
  forgetIssueTexts();
  forgetPlaces();
  texts_.clear();
  errors_ = warnings_ = fixableErrors_ = fixableWarnings_ = 0;
}

}  // namespace oxbeam::openapi_lint
