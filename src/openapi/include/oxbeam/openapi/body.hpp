#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/node_map.hpp"
#include "oxbeam/openapi/schema_format.hpp"

namespace oxbeam::openapi {

enum class EncodingStyle : std::int32_t { Form = 0, SpaceDelimited = 1, PipeDelimited = 2, DeepObject = 3 };

std::string encodingStyleName(oxbeam::openapi::EncodingStyle style);

/// Media-type name to media type, in byte-wise name order. Its tree nodes
/// come from the node pool, and its names are a map entry's: a large document
/// holds thousands of content maps, mostly of "application/json", one byte
/// past what a string holds in line, and a block of the heap for each entry
/// or name cost more than the entry.
using MediaTypeMap = std::map<NodeName, std::unique_ptr<MediaType>, std::less<>,
                              foundation::PoolAllocator<std::pair<const NodeName, std::unique_ptr<MediaType>>>>;

class Encoding final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Encoding;

  explicit Encoding(Node* parent);
  ~Encoding() override;

  const std::optional<std::string>& contentType() const { return contentType_; }
  const NodeMap& headers() const { return headers_; }
  oxbeam::openapi::EncodingStyle style() const { return style_; }
  bool explode() const { return explode_; }
  bool allowReserved() const { return allowReserved_; }
  void setContentType(std::string contentType) { contentType_ = std::move(contentType); }
  void setExplode(bool explode) { explode_ = explode; }
  void setAllowReserved(bool allowReserved) { allowReserved_ = allowReserved; }
  /// std::runtime_error "Invalid encoding style: " + text.
  void setStyleFromName(std::string_view text);

  Header* addHeader(std::string_view name);
  Reference* addHeaderReference(std::string_view name, Node* target);
  const Header* header(std::string_view name) const;

private:
  std::optional<std::string> contentType_;
  NodeMap headers_;
  oxbeam::openapi::EncodingStyle style_ = oxbeam::openapi::EncodingStyle::Form;
  bool explode_ = false;
  bool allowReserved_ = false;
};

/// One entry of a "content" map.
class MediaType final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::MediaType;

  using EncodingMap = std::map<NodeName, std::unique_ptr<Encoding>, std::less<>,
                               foundation::PoolAllocator<std::pair<const NodeName, std::unique_ptr<Encoding>>>>;

  explicit MediaType(Node* parent);
  ~MediaType() override;

  /// The schema, reference followed; null when there is none.
  const Schema* schema() const;
  Schema* schema();
  /// The Schema or Reference as stored.
  const Node* schemaNode() const { return schema_.get(); }
  const Examples& examples() const { return examples_; }
  Examples& examples() { return examples_; }
  const EncodingMap& encoding() const { return encoding_; }

  /// Replaces the schema by a new one listing the type.
  Schema* createSchema(oxbeam::openapi::SchemaType type);
  /// Replaces the schema by a new empty one.
  Schema* createSchema();
  Reference* setSchemaReference(Node* target);
  /// std::runtime_error "Encoding already exists".
  Encoding* addEncoding(std::string_view name);

private:
  std::unique_ptr<Node> schema_;
  Examples examples_;
  EncodingMap encoding_;
};

class RequestBody final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::RequestBody;

  explicit RequestBody(Node* parent);
  ~RequestBody() override;

  const std::optional<std::string>& description() const { return description_; }
  const MediaTypeMap& content() const { return content_; }
  bool required() const { return required_; }
  void setDescription(std::string description) { description_ = std::move(description); }
  void setRequired(bool required) { required_ = required; }

  /// std::runtime_error "content already exists".
  MediaType* addMediaType(std::string_view name);
  const MediaType* mediaType(std::string_view name) const;
  MediaType* mediaType(std::string_view name);
  std::optional<std::string> mediaTypeName(const MediaType* mediaType) const;

private:
  std::optional<std::string> description_;
  MediaTypeMap content_;
  bool required_ = false;
};

class Response final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Response;

  explicit Response(Node* parent);
  ~Response() override;

  const std::string& description() const { return description_; }
  void setDescription(std::string description) { description_ = std::move(description); }
  const NodeMap& headers() const { return headers_; }
  const MediaTypeMap& content() const { return content_; }
  const NodeMap& links() const { return links_; }

  Header* addHeader(std::string_view name);
  Reference* addHeaderReference(std::string_view name, Node* target);
  Link* addLink(std::string_view name);
  Reference* addLinkReference(std::string_view name, Node* target);
  /// The media type under the name, created when absent.
  MediaType* addMediaType(std::string_view name);

  const Header* header(std::string_view name) const;
  const Link* link(std::string_view name) const;
  const MediaType* mediaType(std::string_view name) const;
  MediaType* mediaType(std::string_view name);
  std::optional<std::string> mediaTypeName(const MediaType* mediaType) const;
  LinkMapIterator linksBegin() const { return LinkMapIterator(links_.begin()); }
  LinkMapIterator linksEnd() const { return LinkMapIterator(links_.end()); }

private:
  std::string description_;
  NodeMap headers_;
  MediaTypeMap content_;
  NodeMap links_;
};

/// The status-code map of an operation.
class Responses final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Responses;

  explicit Responses(Node* parent);
  ~Responses() override;

  const NodeMap& responses() const { return responses_; }
  /// std::runtime_error "Response already exists: " + code.
  Response* addResponse(std::string_view code);
  Reference* addResponseReference(std::string_view code, Node* target);
  const Response* response(std::string_view code) const;
  Response* response(std::string_view code);
  /// The code under which that very node is stored.
  std::optional<std::string> responseCode(const Node* node) const;
  ResponseMapIterator begin() const { return ResponseMapIterator(responses_.begin()); }
  ResponseMapIterator end() const { return ResponseMapIterator(responses_.end()); }

private:
  NodeMap responses_;
};

}  // namespace oxbeam::openapi
