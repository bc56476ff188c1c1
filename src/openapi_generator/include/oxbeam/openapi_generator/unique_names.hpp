#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace oxbeam::openapi_generator {

/// Hands out names of one kind (files, classes, functions) so that no two are
/// the same: a name met again gets a number from 2 on, in the order the names
/// are met. Names that fold to one (`getPet` and `get_pet` to `GetPet`) are
/// to be folded by the caller before they are claimed. Each claim takes
/// constant time on average, however many names repeat.
class UniqueNames {
public:
  /// The name itself when no claim took it yet, else the name followed by the
  /// smallest number from 2 on that gives a name no claim took.
  std::string claim(std::string_view name);
  /// Keeps the name from being handed out, as if it had been claimed.
  void reserve(std::string_view name);
  bool taken(std::string_view name) const { return taken_.contains(std::string(name)); }

private:
  std::unordered_set<std::string> taken_;
  /// By name: the number to try first when it is met again.
  std::unordered_map<std::string, std::uint64_t> next_;
};

}  // namespace oxbeam::openapi_generator
