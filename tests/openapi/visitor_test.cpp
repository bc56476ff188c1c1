/*
 * Checks which nodes a walk over an OpenAPI document reports, in what order, and that a node is
 * reported once however many references lead to it. A handler gets a typed call and then visitNode
 * for the same node; the recording handler stores both streams so that tests can compare them. The
 * visited set belongs to the visitor, so it spans several calls on one visitor but is not shared
 * between visitors. The last test covers listing a document's operations without a handler.
 */
#include "oxbeam/openapi/visitor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/discriminator.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "test_json.hpp"

namespace oxbeam::openapi {
namespace {

// Records every typed call as its class name, and checks that visitNode
// follows with the same node.
class Recorder : public NodeVisitHandler {
public:
  // calls and nodes grow together, so an index found in the list of names also selects the node.
  std::vector<std::string> calls;
  std::vector<const Node*> nodes;

  void visitNode(const Node* node) override {
    // A fatal assertion, since back() on an empty vector is undefined. It fires if visitNode comes
    // before any typed call.
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes.back(), node);
    // References are followed, not reported: handlers see the target in their place.
    EXPECT_NE(node->type(), NodeType::Reference);
    ++nodeCalls;
  }
  std::size_t nodeCalls = 0;

// The parameter type has to match the base class's virtual function exactly or override fails to
// compile. The recorded name is the class in the signature, so a HeaderParameter is recorded as
// "Parameter".
#define RECORD(Class)                             \
  void visit##Class(const Class* node) override { \
    calls.push_back(#Class);                      \
    nodes.push_back(node);                        \
  }
  RECORD(XML)
  RECORD(Discriminator)
  RECORD(OAuthFlow)
  RECORD(OAuthFlows)
  RECORD(MediaType)
  RECORD(Encoding)
  RECORD(SecurityRequirement)
  RECORD(Tag)
  RECORD(ExternalDocumentation)
  RECORD(Operation)
  RECORD(Callback)
  RECORD(Link)
  RECORD(SecurityScheme)
  RECORD(Header)
  RECORD(RequestBody)
  RECORD(Example)
  RECORD(Parameter)
  RECORD(Response)
  RECORD(Responses)
  RECORD(Schema)
  RECORD(Components)
  RECORD(PathItem)
  RECORD(Paths)
  RECORD(ServerVariable)
  RECORD(Server)
  RECORD(License)
  RECORD(Contact)
  RECORD(Info)
  RECORD(OpenAPI)
#undef RECORD
};

std::vector<std::string> walk(const OpenAPI& root, Recorder& recorder) {
  visit(&root, recorder);
  // Equal counts, together with the check in visitNode, show that the typed calls and the general
  // calls pair up one to one.
  EXPECT_EQ(recorder.nodeCalls, recorder.calls.size());
  return recorder.calls;
}

using Calls = std::vector<std::string>;

TEST(Visitor, FreshDocument) {
  OpenAPI root;
  Recorder recorder;
  // A new document already has its info, paths and components, so a walk reports them even with
  // nothing added.
  EXPECT_EQ(walk(root, recorder), (Calls{"OpenAPI", "Info", "Paths", "Components"}));
  EXPECT_EQ(recorder.nodes, (std::vector<const Node*>{&root, root.info(), root.paths(), root.components()}));
}

TEST(Visitor, SharedComponentsAreReportedAtFirstUse) {
  OpenAPI root;
  Components& components = *root.components();
  Tag* tag = root.addTag("pets");
  Schema* pet = components.addSchema("Pet");
  // The property leads back to Pet itself, so the walk ends just because a visited node is not
  // entered again.
  pet->addPropertyReference("parent", pet);
  Schema* error = components.addSchema("Error");
  HeaderParameter* shared = components.addHeaderParameter("Trace", "X-Trace");

  PathItem* item = root.paths()->addPath("/pets");
  item->addParameterReference(shared);
  item->addPathParameter("unused");
  Operation* get = item->addOperation(OperationKey::Get);
  get->addTag("pets");
  // Has the same name and location as the path item's parameter, so it takes that one's place
  // under get. The walk reports this one first and then the shared header parameter.
  get->addPathParameter("unused");
  Response* ok = get->responses()->addResponse("200");
  ok->addMediaType("application/json")->setSchemaReference(pet);
  get->responses()->addResponse("404");
  Operation* post = item->addOperation(OperationKey::Post);
  post->addTag("pets");

  Recorder recorder;
  walk(root, recorder);
  // Post adds little: its tag and the shared header were reported under get, which leaves the path
  // item's parameter and its own responses. Components then adds just Error, as Pet and the header
  // parameter were already reached through the paths.
  EXPECT_EQ(recorder.calls, (Calls{"OpenAPI", "Info", "Paths", "PathItem", "Operation", "Tag", "Parameter", "Parameter",
                                   "Responses", "Response", "MediaType", "Schema", "Response", "Operation", "Parameter",
                                   "Responses", "Components", "Schema"}));
  // Pet under the first operation, the tag there too, Error only in components.
  EXPECT_EQ(recorder.nodes[5], tag);
  EXPECT_EQ(recorder.nodes[6], get->parameterAt(0));
  EXPECT_EQ(recorder.nodes[7], shared);
  EXPECT_EQ(recorder.nodes[11], pet);
  // The path item's own parameter comes under post, which does not redefine it.
  EXPECT_EQ(recorder.nodes[14], item->parameterAt(1));
  EXPECT_EQ(recorder.nodes.back(), error);
}

TEST(Visitor, HoldersSchemasAndSecurity) {
  OpenAPI root;
  Components& components = *root.components();
  OAuth2SecurityScheme* oauth = components.addOAuth2SecurityScheme("oauth");
  oauth->flows()->addPasswordFlow("https://token");
  oauth->flows()->addImplicitFlow("https://auth");
  components.addApiKeySecurityScheme("key", "X-Key", ApiKeyLocation::Header);
  QueryParameter* single = components.addQueryParameter("single", "s");
  // An embedded example is a bare JSON value, not an Example node, so "single" yields no Example
  // call.
  single->examples().setEmbeddedExample(*test::Json("1"));
  QueryParameter* named = components.addQueryParameter("named", "n");
  Example* shared = components.addExample("shared");
  named->examples().addExample("b");
  // Named examples are walked in name order, so "a", the reference, comes before "b" and the
  // shared example is the first one reported.
  named->examples().addExampleReference("a", shared);
  Schema* schema = named->schemaOrMediaType().createSchema();
  schema->setDiscriminator("kind");
  schema->createXML();
  schema->ensureItems();
  schema->addDef("d");
  auto lost = std::make_unique<Schema>(nullptr);
  schema->setNotSchemaReference(lost.get());
  // Destroys the target while the reference remains. The walk must notice that the target is gone
  // and report nothing for it.
  lost.reset();
  // The target exists but is a Header, so it is not reported as a schema here. It appears once, as
  // a Header under components.
  schema->addAllOfReference(components.addHeader("wrong-class"));

  Recorder recorder;
  walk(root, recorder);
  EXPECT_EQ(recorder.calls, (Calls{"OpenAPI", "Info", "Paths", "Components", "Parameter", "Example", "Example",
                                   "Schema", "Schema", "Schema", "Discriminator", "XML", "Parameter", "Header",
                                   "SecurityScheme", "SecurityScheme", "OAuthFlows", "OAuthFlow", "OAuthFlow"}));
  EXPECT_EQ(recorder.nodes[5], shared);
  // Flows come in a fixed order, not in the order of adding: password was added first but is
  // reported after implicit.
  EXPECT_EQ(recorder.nodes.back(), oauth->flows()->password());
}

// A replayed order must report exactly what a walk reports, typed calls and
// visitNode alike, including shared components and references.
TEST(Visitor, ReplayedWalkOrderReportsLikeTheWalk) {
  OpenAPI root;
  Components& components = *root.components();
  Schema* pet = components.addSchema("Pet");
  pet->addPropertyReference("parent", pet);
  pet->createXML();
  Operation* get = root.paths()->addPath("/pets")->addOperation(OperationKey::Get);
  get->responses()->addResponse("200")->addMediaType("application/json")->setSchemaReference(pet);
  components.addQueryParameter("q", "q")->examples().addExampleReference("a", components.addExample("shared"));

  Recorder walked;
  walk(root, walked);
  const std::vector<const Node*> order = walkOrder(&root);
  EXPECT_EQ(order, walked.nodes);
  Recorder replayed;
  // The order list holds plain pointers into root, so root must stay alive and unchanged between
  // taking the order and replaying it.
  visitInOrder(order, replayed);
  EXPECT_EQ(replayed.calls, walked.calls);
  EXPECT_EQ(replayed.nodes, walked.nodes);
  EXPECT_EQ(replayed.nodeCalls, walked.nodeCalls);
}

TEST(Visitor, OwnVisitorSpansCalls) {
  OpenAPI root;
  Schema* pet = root.components()->addSchema("Pet");
  pet->addPropertyReference("self", pet);
  Recorder recorder;
  NodeVisitor visitor(&recorder);
  visitor.visitSchema(pet);
  // The second call reports nothing, because this visitor has already seen Pet. For the same
  // reason the components are reported without it.
  visitor.visitSchema(pet);
  visitor.visitComponents(root.components());
  EXPECT_EQ(recorder.calls, (Calls{"Schema", "Components"}));
}

// A handler that starts a whole walk of its own from inside a walk: each
// visitor keeps its own visited set, so both report every node.
class NestedWalker : public NodeVisitHandler {
public:
  explicit NestedWalker(const OpenAPI& root) : root_(root) {}
  // Runs a complete inner walk in the middle of the outer one. It uses a Recorder, not this class,
  // so the walks nest one level deep and do not start each other endlessly.
  void visitOperation(const Operation*) override {
    Recorder inner;
    visit(&root_, inner);
    innerCounts.push_back(inner.calls.size());
  }
  void visitNode(const Node*) override { ++outer; }
  std::vector<std::size_t> innerCounts;
  std::size_t outer = 0;

private:
  const OpenAPI& root_;
};

TEST(Visitor, NestedAndIndependentWalksCoexist) {
  OpenAPI root;
  Schema* pet = root.components()->addSchema("Pet");
  PathItem* item = root.paths()->addPath("/pets");
  // The full walk reports 12 nodes: the document, info, paths, the path item, two operations with
  // their responses, one response, its media type, Pet and the components.
  item->addOperation(OperationKey::Get)->responses()->addResponse("200")->addMediaType("a/b")->setSchemaReference(pet);
  item->addOperation(OperationKey::Put);
  Recorder plain;
  const std::size_t all = walk(root, plain).size();

  NestedWalker nested(root);
  visit(&root, nested);
  EXPECT_EQ(nested.outer, all);
  // One inner count per operation, both complete, although the outer walk had already visited part
  // of the document when each began.
  EXPECT_EQ(nested.innerCounts, (std::vector<std::size_t>{all, all}));
}

TEST(Visitor, OwnVisitorTakesNodesAgainstCreationOrder) {
  OpenAPI root;
  std::vector<Schema*> schemas;
  // Starting at 10000 keeps the numbers five digits long, so name order matches creation order.
  for (int i = 0; i < 5000; ++i) schemas.push_back(root.components()->addSchema("S" + std::to_string(10000 + i)));
  Recorder recorder;
  NodeVisitor visitor(&recorder);
  // Visits the newest schema first, so a visited set that relies on nodes arriving in creation
  // order would fail. The forward pass after it must report nothing new.
  for (auto it = schemas.rbegin(); it != schemas.rend(); ++it) visitor.visitSchema(*it);
  for (Schema* schema : schemas) visitor.visitSchema(schema);
  visitor.visitOpenAPI(&root);
  // The four extra calls are the document, its info, paths and components.
  EXPECT_EQ(recorder.calls.size(), schemas.size() + 4);
  EXPECT_EQ(recorder.nodes.front(), schemas.back());
}

TEST(Visitor, LongReferenceChainsDoNotRecurse) {
  OpenAPI root;
  Components& components = *root.components();
  std::vector<Schema*> chain;
  for (int i = 0; i < 100000; ++i) chain.push_back(components.addSchema("S" + std::to_string(100000 + i)));
  // Each schema refers to the next and the last has no reference. Visiting the first one must
  // reach all 100000, which a walk that recursed per reference could not do on an ordinary stack.
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->addPropertyReference("next", chain[i + 1]);
  Recorder recorder;
  NodeVisitor visitor(&recorder);
  visitor.visitSchema(chain.front());
  EXPECT_EQ(recorder.calls.size(), chain.size());
}

TEST(Operations, RangeAndEntries) {
  OpenAPI root;
  Paths& paths = *root.paths();
  PathItem* b = paths.addPath("/b");
  Operation* bGet = b->addOperation(OperationKey::Get);
  Operation* bPost = b->addOperation(OperationKey::Post);
  PathItem* a = paths.addPath("/a");
  Operation* aPut = a->addOperation(OperationKey::Put);
  paths.addPath("/c");
  // "/0" sorts before the other paths and "/c" after them, and neither has operations. The range
  // must therefore skip an empty path item both at its start and before its end.
  paths.addPath("/0");

  std::vector<std::tuple<std::string, OperationKey, const Operation*>> entries;
  for (const OperationEntry& entry : operations(&root)) entries.emplace_back(entry.path, entry.method, entry.operation);
  // Paths come in name order, not in the order of adding, and get precedes post within "/b".
  const std::vector<std::tuple<std::string, OperationKey, const Operation*>> expected = {
      {"/a", OperationKey::Put, aPut}, {"/b", OperationKey::Get, bGet}, {"/b", OperationKey::Post, bPost}};
  EXPECT_EQ(entries, expected);

  // Works backwards from the operation to its path item, method and path. A null operation gives
  // an empty result, and so do operations under a callback or a webhook, which are not among the
  // document's paths.
  const auto entry = operationEntry(aPut);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->pathItem, a);
  EXPECT_EQ(entry->method, OperationKey::Put);
  EXPECT_EQ(entry->path, "/a");
  EXPECT_FALSE(operationEntry(nullptr));
  Operation* callbackOperation = bGet->addCallback("cb")->addPathItem("{$url}")->addOperation(OperationKey::Post);
  EXPECT_FALSE(operationEntry(callbackOperation));
  EXPECT_FALSE(operationEntry(root.addWebhook("w")->addOperation(OperationKey::Get)));

  OpenAPI empty;
  empty.paths()->addPath("/c");
  // With nothing but empty path items, begin already has to equal end.
  EXPECT_TRUE(operations(&empty).begin() == operations(&empty).end());

  // A path that refers to a component path item is listed with its operations.
  OpenAPI referring;
  PathItem* component = referring.components()->addPathItem("Shared");
  Operation* shared = component->addOperation(OperationKey::Delete);
  referring.paths()->addPathReference("/shared", component);
  // The range is a temporary that is gone after this line, so the iterator must not depend on it.
  // The comparison below likewise uses an end taken from another range over the same document.
  auto it = operations(&referring).begin();
  ASSERT_FALSE(it == operations(&referring).end());
  EXPECT_EQ(it->operation, shared);
  // The entry combines both sides of the reference: the path item is the component that owns the
  // operation, while the path is the one that refers to it.
  EXPECT_EQ(it->pathItem, component);
  EXPECT_EQ(it->path, "/shared");
}

}  // namespace
}  // namespace oxbeam::openapi
