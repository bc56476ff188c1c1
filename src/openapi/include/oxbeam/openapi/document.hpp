#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "oxbeam/jv/position.hpp"
#include "oxbeam/openapi/fwd.hpp"

namespace oxbeam::openapi {

/// One error met while reading.
struct ReadError {
  const Node* node;
  const oxbeam::jv::JV* value;
  std::string message;
};

/// A schema "format" the registry does not know: read all the same, and
/// reported once for the document.
struct UnknownFormat {
  std::string name;
  /// How many schemas use it.
  std::size_t count = 0;
  /// The "format" value of its first use.
  const oxbeam::jv::JV* first = nullptr;
};

/// A read OpenAPI document: the source tree, the model, the source value of
/// every node and the errors met while reading.
class Document {
public:
  Document();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const oxbeam::jv::JVDocument* jvDocument() const { return jvDocument_.get(); }
  oxbeam::jv::JVDocument* jvDocument() { return jvDocument_.get(); }
  const OpenAPI* openapi() const { return openapi_.get(); }
  OpenAPI* openapi() { return openapi_.get(); }
  const std::vector<ReadError>& errors() const { return errors_; }
  std::vector<ReadError>& errors() { return errors_; }
  const std::optional<std::string>& fileName() const { return fileName_; }

  void setJVDocument(std::unique_ptr<oxbeam::jv::JVDocument> document);
  void setOpenAPI(std::unique_ptr<OpenAPI> openapi);
  void setFileName(std::string fileName) { fileName_ = std::move(fileName); }
  void addError(const Node* node, const oxbeam::jv::JV* value, std::string message);
  /// The unknown formats in the order met; `first` is the earliest in the file.
  const std::vector<UnknownFormat>& unknownFormats() const { return unknownFormats_; }
  void addUnknownFormat(std::string_view name, const oxbeam::jv::JV* value);

  void recordSource(const Node* node, const oxbeam::jv::JV* value);
  /// The same for a node that is not null, given with its serial: a reader
  /// records each node it makes once, in serial order, and that costs a
  /// store here rather than a call.
  void recordSource(const Node* node, std::uint64_t serial, const oxbeam::jv::JV* value) {
    const std::uint64_t index = serial - sourceBase_;
    if (serial >= sourceBase_ && index < clearedSlots_ && sourceOverflow_.empty() && !nodeByValueBuilt_) {
      std::uintptr_t& slot = slotAt(index);
      if (slot == 0) {
        slot = value == nullptr ? kNullSource : reinterpret_cast<std::uintptr_t>(value);
        if (keepsNodeLookup_) recordOrder_.emplace_back(node, serial);
        return;
      }
    }
    recordSource(node, value);
  }
  void recordProperty(const Node* node, std::string_view property, const oxbeam::jv::JV* value);
  /// Whether a source was recorded for the node.
  bool hasSource(const Node* node) const { return findSource(node) != nullptr; }
  /// The recorded source value, or null.
  const oxbeam::jv::JV* source(const Node* node) const;
  const oxbeam::jv::JV* propertySource(const Node* node, std::string_view property) const;

  /// The position of the node's source value; none for a node without
  /// source (null included) and for a source without position.
  std::optional<jv::Position> position(const Node* node) const;
  /// The recorded member order of the node's source object; empty when none.
  std::span<const std::string_view> keyOrder(const Node* node) const;
  std::span<const std::string_view> propertyKeyOrder(const Node* node, std::string_view property) const;
  /// Forgets the member order of the node's source object.
  void clearKeyOrder(const Node* node);
  /// The first node recorded with the value at the pointer, or null;
  /// std::logic_error when the document keeps no node lookup.
  const Node* nodeAt(const std::string& pointer) const;
  /// Whether nodeAt works: the order the nodes were recorded in is kept for
  /// it (two words a node). Set before the first record; a reader that only
  /// lints or writes the model leaves it out.
  bool keepsNodeLookup() const { return keepsNodeLookup_; }
  void setKeepsNodeLookup(bool keeps) { keepsNodeLookup_ = keeps; }
  /// Whether recordProperty keeps what it is given; without, propertySource
  /// finds nothing. Set before the first record.
  bool keepsPropertySources() const { return keepsPropertySources_; }
  void setKeepsPropertySources(bool keeps) { keepsPropertySources_ = keeps; }
  /// The node's source pointer joined with the property; empty when the
  /// recorded source is null; std::out_of_range "invalid unordered_map<K, T>
  /// key" for a node without a recorded source.
  std::optional<std::string> propertyPointer(const Node* node, std::string_view property) const;
  /// The pointer of the node's source value; none for a node without one.
  /// Found through the sources of the node's ancestors, each nearly always a
  /// member or element of the next, or of one of its members or elements:
  /// a few lookups, where a search of the tree would first walk everything
  /// before the value ("components" comes before "paths").
  std::optional<std::string> pointer(const Node* node) const;

private:
  // Property sources by the node's serial and the number of the property's
  // name, in one open-addressed table: a reader records the same few names
  // for tens of thousands of nodes.
  struct PropertySource {
    std::uint64_t serial;
    std::size_t name;
    const oxbeam::jv::JV* value;
  };
  static constexpr std::size_t kNoName = ~std::size_t{0};
  // The number of a property name; kNoName for one never recorded.
  std::size_t propertyName(std::string_view property) const;
  // The slot holding the key, or the free slot where it belongs.
  std::size_t propertySlot(std::uint64_t serial, std::size_t name) const;

  std::unique_ptr<oxbeam::jv::JVDocument> jvDocument_;
  std::unique_ptr<OpenAPI> openapi_;
  // A recorded source as stored: kNullSource for a null one, 0 for none.
  static constexpr std::uintptr_t kNullSource = 1;
  const std::uintptr_t* findSource(const Node* node) const { return findSource(serialOf(node)); }
  const std::uintptr_t* findSource(std::uint64_t serial) const;
  // A null node has a serial no node is given.
  static std::uint64_t serialOf(const Node* node);

  // Sources by node serial less sourceBase_: a reader records the nodes it
  // makes, whose serials follow one another, so slots hold them without
  // hashing; the few outside their window go to sourceOverflow_. The slots
  // come in blocks of a fixed size: a table grown by doubling would keep up
  // to half of it empty, and both copies while it grows.
  static constexpr std::size_t kSlotBlockShift = 12;
  static constexpr std::size_t kSlotBlock = std::size_t{1} << kSlotBlockShift;
  std::size_t slotCount() const { return sourceBlocks_.size() * kSlotBlock; }
  std::uintptr_t& slotAt(std::uint64_t index) const {
    return sourceBlocks_[static_cast<std::size_t>(index >> kSlotBlockShift)].get()[index & (kSlotBlock - 1)];
  }
  // Slots are cleared a page at a time as the serials reach them, not a
  // block at once: a small document fills a few slots of its block, and
  // clearing all of them touches every page (calloc clears a block taken from
  // the heap's free top too).
  static constexpr std::size_t kSlotClearing = 4096 / sizeof(std::uintptr_t);
  struct SlotBlockDeleter {
    void operator()(std::uintptr_t* slots) const noexcept;
  };
  // Clears the slots up to and including the index's, which is in a block.
  void clearSlotsThrough(std::uint64_t index);
  std::vector<std::unique_ptr<std::uintptr_t, SlotBlockDeleter>> sourceBlocks_;
  // The slots below it are cleared or hold a source; those past it, nothing
  // yet.
  std::uint64_t clearedSlots_ = 0;
  std::uint64_t sourceBase_ = 0;
  std::unordered_map<std::uint64_t, std::uintptr_t> sourceOverflow_;
  // With their serials: a node may be gone by the time the order is read.
  std::vector<std::pair<const Node*, std::uint64_t>> recordOrder_;
  bool keepsNodeLookup_ = true;
  bool keepsPropertySources_ = true;
  std::map<std::string, std::size_t, std::less<>> propertyNames_;
  std::string_view lastPropertyName_;
  std::size_t lastProperty_ = kNoName;
  std::vector<PropertySource> propertySources_;
  std::size_t propertyCount_ = 0;
  mutable std::unordered_map<const oxbeam::jv::JV*, const Node*> nodeByValue_;
  mutable bool nodeByValueBuilt_ = false;
  std::vector<ReadError> errors_;
  std::vector<UnknownFormat> unknownFormats_;
  std::unordered_map<std::string, std::size_t> unknownFormatIndex_;
  std::optional<std::string> fileName_;
};

}  // namespace oxbeam::openapi
