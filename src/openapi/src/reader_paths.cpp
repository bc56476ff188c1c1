// The readers of paths, webhooks, path items, operations, responses maps
// and callbacks.

#include <string>

#include "document_reader.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/parameter.hpp"

namespace oxbeam::openapi::reader {

// Builds the part of the model that runs from paths and webhooks down to operations, their
// responses and callbacks. A path item reads its operations, an operation reads its parameters,
// body, responses and callbacks, and a callback leads back to path items. A plain entry is made on
// its owner and filled at once; a reference goes to addReference, and one whose target is not
// known yet is settled by resolvePendingReferences after the read. Faulty entries are mostly
// reported on the owner, and reading goes on with the next.
void DocumentReader::readPaths(const JV& object, Paths* paths) {
  record(paths, object);
  // The count includes extension keys, so it may be more than the paths added.
  paths->reservePaths(object.members().size());
  for (const auto& [path, value] : object.members()) {
    if (isReference(*value)) {
      addReference(*value, Section::PathItems,
                   [&, &path = path](Node* target) { return paths->addPathReference(path, target); });
    } else if (!isExtensionKey(path)) {
      readPathItem(*value, paths->addPath(path));
    }
  }
  readExtensions(object, paths);
}

// The webhooks hang directly on the root, so there is no node for the map to record. No key is set
// apart as an extension: each one names a webhook.
void DocumentReader::readWebhooks(const JV& object, OpenAPI* root) {
  for (const auto& [name, value] : object.members()) {
    if (isReference(*value)) {
      addReference(*value, Section::PathItems,
                   [&, &name = name](Node* target) { return root->addWebhookReference(name, target); });
    } else {
      readPathItem(*value, root->addWebhook(name));
    }
  }
}

void DocumentReader::readPathItem(const JV& value, PathItem* item) {
  // Checked here because readPaths, readWebhooks and readCallback pass their values on unchecked.
  // By then the item is already in the model, so a path with the value 5 leaves an empty item and
  // one error.
  if (value.kind() != JVKind::Object) {
    addError(item, &value, "Expected an object");
    return;
  }
  const FieldMembers members(value);
  record(item, value);
  readString(members, field::kSummary, item, [&](std::string text) { item->setSummary(std::move(text)); });
  readString(members, field::kDescription, item, [&](std::string text) { item->setDescription(std::move(text)); });
  // Relies on two orders being the same: the eight fields from kGet on must follow one another as
  // the OperationKey values 0 to 7 do. For i = 0 the field kGet goes with key 0. Moving an entry
  // in only one of them would file operations under the wrong method.
  for (int i = 0; i < 8; ++i) {
    if (const JV* operation = members.findObject(field::kGet + i)) {
      readOperation(*operation, item->addOperation(static_cast<OperationKey>(i)));
    }
  }
  readArray(members, field::kServers, item, [&](const JV& element) {
    // The shared helper makes the server through this callback, so it need not know whether a path
    // item or an operation owns it.
    readServerElement(element, item, [&](std::string url) { return item->addServer(std::move(url)); });
  });
  if (const JV* parameters = members.findArray(field::kParameters)) readParameterList(*parameters, item);
  readExtensions(members, item);
}

// Serves path items and operations, which offer the same add methods. An entry that cannot be read
// costs only itself; the rest of the list is still read.
template <class Owner>
void DocumentReader::readParameterList(const JV& list, Owner* owner) {
  // A list grown one entry at a time took a block of the heap at each
  // doubling, and most lists hold a few entries.
  owner->reserveParameters(list.elements().size());
  for (const JV* element : list.elements()) {
    if (!expectObject(owner, *element, "parameters")) continue;
    if (isReference(*element)) {
      // Set only for an operation. At the end of the read it lets a resolved parameter be compared
      // by name and location with those the operation has, and a repeat is reported instead of
      // linked. The test must be "if constexpr", since a PathItem pointer would not convert to an
      // Operation pointer.
      Operation* parameters = nullptr;
      if constexpr (std::is_same_v<Owner, Operation>) parameters = owner;
      addReference(
          *element, Section::Parameters, [&](Node* target) { return owner->addParameterReference(target); },
          parameters);
      // A reference has no need of "in" and "name", which the code below requires.
      continue;
    }
    // Both strings are needed before a node can be made: "in" picks its type and "name" goes to
    // its constructor call. The try stands inside the loop so that "in": "body", for example,
    // gives "Invalid parameter location: body" at that element and the next one is read.
    try {
      const std::string in(element->requireStringValue("in"));
      const std::string name(element->requireStringValue("name"));
      const auto location = parseParameterLocation(in);
      if (!location) throw std::runtime_error("Invalid parameter location: " + in);
      switch (*location) {
        case ParameterLocation::Path: readPathParameter(*element, owner->addPathParameter(name)); break;
        case ParameterLocation::Query: readQueryParameter(*element, owner->addQueryParameter(name)); break;
        case ParameterLocation::Header: readHeaderOrCookieParameter(*element, owner->addHeaderParameter(name)); break;
        case ParameterLocation::Cookie: readHeaderOrCookieParameter(*element, owner->addCookieParameter(name)); break;
      }
    } catch (const std::runtime_error& error) {
      addError(owner, element, error.what());
    }
  }
}

void DocumentReader::readOperation(const JV& object, Operation* operation) {
  const FieldMembers members(object);
  record(operation, object);
  readExtensions(members, operation);
  if (const JV* tags = members.findArray(field::kTags)) {
    for (const JV* tag : tags->elements()) {
      // Tags that are empty or not strings are dropped without an error: ["pets", "", 3] gives
      // just "pets".
      if (tag->kind() != JVKind::String || tag->asString().empty()) continue;
      operation->addTag(tag->asString());
      operation->addTagName(tag->asString());
    }
  }
  // The setter gets a view of the text, without the std::string that readString callbacks are
  // given.
  readSourceString(members, field::kSummary, operation,
                   [&](std::string_view text) { operation->setSourceSummary(text); });
  readSourceString(members, field::kDescription, operation,
                   [&](std::string_view text) { operation->setSourceDescription(text); });
  readObject(members, field::kExternalDocs, operation, [&](const JV& docs) {
    readExternalDocs(docs, [&](std::string url) { return operation->addExternalDocs(std::move(url)); });
  });
  readSourceString(members, field::kOperationId, operation,
                   [&](std::string_view text) { operation->setOperationId(text); });
  readBoolean(members, field::kDeprecated, operation, [&](bool flag) { operation->setDeprecated(flag); });
  if (const JV* parameters = members.findArray(field::kParameters)) readParameterList(*parameters, operation);
  if (const JV* body = members.findObject(field::kRequestBody)) {
    if (isReference(*body)) {
      addReference(*body, Section::RequestBodies,
                   [&](Node* target) { return operation->setRequestBodyReference(target); });
    } else {
      readRequestBody(*body, operation->addRequestBody());
    }
  }
  // The responses node already belongs to the operation and is filled in place; without the field
  // it is left as it was.
  if (const JV* responses = members.findObject(field::kResponses)) readResponses(*responses, operation->responses());
  if (const JV* callbacks = members.findObject(field::kCallbacks)) {
    for (const auto& [name, value] : callbacks->members()) {
      if (!expectObject(operation, *value, name)) continue;
      if (isReference(*value)) {
        addReference(*value, Section::Callbacks,
                     [&, &name = name](Node* target) { return operation->addCallbackReference(name, target); });
      } else {
        readCallback(*value, operation->addCallback(name));
      }
    }
  }
  readArray(members, field::kSecurity, operation,
            [&](const JV& element) { readSecurityRequirement(element, operation->addSecurityRequirement()); });
  // An empty array needs this step of its own, because readArray then has no element to report.
  // "security": [] adds no requirement but still turns inheritance off, while an absent field
  // leaves the flag alone.
  if (const JV* security = members.find(field::kSecurity); security != nullptr && security->kind() == JVKind::Array) {
    operation->setSecurityInherited(false);
  }
  readArray(members, field::kServers, operation, [&](const JV& element) {
    readServerElement(element, operation, [&](std::string url) { return operation->addServer(std::move(url)); });
  });
}

void DocumentReader::readResponses(const JV& object, Responses* responses) {
  record(responses, object);
  for (const auto& [code, value] : object.members()) {
    // Extension values may be of any kind, so their keys skip the object check. "x-note": "text"
    // passes here, is not read as a response, and is left to readExtensions at the end.
    if (!isExtensionKey(code) && !expectObject(responses, *value, code)) continue;
    if (isReference(*value)) {
      addReference(*value, Section::Responses,
                   [&, &code = code](Node* target) { return responses->addResponseReference(code, target); });
    } else if (!isExtensionKey(code)) {
      readResponse(*value, responses->addResponse(code));
    }
  }
  readExtensions(object, responses);
}

// The keys are free expressions, not fixed fields, so the members are walked directly. The value
// must be an object; readOperation and readReferencedValue check that before they call.
void DocumentReader::readCallback(const JV& value, Callback* callback) {
  record(callback, value);
  for (const auto& [expression, item] : value.members()) {
    if (!isExtensionKey(expression)) readPathItem(*item, callback->addPathItem(expression));
  }
  readExtensions(value, callback);
}

}  // namespace oxbeam::openapi::reader
