#include "oxbeam/jv/document.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/openapi.hpp"

namespace oxbeam::openapi {
namespace {

// A document whose root and info nodes are recorded as a reader would.
struct Fixture {
  Fixture() {
    document.setJVDocument(jv::readJson(R"({
  "openapi": "3.1.0",
  "info": {"version": "1", "title": "T", "description": "d"},
  "paths": {"/a/b": {}}
})"));
    document.setOpenAPI(std::make_unique<OpenAPI>());
    const jv::JV* root = document.jvDocument()->root();
    document.recordSource(document.openapi(), root);
    document.recordSource(document.openapi()->info(), root->findMember("info"));
    document.recordProperty(document.openapi()->paths(), "paths", root->findMember("paths"));
  }
  Document document;
};

TEST(Document, PositionsAndKeyOrder) {
  Fixture f;
  const Info* info = f.document.openapi()->info();
  EXPECT_EQ(f.document.position(info), (jv::Position{3, 11}));
  EXPECT_EQ(f.document.position(nullptr), std::nullopt);
  EXPECT_EQ(f.document.position(f.document.openapi()->components()), std::nullopt);

  const auto order = f.document.keyOrder(info);
  EXPECT_EQ(std::vector<std::string_view>(order.begin(), order.end()),
            (std::vector<std::string_view>{"version", "title", "description"}));
  EXPECT_TRUE(f.document.keyOrder(f.document.openapi()->paths()).empty());
  EXPECT_EQ(f.document.propertyKeyOrder(f.document.openapi()->paths(), "paths").size(), 1u);
  f.document.clearKeyOrder(info);
  EXPECT_TRUE(f.document.keyOrder(info).empty());
  f.document.clearKeyOrder(f.document.openapi()->components());
}

TEST(Document, NodeAtAndPropertyPointer) {
  Fixture f;
  const Info* info = f.document.openapi()->info();
  EXPECT_EQ(f.document.nodeAt("/info"), info);
  EXPECT_EQ(f.document.nodeAt(""), f.document.openapi());
  EXPECT_EQ(f.document.nodeAt("/nowhere"), nullptr);
  EXPECT_EQ(f.document.nodeAt("/info/title"), nullptr);

  // A node recorded later with the same value does not displace the first;
  // the index is rebuilt after new records.
  f.document.recordSource(f.document.openapi()->paths(), f.document.jvDocument()->root()->findMember("info"));
  EXPECT_EQ(f.document.nodeAt("/info"), info);
  f.document.recordSource(f.document.openapi()->components(), f.document.jvDocument()->root()->findMember("openapi"));
  EXPECT_EQ(f.document.nodeAt("/openapi"), f.document.openapi()->components());
  // A node recorded again with another value leaves its old value to the
  // next node recorded with it.
  f.document.recordSource(info, f.document.jvDocument()->root()->findMember("paths"));
  EXPECT_EQ(f.document.nodeAt("/info"), f.document.openapi()->paths());
  EXPECT_EQ(f.document.nodeAt("/paths"), info);
  f.document.recordSource(info, f.document.jvDocument()->root()->findMember("info"));

  EXPECT_EQ(f.document.propertyPointer(info, "title"), "/info/title");
  EXPECT_EQ(f.document.propertyPointer(info, "a/b~c"), "/info/a~1b~0c");
  EXPECT_EQ(f.document.propertyPointer(f.document.openapi(), "info"), "/info");
  EXPECT_FALSE(f.document.hasSource(nullptr));
  const Node* fresh = f.document.openapi()->addTag("new");
  EXPECT_FALSE(f.document.hasSource(fresh));
  try {
    f.document.propertyPointer(fresh, "name");
    FAIL();
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "invalid unordered_map<K, T> key");
  }
  f.document.recordSource(fresh, nullptr);
  EXPECT_TRUE(f.document.hasSource(fresh));
  EXPECT_EQ(f.document.propertyPointer(fresh, "name"), std::nullopt);
  EXPECT_EQ(f.document.position(fresh), std::nullopt);
}

// Enough nodes and names that the table of property sources grows several
// times; a value recorded again for a node and name replaces the first.
TEST(Document, PropertySourcesByNodeAndName) {
  Fixture f;
  const jv::JV* root = f.document.jvDocument()->root();
  const jv::JV* info = root->findMember("info");
  const std::vector<std::string> names = {"properties", "content", "headers", "links", "a/b"};
  std::vector<const Node*> nodes;
  for (int i = 0; i < 300; ++i) nodes.push_back(f.document.openapi()->addTag("t" + std::to_string(i)));
  for (const Node* node : nodes) {
    for (const std::string& name : names) f.document.recordProperty(node, std::string(name), root);
  }
  for (std::size_t i = 0; i < nodes.size(); i += 7) f.document.recordProperty(nodes[i], "content", info);
  f.document.recordProperty(nullptr, "content", info);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    for (const std::string& name : names) {
      const jv::JV* expected = name == "content" && i % 7 == 0 ? info : root;
      EXPECT_EQ(f.document.propertySource(nodes[i], name), expected) << i << " " << name;
    }
    EXPECT_EQ(f.document.propertySource(nodes[i], "paths"), nullptr);
    EXPECT_EQ(f.document.propertySource(nodes[i], "unknown"), nullptr);
  }
  EXPECT_EQ(f.document.propertySource(nullptr, "content"), info);
  EXPECT_EQ(f.document.propertySource(f.document.openapi()->paths(), "paths"), root->findMember("paths"));
  EXPECT_EQ(f.document.propertySource(f.document.openapi()->paths(), "content"), nullptr);
}

// Sources recorded with gaps between the nodes, over several blocks of
// slots, and one far past them: a node never recorded has none, whatever
// its slot held before.
TEST(Document, SourcesOfNodesWithGaps) {
  Fixture f;
  const jv::JV* info = f.document.jvDocument()->root()->findMember("info");
  std::vector<const Node*> nodes;
  for (int i = 0; i < 20000; ++i) nodes.push_back(f.document.openapi()->addTag("t" + std::to_string(i)));
  const auto recorded = [](std::size_t i) { return i % 3 == 0 || (i > 5000 && i < 5100) || i == 19999; };
  for (std::size_t i = 0; i < 10000; ++i) {
    if (recorded(i)) f.document.recordSource(nodes[i], info);
  }
  f.document.recordSource(nodes[19999], info);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const bool expected = i < 10000 ? recorded(i) : i == 19999;
    ASSERT_EQ(f.document.hasSource(nodes[i]), expected) << i;
  }
  EXPECT_EQ(f.document.nodeAt("/info"), f.document.openapi()->info());
}

// A value that does not hang within reach of its parent's (a node the model
// moved, say) is searched for in the whole tree; a node without a value has
// no pointer.
TEST(Document, PointerOfAValueAwayFromItsParents) {
  Document document;
  document.setJVDocument(jv::readJson(R"({"openapi": "3.1.0", "x": {"y": {"z": {"w": {}}}}, "info": {}})"));
  document.setOpenAPI(std::make_unique<OpenAPI>());
  const jv::JV* root = document.jvDocument()->root();
  document.recordSource(document.openapi(), root);
  const Info* info = document.openapi()->info();
  const jv::JV* deep = root->findMember("x")->findMember("y")->findMember("z")->findMember("w");
  document.recordSource(info, deep);
  EXPECT_EQ(document.pointer(info), "/x/y/z/w");
  document.recordSource(info, root->findMember("x")->findMember("y"));
  EXPECT_EQ(document.pointer(info), "/x/y");
  document.recordSource(info, nullptr);
  EXPECT_EQ(document.pointer(info), std::nullopt);
  EXPECT_EQ(document.pointer(document.openapi()->paths()), std::nullopt);
}

TEST(Document, ErrorsKeepOrder) {
  Fixture f;
  f.document.addError(f.document.openapi(), nullptr, "first");
  f.document.addError(nullptr, f.document.jvDocument()->root(), "second");
  ASSERT_EQ(f.document.errors().size(), 2u);
  EXPECT_EQ(f.document.errors()[0].message, "first");
  EXPECT_EQ(f.document.errors()[1].value, f.document.jvDocument()->root());
}

}  // namespace
}  // namespace oxbeam::openapi
