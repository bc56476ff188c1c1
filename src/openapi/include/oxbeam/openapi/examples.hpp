#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/node_map.hpp"

namespace oxbeam::openapi {

/// An OpenAPI example object.
class Example final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Example;

  explicit Example(Node* parent);
  ~Example() override;

  const std::optional<std::string>& summary() const { return summary_; }
  const std::optional<std::string>& description() const { return description_; }
  const oxbeam::jv::JV* value() const { return value_; }
  const std::optional<std::string>& externalValue() const { return externalValue_; }
  void setSummary(std::string summary) { summary_ = std::move(summary); }
  void setDescription(std::string description) { description_ = std::move(description); }
  void setExternalValue(std::string externalValue) { externalValue_ = std::move(externalValue); }
  /// A deep copy of the value; null removes it.
  void setValue(const oxbeam::jv::JV* value);
  /// The value itself, not a copy: for a reader whose value tree the document
  /// keeps, unchanged, for as long as the model.
  void setSourceValue(const oxbeam::jv::JV* value);

private:
  std::optional<std::string> summary_;
  std::optional<std::string> description_;
  const oxbeam::jv::JV* value_ = nullptr;
  std::unique_ptr<oxbeam::jv::JV> copy_;  // the value when it was set as a copy
  std::optional<std::string> externalValue_;
};

enum class ExamplesKind : std::int32_t { None = 0, Embedded = 1, External = 2 };

/// The examples of a parameter, header or media type: one embedded value
/// ("example") or named example objects ("examples"). The owner is the parent
/// of every node the holder creates.
class Examples {
public:
  explicit Examples(Node* owner);
  ~Examples();
  Examples(const Examples&) = delete;
  Examples& operator=(const Examples&) = delete;

  Node* owner() const { return owner_; }
  ExamplesKind kind() const;

  /// Replaces whatever the holder held by a deep copy of the value.
  const oxbeam::jv::JV* setEmbeddedExample(const oxbeam::jv::JV& value);
  /// The same with the value itself, not a copy, as Example::setSourceValue.
  const oxbeam::jv::JV* setEmbeddedSourceExample(const oxbeam::jv::JV& value);
  /// std::runtime_error "Embedded example does not exist" unless Embedded.
  const oxbeam::jv::JV* embeddedExample() const;
  /// std::runtime_error "Embedded example already exists" when Embedded,
  /// "Example " + name + " already exists" for a name present.
  Example* addExample(std::string_view name);
  Reference* addExampleReference(std::string_view name, Node* target);
  /// The named example, reference followed; std::runtime_error "External
  /// examples do not exist" unless External.
  const Example* externalExample(std::string_view name) const;
  ExampleMapIterator externalBegin() const;
  ExampleMapIterator externalEnd() const;
  NodeMapIterator externalNodesBegin() const;
  NodeMapIterator externalNodesEnd() const;
  /// The stored named examples; null unless External.
  const NodeMap* externalNodes() const { return std::get_if<NodeMap>(&content_); }

private:
  const NodeMap& requireExternal() const;
  NodeMap& prepareExternal(std::string_view name);

  struct Embedded {
    const oxbeam::jv::JV* value;
    std::unique_ptr<oxbeam::jv::JV> copy;
  };

  Node* owner_;
  std::variant<std::monostate, Embedded, NodeMap> content_;
};

enum class SchemaOrMediaTypeKind : std::int32_t { None = 0, Schema = 1, MediaType = 2 };

/// The "schema" or the single "content" entry of a parameter or header.
class SchemaOrMediaType {
public:
  explicit SchemaOrMediaType(Node* owner);
  ~SchemaOrMediaType();
  SchemaOrMediaType(const SchemaOrMediaType&) = delete;
  SchemaOrMediaType& operator=(const SchemaOrMediaType&) = delete;

  Node* owner() const { return owner_; }
  SchemaOrMediaTypeKind kind() const;

  /// Null when empty; std::runtime_error "Schema does not exist" when holding
  /// a media type; otherwise the schema, reference followed.
  const Schema* schema() const;
  Schema* schema();
  /// The same checks; the Schema or Reference as stored.
  const Node* schemaNode() const;
  /// std::runtime_error "Media type does not exist" unless holding one.
  std::pair<std::string, MediaType*> mediaType() const;
  /// The schema whatever the form: the held schema, or the media type's.
  const Schema* effectiveSchema() const;

  Schema* createSchema();
  Reference* setSchemaReference(Node* target);
  MediaType* setMediaType(std::string name);

private:
  struct Content {
    std::string name;
    std::unique_ptr<MediaType> mediaType;
  };

  Node* owner_;
  std::variant<std::monostate, std::unique_ptr<Node>, Content> content_;
};

}  // namespace oxbeam::openapi
