/*
 * Exercises the OpenAPI object model as callers build it: nodes are created through their parents,
 * and pointers to them are kept for later checks. It covers what happens when something is added
 * twice, the defaults of new nodes, name parsing, and lookups that see through references. It also
 * covers the indexes that run backwards, from node to name or from operation id to operation,
 * which must follow renames and destruction. Errors are compared by their message, and in a few
 * places by their exception type.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "error_of.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/security.hpp"
#include "test_json.hpp"

namespace oxbeam::openapi {
namespace {

using oxbeam::test::errorOf;

// A second add under a taken name fails with a fixed message and leaves the first node in place.
// The table also holds a few calls that fail for other reasons, such as empty names and unknown
// styles.
TEST(Model, DuplicateAdds) {
  OpenAPI root;
  Components& components = *root.components();
  PathItem* item = root.paths()->addPath("/pets");
  Operation* operation = item->addOperation(OperationKey::Get);
  Response* response = operation->responses()->addResponse("200");
  MediaType* mediaType = response->addMediaType("application/json");
  RequestBody* body = operation->addRequestBody();
  Callback* callback = operation->addCallback("onEvent");
  Link* link = components.addLink("next");
  OAuthFlows* flows = components.addOAuth2SecurityScheme("oauth")->flows();
  Encoding* encoding = mediaType->addEncoding("file");
  Schema* schema = components.addSchema("Pet");

  // The call to run and the message it must fail with. A row with two calls needs the first to
  // succeed and the second to throw.
  struct Case {
    std::function<void()> add;
    const char* message;
  };
  // The rows share one root and run in order, so they build on the nodes above and on each other:
  // the webhook reference "w" collides with the webhook added one row earlier. Security schemes
  // share their names across types, which is why a mutual TLS scheme cannot be called "oauth" when
  // an OAuth2 scheme already is.
  const std::vector<Case> cases = {
      {[&] { components.addSchema("Pet"); }, "Schema already exists"},
      {[&] { components.addHeader("H"), components.addHeader("H"); }, "Header already exists"},
      {[&] { components.addLink("next"); }, "Link already exists"},
      {[&] { components.addResponse("R"), components.addResponse("R"); }, "Response already exists"},
      {[&] { components.addExample("E"), components.addExample("E"); }, "Example already exists"},
      {[&] { components.addRequestBody("B"), components.addRequestBody("B"); }, "Request body already exists"},
      {[&] { components.addMutualTLSSecurityScheme("oauth"); }, "Security scheme already exists"},
      {[&] { components.addCallback("C"), components.addCallback("C"); }, "Callback already exists"},
      {[&] { components.addPathItem("P"), components.addPathItem("P"); }, "Path item already exists"},
      {[&] { components.addQueryParameter("", "limit"); }, "Parameter key cannot be empty"},
      {[&] { root.paths()->addPath("/pets"); }, "Path already exists"},
      {[&] { root.paths()->addPathReference("/pets", item); }, "Path already exists"},
      {[&] { item->addOperation(OperationKey::Get); }, "operation already exists"},
      {[&] { operation->addCallback("onEvent"); }, "Callback already exists"},
      {[&] { operation->addCallbackReference("onEvent", callback); }, "Callback already exists"},
      {[&] { operation->setOperationId(""); }, "OperationId cannot be empty"},
      {[&] { operation->responses()->addResponse("200"); }, "Response already exists: 200"},
      {[&] { operation->responses()->addResponseReference("200", response); }, "Response already exists: 200"},
      {[&] { response->addHeader("X"), response->addHeader("X"); }, "Header already exists"},
      {[&] { response->addLinkReference("l", link), response->addLink("l"); }, "Link already exists"},
      {[&] { body->addMediaType("text/plain"), body->addMediaType("text/plain"); }, "content already exists"},
      {[&] { mediaType->addEncoding("file"); }, "Encoding already exists"},
      {[&] { encoding->addHeader("Y"), encoding->addHeaderReference("Y", link); }, "Header already exists"},
      {[&] { callback->addPathItem("{$url}"), callback->addPathItem("{$url}"); },
       "Callback item already exists: {$url}"},
      {[&] { root.addWebhook("w"), root.addWebhook("w"); }, "Webhook already exists"},
      {[&] { root.addWebhookReference("w", item); }, "Webhook already exists"},
      {[&] { root.addExternalDocs("a"), root.addExternalDocs("b"); }, "ExternalDocs already exists"},
      {[&] { root.info()->addContact(), root.info()->addContact(); }, "Contact already exists"},
      {[&] { root.info()->addLicense(), root.info()->addLicense(); }, "License already exists"},
      {[&] { flows->addImplicitFlow("a"), flows->addImplicitFlow("b"); }, "Implicit OAuth flow already exists"},
      {[&] { flows->addPasswordFlow("a"), flows->addPasswordFlow("b"); }, "Password OAuth flow already exists"},
      {[&] { flows->addClientCredentialsFlow("a"), flows->addClientCredentialsFlow("b"); },
       "Client credentials OAuth flow already exists"},
      {[&] { flows->addAuthorizationCodeFlow("a", "t"), flows->addAuthorizationCodeFlow("b", "t"); },
       "Authorization code OAuth flow already exists"},
      {[&] { encoding->setStyleFromName("Form"); }, "Invalid encoding style: Form"},
      {[&] { encoding->setStyleFromName("form "); }, "Invalid encoding style: form "},
      {[&] { item->addPathParameter("id")->setStyleFromName("form"); }, "Invalid parameter style: form"},
      {[&] { schema->addType("int"); }, "Invalid schema type: int"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].message);
    // The callable is handed over unrun, so that the exception arises inside errorOf.
    EXPECT_EQ(errorOf(cases[i].add), cases[i].message);
  }
  // Contact, licence and tag docs duplicates are logic errors, the rest runtime errors.
  EXPECT_THROW(root.info()->addContact(), std::logic_error);
  EXPECT_THROW(root.paths()->addPath("/pets"), std::runtime_error);
  // The first of each stays.
  EXPECT_EQ(components.schema("Pet"), schema);
  EXPECT_EQ(operation->responses()->response("200"), response);
  // A response hands back the media type it already has, where a request body throws for the same
  // repeat.
  EXPECT_EQ(response->addMediaType("application/json"), mediaType);
}

// Nodes are usable as soon as they are made: a new root already has its info, components and
// paths, and a new operation its responses.
TEST(Model, NewObjectsHaveTheirDefaults) {
  OpenAPI root;
  EXPECT_EQ(root.openapi(), "3.1.0");
  EXPECT_EQ(root.info()->title(), "New API");
  EXPECT_EQ(root.info()->version(), "0.1.0");
  EXPECT_TRUE(root.components()->isEmpty());
  EXPECT_TRUE(root.paths()->paths().empty());
  EXPECT_TRUE(root.webhooks().empty() && root.servers().empty() && root.security().empty() && root.tags().empty());

  PathItem* item = root.paths()->addPath("/a");
  Operation* operation = item->addOperation(OperationKey::Post);
  EXPECT_NE(operation->responses(), nullptr);
  // A new operation inherits its security until a requirement is added to it.
  EXPECT_TRUE(operation->securityInherited());

  PathParameter* path = item->addPathParameter("id");
  QueryParameter* query = item->addQueryParameter("q");
  HeaderParameter* header = item->addHeaderParameter("h");
  CookieParameter* cookie = item->addCookieParameter("c");
  // A path parameter starts out required, while the other three locations start out optional.
  EXPECT_TRUE(path->required());
  EXPECT_EQ(path->style(), PathParameterStyle::Simple);
  EXPECT_TRUE(query->explode());
  EXPECT_EQ(query->style(), QueryParameterStyle::Form);
  // One failing flag is enough to fail this, since the flags are joined with or.
  EXPECT_FALSE(query->allowEmptyValue() || query->allowReserved() || query->required());
  EXPECT_FALSE(header->required() || header->explode() || cookie->required() || cookie->explode());
  // Fixes the numbers behind these enumerators, so inserting or reordering values ahead of them is
  // noticed here.
  EXPECT_EQ(static_cast<int>(path->type()), 12);
  EXPECT_EQ(static_cast<int>(cookie->type()), 15);
  // Maps the type of one kind of parameter to the general Parameter type.
  EXPECT_EQ(baseNodeType(query->type()), NodeType::Parameter);

  // Built with a null parent, these nodes still get their defaults, so the defaults do not come
  // from a surrounding document.
  Response response(nullptr);
  EXPECT_EQ(response.description(), "");
  Encoding encoding(nullptr);
  EXPECT_EQ(encoding.style(), EncodingStyle::Form);
  RequestBody body(nullptr);
  EXPECT_FALSE(body.required());
}

// Converts between enumerators and their spelling in a document. Matching is exact for locations,
// styles and operation keys, but ignores case for HTTP authentication schemes.
TEST(Model, NamesAndParsing) {
  EXPECT_EQ(parseParameterLocation("query"), ParameterLocation::Query);
  for (const char* bad : {"Path", "PATH", "path ", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(parseParameterLocation(bad), std::nullopt);
  }
  QueryParameter query(nullptr, "q");
  EXPECT_EQ(query.setStyleFromName("spaceDelimited"), QueryParameterStyle::SpaceDelimited);
  PathParameter path(nullptr, "p");
  // Each location accepts its own set of styles: the name that works for a query parameter just
  // above is refused for a path parameter.
  EXPECT_THROW(path.setStyleFromName("spaceDelimited"), std::runtime_error);
  EXPECT_EQ(path.setStyleFromName("label"), PathParameterStyle::Label);

  EXPECT_EQ(operationKeyName(OperationKey::Trace), "trace");
  // The cast makes a value that is no operation key; the message carries its number, as there is
  // no name to give.
  EXPECT_EQ(errorOf([] { operationKeyName(static_cast<OperationKey>(8)); }), "invalid operation key 8");
  // The fmt library prints the key's name in lower case and not its number.
  EXPECT_EQ(fmt::format("{} {}", OperationKey::Post, OperationKey::Delete), "post delete");
  EXPECT_TRUE(isOperationKey("patch"));
  EXPECT_FALSE(isOperationKey("GET"));
  EXPECT_FALSE(isOperationKey(""));

  // An empty optional in parsed means that the text must be refused.
  struct Scheme {
    const char* text;
    std::optional<HttpAuthScheme> parsed;
  };
  const Scheme schemes[] = {{"bearer", HttpAuthScheme::Bearer},         {"BEARER", HttpAuthScheme::Bearer},
                            {"Basic", HttpAuthScheme::Basic},           {"scram-sha-256", HttpAuthScheme::ScramSha256},
                            {"SCRAM-SHA-1", HttpAuthScheme::ScramSha1}, {"token", std::nullopt}};
  for (const auto& s : schemes) {
    SCOPED_TRACE(s.text);
    EXPECT_EQ(parseHttpAuthScheme(s.text), s.parsed);
  }
  EXPECT_EQ(httpAuthSchemeName(HttpAuthScheme::Vapid), "vapid");
  // The name comes back in its own mixed case, although parsing accepts other casings.
  EXPECT_EQ(httpAuthSchemeName(HttpAuthScheme::DPoP), "DPoP");
  EXPECT_EQ(parseApiKeyLocation("cookie"), ApiKeyLocation::Cookie);
  EXPECT_EQ(parseApiKeyLocation("Query"), std::nullopt);
  EXPECT_EQ(securitySchemeTypeName(SecuritySchemeType::OpenIdConnect), "openIdConnect");
  EXPECT_EQ(apiKeyLocationName(ApiKeyLocation::Header), "header");
  EXPECT_EQ(encodingStyleName(EncodingStyle::DeepObject), "deepObject");
}

// An operation's effective parameters are its own followed by those of its path item, skipping any
// whose name and location have already been seen. The same name in another location counts as a
// different parameter.
TEST(Operation, ParametersAndEffectiveParameters) {
  OpenAPI root;
  PathItem* item = root.paths()->addPath("/pets/{id}");
  Operation* operation = item->addOperation(OperationKey::Get);

  QueryParameter* ownLimit = operation->addQueryParameter("limit");
  // Hidden by the operation's own query parameter "limit", so it is missing from the expected list
  // below.
  item->addQueryParameter("limit");
  HeaderParameter* sharedLimit = item->addHeaderParameter("limit");
  PathParameter* firstId = item->addPathParameter("id");
  // The path item accepts this second "id", whereas an operation throws on a repeat. The first of
  // the two is the one that takes effect.
  item->addPathParameter("id");
  // Of the item's four parameters two drop out: the query "limit" is overridden and the second
  // "id" is a repeat. That leaves one of the operation's and two of the item's.
  const std::vector<const Parameter*> expected = {ownLimit, sharedLimit, firstId};
  EXPECT_EQ(operation->effectiveParameters(), expected);

  // From here the operation has an "id" of its own, which displaces the item's.
  operation->addPathParameter("id");
  EXPECT_EQ(errorOf([&] { operation->addQueryParameter("limit"); }), "Parameter already exists");
  // A reference is judged by the name and location of its target, so pointing at the operation's
  // own parameter is a repeat as well.
  EXPECT_EQ(errorOf([&] { operation->addParameterReference(ownLimit); }), "Parameter already exists");
  EXPECT_EQ(operation->parameter("limit", ParameterLocation::Query), ownLimit);
  EXPECT_EQ(operation->parameter("limit", ParameterLocation::Cookie), nullptr);
  // The operation holds two parameters, at 0 and 1, so 2 is the first index out of range.
  EXPECT_EQ(errorOf([&] { operation->parameterAt(2); }), "invalid vector subscript");

  // A referenced parameter whose target is gone drops out.
  auto lost = std::make_unique<CookieParameter>(nullptr, "session");
  item->addParameterReference(lost.get());
  lost.reset();
  // The three are the operation's "limit" and "id" and the item's header "limit". The lost cookie
  // parameter adds nothing.
  EXPECT_EQ(operation->effectiveParameters().size(), 3u);
  // The reference still takes up the fifth place in the path item, but it resolves to null.
  EXPECT_EQ(item->parameterAt(4), nullptr);

  Operation* other = item->addOperation(OperationKey::Put);
  // With no parameters of its own, this operation sees the item's query "limit" that the other one
  // hides.
  const std::vector<const Parameter*> inherited = {item->parameterAt(0), sharedLimit, firstId};
  EXPECT_EQ(other->effectiveParameters(), inherited);
}

// Covers what an operation collects besides parameters. Several adders here return the existing
// node on a second call and do not throw.
TEST(Operation, TagsSecurityAndBodies) {
  OpenAPI root;
  Tag* pets = root.addTag("pets");
  // The top-level list accepts a repeated name; lookups by name then return the first tag.
  root.addTag("pets");
  Operation* operation = root.paths()->addPath("/a")->addOperation(OperationKey::Get);
  EXPECT_EQ(operation->addTag("pets"), pets);
  // A tag the top-level list does not declare is still a tag, one per name,
  // kept apart from that list.
  Tag* undeclared = operation->addTag("undeclared");
  ASSERT_NE(undeclared, nullptr);
  EXPECT_EQ(undeclared->name(), "undeclared");
  // Another operation naming the same undeclared tag gets the same node, so the root keeps these
  // tags for the whole document.
  EXPECT_EQ(root.paths()->addPath("/b")->addOperation(OperationKey::Get)->addTag("undeclared"), undeclared);
  EXPECT_EQ(operation->addTag("other")->name(), "other");
  EXPECT_EQ(operation->tags().size(), 3u);
  EXPECT_TRUE(operation->hasTag(pets));
  EXPECT_EQ(operation->tag("pets"), pets);
  // Just the two "pets" tags were declared. The two made through operations are counted in
  // undeclaredTags(), and tag() does not find them.
  EXPECT_EQ(root.tags().size(), 2u);
  EXPECT_EQ(root.tag("undeclared"), nullptr);
  ASSERT_EQ(root.undeclaredTags().size(), 2u);
  std::vector<std::string> all;
  // Declared tags come first, then the undeclared ones in the order they were first used.
  for (const Tag* tag : root.allTags()) all.push_back(tag->name());
  EXPECT_EQ(all, (std::vector<std::string>{"pets", "pets", "undeclared", "other"}));

  operation->addSecurityRequirement();
  operation->addSecurityRequirement();
  EXPECT_FALSE(operation->securityInherited());
  // Switching inheritance back on discards the two requirements added above.
  operation->setSecurityInherited(true);
  EXPECT_TRUE(operation->security().empty());
  // Switching it off does not bring them back. An operation with an empty list of its own is a
  // different state from one that inherits.
  operation->setSecurityInherited(false);
  EXPECT_TRUE(operation->security().empty());
  EXPECT_FALSE(operation->securityInherited());

  ExternalDocumentation* docs = operation->addExternalDocs("https://a");
  // The second address is ignored and the first documentation is returned; on the root the same
  // repeat throws.
  EXPECT_EQ(operation->addExternalDocs("https://b"), docs);
  EXPECT_EQ(docs->url(), "https://a");

  RequestBody* body = operation->addRequestBody();
  EXPECT_EQ(operation->addRequestBody(), body);
  RequestBody* shared = root.components()->addRequestBody("Shared");
  // The reference replaces the operation's own body, so body is not used afterwards. requestBody()
  // resolves to the shared component.
  operation->setRequestBodyReference(shared);
  EXPECT_EQ(operation->requestBody(), shared);

  Link* link = root.components()->addLink("next");
  Server* server = link->addServer("https://{region}.example");
  // A link has room for one server: a second call returns the first with its address unchanged.
  EXPECT_EQ(link->addServer("https://other"), server);
  EXPECT_EQ(server->url(), "https://{region}.example");
}

// Renaming keeps the same path item under a new key, so pointers to it stay good, and the index
// from item to path is updated with it.
TEST(Paths, RenamePath) {
  OpenAPI root;
  Paths& paths = *root.paths();
  PathItem* item = paths.addPath("/old");
  paths.addPath("/taken");
  // Equal names are accepted before the path is looked up, so this does nothing and does not
  // complain that the path is absent.
  paths.renamePath("/missing", "/missing");
  EXPECT_EQ(errorOf([&] { paths.renamePath("/missing", "/x"); }), "Path does not exist /missing");
  EXPECT_EQ(errorOf([&] { paths.renamePath("/old", ""); }), "New path URL cannot be empty");
  // The collision is refused, and "/old" can still be renamed right after, so the failed call left
  // it in place.
  EXPECT_EQ(errorOf([&] { paths.renamePath("/old", "/taken"); }), "Path already exists /taken");
  paths.renamePath("/old", "/new");
  EXPECT_EQ(paths.pathItem("/new"), item);
  EXPECT_EQ(paths.pathItem("/old"), nullptr);
  EXPECT_EQ(paths.pathOf().at(item), "/new");
}

// The reverse indexes keep copies of the names: a name of any length, the
// empty one included, comes back as it was added or renamed, and a path
// viewed before others are renamed stays as it was.
TEST(Model, ReverseIndexesKeepEveryName) {
  // Lengths of 0, 2, 17 and 2000 characters, with a rename to 800 below.
  const std::vector<std::string> names = {"", "/a", "/sixteen-bytes-xx", std::string(2000, 'p')};
  const std::string renamed(800, 'q');
  OpenAPI root;
  Paths& paths = *root.paths();
  Components& components = *root.components();
  std::vector<const Node*> items;
  std::vector<Schema*> schemas;
  for (const std::string& name : names) {
    items.push_back(paths.addPath(name));
    schemas.push_back(components.addSchema(name));
  }
  // A view and not a copy: it points at characters kept by the index, which have to stay put while
  // the entry of another item is renamed twice.
  const std::string_view held = paths.pathOf().at(items[2]);
  paths.renamePath(names[1], "/b");
  paths.renamePath("/b", renamed);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Just the item at index 1 was renamed, first to "/b" and then to the long name, and the last
    // name counts.
    EXPECT_EQ(paths.pathOf().at(items[i]), i == 1 ? renamed : names[i]);
    EXPECT_EQ(components.componentName(schemas[i]), names[i]);
  }
  EXPECT_EQ(held, names[2]);
  // The alias and the schema it points to are separate components, so each has its own name even
  // though one resolves to the other.
  const Node* alias = components.addReference(NodeType::Schema, "an-alias-longer-than-sixteen", schemas[3]);
  EXPECT_EQ(components.componentName(alias), "an-alias-longer-than-sixteen");
}

// When two operations claim one id, the first to set it owns the entry. The index belongs to the
// root but changes as operations anywhere beneath it are renamed or destroyed.
TEST(OpenAPI, OperationIdIndex) {
  // Held by pointer so that the root can be destroyed inside the test while its operations still
  // have ids.
  auto root = std::make_unique<OpenAPI>();
  PathItem* item = root->paths()->addPath("/a");
  Operation* get = item->addOperation(OperationKey::Get);
  Operation* put = item->addOperation(OperationKey::Put);
  get->setOperationId("shared");
  put->setOperationId("shared");
  EXPECT_EQ(root->operationIds().at("shared"), get);

  // The second holder going away leaves the first one's entry alone.
  put->setOperationId("mine");
  EXPECT_EQ(root->operationIds().at("shared"), get);
  EXPECT_EQ(root->operationIds().at("mine"), put);

  // Operations under callbacks and component path items reach the index too.
  Operation* callbackOperation = get->addCallback("cb")->addPathItem("{$url}")->addOperation(OperationKey::Post);
  callbackOperation->setOperationId("callback");
  Operation* componentOperation = root->components()->addPathItem("P")->addOperation(OperationKey::Get);
  componentOperation->setOperationId("component");
  // The four are "shared", "mine", "callback" and "component".
  EXPECT_EQ(root->operationIds().size(), 4u);

  // The old entry disappears with the rename, because put gave up "shared" earlier and nobody else
  // holds it.
  get->setOperationId("renamed");
  EXPECT_EQ(root->operationIds().count("shared"), 0u);
  EXPECT_EQ(root->operationIds().at("renamed"), get);

  // Removal likewise: a second holder going away leaves the entry; the
  // holder going away takes it.
  auto detachedItem = std::make_unique<PathItem>(root->components());
  detachedItem->addOperation(OperationKey::Get)->setOperationId("renamed");
  Operation* owner = detachedItem->addOperation(OperationKey::Put);
  owner->setOperationId("detached");
  EXPECT_EQ(root->operationIds().at("detached"), owner);
  // Destroys both operations at once: the one that was second to claim "renamed" and the owner of
  // "detached".
  detachedItem.reset();
  EXPECT_EQ(root->operationIds().at("renamed"), get);
  EXPECT_EQ(root->operationIds().count("detached"), 0u);
  // Destroying the whole root runs clean with operations still indexed.
  root.reset();
}

// The index holds views of the operations' own ids: an operation renamed
// again and again, to short and long ids, back to one it had, and to a copy
// of its own id, is found under its id and nowhere else, and its neighbours
// stay where they were; one going away takes its entry with it.
TEST(OpenAPI, OperationIdIndexFollowsRenames) {
  // Each row is a sequence of ids given to one operation. Short and 40-character ids alternate
  // because a std::string commonly keeps short text inside itself and long text in a separate
  // block, so a rename can move the characters that the index looks at.
  const std::vector<std::vector<std::string>> cases = {
      {"a", "b", "a"},
      {"short", std::string(40, 'l'), "short"},
      {std::string(40, 'x'), std::string(41, 'y'), "z", std::string(40, 'x')},
  };
  for (const std::vector<std::string>& ids : cases) {
    SCOPED_TRACE(ids.front());
    auto root = std::make_unique<OpenAPI>();
    PathItem* item = root->paths()->addPath("/a");
    Operation* renamed = item->addOperation(OperationKey::Get);
    // Two neighbours, one with a short id and one with a long id, whose entries must survive the
    // renames.
    item->addOperation(OperationKey::Put)->setOperationId("m");
    item->addOperation(OperationKey::Post)->setOperationId(std::string(40, 'n'));
    for (const std::string& id : ids) {
      renamed->setOperationId(id);
      // Sets the id the operation already has, from a temporary copy. The entry must end up
      // viewing the operation's own text and not the copy, which is gone after this statement.
      renamed->setOperationId(std::string(*renamed->operationId()));
      // Comparing the complete list of keys also catches an old id left behind, which a lookup of
      // the new one would miss.
      std::vector<std::string> keys;
      for (const auto& [key, operation] : root->operationIds()) keys.emplace_back(key);
      std::vector<std::string> expected = {id, "m", std::string(40, 'n')};
      // The index is walked in sorted order, so the expected ids are sorted before the comparison.
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(keys, expected);
      EXPECT_EQ(root->operationIds().at(id), renamed);
      EXPECT_EQ(root->operationIds().at("m"), item->operation(OperationKey::Put));
    }
    auto detached = std::make_unique<PathItem>(root->components());
    detached->addOperation(OperationKey::Get)->setOperationId(std::string(50, 'd'));
    // Three operations in the root's paths plus the one under the detached item.
    EXPECT_EQ(root->operationIds().size(), 4u);
    detached.reset();
    EXPECT_EQ(root->operationIds().size(), 3u);
    EXPECT_EQ(root->operationIds().count(std::string(50, 'd')), 0u);
  }
}

// A component parameter has two names: the key it is stored under and the name it has in a
// request.
TEST(Components, NamesAndParameters) {
  Components components(nullptr);
  QueryParameter* limit = components.addQueryParameter("limitParam", "limit");
  EXPECT_EQ(limit->name(), "limit");
  EXPECT_EQ(components.parameter("limitParam"), limit);
  // Gives the key "limitParam" and not the parameter's own name "limit".
  EXPECT_EQ(components.componentName(limit), "limitParam");
  // A taken parameter key gives null, where the other component adders throw, so callers must
  // check the result. The first parameter stays.
  EXPECT_EQ(components.addCookieParameter("limitParam", "other"), nullptr);
  EXPECT_EQ(components.parameter("limitParam"), limit);

  Schema* pet = components.addSchema("Pet");
  // A property schema lies beneath a component but is not one itself, so it has no component name.
  EXPECT_EQ(components.componentName(pet->addProperty("name")), std::nullopt);
  EXPECT_EQ(components.schema("Absent"), nullptr);
  EXPECT_FALSE(components.isEmpty());

  Components onlyExtensions(nullptr);
  onlyExtensions.setExtension("x-a", *test::Json("1"));
  // Extensions alone do not count as content.
  EXPECT_TRUE(onlyExtensions.isEmpty());
}

// addScheme demands that the scheme exists in the document's components, while addScope makes no
// such check.
TEST(SecurityRequirement, SchemesAndScopes) {
  OpenAPI root;
  root.components()->addHTTPSecurityScheme("bearer", HttpAuthScheme::Bearer);
  SecurityRequirement* requirement = root.addSecurityRequirement();
  requirement->addScheme("bearer");
  EXPECT_TRUE(requirement->hasScheme("bearer"));
  // A scheme can be required without scopes: the entry exists and its count is zero.
  EXPECT_EQ(requirement->scopeCount("bearer"), 0u);
  EXPECT_EQ(errorOf([&] { requirement->addScheme("missing"); }), "Security scheme not found: missing");
  EXPECT_FALSE(requirement->hasScheme("missing"));

  // No scheme called "oauth" exists yet at this point, and the scope is accepted all the same.
  // Repeats are kept, so adding "read" twice counts as 2.
  requirement->addScope("oauth", "read");
  requirement->addScope("oauth", "read");
  EXPECT_EQ(requirement->scopeCount("oauth"), 2u);
  EXPECT_TRUE(requirement->hasScope("oauth", "read"));
  // Asking for a scope of an absent scheme is simply false, but asking for its scope count throws.
  EXPECT_FALSE(requirement->hasScope("absent", "read"));
  EXPECT_EQ(errorOf([&] { requirement->scopeCount("absent"); }), "invalid map<K, T> key");
  EXPECT_THROW(requirement->scopeCount("absent"), std::out_of_range);

  // A requirement outside any document finds no schemes, and reads no
  // memory outside the model.
  SecurityRequirement detached(nullptr);
  EXPECT_EQ(errorOf([&] { detached.addScheme("bearer"); }), "Security scheme not found: bearer");

  OAuthFlow* flow = root.components()->addOAuth2SecurityScheme("oauth")->flows()->addImplicitFlow("https://auth");
  flow->setScope("read", "first");
  // Flow scopes are a map from name to description, so the second call overwrites the first,
  // unlike the repeated scopes of a requirement.
  flow->setScope("read", "second");
  EXPECT_EQ(flow->scopes().size(), 1u);
  EXPECT_EQ(flow->scopes().at("read"), "second");
  EXPECT_TRUE(flow->hasScope("read"));
  EXPECT_FALSE(flow->hasScope("write"));
}

// Maps may store either a node or a reference to one. Lookups and resolved ranges return the
// target, and a reference whose target has been destroyed yields null.
TEST(Maps, ResolvedViewsFollowReferences) {
  OpenAPI root;
  Components& components = *root.components();
  Response* shared = components.addResponse("NotFound");
  Header* header = components.addHeader("Rate");
  Link* link = components.addLink("next");
  Operation* operation = root.paths()->addPath("/a")->addOperation(OperationKey::Get);
  Responses* responses = operation->responses();
  Response* ok = responses->addResponse("200");
  Reference* notFound = responses->addResponseReference("404", shared);
  ok->addHeaderReference("X-Rate", header);
  ok->addLinkReference("next", link);
  auto gone = std::make_unique<Link>(nullptr);
  ok->addLinkReference("lost", gone.get());
  gone.reset();

  EXPECT_EQ(responses->response("404"), shared);
  // The code is found from the node stored in the map, here the reference. The shared response is
  // stored under components, so asking with it finds no code.
  EXPECT_EQ(responses->responseCode(notFound), "404");
  EXPECT_EQ(responses->responseCode(shared), std::nullopt);
  EXPECT_EQ(ok->header("X-Rate"), header);
  EXPECT_EQ(ok->link("next"), link);
  EXPECT_EQ(ok->link("lost"), nullptr);

  std::vector<std::pair<std::string, const Link*>> links(ok->linksBegin(), ok->linksEnd());
  // Entries come in name order, so "lost" stands before "next" although it was added later. It
  // keeps its place with a null target, so code walking the range has to expect null.
  const std::vector<std::pair<std::string, const Link*>> expectedLinks = {{"lost", nullptr}, {"next", link}};
  EXPECT_EQ(links, expectedLinks);
  std::vector<std::pair<std::string, const Response*>> codes(responses->begin(), responses->end());
  ASSERT_EQ(codes.size(), 2u);
  // The second code is "404", and the range gives the shared response in place of the reference.
  EXPECT_EQ(codes[1].second, shared);

  const auto headers = resolvedEntries<Header>(ok->headers());
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].node, header);

  Callback* callback = components.addCallback("cb");
  PathItem* target = callback->addPathItem("{$request.body#/url}");
  EXPECT_EQ(callback->pathItem("{$request.body#/url}"), target);
  EXPECT_EQ(callback->pathItem("other"), nullptr);

  EXPECT_EQ(root.tagCount(), 0u);
  EXPECT_EQ(errorOf([&] { root.tagAt(0); }), "invalid vector subscript");
  root.addTag("b");
  root.addTag("a");
  // Reorders the root's own list, so positions used with tagAt() before the sort may mean other
  // tags after it.
  root.sortTags([](const Tag* x, const Tag* y) { return x->name() < y->name(); });
  EXPECT_EQ(root.tagAt(0)->name(), "a");
  EXPECT_EQ(root.tag("a"), root.tagAt(0));
}

// A webhook added by reference does not own its path item. Once the item is destroyed the lookup
// returns null and not the old address.
TEST(OpenAPI, WebhookLookupFollowsReferences) {
  OpenAPI root;
  // Created outside the root and held by the test, so it can be destroyed while the root still
  // refers to it.
  auto target = std::make_unique<PathItem>(nullptr);
  root.addWebhookReference("lost", target.get());
  EXPECT_EQ(root.webhook("lost"), target.get());
  target.reset();
  EXPECT_EQ(root.webhook("lost"), nullptr);
  PathItem* direct = root.addWebhook("direct");
  EXPECT_EQ(root.webhook("direct"), direct);
}

}  // namespace
}  // namespace oxbeam::openapi
