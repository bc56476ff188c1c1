/*
 * Exercises the holders inside OpenAPI nodes that keep one of several alternatives, and the
 * content and encoding maps sorted by name. A holder reports its current kind; reading an
 * alternative it does not hold mostly throws, and the tests compare the message. Nodes made
 * through a holder get the node that owns the holder as parent. Where an entry is a reference, one
 * accessor yields the reference itself and another the node it points to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "error_of.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "test_json.hpp"

namespace oxbeam::openapi {
namespace {

using oxbeam::test::errorOf;
using test::Json;

// The kind moves from None to External with the first named example, and from there to Embedded.
// It does not move back by adding: once a value is embedded, addExample throws.
TEST(Examples, KindTransitions) {
  Header owner(nullptr);
  Examples& examples = owner.examples();
  EXPECT_EQ(examples.kind(), ExamplesKind::None);
  EXPECT_EQ(errorOf([&] { examples.embeddedExample(); }), "Embedded example does not exist");
  EXPECT_EQ(errorOf([&] { examples.externalExample("a"); }), "External examples do not exist");
  EXPECT_EQ(errorOf([&] { examples.externalBegin(); }), "External examples do not exist");

  Example component(nullptr);
  Example* first = examples.addExample("first");
  EXPECT_EQ(examples.kind(), ExamplesKind::External);
  EXPECT_EQ(first->parent(), &owner);
  // Owned examples and references share one set of names, so either sort of add collides with the
  // other, as the next two checks show.
  examples.addExampleReference("shared", &component);
  EXPECT_EQ(errorOf([&] { examples.addExample("shared"); }), "Example shared already exists");
  EXPECT_EQ(errorOf([&] { examples.addExampleReference("first", &component); }), "Example first already exists");
  EXPECT_EQ(examples.externalExample("shared"), &component);
  // With external examples present an unknown name gives null; the throw above is for the wrong
  // kind.
  EXPECT_EQ(examples.externalExample("none"), nullptr);

  // This range resolves references, so the second pair holds the component itself. The node range
  // further down yields the Reference for the same entry.
  std::vector<std::pair<std::string, const Example*>> resolved(examples.externalBegin(), examples.externalEnd());
  ASSERT_EQ(resolved.size(), 2u);
  EXPECT_EQ(resolved[1].second, &component);
  EXPECT_EQ((*++examples.externalNodesBegin()).second->type(), NodeType::Reference);

  // Embedding a value throws the external examples away. The component then counts no references,
  // which shows that the entry pointing at it was released too.
  const jv::JV* embedded = examples.setEmbeddedExample(*Json("42"));
  EXPECT_EQ(examples.kind(), ExamplesKind::Embedded);
  EXPECT_EQ(examples.embeddedExample(), embedded);
  EXPECT_EQ(component.references().size(), 0u);
  EXPECT_EQ(errorOf([&] { examples.addExample("again"); }), "Embedded example already exists");
  EXPECT_EQ(errorOf([&] { examples.externalNodesBegin(); }), "External examples do not exist");
}

// The stored value is a copy: it equals the one passed in but has another address, so the caller
// keeps ownership of its own.
TEST(Example, SetValueCopiesAndNullRemoves) {
  Example example(nullptr);
  Json value(R"({"id": 1})");
  example.setValue(value.get());
  ASSERT_NE(example.value(), nullptr);
  EXPECT_NE(example.value(), value.get());
  EXPECT_TRUE(example.value()->equals(*value));
  example.setValue(nullptr);
  EXPECT_EQ(example.value(), nullptr);
}

TEST(SchemaOrMediaType, KindTransitions) {
  QueryParameter owner(nullptr, "q");
  SchemaOrMediaType& holder = owner.schemaOrMediaType();
  EXPECT_EQ(holder.kind(), SchemaOrMediaTypeKind::None);
  // An empty holder answers schema() with null, but once it holds a media type the same call
  // throws.
  EXPECT_EQ(holder.schema(), nullptr);
  EXPECT_EQ(holder.effectiveSchema(), nullptr);
  EXPECT_EQ(errorOf([&] { holder.mediaType(); }), "Media type does not exist");

  MediaType* mediaType = holder.setMediaType("application/json");
  EXPECT_EQ(holder.kind(), SchemaOrMediaTypeKind::MediaType);
  EXPECT_EQ(mediaType->parent(), &owner);
  EXPECT_EQ(holder.mediaType(), std::make_pair(std::string("application/json"), mediaType));
  EXPECT_EQ(errorOf([&] { holder.schema(); }), "Schema does not exist");
  EXPECT_EQ(errorOf([&] { holder.schemaNode(); }), "Schema does not exist");
  // The effective schema looks through the media type, so it is null until the media type gets a
  // schema of its own.
  EXPECT_EQ(holder.effectiveSchema(), nullptr);
  Schema* inner = mediaType->createSchema(SchemaType::String);
  EXPECT_EQ(holder.effectiveSchema(), inner);

  // Creating a schema replaces the media type, so mediaType and inner are not used from here on.
  Schema* schema = holder.createSchema();
  EXPECT_EQ(holder.kind(), SchemaOrMediaTypeKind::Schema);
  EXPECT_EQ(holder.schema(), schema);
  EXPECT_EQ(schema->parent(), &owner);

  Schema component(nullptr);
  // A reference takes the place of the owned schema. schemaNode() returns the reference, while
  // schema() and effectiveSchema() return its target.
  Reference* reference = holder.setSchemaReference(&component);
  EXPECT_EQ(holder.schemaNode(), reference);
  EXPECT_EQ(holder.schema(), &component);
  EXPECT_EQ(holder.effectiveSchema(), &component);
}

// Media types and encodings of names held in line and in blocks, added out
// of order, stand in byte order and are found and named by their text.
TEST(RequestBody, ContentOfNamesOfEveryLength) {
  // The lengths run from 3 to 35 characters, with "application/json" at 16 and "application/xml"
  // at 15.
  const std::vector<std::string> names = {
      "text/plain",
      "application/vnd.github.v3.star+json",
      "application/json",
      "*/*",
      "application/x-www-form-urlencoded",
      "application/xml",
      "multipart/form-data",
  };
  RequestBody body(nullptr);
  std::vector<const MediaType*> added;
  for (const std::string& name : names) added.push_back(body.addMediaType(name));
  EXPECT_EQ(errorOf([&] { body.addMediaType("application/json"); }), "content already exists");
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> walked;
  for (const auto& [name, mediaType] : body.content()) walked.push_back(name);
  EXPECT_EQ(walked, sorted);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(body.mediaType(names[i]), added[i]);
    EXPECT_EQ(body.mediaTypeName(added[i]), names[i]);
  }
  EXPECT_EQ(body.mediaType("application/jso"), nullptr);
  // The view covers 17 characters, the last one a zero byte. Lookup must compare the whole length
  // and not stop at the zero, or this would find "application/json".
  EXPECT_EQ(body.mediaType(std::string_view("application/json\0", 17)), nullptr);

  // Encodings under a media type follow the same ordering rule as the content map.
  MediaType& form = *body.mediaType("multipart/form-data");
  for (const std::string& name : names) form.addEncoding(name);
  std::vector<std::string> encodings;
  for (const auto& [name, encoding] : form.encoding()) encodings.push_back(name);
  EXPECT_EQ(encodings, sorted);
}

}  // namespace
}  // namespace oxbeam::openapi
