/*
 * Walks from the root towards a value by comparing start positions and spells the steps taken as a
 * JSON pointer. pointerOf answers from found_ and calls find on the first request; find asks
 * childrenOf for the sorted children of each container it passes. Those runs are appended to the
 * shared children_ and remembered in ranges_, so a later search through the same container sorts
 * nothing. Whenever positions cannot settle the way, find hands the whole question to the
 * document.
 */
#include "pointer_finder.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

#include "oxbeam/jv/pointer.hpp"

namespace oxbeam::openapi_diff {

const std::string& PointerFinder::pointerOf(const jv::JV* value) {
  // References into an unordered_map survive later insertions, so the returned string stays valid
  // while the finder lives.
  const auto [entry, added] = found_.try_emplace(value);
  if (added) entry->second = find(value);
  return entry->second;
}

std::string PointerFinder::find(const jv::JV* value) {
  const jv::JV* root = document_.root();
  const std::optional<jv::Position> position = value != nullptr ? value->position() : std::nullopt;
  // A document read with locations has the pointer at hand.
  if (root == nullptr || value == root || !position || !value->location().empty()) return document_.pointerOf(value);
  const auto before = [](const jv::Position& at, const Child& child) {
    return std::pair(at.line, at.column) < std::pair(child.line, child.column);
  };
  path_.clear();
  for (const jv::JV* current = root; current != value;) {
    // The way ended at a value that has no children and is not the one sought, so the positions do
    // not lead to it.
    if (current->kind() != jv::JVKind::Object && current->kind() != jv::JVKind::Array) {
      return document_.pointerOf(value);
    }
    const Range range = childrenOf(current);
    // Taken only after childrenOf returns, since that call can grow children_ and invalidate
    // iterators.
    const auto first = children_.begin() + static_cast<std::ptrdiff_t>(range.first);
    // Finds the first child starting after the position; the one before it is the step to take.
    // With children at 2:3, 5:3 and 9:3, a value at 6:10 leads into the child at 5:3. If no child
    // starts at or before the position, or the range is empty, there is no step.
    const auto after = std::upper_bound(first, first + static_cast<std::ptrdiff_t>(range.count), *position, before);
    if (after == first) return document_.pointerOf(value);
    // Kept as an index, because a later childrenOf can move the elements of children_.
    path_.push_back(static_cast<std::size_t>(std::prev(after) - children_.begin()));
    current = std::prev(after)->value;
  }
  std::string pointer;
  char digits[24];
  for (const std::size_t place : path_) {
    const Child& child = children_[place];
    pointer.push_back('/');
    // Member addresses are even through alignment, so the lowest bit tells the two apart: index 5
    // is stored as 11 and read back by shifting right.
    if ((child.token & 1) == 0) {
      jv::appendEscapedToken(pointer, reinterpret_cast<const jv::Members::value_type*>(child.token)->first);
    } else {
      const auto result = std::to_chars(digits, digits + sizeof digits, child.token >> 1);
      pointer.append(digits, result.ptr);
    }
  }
  return pointer;
}

PointerFinder::Range PointerFinder::childrenOf(const jv::JV* container) {
  const auto [entry, added] = ranges_.try_emplace(container, Range{0, 0});
  if (!added) return entry->second;
  const std::size_t first = children_.size();
  if (container->kind() == jv::JVKind::Object) {
    for (const auto& member : container->members()) {
      const jv::JV* child = member.second;
      if (child->position()) {
        children_.push_back(Child{child->line(), child->column(), child, reinterpret_cast<std::uintptr_t>(&member)});
      }
    }
  } else {
    const jv::Elements& elements = container->elements();
    for (std::size_t index = 0; index < elements.size(); ++index) {
      const jv::JV* child = elements[index];
      if (child->position()) children_.push_back(Child{child->line(), child->column(), child, (index << 1) | 1});
    }
  }
  const auto begin = children_.begin() + static_cast<std::ptrdiff_t>(first);
  const auto order = [](const Child& a, const Child& b) {
    return std::pair(a.line, a.column) < std::pair(b.line, b.column);
  };
  std::sort(begin, children_.end(), order);
  // Values read from a text never share a start; values that do were not
  // read so, and nothing can be told from their positions.
  const auto same = [](const Child& a, const Child& b) { return a.line == b.line && a.column == b.column; };
  if (std::adjacent_find(begin, children_.end(), same) != children_.end()) children_.resize(first);
  // A run dropped for shared starts leaves a count of 0, which sends find to the document on this
  // and each later visit.
  entry->second = Range{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(children_.size() - first)};
  return entry->second;
}

}  // namespace oxbeam::openapi_diff
