#include "pointer_finder.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <utility>

#include "oxbeam/jv/pointer.hpp"

namespace oxbeam::openapi_diff {

std::string PointerFinder::pointerOf(const jv::JV* value) {
  const jv::JV* root = document_.root();
  const std::optional<jv::Position> position = value != nullptr ? value->position() : std::nullopt;
  // A document read with locations has the pointer at hand.
  if (root == nullptr || value == root || !position || !value->location().empty()) return document_.pointerOf(value);
  const auto before = [](const jv::Position& at, const Child& child) {
    return std::pair(at.line, at.column) < std::pair(child.line, child.column);
  };
  path_.clear();
  for (const jv::JV* current = root; current != value;) {
    if (current->kind() != jv::JVKind::Object && current->kind() != jv::JVKind::Array) {
      return document_.pointerOf(value);
    }
    const std::vector<Child>& children = childrenOf(current);
    const auto after = std::upper_bound(children.begin(), children.end(), *position, before);
    if (after == children.begin()) return document_.pointerOf(value);
    const Child& child = *std::prev(after);
    path_.push_back(&child);
    current = child.value;
  }
  std::string pointer;
  char digits[24];
  for (const Child* child : path_) {
    pointer.push_back('/');
    if (child->member != nullptr) {
      jv::appendEscapedToken(pointer, child->member->first);
    } else {
      const auto result = std::to_chars(digits, digits + sizeof digits, child->index);
      pointer.append(digits, result.ptr);
    }
  }
  return pointer;
}

const std::vector<PointerFinder::Child>& PointerFinder::childrenOf(const jv::JV* container) {
  const auto [entry, added] = children_.try_emplace(container);
  std::vector<Child>& children = entry->second;
  if (!added) return children;
  if (container->kind() == jv::JVKind::Object) {
    children.reserve(container->members().size());
    for (const auto& member : container->members()) {
      const jv::JV* child = member.second;
      if (child->position()) children.push_back(Child{child->line(), child->column(), child, &member, 0});
    }
  } else {
    const jv::Elements& elements = container->elements();
    children.reserve(elements.size());
    for (std::size_t index = 0; index < elements.size(); ++index) {
      const jv::JV* child = elements[index];
      if (child->position()) children.push_back(Child{child->line(), child->column(), child, nullptr, index});
    }
  }
  const auto order = [](const Child& a, const Child& b) {
    return std::pair(a.line, a.column) < std::pair(b.line, b.column);
  };
  std::sort(children.begin(), children.end(), order);
  // Values read from a text never share a start; values that do were not
  // read so, and nothing can be told from their positions.
  const auto same = [](const Child& a, const Child& b) { return a.line == b.line && a.column == b.column; };
  if (std::adjacent_find(children.begin(), children.end(), same) != children.end()) children.clear();
  return children;
}

}  // namespace oxbeam::openapi_diff
