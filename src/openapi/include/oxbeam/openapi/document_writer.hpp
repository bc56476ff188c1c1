#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/openapi/fwd.hpp"
#include "oxbeam/openapi/node_map.hpp"

namespace oxbeam::openapi {

/// Turns a model into a value document whose objects record the key order of
/// the source objects they were written from. Not copied; one writer may
/// write several models in turn.
class DocumentWriter {
public:
  using KeyList = std::span<const std::string_view>;
  /// The source key order of the object a node was read from; empty for none.
  using KeyOrder = std::function<KeyList(const Node*)>;
  /// The source key order of the map held under a property of a node.
  using PropertyKeyOrder = std::function<KeyList(const Node*, std::string_view)>;

  /// Schemas written inside one another, or inlined by one expansion, past
  /// which the write stops with NodeError "Schema too large to expand".
  static constexpr std::size_t kMaxSchemaDepth = 1000;
  static constexpr std::size_t kExpansionBudget = 50000;

  DocumentWriter();
  ~DocumentWriter();
  DocumentWriter(const DocumentWriter&) = delete;
  DocumentWriter& operator=(const DocumentWriter&) = delete;

  KeyOrder keyOrder;
  PropertyKeyOrder propertyKeyOrder;
  /// An enum of exactly one value is written as "const".
  bool writeSingleEnumAsConst = false;
  /// Schemas that accept everything or nothing are written as true or false.
  bool writeBooleanSchemas = false;

  /// Writes the model into a new document, which replaces the previous one
  /// and lives until the next write or the writer's end. On failure nothing
  /// of the partial output is kept.
  oxbeam::jv::JVDocument* write(const OpenAPI* root);
  const oxbeam::jv::JVDocument* document() const { return document_.get(); }
  const OpenAPI* openapi() const { return openapi_; }

private:
  using JV = oxbeam::jv::JV;

  void recordOrder(const Node* node, JV* object);
  void recordPropertyOrder(const Node* node, std::string_view property, JV* object);
  void recordKeys(JV* object, KeyList keys);
  void writeExtensions(const Node* node, JV* object);
  /// The end of every object writer: extensions, then the source key order.
  void finishObject(const Node* node, JV* object);
  /// Each entry of a map of objects of one kind, or references to them.
  void writeEntries(const NodeMap& map, JV* object);
  void writeReference(const Reference* reference, JV* parent, std::string_view key);
  void appendReference(const Reference* reference, JV* parent);
  void fillReference(const Reference* reference, std::string pointer, JV* out);

  // Document structure.
  void writeOpenAPI(const OpenAPI* root, JV* out);
  void writeInfo(const Info* info, JV* out);
  void writeContact(const Contact* contact, JV* out);
  void writeLicense(const License* license, JV* out);
  void writeServer(const Server* server, JV* out);
  void writeServers(const std::vector<std::unique_ptr<Server>>& servers, JV* parent);
  void writeTags(const OpenAPI* root, JV* out);
  void writeExternalDocs(const ExternalDocumentation* docs, JV* out);
  void writeComponents(const Components* components, JV* out);
  void writePaths(const Paths* paths, JV* out);
  void writePathItem(const PathItem* item, JV* out);
  void writeOperation(const Operation* operation, JV* out);
  void writeCallback(const Callback* callback, JV* out);
  void writeSecurityRequirement(const SecurityRequirement* requirement, JV* out);

  // Parameters, bodies, responses and security.
  void writeParameter(const Parameter* parameter, JV* out);
  void writeParameterList(const NodeList& parameters, JV* parent);
  void writeHeader(const Header* header, JV* out);
  void writeRequestBody(const RequestBody* body, JV* out);
  void writeMediaType(const MediaType* mediaType, JV* out);
  void writeEncoding(const Encoding* encoding, JV* out);
  void writeResponse(const Response* response, JV* out);
  void writeLink(const Link* link, JV* out);
  void writeExample(const Example* example, JV* out);
  void writeExamples(const Examples& examples, JV* out);
  void writeSchemaOrMediaType(const SchemaOrMediaType& holder, JV* out);
  void writeSecurityScheme(const SecurityScheme* scheme, JV* out);
  void writeOAuthFlows(const OAuthFlows* flows, JV* out);
  void writeOAuthFlow(const OAuthFlow* flow, JV* out);
  void writeDiscriminator(const Discriminator* discriminator, JV* out);
  void writeXML(const XML* xml, JV* out);

  // Schemas.
  void writeSchema(const Schema* schema, JV* out);
  void writeSchemaValues(const Schema* schema, JV* out);
  void writeSubschema(const Node* node, JV* parent, std::string_view key);
  void appendSubschema(const Node* node, JV* parent);
  void writeSubschemaMap(const NodeMap& map, JV* out);
  void writeExpanded(const Schema* schema, const Node* stored, JV* parent, std::string_view key);

  const OpenAPI* openapi_ = nullptr;
  std::unique_ptr<oxbeam::jv::JVDocument> document_;
  // The schemas being written, outermost first.
  std::vector<const Schema*> schemaPath_;
  // Inside an expansion: the schema that started it and how much it wrote.
  const Schema* expansionTop_ = nullptr;
  std::size_t expanded_ = 0;
};

}  // namespace oxbeam::openapi
