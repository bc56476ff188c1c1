/*
 * Renders an OpenAPI model as a tree of JV values, then saves that tree to a file, returns it as
 * text, or uses it to edit the document's source tree. The three routes share render, which gives
 * a DocumentWriter the document's key orders and starts the walk at the root. During the walk a
 * parent adds an empty object to the tree and passes it down to be filled, so output is always
 * attached while it is being written. Writers that end in finishObject add extensions and then
 * record the source key order. The writer owns the resulting tree, so it has to stay alive for as
 * long as the tree is read.
 */
#include "oxbeam/openapi/writer.hpp"

#include <algorithm>
#include <stdexcept>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/difference.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/document_writer.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "writer_values.hpp"

namespace oxbeam::openapi {

using jv::JV;
using writer::writeFlag;
using writer::writeText;

namespace writer {

// The node keeps its own extension values and the output gets clones. The same const model can
// therefore be rendered repeatedly, as InPlaceRewrite does once before an edit and once after it.
void writeExtensions(const Node* node, JV* out) {
  for (const auto& [name, value] : node->extensions()) out->setMember(name, value->clone());
}

}  // namespace writer

namespace {

// Defaults for the two order callbacks. An empty list makes recordKeys loop zero times, so a
// writer used without render records no order instead of calling an unset callback.
DocumentWriter::KeyList noKeys(const Node*) { return {}; }
DocumentWriter::KeyList noPropertyKeys(const Node*, std::string_view) { return {}; }

// Text held by the reference wins and is written unchanged. Only a reference without text gets a
// pointer derived from its target, and one that has neither cannot be written.
std::string referencePointer(const Reference* reference) {
  if (const std::optional<std::string>& text = reference->text()) return *text;
  std::optional<std::string> pointer = componentRefPointer(reference);
  // Has to leave by throwing, because the next statement dereferences the optional.
  if (!pointer) throwBadOptionalAccess();
  return std::move(*pointer);
}

// The document's model rendered with its source key orders; the writer owns
// the output.
const jv::JVDocument& render(DocumentWriter& writer, const Document& document) {
  // Both callbacks capture the document by reference and stay in the writer after render returns.
  // The document must still be alive if write is called on that writer again.
  writer.keyOrder = [&document](const Node* node) { return document.keyOrder(node); };
  writer.propertyKeyOrder = [&document](const Node* node, std::string_view property) {
    return document.propertyKeyOrder(node, property);
  };
  // write either throws or returns the tree it has just built, so this never dereferences null.
  return *writer.write(document.openapi());
}

}  // namespace

// Gives the local pointer for a target registered under the components of an OpenAPI root: a
// schema stored there as Pet yields "#/components/schemas/Pet". An unresolved reference, a target
// in a tree with another kind of root, and a target without a component name all give nullopt,
// which referencePointer turns into an exception.
std::optional<std::string> componentRefPointer(const Reference* reference) {
  const Node* target = reference->target();
  if (target == nullptr) return std::nullopt;
  const Node* root = target->root();
  // Guards the static_cast below, which is valid only when the topmost node really is an OpenAPI
  // object.
  if (root->type() != NodeType::OpenAPI) return std::nullopt;
  const Components* components = static_cast<const OpenAPI*>(root)->components();
  std::optional<std::string> name = components->componentName(target);
  if (!name) return std::nullopt;
  const char* prefix = nullptr;
  // Selects the section by base type, not by the node's own type. A named component whose base
  // type has no case ends in unreachable, so a new component section needs a case here as well as
  // a call in writeComponents.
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

// A render that throws never gets as far as the save, so a model that cannot be written leaves the
// file at path untouched.
void writeDocument(const Document& document, const std::filesystem::path& path) {
  DocumentWriter writer;
  // The reference points into writer, which therefore has to be declared in this scope and outlive
  // the save.
  const jv::JVDocument& output = render(writer, document);
  // jv::save renders the whole text before it replaces the file.
  jv::save(output, path);
}

// Takes the snapshot that save compares against, so it must be constructed before the model is
// edited. An edit made earlier would appear in both renderings and produce no difference.
InPlaceRewrite::InPlaceRewrite(const Document& document) : before_(std::make_unique<DocumentWriter>()) {
  render(*before_, document);
}

// Defined where DocumentWriter is a complete type, which unique_ptr needs in order to delete the
// snapshot.
InPlaceRewrite::~InPlaceRewrite() = default;

// Applies to the source tree just the difference between the two renderings, rather than replacing
// it with the new one. If only info.title changed since construction, the two trees differ in that
// one member. The snapshot is not renewed here, so a later save on the same object again compares
// with the state at construction.
void InPlaceRewrite::save(Document& document, const std::filesystem::path& path) {
  DocumentWriter after;
  const jv::JVDocument& changed = render(after, document);
  // The document must have a source tree. It is fetched after the second render, so if that render
  // throws, the source has not been changed.
  jv::JVDocument& source = *document.jvDocument();
  jv::applyDifference(*before_->document(), changed, source);
  jv::save(source, path);
}

// Produces the same tree as writeDocument but serializes it to a string in the requested format.
// The text is complete before the local writer, and the tree with it, is destroyed.
std::string writeDocumentText(const Document& document, jv::DocumentFormat format) {
  DocumentWriter writer;
  std::string text;
  jv::writeString(render(writer, document), text, format);
  return text;
}

// ---- Frame ----

DocumentWriter::DocumentWriter() : keyOrder(noKeys), propertyKeyOrder(noPropertyKeys) {}

DocumentWriter::~DocumentWriter() = default;

// The returned pointer is owned by the writer and stays valid until the next successful or failed
// write of a non-null root, or until the writer is destroyed.
jv::JVDocument* DocumentWriter::write(const OpenAPI* root) {
  // Checked before any state changes, so a null root leaves the result of an earlier write intact.
  if (root == nullptr) throw std::invalid_argument("OpenAPI model must be provided");
  openapi_ = root;
  // Clears what a previous run left behind so that a writer can be reused. The catch block below
  // resets only the document and schemaPath_, which makes this the place where expansionTop_ and
  // expanded_ are cleared after a failed run.
  document_.reset();
  schemaPath_.clear();
  expansionTop_ = nullptr;
  expanded_ = 0;
  auto document = std::make_unique<jv::JVDocument>();
  JV* out = document->reset(jv::JVKind::Object);
  // Moving the unique_ptr does not move the tree, so out stays valid. The member must be set
  // before the walk starts, because recordKeys reaches the tree through document_.
  document_ = std::move(document);
  try {
    writeOpenAPI(root, out);
  } catch (...) {
    // Drops the half-built tree so that it cannot be taken for a finished one, then passes the
    // original exception on.
    document_.reset();
    schemaPath_.clear();
    throw;
  }
  return document_.get();
}

// The object must belong to the tree in document_, since the keys are recorded through that
// document. The keys are passed on as given, without checking that the object has a member for
// each.
void DocumentWriter::recordKeys(JV* object, KeyList keys) {
  for (std::string_view key : keys) document_->recordKey(object, key);
}

void DocumentWriter::recordOrder(const Node* node, JV* object) { recordKeys(object, keyOrder(node)); }

// Serves maps that are not nodes themselves, such as a server's variables or a response's content,
// whose key order is kept under the owning node and the property name. The object passed is the
// owner's, not the map's. The member has to be added first, because a missing one is skipped
// silently.
void DocumentWriter::recordPropertyOrder(const Node* node, std::string_view property, JV* object) {
  if (JV* member = object->findMember(property)) recordKeys(member, propertyKeyOrder(node, property));
}

void DocumentWriter::writeExtensions(const Node* node, JV* object) { writer::writeExtensions(node, object); }

// Called last by an object's writer: extensions follow the fixed members, and the order is
// recorded once the object is complete.
void DocumentWriter::finishObject(const Node* node, JV* object) {
  writeExtensions(node, object);
  recordOrder(node, object);
}

// Writes a named map that may mix objects and references, one member per entry. It records no key
// order for the map itself, so callers do that through finishObject or recordPropertyOrder. Only
// the kinds in the switch may occur here; schemas, for one, go through other writers.
void DocumentWriter::writeEntries(const NodeMap& map, JV* object) {
  for (const auto& [name, node] : map) {
    if (node->type() == NodeType::Reference) {
      writeReference(static_cast<const Reference*>(node.get()), object, name);
      continue;
    }
    // Added only after the reference case is out of the way, since writeReference adds its own
    // object under the same name.
    JV* out = object->addObject(name);
    switch (node->type()) {
      case NodeType::PathItem: writePathItem(static_cast<const PathItem*>(node.get()), out); break;
      case NodeType::Response: writeResponse(static_cast<const Response*>(node.get()), out); break;
      case NodeType::Callback: writeCallback(static_cast<const Callback*>(node.get()), out); break;
      case NodeType::Header: writeHeader(static_cast<const Header*>(node.get()), out); break;
      case NodeType::Link: writeLink(static_cast<const Link*>(node.get()), out); break;
      case NodeType::Example: writeExample(static_cast<const Example*>(node.get()), out); break;
      default: foundation::unreachable();
    }
  }
}

// The pointer is computed first: a reference that cannot be written creates
// nothing.
void DocumentWriter::writeReference(const Reference* reference, JV* parent, std::string_view key) {
  std::string pointer = referencePointer(reference);
  fillReference(reference, std::move(pointer), parent->addObject(key));
}

// The counterpart of writeReference for arrays. Resolving the pointer before appending means that
// a failure leaves no empty element behind.
void DocumentWriter::appendReference(const Reference* reference, JV* parent) {
  std::string pointer = referencePointer(reference);
  fillReference(reference, std::move(pointer), parent->appendObject());
}

// Ends with recordOrder instead of finishObject, so no extensions are written beside "$ref".
void DocumentWriter::fillReference(const Reference* reference, std::string pointer, JV* out) {
  out->addString("$ref", pointer);
  writeText(out, "summary", reference->summary());
  writeText(out, "description", reference->description());
  recordOrder(reference, out);
}

// ---- Document structure ----

void DocumentWriter::writeOpenAPI(const OpenAPI* root, JV* out) {
  out->addString("openapi", root->openapi());
  writeInfo(root->info(), out->addObject("info"));
  writeText(out, "jsonSchemaDialect", root->jsonSchemaDialect());
  writeServers(root->servers(), out);
  const Components* components = root->components();
  // Extensions alone are content too: a rewrite must not drop them.
  if (!components->isEmpty() || !components->extensions().empty()) {
    writeComponents(components, out->addObject("components"));
  }
  // Written even when there are no paths, unlike webhooks, security and tags, which are left out
  // when empty.
  writePaths(root->paths(), out->addObject("paths"));
  if (!root->webhooks().empty()) {
    writeEntries(root->webhooks(), out->addObject("webhooks"));
  }
  if (!root->security().empty()) {
    JV* security = out->addArray("security");
    for (const auto& requirement : root->security())
      writeSecurityRequirement(requirement.get(), security->appendObject());
  }
  if (!root->tags().empty()) writeTags(root, out->addArray("tags"));
  if (root->externalDocs() != nullptr) writeExternalDocs(root->externalDocs(), out->addObject("externalDocs"));
  finishObject(root, out);
}

void DocumentWriter::writeInfo(const Info* info, JV* out) {
  out->addString("title", info->title());
  writeText(out, "summary", info->summary());
  writeText(out, "description", info->description());
  writeText(out, "termsOfService", info->termsOfService());
  if (info->contact() != nullptr) writeContact(info->contact(), out->addObject("contact"));
  if (info->license() != nullptr) writeLicense(info->license(), out->addObject("license"));
  out->addString("version", info->version());
  finishObject(info, out);
}

void DocumentWriter::writeContact(const Contact* contact, JV* out) {
  writeText(out, "name", contact->name());
  writeText(out, "url", contact->url());
  writeText(out, "email", contact->email());
  finishObject(contact, out);
}

void DocumentWriter::writeLicense(const License* license, JV* out) {
  out->addString("name", license->name());
  writeText(out, "identifier", license->identifier());
  writeText(out, "url", license->url());
  finishObject(license, out);
}

void DocumentWriter::writeServer(const Server* server, JV* out) {
  out->addString("url", server->url());
  writeText(out, "description", server->description());
  // An empty map adds no "variables" member, and then there is no order to record either.
  if (!server->variables().empty()) {
    JV* variables = out->addObject("variables");
    for (const auto& [name, variable] : server->variables()) {
      JV* entry = variables->addObject(name);
      entry->addString("default", variable->defaultValue());
      writeText(entry, "description", variable->description());
      if (!variable->enumValues().empty()) {
        JV* values = entry->addArray("enum");
        for (const std::string& value : variable->enumValues()) values->appendString(value);
      }
      finishObject(variable.get(), entry);
    }
    // Needs the "variables" member added above, which it looks up by name in the server's object.
    recordPropertyOrder(server, "variables", out);
  }
  finishObject(server, out);
}

// Shared by the root, path items and operations. An empty list adds no member at all, not an empty
// array.
void DocumentWriter::writeServers(const std::vector<std::unique_ptr<Server>>& servers, JV* parent) {
  if (servers.empty()) return;
  JV* array = parent->addArray("servers");
  for (const auto& server : servers) writeServer(server.get(), array->appendObject());
}

void DocumentWriter::writeTags(const OpenAPI* root, JV* out) {
  for (const auto& tag : root->tags()) {
    JV* entry = out->appendObject();
    entry->addString("name", tag->name());
    writeText(entry, "description", tag->description());
    if (tag->externalDocs() != nullptr) writeExternalDocs(tag->externalDocs(), entry->addObject("externalDocs"));
    finishObject(tag.get(), entry);
  }
}

void DocumentWriter::writeExternalDocs(const ExternalDocumentation* docs, JV* out) {
  out->addString("url", docs->url());
  writeText(out, "description", docs->description());
  finishObject(docs, out);
}

void DocumentWriter::writeComponents(const Components* components, JV* out) {
  // Entries are objects of the section's kind or references to them.
  const auto section = [&]<class T>(const char* name, const NodeMap& map,
                                    void (DocumentWriter::*write)(const T*, JV*)) {
    // An empty section is omitted, so its property order is not recorded either.
    if (map.empty()) return;
    JV* object = out->addObject(name);
    for (const auto& [key, node] : map) {
      if (node->type() == NodeType::Reference) {
        writeReference(static_cast<const Reference*>(node.get()), object, key);
      } else {
        (this->*write)(static_cast<const T*>(node.get()), object->addObject(key));
      }
    }
    recordPropertyOrder(components, name, out);
  };
  // T is deduced from the writer that is passed: writeSchema takes a const Schema*, so the entries
  // are cast to Schema. Map and writer must agree in each call, because the cast is unchecked. The
  // names must also match the prefixes in componentRefPointer, or derived pointers would miss the
  // entries written here.
  section("schemas", components->schemas(), &DocumentWriter::writeSchema);
  section("responses", components->responses(), &DocumentWriter::writeResponse);
  section("parameters", components->parameters(), &DocumentWriter::writeParameter);
  section("examples", components->examples(), &DocumentWriter::writeExample);
  section("requestBodies", components->requestBodies(), &DocumentWriter::writeRequestBody);
  section("headers", components->headers(), &DocumentWriter::writeHeader);
  section("securitySchemes", components->securitySchemes(), &DocumentWriter::writeSecurityScheme);
  section("links", components->links(), &DocumentWriter::writeLink);
  section("callbacks", components->callbacks(), &DocumentWriter::writeCallback);
  section("pathItems", components->pathItems(), &DocumentWriter::writePathItem);
  finishObject(components, out);
}

// Path entries and the extensions of the Paths node share one object, so finishObject runs on the
// object that writeEntries has just filled.
void DocumentWriter::writePaths(const Paths* paths, JV* out) {
  writeEntries(paths->paths(), out);
  finishObject(paths, out);
}

void DocumentWriter::writePathItem(const PathItem* item, JV* out) {
  writeText(out, "summary", item->summary());
  writeText(out, "description", item->description());
  // Operations are direct members of the path item, next to "summary" and "parameters", each under
  // the name derived from its key.
  for (const auto& [key, operation] : item->operations()) {
    writeOperation(operation.get(), out->addObject(operationKeyName(key)));
  }
  writeParameterList(item->parameters(), out);
  writeServers(item->servers(), out);
  finishObject(item, out);
}

void DocumentWriter::writeOperation(const Operation* operation, JV* out) {
  // The tag texts as the source gave them, declared at the root or not, then
  // any tag added since.
  const Operation::TagNames& names = operation->tagNames();
  if (!names.empty() || !operation->tags().empty()) {
    JV* tags = out->addArray("tags");
    for (const NodeName& name : names) tags->appendString(name.view());
    // Adds only tags whose name is not already listed. With source names a and b and linked tags b
    // and c, the output is a, b, c.
    for (const Tag* tag : operation->tags()) {
      if (std::find(names.begin(), names.end(), tag->name()) == names.end()) tags->appendString(tag->name());
    }
  }
  writeText(out, "summary", operation->summary());
  writeText(out, "description", operation->description());
  if (operation->externalDocs() != nullptr) {
    writeExternalDocs(operation->externalDocs(), out->addObject("externalDocs"));
  }
  writeText(out, "operationId", operation->operationId());
  writeParameterList(operation->parameters(), out);
  // A reference is written as a reference, without copying its target into the operation. A node
  // of any other kind than the two handled adds no member.
  if (const Node* body = operation->requestBodyNode()) {
    if (body->type() == NodeType::Reference) {
      writeReference(static_cast<const Reference*>(body), out, "requestBody");
    } else if (body->type() == NodeType::RequestBody) {
      writeRequestBody(static_cast<const RequestBody*>(body), out->addObject("requestBody"));
    }
  }
  const Responses* responses = operation->responses();
  // Extensions alone are enough to keep the member, as with components at the root.
  if (!responses->responses().empty() || !responses->extensions().empty()) {
    JV* object = out->addObject("responses");
    writeEntries(responses->responses(), object);
    finishObject(responses, object);
  }
  if (!operation->callbacks().empty()) {
    writeEntries(operation->callbacks(), out->addObject("callbacks"));
  }
  writeFlag(out, "deprecated", operation->deprecated());
  // An operation with its own empty list still gets "security": [], which in OpenAPI overrides the
  // root requirements with none. Leaving the member out would bring the root's requirements back,
  // so emptiness must not be the test here.
  if (!operation->securityInherited()) {
    JV* security = out->addArray("security");
    for (const auto& requirement : operation->security()) {
      writeSecurityRequirement(requirement.get(), security->appendObject());
    }
  }
  writeServers(operation->servers(), out);
  finishObject(operation, out);
}

// Each runtime expression becomes a member holding a full path item, in the same object as the
// callback's extensions.
void DocumentWriter::writeCallback(const Callback* callback, JV* out) {
  for (const auto& [expression, item] : callback->pathItems()) writePathItem(item.get(), out->addObject(expression));
  finishObject(callback, out);
}

// A scheme without scopes still gets its empty array, and a requirement without schemes becomes
// {}, which OpenAPI reads as anonymous access. No extensions are written, hence recordOrder alone.
void DocumentWriter::writeSecurityRequirement(const SecurityRequirement* requirement, JV* out) {
  for (const auto& [name, scopes] : requirement->schemes()) {
    JV* array = out->addArray(name);
    for (const std::string& scope : scopes) array->appendString(scope);
  }
  recordOrder(requirement, out);
}

}  // namespace oxbeam::openapi
