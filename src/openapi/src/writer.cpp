#include "oxbeam/openapi/writer.hpp"

#include <algorithm>
#include <stdexcept>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/document_writer.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"

namespace oxbeam::openapi {

namespace {

using jv::JV;

DocumentWriter::KeyList noKeys(const Node*) { return {}; }
DocumentWriter::KeyList noPropertyKeys(const Node*, std::string_view) { return {}; }

// The document's model rendered with its source key orders; the writer owns
// the output.
const jv::JVDocument& render(DocumentWriter& writer, const Document& document) {
  if (document.openapi() == nullptr) throw std::invalid_argument("Document has no OpenAPI model");
  writer.keyOrder = [&document](const Node* node) { return document.keyOrder(node); };
  writer.propertyKeyOrder = [&document](const Node* node, std::string_view property) {
    return document.propertyKeyOrder(node, property);
  };
  return *writer.write(document.openapi());
}

}  // namespace

std::optional<std::string> componentRefPointer(const Reference* reference) {
  const Node* target = reference->target();
  if (target == nullptr) return std::nullopt;
  const Node* root = target->root();
  if (root->type() != NodeType::OpenAPI) return std::nullopt;
  const Components* components = static_cast<const OpenAPI*>(root)->components();
  std::optional<std::string> name = components->componentName(target);
  if (!name) return std::nullopt;
  const char* prefix = nullptr;
  switch (baseNodeType(target->type())) {
    case NodeType::PathItem: prefix = "#/components/pathItems/"; break;
    case NodeType::Parameter: prefix = "#/components/parameters/"; break;
    case NodeType::RequestBody: prefix = "#/components/requestBodies/"; break;
    case NodeType::Response: prefix = "#/components/responses/"; break;
    case NodeType::Callback: prefix = "#/components/callbacks/"; break;
    case NodeType::Example: prefix = "#/components/examples/"; break;
    case NodeType::Link: prefix = "#/components/links/"; break;
    case NodeType::Header: prefix = "#/components/headers/"; break;
    case NodeType::Schema: prefix = "#/components/schemas/"; break;
    case NodeType::SecurityScheme: prefix = "#/components/securitySchemes/"; break;
    default: foundation::unreachable("Unsupported reference type");
  }
  return prefix + *name;
}

void writeDocument(const Document& document, const std::filesystem::path& path) {
  DocumentWriter writer;
  // jv::save renders the whole text before it replaces the file.
  jv::save(render(writer, document), path);
}

std::string writeDocumentText(const Document& document, jv::DocumentFormat format) {
  DocumentWriter writer;
  std::string text;
  jv::writeString(render(writer, document), text, format);
  return text;
}

// ---- Frame ----

DocumentWriter::DocumentWriter() : keyOrder(noKeys), propertyKeyOrder(noPropertyKeys) {}

DocumentWriter::~DocumentWriter() = default;

jv::JVDocument* DocumentWriter::write(const OpenAPI* root) {
  openapi_ = root;
  document_.reset();
  schemaPath_.clear();
  expansionTop_ = nullptr;
  expanded_ = 0;
  auto document = std::make_unique<jv::JVDocument>();
  JV* out = document->reset(jv::JVKind::Object);
  document_ = std::move(document);
  try {
    writeOpenAPI(root, out);
  } catch (...) {
    document_.reset();
    schemaPath_.clear();
    throw;
  }
  return document_.get();
}

void DocumentWriter::recordKeys(JV* object, KeyList keys) {
  for (std::string_view key : keys) document_->recordKey(object, key);
}

void DocumentWriter::recordOrder(const Node* node, JV* object) { recordKeys(object, keyOrder(node)); }

void DocumentWriter::recordPropertyOrder(const Node* node, std::string_view property, JV* object) {
  if (JV* member = object->findMember(property)) recordKeys(member, propertyKeyOrder(node, property));
}

void DocumentWriter::writeExtensions(const Node* node, JV* object) {
  for (const auto& [name, value] : node->extensions()) object->setMember(name, value->clone());
}

void DocumentWriter::writeReference(const Reference* reference, JV* parent, std::string_view key) {
  std::optional<std::string> pointer = componentRefPointer(reference);
  if (!pointer) throwBadOptionalAccess();
  JV* out = parent->addObject(key);
  out->addString("$ref", *pointer);
  if (reference->summary()) out->addString("summary", *reference->summary());
  if (reference->description()) out->addString("description", *reference->description());
  recordOrder(reference, out);
}

void DocumentWriter::appendReference(const Reference* reference, JV* parent) {
  std::optional<std::string> pointer = componentRefPointer(reference);
  if (!pointer) throwBadOptionalAccess();
  JV* out = parent->appendObject();
  out->addString("$ref", *pointer);
  if (reference->summary()) out->addString("summary", *reference->summary());
  if (reference->description()) out->addString("description", *reference->description());
  recordOrder(reference, out);
}

// ---- Document structure ----

void DocumentWriter::writeOpenAPI(const OpenAPI* root, JV* out) {
  out->addString("openapi", root->openapi());
  writeInfo(root->info(), out->addObject("info"));
  if (root->jsonSchemaDialect()) out->addString("jsonSchemaDialect", *root->jsonSchemaDialect());
  writeServers(root->servers(), out);
  const Components* components = root->components();
  // Extensions alone are content too: a rewrite must not drop them.
  if (!components->isEmpty() || !components->extensions().empty()) {
    writeComponents(components, out->addObject("components"));
  }
  writePaths(root->paths(), out->addObject("paths"));
  if (!root->webhooks().empty()) {
    JV* webhooks = out->addObject("webhooks");
    for (const auto& [name, node] : root->webhooks()) {
      if (node->type() == NodeType::Reference) {
        writeReference(static_cast<const Reference*>(node.get()), webhooks, name);
      } else {
        writePathItem(static_cast<const PathItem*>(node.get()), webhooks->addObject(name));
      }
    }
  }
  if (!root->security().empty()) {
    JV* security = out->addArray("security");
    for (const auto& requirement : root->security()) writeSecurityRequirement(requirement.get(), security->appendObject());
  }
  if (!root->tags().empty()) writeTags(root, out->addArray("tags"));
  if (root->externalDocs() != nullptr) writeExternalDocs(root->externalDocs(), out->addObject("externalDocs"));
  writeExtensions(root, out);
  recordOrder(root, out);
}

void DocumentWriter::writeInfo(const Info* info, JV* out) {
  out->addString("title", info->title());
  if (info->summary()) out->addString("summary", *info->summary());
  if (info->description()) out->addString("description", *info->description());
  if (info->termsOfService()) out->addString("termsOfService", *info->termsOfService());
  if (info->contact() != nullptr) writeContact(info->contact(), out->addObject("contact"));
  if (info->license() != nullptr) writeLicense(info->license(), out->addObject("license"));
  out->addString("version", info->version());
  writeExtensions(info, out);
  recordOrder(info, out);
}

void DocumentWriter::writeContact(const Contact* contact, JV* out) {
  if (contact->name()) out->addString("name", *contact->name());
  if (contact->url()) out->addString("url", *contact->url());
  if (contact->email()) out->addString("email", *contact->email());
  writeExtensions(contact, out);
  recordOrder(contact, out);
}

void DocumentWriter::writeLicense(const License* license, JV* out) {
  out->addString("name", license->name());
  if (license->identifier()) out->addString("identifier", *license->identifier());
  if (license->url()) out->addString("url", *license->url());
  writeExtensions(license, out);
  recordOrder(license, out);
}

void DocumentWriter::writeServer(const Server* server, JV* out) {
  out->addString("url", server->url());
  if (server->description()) out->addString("description", *server->description());
  if (!server->variables().empty()) {
    JV* variables = out->addObject("variables");
    for (const auto& [name, variable] : server->variables()) {
      JV* entry = variables->addObject(name);
      entry->addString("default", variable->defaultValue());
      if (variable->description()) entry->addString("description", *variable->description());
      if (!variable->enumValues().empty()) {
        JV* values = entry->addArray("enum");
        for (const std::string& value : variable->enumValues()) values->appendString(value);
      }
      writeExtensions(variable.get(), entry);
      recordOrder(variable.get(), entry);
    }
    recordPropertyOrder(server, "variables", out);
  }
  writeExtensions(server, out);
  recordOrder(server, out);
}

void DocumentWriter::writeServers(const std::vector<std::unique_ptr<Server>>& servers, JV* parent) {
  if (servers.empty()) return;
  JV* array = parent->addArray("servers");
  for (const auto& server : servers) writeServer(server.get(), array->appendObject());
}

void DocumentWriter::writeTags(const OpenAPI* root, JV* out) {
  for (const auto& tag : root->tags()) {
    JV* entry = out->appendObject();
    entry->addString("name", tag->name());
    if (tag->description()) entry->addString("description", *tag->description());
    if (tag->externalDocs() != nullptr) writeExternalDocs(tag->externalDocs(), entry->addObject("externalDocs"));
    writeExtensions(tag.get(), entry);
    recordOrder(tag.get(), entry);
  }
}

void DocumentWriter::writeExternalDocs(const ExternalDocumentation* docs, JV* out) {
  out->addString("url", docs->url());
  if (docs->description()) out->addString("description", *docs->description());
  writeExtensions(docs, out);
  recordOrder(docs, out);
}

void DocumentWriter::writeComponents(const Components* components, JV* out) {
  // Entries are concrete objects of the section's kind, never references.
  const auto section = [&](const char* name, const NodeMap& map, auto write) {
    if (map.empty()) return;
    JV* object = out->addObject(name);
    for (const auto& [key, node] : map) write(node.get(), object->addObject(key));
    recordPropertyOrder(components, name, out);
  };
  section("schemas", components->schemas(),
          [&](const Node* node, JV* entry) { writeSchema(static_cast<const Schema*>(node), entry); });
  section("responses", components->responses(),
          [&](const Node* node, JV* entry) { writeResponse(static_cast<const Response*>(node), entry); });
  section("parameters", components->parameters(),
          [&](const Node* node, JV* entry) { writeParameter(static_cast<const Parameter*>(node), entry); });
  section("examples", components->examples(),
          [&](const Node* node, JV* entry) { writeExample(static_cast<const Example*>(node), entry); });
  section("requestBodies", components->requestBodies(),
          [&](const Node* node, JV* entry) { writeRequestBody(static_cast<const RequestBody*>(node), entry); });
  section("headers", components->headers(),
          [&](const Node* node, JV* entry) { writeHeader(static_cast<const Header*>(node), entry); });
  section("securitySchemes", components->securitySchemes(),
          [&](const Node* node, JV* entry) { writeSecurityScheme(static_cast<const SecurityScheme*>(node), entry); });
  section("links", components->links(),
          [&](const Node* node, JV* entry) { writeLink(static_cast<const Link*>(node), entry); });
  section("callbacks", components->callbacks(),
          [&](const Node* node, JV* entry) { writeCallback(static_cast<const Callback*>(node), entry); });
  section("pathItems", components->pathItems(),
          [&](const Node* node, JV* entry) { writePathItem(static_cast<const PathItem*>(node), entry); });
  writeExtensions(components, out);
  recordOrder(components, out);
}

void DocumentWriter::writePaths(const Paths* paths, JV* out) {
  for (const auto& [path, node] : paths->paths()) {
    if (node->type() == NodeType::Reference) {
      writeReference(static_cast<const Reference*>(node.get()), out, path);
    } else {
      writePathItem(static_cast<const PathItem*>(node.get()), out->addObject(path));
    }
  }
  writeExtensions(paths, out);
  recordOrder(paths, out);
}

void DocumentWriter::writePathItem(const PathItem* item, JV* out) {
  if (item->summary()) out->addString("summary", *item->summary());
  if (item->description()) out->addString("description", *item->description());
  for (const auto& [key, operation] : item->operations()) {
    writeOperation(operation.get(), out->addObject(operationKeyName(key)));
  }
  writeParameterList(item->parameters(), out);
  writeServers(item->servers(), out);
  writeExtensions(item, out);
  recordOrder(item, out);
}

void DocumentWriter::writeOperation(const Operation* operation, JV* out) {
  // The tag texts as the source gave them, declared at the root or not, then
  // any tag added since.
  const std::vector<std::string>& names = operation->tagNames();
  if (!names.empty() || !operation->tags().empty()) {
    JV* tags = out->addArray("tags");
    for (const std::string& name : names) tags->appendString(name);
    for (const Tag* tag : operation->tags()) {
      if (std::find(names.begin(), names.end(), tag->name()) == names.end()) tags->appendString(tag->name());
    }
  }
  if (operation->summary()) out->addString("summary", *operation->summary());
  if (operation->description()) out->addString("description", *operation->description());
  if (operation->externalDocs() != nullptr) {
    writeExternalDocs(operation->externalDocs(), out->addObject("externalDocs"));
  }
  if (operation->operationId()) out->addString("operationId", *operation->operationId());
  writeParameterList(operation->parameters(), out);
  if (const Node* body = operation->requestBodyNode()) {
    if (body->type() == NodeType::Reference) {
      writeReference(static_cast<const Reference*>(body), out, "requestBody");
    } else if (body->type() == NodeType::RequestBody) {
      writeRequestBody(static_cast<const RequestBody*>(body), out->addObject("requestBody"));
    }
  }
  const Responses* responses = operation->responses();
  if (!responses->responses().empty() || !responses->extensions().empty()) {
    JV* object = out->addObject("responses");
    for (const auto& [code, node] : responses->responses()) {
      if (node->type() == NodeType::Reference) {
        writeReference(static_cast<const Reference*>(node.get()), object, code);
      } else {
        writeResponse(static_cast<const Response*>(node.get()), object->addObject(code));
      }
    }
    writeExtensions(responses, object);
    recordOrder(responses, object);
  }
  if (!operation->callbacks().empty()) {
    JV* callbacks = out->addObject("callbacks");
    for (const auto& [name, node] : operation->callbacks()) {
      if (node->type() == NodeType::Reference) {
        writeReference(static_cast<const Reference*>(node.get()), callbacks, name);
      } else {
        writeCallback(static_cast<const Callback*>(node.get()), callbacks->addObject(name));
      }
    }
  }
  if (operation->deprecated()) out->addBoolean("deprecated", true);
  if (!operation->securityInherited()) {
    JV* security = out->addArray("security");
    for (const auto& requirement : operation->security()) {
      writeSecurityRequirement(requirement.get(), security->appendObject());
    }
  }
  writeServers(operation->servers(), out);
  writeExtensions(operation, out);
  recordOrder(operation, out);
}

void DocumentWriter::writeCallback(const Callback* callback, JV* out) {
  for (const auto& [expression, item] : callback->pathItems()) writePathItem(item.get(), out->addObject(expression));
  writeExtensions(callback, out);
  recordOrder(callback, out);
}

void DocumentWriter::writeSecurityRequirement(const SecurityRequirement* requirement, JV* out) {
  for (const auto& [name, scopes] : requirement->schemes()) {
    JV* array = out->addArray(name);
    for (const std::string& scope : scopes) array->appendString(scope);
  }
  recordOrder(requirement, out);
}

}  // namespace oxbeam::openapi
