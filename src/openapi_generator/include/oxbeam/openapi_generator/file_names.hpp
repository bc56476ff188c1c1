#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace oxbeam::openapi_generator {

/// The most bytes of one file or directory name that the common file
/// systems take.
inline constexpr std::size_t kFileNameLimit = 255;
/// Bytes a generator keeps free after a name it fits, for the number that
/// makes it unique.
inline constexpr std::size_t kNumberRoom = 8;

/// A name that files are named after, kept within `room` bytes: the name
/// itself when it fits, else its first bytes (no UTF-8 character split), "_"
/// and 16 hex digits of a hash of the whole name, which keeps distinct names
/// apart and gives the same name on every run. Names made of letters, digits
/// and "_" stay so.
std::string fitName(std::string_view name, std::size_t room);

/// The name fitted so that it, a number from 2 on and `suffix` make one
/// file name within kFileNameLimit.
inline std::string fitFileName(std::string_view name, std::string_view suffix) {
  return fitName(name, kFileNameLimit - kNumberRoom - suffix.size());
}

}  // namespace oxbeam::openapi_generator
