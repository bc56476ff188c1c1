#pragma once

// JSON pointers of the values of a read document, found by their positions.

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <vector>

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"

namespace oxbeam::openapi_diff {

/// Works out the JSON pointer of a value of a document that does not change
/// while the finder lives. A value read from a text lies in the one child of
/// each enclosing container whose text starts last before the value's own
/// start, so the way down from the root is found by position, looking only at
/// the containers on it (their children sorted once, by position). A value
/// without a position, or one the way down does not reach, gets its pointer
/// from the document, which indexes every value of it once for that.
class PointerFinder {
public:
  explicit PointerFinder(const oxbeam::jv::JVDocument& document) : document_(document) {}
  PointerFinder(const PointerFinder&) = delete;
  PointerFinder& operator=(const PointerFinder&) = delete;

  /// The value's pointer, as JVDocument::pointerOf gives it; kept for the
  /// next time it is asked for.
  const std::string& pointerOf(const oxbeam::jv::JV* value);

private:
  struct Child {
    std::int32_t line;
    std::int32_t column;
    const oxbeam::jv::JV* value;
    /// The address of the member of an object, or the index of the element
    /// of an array shifted left with the lowest bit set.
    std::uintptr_t token;
  };
  /// Where a container's children stand in children_.
  struct Range {
    std::uint32_t first;
    std::uint32_t count;
  };
  /// The children that have a position, in the order of their positions;
  /// none when two of them share one.
  Range childrenOf(const oxbeam::jv::JV* container);
  std::string find(const oxbeam::jv::JV* value);

  const oxbeam::jv::JVDocument& document_;
  /// The children of every container sorted so far, one after the other.
  std::vector<Child> children_;
  std::pmr::monotonic_buffer_resource rangeMemory_;
  std::pmr::unordered_map<const oxbeam::jv::JV*, Range> ranges_{&rangeMemory_};
  /// The children on the way down, by their place in children_.
  std::vector<std::size_t> path_;
  std::unordered_map<const oxbeam::jv::JV*, std::string> found_;
};

}  // namespace oxbeam::openapi_diff
