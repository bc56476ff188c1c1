#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"

namespace oxbeam::openapi_format {

using jv::DocumentFormat;

enum class PropertyOrder : int32_t {
  Recorded = 0,  // the source order of the object
  Sorted = 1,    // byte-wise ascending
  Listed = 2,    // an explicit key list; never stored as a shortcut
};

/// How documents are written by `format`: output format, indentation and the
/// key order of each kind of OpenAPI object.
class FormatterConfig {
public:
  /// A shortcut (Recorded or Sorted) or an explicit key list.
  using OrderEntry = std::variant<PropertyOrder, std::vector<std::string>>;

  FormatterConfig() = default;

  /// The defaults of a run without a configuration file: YAML, indent 2,
  /// source order everywhere.
  void reset();
  /// Applies a "format" section; null changes nothing. Throws jv::JVError or
  /// std::runtime_error; what was set before the failure stays set.
  void load(const jv::JV* section);

  PropertyOrder orderFor(std::string_view kind) const;
  /// std::logic_error when the kind has no list.
  const std::vector<std::string>& orderList(std::string_view kind) const;

  const std::optional<DocumentFormat>& outputFormat() const { return format_; }
  int32_t indent() const { return indent_; }
  PropertyOrder defaultOrder() const { return defaultOrder_; }

  /// Options for jv::write and jv::writeString; the key order holds a copy of
  /// this configuration and refers to the document, which must outlive it.
  jv::WriteOptions writeOptions(const jv::JVDocument& document, DocumentFormat format) const;
  void format(const jv::JVDocument& document, std::ostream& output, DocumentFormat format) const;

private:
  void loadOrders(const jv::JV& orders);

  std::optional<DocumentFormat> format_;
  int32_t indent_ = 2;
  PropertyOrder defaultOrder_ = PropertyOrder::Recorded;
  std::map<std::string, OrderEntry, std::less<>> orders_;
};

/// The node kind of a location pointer: the first of the 26 kinds whose
/// predicate holds, or "" when none does.
std::string_view nodeKindOfPointer(std::string_view pointer);

/// The node kind of every object of one document, computed in one pass: each
/// node's predicates follow from those of its parent and grandparent. The
/// walk builds the pointers itself, so the document may have no locations.
class NodeKindIndex {
public:
  explicit NodeKindIndex(const jv::JVDocument& document);
  ~NodeKindIndex();
  NodeKindIndex(const NodeKindIndex&) = delete;
  NodeKindIndex& operator=(const NodeKindIndex&) = delete;

  /// "" for an object of no kind and for a node outside the document.
  std::string_view kindOf(const jv::JV* object) const;

private:
  struct Table;
  std::unique_ptr<Table> table_;
};

/// The output order of one object of the document under the configuration.
jv::SortedProperties propertyOrderFor(const FormatterConfig& config, const jv::JVDocument& document,
                                      const NodeKindIndex& kinds, const jv::JV* object);

/// The objects of a format section that `FormatterConfig::load` reads and
/// their members: the section itself (path "") and "openapi". The members
/// of "openapi.property_order" are node kinds and "default".
std::vector<jv::ConfigSection> configurationSections();

}  // namespace oxbeam::openapi_format
