/*
 * Collects the data for the overview of the whole document and for the page that embeds it.
 * Overview::collectData goes from the info object through links, servers and tags to the security
 * schemes, and gives most optional parts a key only when the document has them. Each security
 * scheme passes through schemeObject, which uses flowObject for OAuth flows, and compactJson then
 * turns it into text. OverviewPage adds only the frame of the page and the import of the Overview
 * component.
 */
#include "overview.hpp"

#include "fields.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/markdown/to_html.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/security.hpp"
#include "oxbeam/openapi/server.hpp"
#include "page_data.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

using openapi::resolveAs;

// URLs that the page hands to link components; one with a script or data
// scheme is left out as if the document had none.
void setLink(nlohmann::json& target, const char* key, const std::optional<std::string>& url) {
  if (url && markdown::isSafeLinkUrl(*url)) target[key] = *url;
}

// The indent of -1 puts everything on one line without spaces, as in
// {"in":"header","name":"X-Key","type":"apiKey"}.
std::string compactJson(const nlohmann::json& value) {
  // Keys ascend (nlohmann's objects are ordered maps); text stays UTF-8, and
  // a broken sequence, which the reader should never let through, becomes
  // U+FFFD rather than ending the run.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Holds only what the four kinds of flow share. The authorization and token URLs differ by kind,
// so schemeObject adds them to the returned object.
nlohmann::json flowObject(const openapi::OAuthFlow& flow) {
  nlohmann::json object = nlohmann::json::object();
  if (flow.refreshUrl()) object["refreshUrl"] = *flow.refreshUrl();
  // A flow without scopes gets no "scopes" key, so an empty object never appears there.
  if (!flow.scopes().empty()) {
    nlohmann::json scopes = nlohmann::json::object();
    for (const auto& [name, description] : flow.scopes()) scopes[name] = description;
    object["scopes"] = std::move(scopes);
  }
  return object;
}

// Writes the type and description for any scheme, then the members of its kind. The casts below
// are unchecked: schemeType must agree with the actual class of the object, or they would read the
// wrong type.
nlohmann::json schemeObject(const openapi::SecurityScheme& scheme) {
  using openapi::SecuritySchemeType;
  nlohmann::json object = nlohmann::json::object();
  object["type"] = openapi::securitySchemeTypeName(scheme.schemeType());
  if (scheme.description()) object["description"] = renderedTrimmed(*scheme.description());
  switch (scheme.schemeType()) {
    case SecuritySchemeType::ApiKey: {
      const auto& apiKey = static_cast<const openapi::ApiKeySecurityScheme&>(scheme);
      object["name"] = apiKey.name();
      object["in"] = openapi::apiKeyLocationName(apiKey.location());
      break;
    }
    case SecuritySchemeType::Http: {
      const auto& http = static_cast<const openapi::HTTPSecurityScheme&>(scheme);
      // The HTTP scheme is written as the number of its enum value, not as a name. Reordering that
      // enum changes the output, so whatever reads the number has to change with it.
      object["scheme"] = static_cast<int>(http.scheme());
      if (http.bearerFormat()) object["bearerFormat"] = *http.bearerFormat();
      break;
    }
    // Mutual TLS has nothing to add to the type and description.
    case SecuritySchemeType::MutualTLS: break;
    case SecuritySchemeType::OAuth2: {
      const openapi::OAuthFlows* flows = static_cast<const openapi::OAuth2SecurityScheme&>(scheme).flows();
      // Without flows the scheme is still listed, with its type and description alone.
      if (flows == nullptr) break;
      // A scheme can offer several flows at once, so these are separate tests and each flow has
      // its own key. The implicit flow has only an authorization URL, password and client
      // credentials only a token URL, and the authorization code flow both.
      if (const auto* flow = flows->implicit()) {
        nlohmann::json entry = flowObject(*flow);
        entry["authorizationUrl"] = flow->authorizationUrl();
        object["implicitFlow"] = std::move(entry);
      }
      if (const auto* flow = flows->password()) {
        nlohmann::json entry = flowObject(*flow);
        entry["tokenUrl"] = flow->tokenUrl();
        object["passwordFlow"] = std::move(entry);
      }
      if (const auto* flow = flows->clientCredentials()) {
        nlohmann::json entry = flowObject(*flow);
        entry["tokenUrl"] = flow->tokenUrl();
        object["clientCredentialsFlow"] = std::move(entry);
      }
      if (const auto* flow = flows->authorizationCode()) {
        nlohmann::json entry = flowObject(*flow);
        entry["authorizationUrl"] = flow->authorizationUrl();
        entry["tokenUrl"] = flow->tokenUrl();
        object["authorizationCodeFlow"] = std::move(entry);
      }
      break;
    }
    case SecuritySchemeType::OpenIdConnect:
      object["openIdConnectUrl"] = static_cast<const openapi::OpenIdConnectSecurityScheme&>(scheme).openIdConnectUrl();
      break;
    // A new scheme type needs a case of its own above; without one it ends here.
    default: foundation::unreachable("Handle all cases");
  }
  return object;
}

}  // namespace

// Needs a document with an info object, since both are used without a check. Title and version are
// always written; the title, summary and description go through translation for the page's locale.
void Overview::collectData() {
  const openapi::OpenAPI* document = context->document();
  const openapi::Info* info = document->info();
  data_["title"] = context->translate(locale_, info, "title", info->title());
  data_["version"] = info->version();
  if (auto summary = context->translateOptional(locale_, info, "summary", info->summary())) data_["summary"] = *summary;
  if (auto description = context->translateOptional(locale_, info, "description", info->description())) {
    data_["description"] = renderedTrimmed(*description);
  }
  setLink(data_, "termsOfService", info->termsOfService());
  if (const openapi::Contact* contact = info->contact()) {
    nlohmann::json object = nlohmann::json::object();
    if (contact->name()) object["name"] = *contact->name();
    setLink(object, "url", contact->url());
    if (contact->email()) object["email"] = *contact->email();
    // A contact can end up with no members, for instance when its only entry is a URL that setLink
    // leaves out. It is then dropped instead of being written as an empty object.
    if (!object.empty()) data_["contact"] = std::move(object);
  }
  if (const openapi::License* license = info->license()) {
    // The name is always written, so a license stays in the data even when its URL is left out.
    nlohmann::json object = {{"name", license->name()}};
    if (license->identifier()) object["identifier"] = *license->identifier();
    setLink(object, "url", license->url());
    data_["license"] = std::move(object);
  }
  if (const openapi::ExternalDocumentation* docs = document->externalDocs()) {
    // Here the link is the point of the entry: if its URL is refused, the description goes too,
    // unlike the contact and license, which keep their other members.
    if (markdown::isSafeLinkUrl(docs->url())) {
      nlohmann::json object = {{"url", docs->url()}};
      if (docs->description()) object["description"] = *docs->description();
      data_["externalDocs"] = std::move(object);
    }
  }
  // No servers means no "servers" key, rather than an empty array; tags below follow the same
  // rule.
  if (!document->servers().empty()) {
    nlohmann::json servers = nlohmann::json::array();
    for (const auto& server : document->servers()) {
      nlohmann::json object = {{"url", server->url()}};
      if (server->description()) object["description"] = renderedTrimmed(*server->description());
      servers.push_back(std::move(object));
    }
    data_["servers"] = std::move(servers);
  }
  // The list is kept in a local of the if statement, so it lives through the loop, and the tags
  // keep the order allTags gives them.
  if (const std::vector<const openapi::Tag*> all = document->allTags(); !all.empty()) {
    nlohmann::json tags = nlohmann::json::array();
    for (const openapi::Tag* tag : all) {
      nlohmann::json object = {{"name", tag->name()}};
      if (tag->description()) object["description"] = renderedTrimmed(*tag->description());
      tags.push_back(std::move(object));
    }
    data_["tags"] = std::move(tags);
  }
  const openapi::Components* components = document->components();
  // The components object itself may be absent, so it is tested before its schemes are read.
  if (components != nullptr && !components->securitySchemes().empty()) {
    nlohmann::json schemes = nlohmann::json::array();
    for (const auto& [name, node] : components->securitySchemes()) {
      // An entry that does not resolve to a security scheme is skipped. If none resolves,
      // "securitySchemes" is still written, as an empty array.
      if (const auto* scheme = resolveAs<openapi::SecurityScheme>(node.get())) {
        // Each element is a string holding JSON text, not a nested object, so a reader has to
        // parse it or write it out as it is.
        schemes.push_back(compactJson(schemeObject(*scheme)));
      }
    }
    data_["securitySchemes"] = std::move(schemes);
  }
}

// Passes no title of its own, leaving pageTitle to choose one. The import is appended after
// startPageData, which sets "imports" anew and would discard anything added earlier.
void OverviewPage::collectData() {
  startPageData(
      data_, *context, std::nullopt, [this](const std::string& locale) { return context->pageUrl("index", locale); },
      locale_);
  data_["imports"].push_back(context->componentImport("Overview", locale_));
}

}  // namespace oxbeam::openapi_generator::doc_html
