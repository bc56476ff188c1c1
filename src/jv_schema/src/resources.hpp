#pragma once

#include <cstddef>
#include <string_view>

namespace oxbeam::jv::schema::detail {

/// A document built into the program: its file name under resources/ and its text.
struct EmbeddedResource {
  std::string_view name;
  std::string_view text;
};

extern const EmbeddedResource embeddedResources[];
extern const std::size_t embeddedResourceCount;

} // namespace oxbeam::jv::schema::detail
