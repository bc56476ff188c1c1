#pragma once

#include <cstddef>
#include <cstdint>

#include "oxbeam/openapi_diff/change.hpp"

namespace oxbeam::openapi_diff {

class ChangeCollector;

// The scopes a comparison holds while it runs: each undoes on the collector
// what opened it, also when an error leaves the comparison.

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
/// must not run: the pair is being compared further up (a cycle of
/// references), or it was compared before in the same place, in which case
/// its head has been recorded again with the grade its content had.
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
  // Where the comparison started and what the frame held before it.
  std::size_t frameDepth_ = 0;
  std::size_t changeCount_ = 0;
  bool hasFrame_ = false;
  oxbeam::openapi_diff::ChangeSeverity savedHighest_ = oxbeam::openapi_diff::ChangeSeverity::None;
  oxbeam::openapi_diff::ChangeSeverity savedConditional_ = oxbeam::openapi_diff::ChangeSeverity::None;
  bool savedAllAdditions_ = true;
  bool savedAllRemovals_ = true;
};

/// Sets the role (or the swap of roles) of the top frame until it goes.
class [[nodiscard]] ContextScope {
public:
  ContextScope(ContextScope&& other) noexcept;
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;
  ContextScope& operator=(ContextScope&&) = delete;
  ~ContextScope();

private:
  friend class ChangeCollector;
  ContextScope(ChangeCollector* collector, std::size_t frame, std::uint8_t previous);

  ChangeCollector* collector_;
  std::size_t frame_;
  std::uint8_t previous_;
};

}  // namespace oxbeam::openapi_diff
