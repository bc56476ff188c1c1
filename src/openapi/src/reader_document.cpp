// The readers of the document root, info, servers, tags, components and
// security schemes and requirements.

#include <fmt/format.h>

#include <string>

#include "document_reader.hpp"
#include "oxbeam/openapi/security.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi::reader {

// Fills the root section by section, and the order matters. The version comes first because it
// sets the 3.0 flag, tags and components come before the paths that use them, and waiting
// references are settled at the end.
void DocumentReader::readOpenAPI(const JV* value, OpenAPI* root) {
  if (value == nullptr || value->kind() != JVKind::Object) {
    // Reported as an error instead of thrown; the root then stays empty and no section is read.
    addError(root, value, "OpenAPI object must be an object");
    return;
  }
  const JV& object = *value;
  record(root, object);
  readString(object, "openapi", root, [&](std::string text) { root->setOpenapi(std::move(text)); });
  // Taken from the model after the line above has set it, so 3.0 and 3.0.3 both turn the flag on
  // and 3.1.0 leaves it off.
  isOpenAPI30_ = startsWith(root->openapi(), "3.0");
  readObject(object, "info", root, [&](const JV& info) { readInfo(info, root->info()); });
  readString(object, "jsonSchemaDialect", root, [&](std::string text) { root->setJsonSchemaDialect(std::move(text)); });
  readArray(object, "servers", root, [&](const JV& element) {
    // A Server cannot be built without its url, so the caller passes a function that creates the
    // node once the url is known. This also lets one reader serve different owners.
    readServerElement(element, root, [&](std::string url) { return root->addServer(std::move(url)); });
  });
  // Declared tags have to be in the model before any operation names one: Operation::addTag takes
  // the declared tag if it finds it and otherwise turns to undeclaredTag.
  readArray(object, "tags", root, [&](const JV& element) { readTag(element, root); });
  readObject(object, "components", root, [&](const JV& components) { readComponents(components, root->components()); });
  readObject(object, "paths", root, [&](const JV& paths) { readPaths(paths, root->paths()); });
  readObject(object, "webhooks", root, [&](const JV& webhooks) { readWebhooks(webhooks, root); });
  // Read after the components, so the security schemes are already in the model when a requirement
  // names them.
  readArray(object, "security", root,
            [&](const JV& element) { readSecurityRequirement(element, root->addSecurityRequirement()); });
  readObject(object, "externalDocs", root, [&](const JV& docs) {
    readExternalDocs(docs, [&](std::string url) { return root->addExternalDocs(std::move(url)); });
  });
  readExtensions(object, root);
  // Comes after all sections, so a reference may point to something that stands later in the
  // document. The early return above skips it, as there is nothing to resolve then.
  resolvePendingReferences();
}

void DocumentReader::readInfo(const JV& object, Info* info) {
  record(info, object);
  readRequiredString(object, "title", info, [&](std::string text) { info->setTitle(std::move(text)); });
  readString(object, "summary", info, [&](std::string text) { info->setSummary(std::move(text)); });
  readString(object, "description", info, [&](std::string text) { info->setDescription(std::move(text)); });
  readString(object, "termsOfService", info, [&](std::string text) { info->setTermsOfService(std::move(text)); });
  readObject(object, "contact", info, [&](const JV& value) {
    Contact* contact = info->addContact();
    record(contact, value);
    readString(value, "name", contact, [&](std::string text) { contact->setName(std::move(text)); });
    readString(value, "url", contact, [&](std::string text) { contact->setUrl(std::move(text)); });
    readString(value, "email", contact, [&](std::string text) { contact->setEmail(std::move(text)); });
    readExtensions(value, contact);
  });
  readObject(object, "license", info, [&](const JV& value) {
    License* license = info->addLicense();
    record(license, value);
    readRequiredString(value, "name", license, [&](std::string text) { license->setName(std::move(text)); });
    // Both members are looked for by presence, whatever their kind. The error is recorded and
    // reading goes on with both, so the rest of the license still reaches the model.
    if (value.hasMember("identifier") && value.hasMember("url")) {
      addError(license, &value, "License object must have either identifier or url, not both");
    }
    readString(value, "identifier", license, [&](std::string text) { license->setIdentifier(std::move(text)); });
    readString(value, "url", license, [&](std::string text) { license->setUrl(std::move(text)); });
    readExtensions(value, license);
  });
  readString(object, "version", info, [&](std::string text) { info->setVersion(std::move(text)); });
  readExtensions(object, info);
}

// The server already exists with its url; this adds the description, the details of its variables
// and the extensions.
void DocumentReader::readServer(const JV& object, Server* server) {
  record(server, object);
  readString(object, "description", server, [&](std::string text) { server->setDescription(std::move(text)); });
  if (const JV* variables = object.findObject("variables")) {
    for (const auto& [name, value] : variables->members()) {
      // This looks a variable up and does not create one. A name the server does not know throws,
      // unlike a variable of the wrong kind, which is recorded as an error by readServerVariable.
      ServerVariable* variable = server->variable(name);
      if (variable == nullptr) throw std::runtime_error("Invalid server variable: " + name);
      readServerVariable(*value, variable);
    }
    document_.recordProperty(server, "variables", variables);
  }
  readExtensions(object, server);
}

void DocumentReader::readServerVariable(const JV& value, ServerVariable* variable) {
  // The check comes before record(), so a variable whose value is not an object is not tied to
  // that value; the error names both.
  if (value.kind() != JVKind::Object) {
    addError(variable, &value, "Expected object");
    return;
  }
  record(variable, value);
  // The list of allowed values is optional, while the default below is required.
  if (const JV* values = value.findArray("enum")) {
    for (const JV* element : values->elements()) variable->enumValues().push_back(std::string(element->asString()));
  }
  readRequiredString(value, "default", variable, [&](std::string text) { variable->setDefaultValue(std::move(text)); });
  readString(value, "description", variable, [&](std::string text) { variable->setDescription(std::move(text)); });
  readExtensions(value, variable);
}

void DocumentReader::readTag(const JV& element, OpenAPI* root) {
  // An element that is not an object is skipped, and the tags after it are still read.
  if (!expectObject(root, element, "tags")) return;
  // The name is read before the tag exists because addTag needs it; the other members are set on
  // the finished node.
  Tag* tag = root->addTag(std::string(element.requireStringValue("name")));
  record(tag, element);
  readString(element, "description", tag, [&](std::string text) { tag->setDescription(std::move(text)); });
  readObject(element, "externalDocs", tag, [&](const JV& docs) {
    readExternalDocs(docs, [&](std::string url) { return tag->addExternalDocs(std::move(url)); });
  });
  readExtensions(element, tag);
}

// Calls entry(key, value) for each member of one section of the components. With objectsOnly set,
// a member that is not an object is skipped and the loop goes on with the next.
template <class Entry>
void DocumentReader::readSection(const JV& object, const char* name, Components* components, Entry&& entry,
                                 bool objectsOnly) {
  readObject(object, name, components, [&](const JV& section) {
    for (const auto& [key, value] : section.members()) {
      if (objectsOnly && !expectObject(components, *value, key)) continue;
      // An entry function may throw, for instance on an unknown parameter location, so each call
      // runs inside its own capture with the value it concerns. The init captures name the
      // structured bindings explicitly, since not every compiler lets [&] pick them up.
      capture(components, *value, [&, &key = key, &value = value] { entry(key, *value); });
    }
    document_.recordProperty(components, name, &section);
  });
}

// Separates definitions from references for the section reader above: a definition goes to entry,
// while a reference is stored under the same key as a node that points to its target.
template <class Entry>
void DocumentReader::readSection(const JV& object, Section section, Components* components, Entry&& entry) {
  const std::string name(sectionName(section));
  readSection(
      object, name.c_str(), components,
      [&](std::string_view key, const JV& value) {
        if (!isReference(value)) {
          entry(key, value);
          return;
        }
        // Receives the target as an argument, because at this point just the text of the reference
        // is at hand. The key and section are fixed here.
        const auto add = [&](Node* target) { return components->addReference(sectionKind(section), key, target); };
        // Schemas take their own route through schemaReference; the other sections share
        // addReference, which is told the section.
        if (section == Section::Schemas) {
          readReference(value, schemaReference(value, add));
        } else {
          addReference(value, section, add);
        }
      },
      // A schema may also be a boolean.
      section != Section::Schemas);
}

// Each section pairs an add call, which creates the node under its key, with a reader that fills
// it. The add call runs first, so the node has its owner before anything is recorded for it.
void DocumentReader::readComponents(const JV& object, Components* components) {
  record(components, object);
  readSection(object, Section::Examples, components,
              [&](std::string_view key, const JV& value) { readExample(value, components->addExample(key)); });
  readSection(object, Section::Schemas, components,
              [&](std::string_view key, const JV& value) { readSchema(value, components->addSchema(key)); });
  readSection(object, Section::Parameters, components, [&](std::string_view key, const JV& value) {
    // Both values are needed before a node can exist: the location picks the parameter class, and
    // the name goes to its constructor call. The key names the entry in the components and may
    // differ from the name, as with key PageSize and name limit.
    const std::string in(value.requireStringValue("in"));
    const std::string name(value.requireStringValue("name"));
    const auto location = parseParameterLocation(in);
    if (!location) throw std::runtime_error("Invalid parameter location: " + in);
    switch (*location) {
      case ParameterLocation::Path:
        // In these four cases a null from the add call means there is no node to fill, so the
        // value is skipped.
        if (PathParameter* parameter = components->addPathParameter(key, name)) readPathParameter(value, parameter);
        break;
      case ParameterLocation::Query:
        if (QueryParameter* parameter = components->addQueryParameter(key, name)) readQueryParameter(value, parameter);
        break;
      case ParameterLocation::Header:
        if (HeaderParameter* parameter = components->addHeaderParameter(key, name)) {
          // Header and cookie parameters share one reader, while path and query parameters each
          // have their own.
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
  readSection(object, Section::Headers, components,
              [&](std::string_view key, const JV& value) { readHeader(value, components->addHeader(key)); });
  readSection(object, Section::Links, components,
              [&](std::string_view key, const JV& value) { readLink(value, components->addLink(key)); });
  readSection(object, Section::Responses, components,
              [&](std::string_view key, const JV& value) { readResponse(value, components->addResponse(key)); });
  readSection(object, Section::RequestBodies, components,
              [&](std::string_view key, const JV& value) { readRequestBody(value, components->addRequestBody(key)); });
  // Security schemes are named by requirements, never referenced.
  readSection(object, "securitySchemes", components,
              [&](std::string_view key, const JV& value) { readSecurityScheme(value, components, std::string(key)); });
  readSection(object, Section::Callbacks, components,
              [&](std::string_view key, const JV& value) { readCallback(value, components->addCallback(key)); });
  readSection(object, Section::PathItems, components,
              [&](std::string_view key, const JV& value) { readPathItem(value, components->addPathItem(key)); });
  readExtensions(object, components);
}

// The type picks the class of the scheme, and each branch either sets scheme or returns. Members
// that a class needs for its construction are read within its branch; description and extensions
// are common to all and follow at the end.
void DocumentReader::readSecurityScheme(const JV& value, Components* components, const std::string& key) {
  const std::string_view type = value.requireStringValue("type");
  SecurityScheme* scheme = nullptr;
  if (type == "apiKey") {
    const std::string_view in = value.requireStringValue("in");
    const auto location = parseApiKeyLocation(in);
    // The location is checked before the add call, so an unknown one leaves an error on the
    // components and no half-built scheme. The HTTP branch does the same with its scheme name.
    if (!location) {
      addError(components, &value, fmt::format("Invalid API key location: {}", in));
      return;
    }
    scheme = components->addApiKeySecurityScheme(key, std::string(value.requireStringValue("name")), *location);
  } else if (type == "http") {
    const std::string_view name = value.requireStringValue("scheme");
    const auto httpScheme = parseHttpAuthScheme(name);
    if (!httpScheme) {
      addError(components, &value, fmt::format("Invalid HTTP authentication scheme: {}", name));
      return;
    }
    // Kept under its own type because bearerFormat is set through the HTTP class; the base pointer
    // is assigned afterwards for the common part.
    HTTPSecurityScheme* http = components->addHTTPSecurityScheme(key, *httpScheme);
    readString(value, "bearerFormat", http, [&](std::string text) { http->setBearerFormat(std::move(text)); });
    scheme = http;
  } else if (type == "mutualTLS") {
    scheme = components->addMutualTLSSecurityScheme(key);
  } else if (type == "oauth2") {
    OAuth2SecurityScheme* oauth = components->addOAuth2SecurityScheme(key);
    // The flows member is optional here: without it, the scheme is still added.
    if (const JV* flows = value.findObject("flows")) readOAuthFlows(*flows, oauth->flows());
    scheme = oauth;
  } else if (type == "openIdConnect") {
    scheme = components->addOpenIdConnectSecurityScheme(key, std::string(value.requireStringValue("openIdConnectUrl")));
  } else {
    addError(components, &value, fmt::format("Invalid security scheme type: {}", type));
    return;
  }
  record(scheme, value);
  readString(value, "description", scheme, [&](std::string text) { scheme->setDescription(std::move(text)); });
  readExtensions(value, scheme);
}

// Each flow is created with the URLs its kind requires: implicit takes an authorizationUrl,
// password and clientCredentials a tokenUrl, and authorizationCode both. A flow that is not given
// is not created.
void DocumentReader::readOAuthFlows(const JV& object, OAuthFlows* flows) {
  record(flows, object);
  readExtensions(object, flows);
  if (const JV* flow = object.findObject("implicit")) {
    readOAuthFlow(*flow, flows->addImplicitFlow(std::string(flow->requireStringValue("authorizationUrl"))));
  }
  if (const JV* flow = object.findObject("password")) {
    readOAuthFlow(*flow, flows->addPasswordFlow(std::string(flow->requireStringValue("tokenUrl"))));
  }
  if (const JV* flow = object.findObject("clientCredentials")) {
    readOAuthFlow(*flow, flows->addClientCredentialsFlow(std::string(flow->requireStringValue("tokenUrl"))));
  }
  if (const JV* flow = object.findObject("authorizationCode")) {
    // Read in its own statement, so that tokenUrl is required ahead of authorizationUrl; as two
    // arguments of one call, their order would be unspecified.
    const std::string tokenUrl(flow->requireStringValue("tokenUrl"));
    readOAuthFlow(*flow,
                  flows->addAuthorizationCodeFlow(std::string(flow->requireStringValue("authorizationUrl")), tokenUrl));
  }
}

void DocumentReader::readOAuthFlow(const JV& object, OAuthFlow* flow) {
  record(flow, object);
  readString(object, "refreshUrl", flow, [&](std::string text) { flow->setRefreshUrl(std::move(text)); });
  // Scopes are required, unlike refreshUrl, and the result is used without a null check. An empty
  // object is accepted and adds no scope.
  const JV* scopes = object.requireObject("scopes");
  for (const auto& [name, description] : scopes->members()) flow->setScope(name, std::string(description->asString()));
  document_.recordProperty(flow, "scopes", scopes);
  readExtensions(object, flow);
}

// Fills one requirement from a map of scheme names to scopes. For {"oauth": ["read", "write"]} it
// adds the scheme oauth and then its two scopes.
void DocumentReader::readSecurityRequirement(const JV& element, SecurityRequirement* requirement) {
  if (!expectObject(requirement, element, "security")) return;
  for (const auto& [name, scopes] : element.members()) {
    try {
      requirement->addScheme(name);
    } catch (const std::runtime_error&) {
      // A refused name becomes an error, and its scopes are skipped because there is no scheme to
      // hold them; the other names in the element are still read.
      addError(requirement, scopes, fmt::format("Invalid security scheme name: {}", name));
      continue;
    }
    for (const JV* scope : scopes->elements()) requirement->addScope(name, std::string(scope->asString()));
  }
  record(requirement, element);
}

}  // namespace oxbeam::openapi::reader
