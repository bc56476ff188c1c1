#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/position.hpp"

namespace oxbeam::jv {

/// A JSON text checked whole but built into values only in part: a caller
/// that needs a few members of a large document builds those and pays for
/// the rest no more than a pass over its bytes.
class JsonSkim {
public:
  /// Where a value starts in the text.
  struct Place {
    size_t offset = 0;
    int32_t line = 1;
    size_t lineStart = 0;

    Position position() const { return {line, static_cast<int32_t>(offset - lineStart + 1)}; }
  };
  struct Member {
    std::string_view key;
    Place value;
  };
  /// An object of the text and its members in the order of the text.
  struct Object {
    Place place;
    std::vector<Member> members;
  };

  /// Checks the whole text as readJson does and notes the members of the
  /// objects at the pointers. False when readJson would refuse the text, and
  /// also when a key of a noted object holds an escape: a caller then reads
  /// the text whole, which says what is wrong. The text must outlive the skim.
  bool skim(std::string_view text, std::span<const std::string_view> pointers);

  /// The object at one of the pointers; null when the text holds none there.
  const Object* object(std::string_view pointer) const;

  /// The value at the place, as readJson builds it (positions and key
  /// order), without locations.
  std::unique_ptr<JV> read(const Place& place) const;

  /// A document of a tree made of what was read, as a read of the whole
  /// text without locations leaves it: pointers are worked out on request.
  static std::unique_ptr<JVDocument> documentOf(std::unique_ptr<JV> root);

private:
  std::string_view text_;
  std::vector<std::string> pointers_;
  /// One per pointer; found tells whether an object stood there.
  std::vector<Object> objects_;
  std::vector<bool> found_;
};

}  // namespace oxbeam::jv
