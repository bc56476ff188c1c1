#pragma once

#include <cstdint>
#include <unordered_map>

#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi_diff/configuration.hpp"

namespace oxbeam::openapi_diff {

/// The context a change is graded in, one byte per frame: the role of the
/// node (Role, bits 0-1) and, in bit 2, whether requests are what the API
/// sends (in a callback or a webhook), which swaps the roles of what it
/// receives and what it sends.
struct RoleContext {
  static constexpr std::uint8_t roleBits = 3;
  static constexpr std::uint8_t swappedBit = 4;

  static oxbeam::openapi_diff::Role roleOf(std::uint8_t context) {
    return static_cast<oxbeam::openapi_diff::Role>(context & roleBits);
  }
  static bool swapped(std::uint8_t context) { return (context & swappedBit) != 0; }
  static std::uint8_t withRole(std::uint8_t context, oxbeam::openapi_diff::Role role) {
    return static_cast<std::uint8_t>((context & ~roleBits) | static_cast<std::uint8_t>(role));
  }
  static std::uint8_t withRolesSwapped(std::uint8_t context) { return static_cast<std::uint8_t>(context ^ swappedBit); }
};

/// The contexts each component entry of the two documents was met in, so
/// that an entry compared on its own (not through a reference) is graded in
/// the roles its uses gave it.
class RolesMet {
public:
  /// Takes in the component entries of the document.
  void addEntries(const oxbeam::openapi::Document& document);
  /// Notes that the node was met in the context; nodes that are no component
  /// entry are ignored.
  void note(const oxbeam::openapi::Node* node, std::uint8_t context);
  /// The context to compare the two nodes in: the roles they were met in,
  /// swapped only where they were met nowhere but with roles swapped.
  std::uint8_t contextFor(const oxbeam::openapi::Node* oldNode, const oxbeam::openapi::Node* newNode) const;

private:
  // Bits of the contexts an entry was met in, beside the role bits.
  static constexpr std::uint8_t metUnswapped = 4;
  static constexpr std::uint8_t metSwapped = 8;

  std::unordered_map<const oxbeam::openapi::Node*, std::uint8_t> met_;
};

}  // namespace oxbeam::openapi_diff
