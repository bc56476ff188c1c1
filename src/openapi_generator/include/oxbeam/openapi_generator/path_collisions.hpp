#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/visitor.hpp"

namespace oxbeam::openapi_generator {

/// Paths that match the same requests: those of one normal form
/// (openapi::normalizePath), such as "/items/{ItemID}" and
/// "/items/{ItemNumber}", which OpenAPI forbids. A server routes such a
/// request to the first path that has its method, in path order, and never
/// reaches the same method of a later one.
class PathCollisions {
public:
  /// A path that matches the same requests as an earlier one.
  struct Collision {
    const openapi::PathItem* item;
    std::string path;
    std::string first;
    /// Its methods that an earlier path of its form has too.
    std::vector<openapi::OperationKey> shadowed;
  };

  explicit PathCollisions(const openapi::OpenAPI* document);

  const std::vector<Collision>& collisions() const { return collisions_; }
  /// Whether an earlier path of its form has the operation's method: a
  /// server never reaches it.
  bool shadowed(const openapi::OperationEntry& entry) const { return shadowed_.contains(entry.operation); }

private:
  std::vector<Collision> collisions_;
  std::unordered_set<const openapi::Operation*> shadowed_;
};

}  // namespace oxbeam::openapi_generator
