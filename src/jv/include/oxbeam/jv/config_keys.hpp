#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/position.hpp"

namespace oxbeam::jv {

class JV;
class JVDocument;

/// The member names that one reader of the configuration file accepts in one
/// kind of object of the file.
struct ConfigSection {
  /// Where those objects stand, from the file's root: member names joined by
  /// ".", a name followed by "[]" for every element of its array or by "[1]"
  /// for its second element; empty for the root.
  std::string path;
  std::vector<std::string_view> keys;
};

/// `key` when `keys` holds it. A reader names the members it reads through
/// this, so that it cannot read a key that its list does not hold: the
/// program would not compile.
template <std::size_t N>
consteval const char* listedKey(const std::array<std::string_view, N>& keys, const char* key) {
  for (std::string_view listed : keys) {
    if (listed == key) return key;
  }
  throw std::logic_error("The configuration key is not in its reader's list");
}

/// The member names of a key list, for its `ConfigSection`.
template <std::size_t N>
std::vector<std::string_view> keyList(const std::array<std::string_view, N>& keys) {
  return {keys.begin(), keys.end()};
}

/// A member of an object at a section's path that the section does not list.
struct UnknownConfigKey {
  /// The section's path, empty for the top level.
  std::string section;
  std::string key;
  /// Where the key stands when the document recorded it, else where its value
  /// does; none for a value without a source.
  std::optional<Position> position;
  /// The keys the section lists.
  std::vector<std::string_view> known;

  /// "Unknown key 'k' in commands.lint (line 4)", "... at the top level (line
  /// 2)".
  std::string warning() const;
};

/// The members of objects at the sections' paths that their section does not
/// list, in the order of their lines. Extensions ("x-" keys) are left alone,
/// and so are values of another kind than a path expects, which their readers
/// refuse. Sections of one path share their keys.
std::vector<UnknownConfigKey> findUnknownConfigKeys(const JVDocument& document,
                                                    std::span<const ConfigSection> sections);

/// The warnings of the unknown keys under `root`.
std::vector<std::string> unknownConfigKeys(const JV& root, std::span<const ConfigSection> sections);

}  // namespace oxbeam::jv
