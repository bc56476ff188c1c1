#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "oxbeam/jv/jv.hpp"

namespace oxbeam::jv::schema::detail {

/// The keywords a dialect's factories look for, one bit each. A schema object
/// holds a handful of the dozens of keywords: its members are looked up here
/// once, and only the factories of the keywords it has are run, rather than
/// each of them looking its keyword up in the object.
class KeywordSet {
public:
  KeywordSet() = default;

  /// Gives the name the next bit, unless it has one.
  void add(std::string_view name) {
    if (bits_.contains(name)) return;
    if (bits_.size() == 64) throw std::logic_error("too many keywords in one set");
    bits_.emplace(name, std::uint64_t{1} << bits_.size());
  }
  /// The bits of the names; every name must have been added.
  std::uint64_t bits(std::initializer_list<std::string_view> names) const {
    std::uint64_t mask = 0;
    for (std::string_view name : names)
      if (!name.empty()) mask |= bits_.at(name);
    return mask;
  }
  /// The bits of the keywords among the object's members.
  std::uint64_t present(const JV* object) const {
    std::uint64_t mask = 0;
    for (const auto& [name, member] : object->members()) {
      auto it = bits_.find(std::string_view(name));
      if (it != bits_.end()) mask |= it->second;
    }
    return mask;
  }

private:
  std::unordered_map<std::string_view, std::uint64_t> bits_;
};

}  // namespace oxbeam::jv::schema::detail
