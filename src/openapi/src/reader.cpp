#include "oxbeam/openapi/reader.hpp"

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/discriminator.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi {

namespace {

using jv::JV;
using jv::JVKind;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool isExtensionKey(std::string_view key) { return startsWith(key, "x-"); }
bool isReference(const JV& value) { return value.hasMember("$ref"); }

enum class Section { Callbacks, Examples, Headers, Links, Parameters, PathItems, RequestBodies, Responses, Schemas };

constexpr std::string_view sectionPrefix(Section section) {
  switch (section) {
    case Section::Callbacks:
      return "#/components/callbacks/";
    case Section::Examples:
      return "#/components/examples/";
    case Section::Headers:
      return "#/components/headers/";
    case Section::Links:
      return "#/components/links/";
    case Section::Parameters:
      return "#/components/parameters/";
    case Section::PathItems:
      return "#/components/pathItems/";
    case Section::RequestBodies:
      return "#/components/requestBodies/";
    case Section::Responses:
      return "#/components/responses/";
    case Section::Schemas:
      return "#/components/schemas/";
  }
  return {};
}

// The reading state of one document.
class DocumentReader {
public:
  DocumentReader(Document& document, const SchemaDialectRegistry& dialects, const SchemaFormatRegistry* formats)
      : document_(document), dialects_(dialects), formats_(formats) {}

  void parse() {
    auto span = tracing::startSpan("parseJV");
    auto root = std::make_unique<OpenAPI>();
    OpenAPI* model = root.get();
    document_.setOpenAPI(std::move(root));
    placeholder_ = std::make_unique<Schema>(model->components());
    try {
      readOpenAPI(document_.jvDocument() == nullptr ? nullptr : document_.jvDocument()->root(), model);
    } catch (...) {
      cleanUp();
      throw;
    }
    cleanUp();
  }

private:
  // Errors and capture.

  void addError(const Node* node, const JV* value, std::string message) {
    document_.addError(node, value, std::move(message));
  }

  // Runs one field read; a failure is recorded on the node and reading goes on.
  template <class Action>
  void capture(Node* node, const JV& object, Action&& action) {
    try {
      action();
    } catch (const jv::JVError& error) {
      addError(node, error.value(), error.what());
    } catch (const std::exception& error) {
      addError(node, &object, error.what());
    }
  }

  template <class Action>
  void readObject(const JV& object, const char* key, Node* node, Action&& action) {
    capture(node, object, [&] {
      if (const JV* member = object.findObject(key)) action(*member);
    });
  }

  template <class Action>
  void readArray(const JV& object, const char* key, Node* node, Action&& action) {
    capture(node, object, [&] {
      if (const JV* member = object.findArray(key)) {
        for (const JV* element : member->elements()) action(*element);
      }
    });
  }

  template <class Setter>
  void readBoolean(const JV& object, const char* key, Node* node, Setter&& setter) {
    capture(node, object, [&] {
      if (const JV* member = object.findBoolean(key)) setter(member->asBoolean());
    });
  }

  template <class Setter>
  void readString(const JV& object, const char* key, Node* node, Setter&& setter) {
    capture(node, object, [&] {
      if (const JV* member = object.findString(key)) setter(member->asString());
    });
  }

  template <class Setter>
  void readRequiredString(const JV& object, const char* key, Node* node, Setter&& setter) {
    capture(node, object, [&] { setter(object.requireStringValue(key)); });
  }

  // A count keyword: negative and arbitrary-precision integers are refused
  // rather than wrapped into a huge unsigned bound.
  template <class Setter>
  void readCount(const JV& object, const char* key, Schema* schema, Setter&& setter) {
    capture(schema, object, [&] {
      const JV* member = object.findInteger(key);
      if (member == nullptr) return;
      const number::Number& value = member->asNumber();
      if (value.isBigFloat() || (value.isInt64() && value.int64Value() < 0)) {
        addError(schema, member, fmt::format("A non-negative integer value is expected for '{}'.", key));
        return;
      }
      if (value.isUInt64()) {
        setter(value.uint64Value());
      } else {
        setter(static_cast<std::uint64_t>(value.toInt64()));
      }
    });
  }

  void readExtensions(const JV& object, Node* node) {
    for (const auto& [key, value] : object.members()) {
      if (isExtensionKey(key)) node->setExtension(key, *value);
    }
  }

  void record(const Node* node, const JV& value) { document_.recordSource(node, &value); }

  // References.

  // The component a reference text names; null when the text is not a
  // reference into that section or the component does not exist.
  Node* lookup(Section section, const std::string& text) {
    const std::string_view prefix = sectionPrefix(section);
    if (text.size() < prefix.size()) throwInvalidStringPosition();
    if (!startsWith(text, prefix)) return nullptr;
    const std::string_view name = std::string_view(text).substr(prefix.size());
    Components& components = *document_.openapi()->components();
    switch (section) {
      case Section::Callbacks:
        return components.callback(name);
      case Section::Examples:
        return components.example(name);
      case Section::Headers:
        return components.header(name);
      case Section::Links:
        return components.link(name);
      case Section::Parameters:
        return components.parameter(name);
      case Section::PathItems:
        return components.pathItem(name);
      case Section::RequestBodies:
        return components.requestBody(name);
      case Section::Responses:
        return components.response(name);
      case Section::Schemas:
        return components.schema(name);
    }
    return nullptr;
  }

  void readReference(const JV& value, Reference* reference) {
    record(reference, value);
    readString(value, "summary", reference, [&](const std::string& text) { reference->setSummary(text); });
    readString(value, "description", reference, [&](const std::string& text) { reference->setDescription(text); });
    readExtensions(value, reference);
  }

  // A non-schema reference. A component that does not exist is reported at
  // the reference object and the entry is left out.
  template <class Add>
  void addReference(Node* owner, const JV& value, Section section, Add&& add) {
    const std::string text = value.requireStringValue("$ref");
    Node* target = lookup(section, text);
    if (target == nullptr) {
      addError(owner, &value, "Unresolved reference: " + text);
      return;
    }
    readReference(value, add(target));
  }

  // A schema reference; one to a component not read yet waits for the end.
  template <class Set>
  Reference* schemaReference(const JV& value, Set&& set) {
    const std::string text = value.requireStringValue("$ref");
    if (Node* target = lookup(Section::Schemas, text)) return set(target);
    Reference* reference = set(placeholder_.get());
    pending_.emplace(text, reference);
    return reference;
  }

  template <class SetReference, class Create>
  void subschema(const JV& value, SetReference&& setReference, Create&& create) {
    if (isReference(value)) {
      schemaReference(value, setReference);
    } else if (Schema* schema = create()) {
      readSchema(value, schema);
    }
  }

  void resolvePendingReferences() {
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (Node* target = lookup(Section::Schemas, it->first)) {
        it->second->setTarget(target);
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    if (pending_.empty()) return;
    addError(placeholder_.get(), nullptr, "Unresolved references found");
    for (const auto& [text, reference] : pending_) addError(reference, nullptr, "Unresolved reference: " + text);
  }

  void cleanUp() {
    pending_.clear();
    const Node* placeholder = placeholder_.get();
    placeholder_.reset();
    // The placeholder is gone; its error entries must not name a dead node.
    for (ReadError& error : document_.errors()) {
      if (error.node == placeholder) error.node = nullptr;
    }
    isOpenAPI30_ = false;
  }

  // Root, components and security.

  void readOpenAPI(const JV* value, OpenAPI* root) {
    if (value == nullptr || value->kind() != JVKind::Object) {
      addError(root, value, "OpenAPI object must be an object");
      return;
    }
    const JV& object = *value;
    record(root, object);
    readString(object, "openapi", root, [&](const std::string& text) { root->setOpenapi(text); });
    isOpenAPI30_ = startsWith(root->openapi(), "3.0");
    readObject(object, "info", root, [&](const JV& info) { readInfo(info, root->info()); });
    readString(object, "jsonSchemaDialect", root, [&](const std::string& text) { root->setJsonSchemaDialect(text); });
    readArray(object, "servers", root, [&](const JV& element) {
      readServerElement(element, root, [&](const std::string& url) { return root->addServer(url); });
    });
    readArray(object, "tags", root, [&](const JV& element) { readTag(element, root); });
    readObject(object, "components", root, [&](const JV& components) { readComponents(components, root->components()); });
    readObject(object, "paths", root, [&](const JV& paths) { readPaths(paths, root->paths()); });
    readObject(object, "webhooks", root, [&](const JV& webhooks) { readWebhooks(webhooks, root); });
    readArray(object, "security", root,
              [&](const JV& element) { readSecurityRequirement(element, root->addSecurityRequirement()); });
    readObject(object, "externalDocs", root, [&](const JV& docs) {
      readExternalDocs(docs, [&](const std::string& url) { return root->addExternalDocs(url); });
    });
    readExtensions(object, root);
    resolvePendingReferences();
  }

  void readInfo(const JV& object, Info* info) {
    record(info, object);
    readRequiredString(object, "title", info, [&](const std::string& text) { info->setTitle(text); });
    readString(object, "summary", info, [&](const std::string& text) { info->setSummary(text); });
    readString(object, "description", info, [&](const std::string& text) { info->setDescription(text); });
    readString(object, "termsOfService", info, [&](const std::string& text) { info->setTermsOfService(text); });
    readObject(object, "contact", info, [&](const JV& value) {
      Contact* contact = info->addContact();
      record(contact, value);
      readString(value, "name", contact, [&](const std::string& text) { contact->setName(text); });
      readString(value, "url", contact, [&](const std::string& text) { contact->setUrl(text); });
      readString(value, "email", contact, [&](const std::string& text) { contact->setEmail(text); });
      readExtensions(value, contact);
    });
    readObject(object, "license", info, [&](const JV& value) {
      License* license = info->addLicense();
      record(license, value);
      readRequiredString(value, "name", license, [&](const std::string& text) { license->setName(text); });
      if (value.hasMember("identifier") && value.hasMember("url")) {
        addError(license, &value, "License object must have either identifier or url, not both");
      }
      readString(value, "identifier", license, [&](const std::string& text) { license->setIdentifier(text); });
      readString(value, "url", license, [&](const std::string& text) { license->setUrl(text); });
      readExtensions(value, license);
    });
    readString(object, "version", info, [&](const std::string& text) { info->setVersion(text); });
    readExtensions(object, info);
  }

  template <class Add>
  void readServerElement(const JV& element, Node* owner, Add&& add) {
    if (element.kind() != JVKind::Object) {
      addError(owner, &element, "Expected object");
      return;
    }
    readServer(element, add(element.requireStringValue("url")));
  }

  void readServer(const JV& object, Server* server) {
    record(server, object);
    readString(object, "description", server, [&](const std::string& text) { server->setDescription(text); });
    if (const JV* variables = object.findObject("variables")) {
      for (const auto& [name, value] : variables->members()) {
        ServerVariable* variable = server->variable(name);
        if (variable == nullptr) throw std::runtime_error("Invalid server variable: " + name);
        readServerVariable(*value, variable);
      }
      document_.recordProperty(server, "variables", variables);
    }
    readExtensions(object, server);
  }

  void readServerVariable(const JV& value, ServerVariable* variable) {
    if (value.kind() != JVKind::Object) {
      addError(variable, &value, "Expected object");
      return;
    }
    record(variable, value);
    if (const JV* values = value.findArray("enum")) {
      for (const JV* element : values->elements()) variable->enumValues().push_back(element->asString());
    }
    readRequiredString(value, "default", variable, [&](const std::string& text) { variable->setDefaultValue(text); });
    readString(value, "description", variable, [&](const std::string& text) { variable->setDescription(text); });
    readExtensions(value, variable);
  }

  void readTag(const JV& element, OpenAPI* root) {
    Tag* tag = root->addTag(element.requireStringValue("name"));
    record(tag, element);
    readString(element, "description", tag, [&](const std::string& text) { tag->setDescription(text); });
    readObject(element, "externalDocs", tag, [&](const JV& docs) {
      readExternalDocs(docs, [&](const std::string& url) { return tag->addExternalDocs(url); });
    });
    readExtensions(element, tag);
  }

  template <class Add>
  void readExternalDocs(const JV& object, Add&& add) {
    ExternalDocumentation* docs = add(object.requireStringValue("url"));
    record(docs, object);
    readString(object, "description", docs, [&](const std::string& text) { docs->setDescription(text); });
    readExtensions(object, docs);
  }

  template <class Entry>
  void readSection(const JV& object, const char* name, Components* components, Entry&& entry) {
    const JV* section = object.findObject(name);
    if (section == nullptr) return;
    for (const auto& [key, value] : section->members()) entry(key, *value);
    document_.recordProperty(components, name, section);
  }

  void readComponents(const JV& object, Components* components) {
    record(components, object);
    readSection(object, "examples", components,
                [&](const std::string& key, const JV& value) { readExample(value, components->addExample(key)); });
    readSection(object, "schemas", components,
                [&](const std::string& key, const JV& value) { readSchema(value, components->addSchema(key)); });
    readSection(object, "parameters", components, [&](const std::string& key, const JV& value) {
      const std::string& in = value.requireStringValue("in");
      const std::string& name = value.requireStringValue("name");
      const auto location = parseParameterLocation(in);
      if (!location) throw std::runtime_error("Invalid parameter location: " + in);
      switch (*location) {
        case ParameterLocation::Path:
          if (PathParameter* parameter = components->addPathParameter(key, name)) readPathParameter(value, parameter);
          break;
        case ParameterLocation::Query:
          if (QueryParameter* parameter = components->addQueryParameter(key, name)) readQueryParameter(value, parameter);
          break;
        case ParameterLocation::Header:
          if (HeaderParameter* parameter = components->addHeaderParameter(key, name)) {
            readHeaderOrCookieParameter(value, parameter);
          }
          break;
        case ParameterLocation::Cookie:
          if (CookieParameter* parameter = components->addCookieParameter(key, name)) {
            readHeaderOrCookieParameter(value, parameter);
          }
          break;
      }
    });
    readSection(object, "headers", components,
                [&](const std::string& key, const JV& value) { readHeader(value, components->addHeader(key)); });
    readSection(object, "links", components,
                [&](const std::string& key, const JV& value) { readLink(value, components->addLink(key)); });
    readSection(object, "responses", components,
                [&](const std::string& key, const JV& value) { readResponse(value, components->addResponse(key)); });
    readSection(object, "requestBodies", components, [&](const std::string& key, const JV& value) {
      readRequestBody(value, components->addRequestBody(key));
    });
    readSection(object, "securitySchemes", components,
                [&](const std::string& key, const JV& value) { readSecurityScheme(value, components, key); });
    readSection(object, "callbacks", components,
                [&](const std::string& key, const JV& value) { readCallback(value, components->addCallback(key)); });
    readSection(object, "pathItems", components,
                [&](const std::string& key, const JV& value) { readPathItem(value, components->addPathItem(key)); });
    readExtensions(object, components);
  }

  // A scheme of an unknown type, location or HTTP scheme is reported and left
  // out; reading goes on with the next one.
  void readSecurityScheme(const JV& value, Components* components, const std::string& key) {
    const std::string& type = value.requireStringValue("type");
    SecurityScheme* scheme = nullptr;
    if (type == "apiKey") {
      const std::string& in = value.requireStringValue("in");
      const auto location = parseApiKeyLocation(in);
      if (!location) {
        addError(components, &value, fmt::format("Invalid API key location: {}", in));
        return;
      }
      scheme = components->addApiKeySecurityScheme(key, value.requireStringValue("name"), *location);
    } else if (type == "http") {
      const std::string& name = value.requireStringValue("scheme");
      const auto httpScheme = parseHttpAuthScheme(name);
      if (!httpScheme) {
        addError(components, &value, fmt::format("Invalid HTTP authentication scheme: {}", name));
        return;
      }
      HTTPSecurityScheme* http = components->addHTTPSecurityScheme(key, *httpScheme);
      readString(value, "bearerFormat", http, [&](const std::string& text) { http->setBearerFormat(text); });
      scheme = http;
    } else if (type == "mutualTLS") {
      scheme = components->addMutualTLSSecurityScheme(key);
    } else if (type == "oauth2") {
      OAuth2SecurityScheme* oauth = components->addOAuth2SecurityScheme(key);
      if (const JV* flows = value.findObject("flows")) readOAuthFlows(*flows, oauth->flows());
      scheme = oauth;
    } else if (type == "openIdConnect") {
      scheme = components->addOpenIdConnectSecurityScheme(key, value.requireStringValue("openIdConnectUrl"));
    } else {
      addError(components, &value, fmt::format("Invalid security scheme type: {}", type));
      return;
    }
    record(scheme, value);
    readString(value, "description", scheme, [&](const std::string& text) { scheme->setDescription(text); });
    readExtensions(value, scheme);
  }

  void readOAuthFlows(const JV& object, OAuthFlows* flows) {
    record(flows, object);
    readExtensions(object, flows);
    if (const JV* flow = object.findObject("implicit")) {
      readOAuthFlow(*flow, flows->addImplicitFlow(flow->requireStringValue("authorizationUrl")));
    }
    if (const JV* flow = object.findObject("password")) {
      readOAuthFlow(*flow, flows->addPasswordFlow(flow->requireStringValue("tokenUrl")));
    }
    if (const JV* flow = object.findObject("clientCredentials")) {
      readOAuthFlow(*flow, flows->addClientCredentialsFlow(flow->requireStringValue("tokenUrl")));
    }
    if (const JV* flow = object.findObject("authorizationCode")) {
      const std::string& tokenUrl = flow->requireStringValue("tokenUrl");
      readOAuthFlow(*flow, flows->addAuthorizationCodeFlow(flow->requireStringValue("authorizationUrl"), tokenUrl));
    }
  }

  void readOAuthFlow(const JV& object, OAuthFlow* flow) {
    record(flow, object);
    readString(object, "refreshUrl", flow, [&](const std::string& text) { flow->setRefreshUrl(text); });
    const JV* scopes = object.requireObject("scopes");
    for (const auto& [name, description] : scopes->members()) flow->setScope(name, description->asString());
    document_.recordProperty(flow, "scopes", scopes);
    readExtensions(object, flow);
  }

  void readSecurityRequirement(const JV& element, SecurityRequirement* requirement) {
    for (const auto& [name, scopes] : element.members()) {
      try {
        requirement->addScheme(name);
      } catch (const std::runtime_error&) {
        addError(requirement, scopes, fmt::format("Invalid security scheme name: {}", name));
        continue;
      }
      for (const JV* scope : scopes->elements()) requirement->addScope(name, scope->asString());
    }
    record(requirement, element);
  }

  // Paths, path items, operations and callbacks.

  void readPaths(const JV& object, Paths* paths) {
    record(paths, object);
    for (const auto& [path, value] : object.members()) {
      if (isReference(*value)) {
        addReference(paths, *value, Section::PathItems,
                     [&, &path = path](Node* target) { return paths->addPathReference(path, target); });
      } else if (!isExtensionKey(path)) {
        readPathItem(*value, paths->addPath(path));
      }
    }
    readExtensions(object, paths);
  }

  void readWebhooks(const JV& object, OpenAPI* root) {
    for (const auto& [name, value] : object.members()) {
      if (isReference(*value)) {
        addReference(root, *value, Section::PathItems,
                     [&, &name = name](Node* target) { return root->addWebhookReference(name, target); });
      } else {
        readPathItem(*value, root->addWebhook(name));
      }
    }
  }

  void readPathItem(const JV& value, PathItem* item) {
    if (value.kind() != JVKind::Object) {
      addError(item, &value, "Expected an object");
      return;
    }
    record(item, value);
    readString(value, "summary", item, [&](const std::string& text) { item->setSummary(text); });
    readString(value, "description", item, [&](const std::string& text) { item->setDescription(text); });
    static constexpr const char* methods[] = {"get", "put", "post", "delete", "options", "head", "patch", "trace"};
    for (int i = 0; i < 8; ++i) {
      if (const JV* operation = value.findObject(methods[i])) {
        readOperation(*operation, item->addOperation(static_cast<OperationKey>(i)));
      }
    }
    readArray(value, "servers", item, [&](const JV& element) {
      readServerElement(element, item, [&](const std::string& url) { return item->addServer(url); });
    });
    if (const JV* parameters = value.findArray("parameters")) readParameterList(*parameters, item);
    readExtensions(value, item);
  }

  template <class Owner>
  void readParameterList(const JV& list, Owner* owner) {
    for (const JV* element : list.elements()) {
      if (isReference(*element)) {
        addReference(owner, *element, Section::Parameters,
                     [&](Node* target) { return owner->addParameterReference(target); });
        continue;
      }
      try {
        const std::string& in = element->requireStringValue("in");
        const std::string& name = element->requireStringValue("name");
        const auto location = parseParameterLocation(in);
        if (!location) throw std::runtime_error("Invalid parameter location: " + in);
        switch (*location) {
          case ParameterLocation::Path:
            readPathParameter(*element, owner->addPathParameter(name));
            break;
          case ParameterLocation::Query:
            readQueryParameter(*element, owner->addQueryParameter(name));
            break;
          case ParameterLocation::Header:
            readHeaderOrCookieParameter(*element, owner->addHeaderParameter(name));
            break;
          case ParameterLocation::Cookie:
            readHeaderOrCookieParameter(*element, owner->addCookieParameter(name));
            break;
        }
      } catch (const std::runtime_error& error) {
        addError(owner, element, error.what());
      }
    }
  }

  void readOperation(const JV& object, Operation* operation) {
    record(operation, object);
    readExtensions(object, operation);
    if (const JV* tags = object.findArray("tags")) {
      for (const JV* tag : tags->elements()) {
        if (tag->kind() != JVKind::String || tag->asString().empty()) continue;
        operation->addTag(tag->asString());
        operation->addTagName(tag->asString());
      }
    }
    readString(object, "summary", operation, [&](const std::string& text) { operation->setSummary(text); });
    readString(object, "description", operation, [&](const std::string& text) { operation->setDescription(text); });
    readObject(object, "externalDocs", operation, [&](const JV& docs) {
      readExternalDocs(docs, [&](const std::string& url) { return operation->addExternalDocs(url); });
    });
    readString(object, "operationId", operation, [&](const std::string& text) { operation->setOperationId(text); });
    readBoolean(object, "deprecated", operation, [&](bool flag) { operation->setDeprecated(flag); });
    if (const JV* parameters = object.findArray("parameters")) readParameterList(*parameters, operation);
    if (const JV* body = object.findObject("requestBody")) {
      if (isReference(*body)) {
        addReference(operation, *body, Section::RequestBodies,
                     [&](Node* target) { return operation->setRequestBodyReference(target); });
      } else {
        readRequestBody(*body, operation->addRequestBody());
      }
    }
    if (const JV* responses = object.findObject("responses")) readResponses(*responses, operation->responses());
    if (const JV* callbacks = object.findObject("callbacks")) {
      for (const auto& [name, value] : callbacks->members()) {
        if (isReference(*value)) {
          addReference(operation, *value, Section::Callbacks,
                       [&, &name = name](Node* target) { return operation->addCallbackReference(name, target); });
        } else {
          readCallback(*value, operation->addCallback(name));
        }
      }
    }
    readArray(object, "security", operation,
              [&](const JV& element) { readSecurityRequirement(element, operation->addSecurityRequirement()); });
    if (const JV* security = object.findMember("security"); security != nullptr && security->kind() == JVKind::Array) {
      operation->setSecurityInherited(false);
    }
    readArray(object, "servers", operation, [&](const JV& element) {
      readServerElement(element, operation, [&](const std::string& url) { return operation->addServer(url); });
    });
  }

  void readResponses(const JV& object, Responses* responses) {
    record(responses, object);
    for (const auto& [code, value] : object.members()) {
      if (isReference(*value)) {
        addReference(responses, *value, Section::Responses,
                     [&, &code = code](Node* target) { return responses->addResponseReference(code, target); });
      } else if (!isExtensionKey(code)) {
        readResponse(*value, responses->addResponse(code));
      }
    }
    readExtensions(object, responses);
  }

  void readCallback(const JV& value, Callback* callback) {
    record(callback, value);
    for (const auto& [expression, item] : value.members()) {
      if (!isExtensionKey(expression)) readPathItem(*item, callback->addPathItem(expression));
    }
    readExtensions(value, callback);
  }

  // Parameters, headers, bodies, responses and media types.

  void readPathParameter(const JV& object, PathParameter* parameter) {
    record(parameter, object);
    readParameterCommon(object, parameter);
    if (const JV* required = object.findBoolean("required"); required != nullptr && !required->asBoolean()) {
      addError(parameter, required, "Path parameters must be required");
    }
    readString(object, "style", parameter, [&](const std::string& text) { parameter->setStyleFromName(text); });
  }

  void readQueryParameter(const JV& object, QueryParameter* parameter) {
    record(parameter, object);
    readBoolean(object, "required", parameter, [&](bool flag) { parameter->setRequired(flag); });
    readBoolean(object, "allowEmptyValue", parameter, [&](bool flag) { parameter->setAllowEmptyValue(flag); });
    readBoolean(object, "allowReserved", parameter, [&](bool flag) { parameter->setAllowReserved(flag); });
    readString(object, "style", parameter, [&](const std::string& text) { parameter->setStyleFromName(text); });
    readParameterCommon(object, parameter);
    // Unless given, "explode" follows the style: true for form only.
    if (!object.hasMember("explode")) parameter->setExplode(parameter->style() == QueryParameterStyle::Form);
  }

  void readHeaderOrCookieParameter(const JV& object, Parameter* parameter) {
    record(parameter, object);
    readBoolean(object, "required", parameter, [&](bool flag) { parameter->setRequired(flag); });
    readParameterCommon(object, parameter);
  }

  void readParameterCommon(const JV& object, Parameter* parameter) {
    readString(object, "description", parameter, [&](const std::string& text) { parameter->setDescription(text); });
    readBoolean(object, "deprecated", parameter, [&](bool flag) { parameter->setDeprecated(flag); });
    readBoolean(object, "explode", parameter, [&](bool flag) { parameter->setExplode(flag); });
    readExamples(object, parameter->examples());
    readSchemaOrContent(object, parameter->schemaOrMediaType());
    readExtensions(object, parameter);
  }

  void readHeader(const JV& object, Header* header) {
    record(header, object);
    readString(object, "description", header, [&](const std::string& text) { header->setDescription(text); });
    readBoolean(object, "required", header, [&](bool flag) { header->setRequired(flag); });
    readBoolean(object, "deprecated", header, [&](bool flag) { header->setDeprecated(flag); });
    readBoolean(object, "explode", header, [&](bool flag) { header->setExplode(flag); });
    readExamples(object, header->examples());
    readSchemaOrContent(object, header->schemaOrMediaType());
    readExtensions(object, header);
  }

  void readSchemaOrContent(const JV& object, SchemaOrMediaType& holder) {
    if (const JV* schema = object.findObject("schema")) {
      if (isReference(*schema)) {
        schemaReference(*schema, [&](Node* target) { return holder.setSchemaReference(target); });
      } else {
        readSchema(*schema, holder.createSchema());
      }
      return;
    }
    if (const JV* content = object.findObject("content")) {
      for (const auto& [name, value] : content->members()) readMediaType(*value, holder.setMediaType(name));
    }
  }

  void readExamples(const JV& object, Examples& holder) {
    if (const JV* example = object.findMember("example")) {
      holder.setEmbeddedExample(*example);
      return;
    }
    const JV* examples = object.findObject("examples");
    if (examples == nullptr) return;
    for (const auto& [name, value] : examples->members()) {
      if (isReference(*value)) {
        addReference(holder.owner(), *value, Section::Examples,
                     [&, &name = name](Node* target) { return holder.addExampleReference(name, target); });
      } else {
        readExample(*value, holder.addExample(name));
      }
    }
  }

  void readExample(const JV& object, Example* example) {
    record(example, object);
    readString(object, "summary", example, [&](const std::string& text) { example->setSummary(text); });
    readString(object, "description", example, [&](const std::string& text) { example->setDescription(text); });
    example->setValue(object.findMember("value"));
    readString(object, "externalValue", example, [&](const std::string& text) { example->setExternalValue(text); });
    readExtensions(object, example);
  }

  void readRequestBody(const JV& object, RequestBody* body) {
    record(body, object);
    readString(object, "description", body, [&](const std::string& text) { body->setDescription(text); });
    readBoolean(object, "required", body, [&](bool flag) { body->setRequired(flag); });
    if (const JV* content = object.findObject("content")) {
      for (const auto& [name, value] : content->members()) readMediaType(*value, body->addMediaType(name));
      document_.recordProperty(body, "content", content);
    }
    readExtensions(object, body);
  }

  template <class AddReference, class Add, class Read>
  void readHeadersOrLinks(const JV& map, Node* owner, Section section, AddReference&& addReferenceTo, Add&& add,
                          Read&& read) {
    for (const auto& [name, value] : map.members()) {
      if (isReference(*value)) {
        addReference(owner, *value, section, [&, &name = name](Node* target) { return addReferenceTo(name, target); });
      } else {
        read(*value, add(name));
      }
    }
  }

  void readResponse(const JV& object, Response* response) {
    record(response, object);
    readString(object, "description", response, [&](const std::string& text) { response->setDescription(text); });
    if (const JV* headers = object.findObject("headers")) {
      readHeadersOrLinks(
          *headers, response, Section::Headers,
          [&](const std::string& name, Node* target) { return response->addHeaderReference(name, target); },
          [&](const std::string& name) { return response->addHeader(name); },
          [&](const JV& value, Header* header) { readHeader(value, header); });
      document_.recordProperty(response, "headers", headers);
    }
    if (const JV* content = object.findObject("content")) {
      for (const auto& [name, value] : content->members()) readMediaType(*value, response->addMediaType(name));
      document_.recordProperty(response, "content", content);
    }
    if (const JV* links = object.findObject("links")) {
      readHeadersOrLinks(
          *links, response, Section::Links,
          [&](const std::string& name, Node* target) { return response->addLinkReference(name, target); },
          [&](const std::string& name) { return response->addLink(name); },
          [&](const JV& value, Link* link) { readLink(value, link); });
      document_.recordProperty(response, "links", links);
    }
    readExtensions(object, response);
  }

  void readMediaType(const JV& object, MediaType* mediaType) {
    record(mediaType, object);
    if (const JV* schema = object.findObject("schema")) {
      if (isReference(*schema)) {
        Reference* reference =
            schemaReference(*schema, [&](Node* target) { return mediaType->setSchemaReference(target); });
        readReference(*schema, reference);
      } else {
        // No type is given to the inline schema: without "type" it constrains
        // nothing, like every other inline schema.
        readSchema(*schema, mediaType->createSchema());
      }
    }
    readExamples(object, mediaType->examples());
    if (const JV* encoding = object.findObject("encoding")) {
      for (const auto& [name, value] : encoding->members()) readEncoding(*value, mediaType->addEncoding(name));
      document_.recordProperty(mediaType, "encoding", encoding);
    }
    readExtensions(object, mediaType);
  }

  void readEncoding(const JV& object, Encoding* encoding) {
    record(encoding, object);
    readString(object, "contentType", encoding, [&](const std::string& text) { encoding->setContentType(text); });
    if (const JV* headers = object.findObject("headers")) {
      readHeadersOrLinks(
          *headers, encoding, Section::Headers,
          [&](const std::string& name, Node* target) { return encoding->addHeaderReference(name, target); },
          [&](const std::string& name) { return encoding->addHeader(name); },
          [&](const JV& value, Header* header) { readHeader(value, header); });
      document_.recordProperty(encoding, "headers", headers);
    }
    readString(object, "style", encoding, [&](const std::string& text) { encoding->setStyleFromName(text); });
    readBoolean(object, "explode", encoding, [&](bool flag) { encoding->setExplode(flag); });
    readBoolean(object, "allowReserved", encoding, [&](bool flag) { encoding->setAllowReserved(flag); });
    readExtensions(object, encoding);
  }

  void readLink(const JV& object, Link* link) {
    record(link, object);
    readString(object, "description", link, [&](const std::string& text) { link->setDescription(text); });
    if (const JV* operationRef = object.findString("operationRef")) {
      link->setOperationRef(operationRef->asString());
    } else if (const JV* operationId = object.findString("operationId")) {
      link->setOperationId(operationId->asString());
    }
    if (const JV* parameters = object.findObject("parameters")) {
      for (const auto& [name, value] : parameters->members()) link->setParameter(name, *value);
      document_.recordProperty(link, "parameters", parameters);
    }
    if (const JV* body = object.findMember("requestBody")) link->setRequestBody(*body);
    if (const JV* server = object.findObject("server")) readServer(*server, link->addServer(server->requireStringValue("url")));
    readExtensions(object, link);
  }

  // Schemas.

  void readSchema(const JV& value, Schema* schema);
  void readSchemaKeywords(const JV& object, Schema* schema);
  [[gnu::noinline]] void textKeyword(const JV& object, const char* key, Schema* s,
                                     void (Schema::*setter)(std::string));
  [[gnu::noinline]] void countKeyword(const JV& object, const char* key, Schema* s,
                                      void (Schema::*setter)(std::uint64_t));
  [[gnu::noinline]] void flagKeyword(const JV& object, const char* key, Schema* s, void (Schema::*setter)(bool));
  [[gnu::noinline]] void readSchemaAnnotations(const JV& object, Schema* s);
  [[gnu::noinline]] void readSchemaValueKeywords(const JV& object, Schema* s);
  [[gnu::noinline]] void readRequiredKeywords(const JV& object, Schema* s);
  [[gnu::noinline]] void readDependentRequired(const JV& object, Schema* s);
  [[gnu::noinline]] void readSchemaTail(const JV& object, Schema* s);
  void readTypes(const JV& object, Schema* schema);
  void readEnum(const JV& object, Schema* schema);
  void readDefinitions(const JV& object, Schema* schema);
  template <class SetBool, class SetNumber>
  void readExclusiveBound(const JV& object, const char* key, Schema* schema, SetBool&& setBool, SetNumber&& setNumber);
  template <class Set>
  void readContent(const JV& object, const char* key, Schema* schema, Set&& set);

  Document& document_;
  const SchemaDialectRegistry& dialects_;
  const SchemaFormatRegistry* formats_;
  bool isOpenAPI30_ = false;
  std::unique_ptr<Schema> placeholder_;
  std::multimap<std::string, Reference*> pending_;
};

void DocumentReader::readSchema(const JV& value, Schema* schema) {
  if (value.kind() != JVKind::Boolean && value.kind() != JVKind::Object) {
    addError(schema, &value, "Schema must be an object or boolean");
    return;
  }
  record(schema, value);
  if (value.kind() == JVKind::Boolean) {
    if (!value.asBoolean()) schema->ensureNotSchema();
    return;
  }
  readSchemaKeywords(value, schema);
}

void DocumentReader::readTypes(const JV& object, Schema* schema) {
  const JV* type = object.findMember("type");
  if (type == nullptr) return;
  schema->clearTypes();
  if (type->kind() == JVKind::String) {
    schema->addType(type->asString());
  } else if (type->kind() == JVKind::Array) {
    for (const JV* element : type->elements()) {
      if (element->kind() == JVKind::String) {
        schema->addType(element->asString());
      } else {
        addError(schema, element, "Expected string value for schema type");
      }
    }
  } else {
    addError(schema, type, "Expected string or array value for schema type");
  }
}

void DocumentReader::readEnum(const JV& object, Schema* schema) {
  const JV* constValue = object.findMember("const");
  if (constValue != nullptr) {
    if (isOpenAPI30_) {
      addError(schema, &object, "const keyword is only supported in OpenAPI 3.1");
    } else {
      schema->addEnumValue(*constValue);
    }
  }
  if (const JV* values = object.findMember("enum")) {
    if (constValue != nullptr) {
      addError(schema, &object, "const and enum keywords are mutually exclusive");
    } else if (values->kind() == JVKind::Array) {
      for (const JV* element : values->elements()) schema->addEnumValue(*element);
    }
  }
}

void DocumentReader::readDefinitions(const JV& object, Schema* schema) {
  const JV* definitions = object.findObject("$defs");
  if (definitions != nullptr) {
    if (object.hasMember("definitions")) {
      addError(schema, &object, "definitions and $defs are mutually exclusive");
    }
  } else {
    definitions = object.findObject("definitions");
  }
  if (definitions == nullptr) return;
  document_.recordProperty(schema, "definitions", definitions);
  for (const auto& [name, value] : definitions->members()) readSchema(*value, schema->addDef(name));
}

template <class SetBool, class SetNumber>
void DocumentReader::readExclusiveBound(const JV& object, const char* key, Schema* schema, SetBool&& setBool,
                                        SetNumber&& setNumber) {
  const JV* value = object.findMember(key);
  if (value == nullptr) return;
  if (isOpenAPI30_) {
    if (value->kind() == JVKind::Boolean) {
      setBool(value->asBoolean());
    } else {
      addError(schema, value, "Expected boolean value");
    }
  } else if (value->kind() == JVKind::Number) {
    setNumber(value->asNumber());
  } else {
    addError(schema, value, "Expected numeric value");
  }
}

template <class Set>
void DocumentReader::readContent(const JV& object, const char* key, Schema* schema, Set&& set) {
  const JV* value = object.findString(key);
  if (value == nullptr) return;
  try {
    set(value->asString());
  } catch (const std::runtime_error& error) {
    addError(schema, value, error.what());
  }
}

void DocumentReader::textKeyword(const JV& object, const char* key, Schema* s,
                                 void (Schema::*setter)(std::string)) {
  readString(object, key, s, [&](const std::string& value) { (s->*setter)(value); });
}

void DocumentReader::countKeyword(const JV& object, const char* key, Schema* s,
                                  void (Schema::*setter)(std::uint64_t)) {
  readCount(object, key, s, [&](std::uint64_t value) { (s->*setter)(value); });
}

void DocumentReader::flagKeyword(const JV& object, const char* key, Schema* s, void (Schema::*setter)(bool)) {
  readBoolean(object, key, s, [&](bool value) { (s->*setter)(value); });
}

void DocumentReader::readSchemaAnnotations(const JV& object, Schema* s) {
  textKeyword(object, "$id", s, &Schema::setId);
  if (const JV* dialect = object.findString("$schema")) {
    if (const std::string* id = dialects_.find(dialect->asString())) {
      s->setSchemaDialect(id);
    } else {
      addError(s, dialect, fmt::format("Unknown schema dialect: {}", dialect->asString()));
    }
  }
  readTypes(object, s);
  readEnum(object, s);
  readExtensions(object, s);
  textKeyword(object, "title", s, &Schema::setTitle);
  textKeyword(object, "description", s, &Schema::setDescription);
  textKeyword(object, "$comment", s, &Schema::setComment);
  textKeyword(object, "$anchor", s, &Schema::setAnchor);
  textKeyword(object, "$dynamicAnchor", s, &Schema::setDynamicAnchor);
  textKeyword(object, "$dynamicRef", s, &Schema::setDynamicRef);
  textKeyword(object, "$vocabulary", s, &Schema::setVocabulary);
  if (const JV* value = object.findMember("default")) s->setDefault(*value);
  flagKeyword(object, "deprecated", s, &Schema::setDeprecated);
  flagKeyword(object, "readOnly", s, &Schema::setReadOnly);
  flagKeyword(object, "writeOnly", s, &Schema::setWriteOnly);
}

void DocumentReader::readSchemaValueKeywords(const JV& object, Schema* s) {
  if (const JV* nullable = object.findBoolean("nullable"); nullable != nullptr && nullable->asBoolean()) {
    // Without a type, "nullable" adds nothing: a null-only type list would
    // turn an unconstrained schema into one accepting null alone.
    if (s->typeCount() == 0) {
      // Remembered all the same, so that a rewrite keeps the keyword.
      s->setNullFromNullable(true);
    } else if (!s->hasType(SchemaType::Null)) {
      s->addType(SchemaType::Null);
      s->setNullFromNullable(true);
    }
  }
  if (const JV* format = object.findString("format")) {
    if (const SchemaFormat* descriptor = formats_->find(format->asString())) {
      s->setFormat(descriptor);
    } else {
      addError(s, format, fmt::format("Unknown format: {}", format->asString()));
    }
  }
  if (const JV* value = object.findNumber("multipleOf")) s->setMultipleOf(value->asNumber());
  if (const JV* value = object.findNumber("maximum")) s->setMaximum(value->asNumber());
  readExclusiveBound(
      object, "exclusiveMaximum", s, [&](bool value) { s->setExclusiveMaximum(value); },
      [&](const number::Number& value) { s->setExclusiveMaximum(value); });
  if (const JV* value = object.findNumber("minimum")) s->setMinimum(value->asNumber());
  readExclusiveBound(
      object, "exclusiveMinimum", s, [&](bool value) { s->setExclusiveMinimum(value); },
      [&](const number::Number& value) { s->setExclusiveMinimum(value); });
  countKeyword(object, "maxLength", s, &Schema::setMaxLength);
  countKeyword(object, "minLength", s, &Schema::setMinLength);
  textKeyword(object, "pattern", s, &Schema::setPattern);
  readContent(object, "contentEncoding", s, [&](const std::string& value) { s->setContentEncoding(value); });
  readContent(object, "contentMediaType", s, [&](const std::string& value) { s->setContentMediaType(value); });
}

void DocumentReader::readRequiredKeywords(const JV& object, Schema* s) {
  countKeyword(object, "maxProperties", s, &Schema::setMaxProperties);
  countKeyword(object, "minProperties", s, &Schema::setMinProperties);
  if (const JV* required = object.findArray("required")) {
    for (const JV* name : required->elements()) {
      if (name->kind() == JVKind::String) s->addRequired(name->asString());
    }
  }
}

void DocumentReader::readDependentRequired(const JV& object, Schema* s) {
  const JV* dependent = object.findObject("dependentRequired");
  if (dependent == nullptr) return;
  for (const auto& [name, value] : dependent->members()) {
    if (value->kind() != JVKind::Array) {
      addError(s, value, "Expected array value");
      continue;
    }
    for (const JV* element : value->elements()) {
      if (element->kind() == JVKind::String) {
        s->addDependentRequired(name, element->asString());
      } else {
        addError(s, element, "Expected string value");
      }
    }
  }
}

void DocumentReader::readSchemaTail(const JV& object, Schema* s) {
  if (const JV* examples = object.findObject("examples")) {
    for (const auto& [name, value] : examples->members()) value->copyTo(*s->addExample(name));
    document_.recordProperty(s, "examples", examples);
  }
  readObject(object, "discriminator", s, [&](const JV& value) {
    Discriminator* discriminator = s->setDiscriminator(value.requireStringValue("propertyName"));
    if (const JV* mapping = value.findObject("mapping")) {
      for (const auto& [key, target] : mapping->members()) discriminator->setMapping(key, target->asString());
    }
    record(discriminator, value);
    readExtensions(value, discriminator);
  });
  readObject(object, "xml", s, [&](const JV& value) {
    XML* xml = s->createXML();
    readString(value, "name", xml, [&](const std::string& t) { xml->setName(t); });
    readString(value, "namespace", xml, [&](const std::string& t) { xml->setXmlNamespace(t); });
    readString(value, "prefix", xml, [&](const std::string& t) { xml->setPrefix(t); });
    readBoolean(value, "attribute", xml, [&](bool b) { xml->setAttribute(b); });
    readBoolean(value, "wrapped", xml, [&](bool b) { xml->setWrapped(b); });
    readExtensions(value, xml);
    record(xml, value);
  });
  readObject(object, "externalDocs", s, [&](const JV& docs) {
    readExternalDocs(docs, [&](const std::string& url) { return s->setExternalDocs(url); });
  });
}

// Subschemas recurse through here once per nesting level, so everything else
// is read by the helpers above, keeping this frame small; the keyword order,
// and with it the order of the errors, stays that of the list.
void DocumentReader::readSchemaKeywords(const JV& object, Schema* schema) {
  Schema* s = schema;
  const auto slot = [&](const char* key, Reference* (Schema::*setReference)(Node*), Schema* (Schema::*ensure)()) {
    if (const JV* value = object.findMember(key)) {
      subschema(
          *value, [&](Node* target) { return (s->*setReference)(target); }, [&] { return (s->*ensure)(); });
    }
  };
  const auto list = [&](const char* key, Reference* (Schema::*addReference)(Node*), Schema* (Schema::*add)()) {
    if (const JV* values = object.findArray(key)) {
      for (const JV* value : values->elements()) {
        subschema(
            *value, [&](Node* target) { return (s->*addReference)(target); }, [&] { return (s->*add)(); });
      }
    }
  };
  const auto map = [&](const char* key, Reference* (Schema::*addReference)(std::string_view, Node*),
                       Schema* (Schema::*add)(std::string_view)) -> const JV* {
    const JV* values = object.findObject(key);
    if (values == nullptr) return nullptr;
    for (const auto& [name, value] : values->members()) {
      subschema(
          *value, [&, &name = name](Node* target) { return (s->*addReference)(name, target); },
          [&, &name = name] { return (s->*add)(name); });
    }
    return values;
  };

  readSchemaAnnotations(object, s);
  readDefinitions(object, s);
  readSchemaValueKeywords(object, s);
  slot("contentSchema", &Schema::setContentSchemaReference, &Schema::ensureContentSchema);
  countKeyword(object, "maxItems", s, &Schema::setMaxItems);
  countKeyword(object, "minItems", s, &Schema::setMinItems);
  flagKeyword(object, "uniqueItems", s, &Schema::setUniqueItems);
  list("prefixItems", &Schema::addPrefixItemReference, &Schema::addPrefixItem);
  slot("items", &Schema::setItemsReference, &Schema::ensureItems);
  slot("additionalItems", &Schema::setAdditionalItemsReference, &Schema::ensureAdditionalItems);
  slot("contains", &Schema::setContainsReference, &Schema::ensureContains);
  countKeyword(object, "maxContains", s, &Schema::setMaxContains);
  countKeyword(object, "minContains", s, &Schema::setMinContains);
  slot("unevaluatedItems", &Schema::setUnevaluatedItemsReference, &Schema::ensureUnevaluatedItems);
  readRequiredKeywords(object, s);
  if (const JV* properties = map("properties", &Schema::addPropertyReference, &Schema::addProperty)) {
    document_.recordProperty(s, "properties", properties);
  }
  if (const JV* patterns = map("patternProperties", &Schema::addPatternPropertyReference, &Schema::addPatternProperty)) {
    document_.recordProperty(s, "patternProperties", patterns);
  }
  slot("additionalProperties", &Schema::setAdditionalPropertiesReference, &Schema::ensureAdditionalProperties);
  slot("propertyNames", &Schema::setPropertyNamesReference, &Schema::ensurePropertyNames);
  readDependentRequired(object, s);
  map("dependentSchemas", &Schema::addDependentSchemaReference, &Schema::addDependentSchema);
  slot("unevaluatedProperties", &Schema::setUnevaluatedPropertiesReference, &Schema::ensureUnevaluatedProperties);
  list("allOf", &Schema::addAllOfReference, &Schema::addAllOf);
  list("oneOf", &Schema::addOneOfReference, &Schema::addOneOf);
  list("anyOf", &Schema::addAnyOfReference, &Schema::addAnyOf);
  slot("not", &Schema::setNotSchemaReference, &Schema::ensureNotSchema);
  slot("if", &Schema::setIfSchemaReference, &Schema::ensureIfSchema);
  slot("then", &Schema::setThenSchemaReference, &Schema::ensureThenSchema);
  slot("else", &Schema::setElseSchemaReference, &Schema::ensureElseSchema);
  readSchemaTail(object, s);
}

std::unique_ptr<Document> read(std::unique_ptr<jv::JVDocument> source, const SchemaFormatRegistry* formats) {
  const SchemaDialectRegistry dialects = makeSchemaDialectRegistry();
  auto document = std::make_unique<Document>();
  document->setJVDocument(std::move(source));
  DocumentReader(*document, dialects, formats).parse();
  return document;
}

std::unique_ptr<jv::JVDocument> load(const std::filesystem::path& path, const ReadOptions& options) {
  jv::LoadOptions load;
  load.locations = options.locations;
  return jv::load(path, load).document;
}

void raiseErrors(const Document& document) {
  const auto& errors = document.errors();
  if (errors.empty()) return;
  std::string report;
  bool customFormats = false;
  for (const ReadError& error : errors) {
    const auto position = error.value == nullptr ? std::nullopt : error.value->position();
    fmt::format_to(std::back_inserter(report), "{} at ({}, {})\n", error.message, jv::lineOrNone(position),
                   jv::columnOrNone(position));
    if (error.message.find("Unknown format: ") != std::string::npos) customFormats = true;
  }
  if (customFormats) {
    report += "\n";
    report += "WARNING: Looks like this schema uses custom schema formats. Define them in \n";
    report += "the configuration file and pass the configuration file using the --config \n";
    report += "option. You can find more information about custom formats in the docs: \n";
    report += customFormatsDocumentation;
    report += "\n";
  }
  throw std::runtime_error(report);
}

}  // namespace

std::unique_ptr<Document> readDocument(const std::filesystem::path& path, const SchemaFormatRegistry* formats) {
  return readDocument(path, formats, ReadOptions{});
}

std::unique_ptr<Document> readDocument(const std::filesystem::path& path, const SchemaFormatRegistry* formats,
                                       const ReadOptions& options) {
  if (formats == nullptr) throw std::invalid_argument("Schema format registry must be provided");
  auto document = readDocument(load(path, options), formats);
  document->setFileName(path.string());
  return document;
}

std::unique_ptr<Document> readDocument(std::unique_ptr<jv::JVDocument> source, const SchemaFormatRegistry* formats) {
  if (formats == nullptr) throw std::invalid_argument("Schema format registry must be provided");
  auto document = read(std::move(source), formats);
  raiseErrors(*document);
  return document;
}

std::unique_ptr<Document> readDocumentWithBuiltinFormats(const std::filesystem::path& path) {
  auto document = readDocumentWithBuiltinFormats(load(path, ReadOptions{}));
  document->setFileName(path.string());
  return document;
}

std::unique_ptr<Document> readDocumentWithBuiltinFormats(std::unique_ptr<jv::JVDocument> source) {
  // Only built-in descriptors end up in the model, and they live for the
  // whole process, so this registry may go when reading ends.
  const SchemaFormatRegistry builtins;
  return read(std::move(source), &builtins);
}

}  // namespace oxbeam::openapi
