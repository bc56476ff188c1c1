/*
 * Checks how a JSON configuration section turns into formatter settings, and how those settings
 * shape the written document. A section is loaded into a FormatterConfig, which then answers
 * queries about format, indent and key order, or supplies the write options for a document. Key
 * order is chosen per kind of object: an entry for the kind wins, then the default, while objects
 * without a kind keep their source order. Loading works on the config in place, so presets,
 * overrides and failed loads are checked by what the config holds afterwards.
 */
#include "oxbeam/openapi_format/formatter.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/jv.hpp"

namespace oxbeam::openapi_format {
namespace {

using jv::DocumentFormat;

std::unique_ptr<jv::JVDocument> json(const std::string& text) { return jv::parse(text, DocumentFormat::Json); }

// The parsed section is destroyed on return, so the tests query a config whose source is gone.
// Whatever load keeps, such as key lists, must be the config's own copy.
FormatterConfig configFrom(const std::string& section) {
  FormatterConfig config;
  std::unique_ptr<jv::JVDocument> document = json(section);
  config.load(document->root());
  return config;
}

std::string formatted(const FormatterConfig& config, const std::string& document, int indent = 0) {
  // Options are taken from a copy, leaving the caller's config untouched. The copy and the source
  // document both live until the write below is finished.
  FormatterConfig copy = config;
  std::unique_ptr<jv::JVDocument> source = json(document);
  jv::WriteOptions options = copy.writeOptions(*source, DocumentFormat::Json);
  // Replaces the configured indent. With 0 the output is a single line without spaces, so the
  // expected strings show nothing but key order.
  options.indent = indent;
  std::string out;
  jv::writeString(*source, out, options);
  return out;
}

TEST(FormatterConfig, ConstructionAndReset) {
  FormatterConfig config;
  // A fresh config has no output format at all, which differs from having the YAML format that
  // reset sets below.
  EXPECT_FALSE(config.outputFormat().has_value());
  EXPECT_EQ(config.indent(), 2);
  EXPECT_EQ(config.defaultOrder(), PropertyOrder::Recorded);

  config = configFrom(R"({"openapi": {"format": "json", "indent": 4,
      "property_order": {"default": "sorted", "info": ["title"], "tag": "sorted"}}})");
  EXPECT_EQ(config.outputFormat(), DocumentFormat::Json);
  EXPECT_EQ(config.indent(), 4);
  // An array in the section makes the order Listed and a shortcut string names the order directly.
  // The server kind has no entry, so it takes the section's default.
  EXPECT_EQ(config.orderFor("info"), PropertyOrder::Listed);
  EXPECT_EQ(config.orderFor("tag"), PropertyOrder::Sorted);
  EXPECT_EQ(config.orderFor("server"), PropertyOrder::Sorted);

  config.reset();
  EXPECT_EQ(config.outputFormat(), DocumentFormat::Yaml);
  EXPECT_EQ(config.indent(), 2);
  EXPECT_EQ(config.defaultOrder(), PropertyOrder::Recorded);
  // The entry for info was Listed before the reset. Falling back to Recorded shows that reset
  // drops the per-kind entries too, not just the default.
  EXPECT_EQ(config.orderFor("info"), PropertyOrder::Recorded);
}

TEST(FormatterConfig, OrderListErrors) {
  // Sets up both ways to have no key list: info has no entry at all, and tag has an entry that is
  // a shortcut. Code that wants a list must first see Listed from orderFor, since orderList throws
  // in both situations.
  FormatterConfig config = configFrom(R"({"openapi": {"property_order": {"tag": "sorted"}}})");
  EXPECT_THROW(
      {
        try {
          config.orderList("info");
        } catch (const std::logic_error& e) {
          // The message is checked here and the exception rethrown, so that the surrounding
          // EXPECT_THROW still sees its type.
          EXPECT_STREQ(e.what(), "Property order is not set");
          throw;
        }
      },
      std::logic_error);
  try {
    config.orderList("tag");
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Property order is not fixed");
  }
}

TEST(FormatterConfig, NullSectionChangesNothing) {
  FormatterConfig config;
  // A null section means that nothing was configured and is accepted. An empty object is
  // different: it is a section lacking its required openapi member, and load rejects it.
  config.load(nullptr);
  EXPECT_FALSE(config.outputFormat().has_value());
}

TEST(FormatterConfig, LoadErrors) {
  struct Case {
    const char* section;
    const char* message;
    bool valueError;    // a JVError
    const char* where;  // the location of the value it names
  };
  // A value of the wrong JSON type is reported by its parent when it is read as a named member, so
  // format 1 gives /openapi. A value that was read but is unacceptable is reported at its own
  // place, so indent 17 gives /openapi/indent. The two huge indents, one at the top of the
  // unsigned 64-bit range and one beyond it, must end as range errors and not wrap to a small
  // number.
  const Case cases[] = {
      {R"({"extends": "recommended", "openapi": {}})", "An array value is expected for 'extends'.", true, ""},
      {R"({"extends": [1], "openapi": {}})", "Extends must be a string", true, "/extends/0"},
      {R"({"extends": ["original", "strict"], "openapi": {}})", "Unknown extends value: strict", true, "/extends/1"},
      {R"({})", "Required property 'openapi' is missing.", true, ""},
      {R"({"openapi": []})", "An object value is expected for 'openapi'.", true, ""},
      {R"({"openapi": {"format": 1}})", "A string value is expected for 'format'.", true, "/openapi"},
      {R"({"openapi": {"format": "YAML"}})", "Unknown file format: YAML", false, nullptr},
      {R"({"openapi": {"indent": "2"}})", "A numeric value is expected for 'indent'.", true, "/openapi"},
      {R"({"openapi": {"indent": 4.5}})", "Indent must be a whole number of spaces between 0 and 16", true,
       "/openapi/indent"},
      {R"({"openapi": {"indent": -1}})", "Indent must be between 0 and 16", true, "/openapi/indent"},
      {R"({"openapi": {"indent": 17}})", "Indent must be between 0 and 16", true, "/openapi/indent"},
      {R"({"openapi": {"indent": 18446744073709551615}})", "Indent must be between 0 and 16", true, "/openapi/indent"},
      {R"({"openapi": {"indent": 100000000000000000000000}})", "Indent must be between 0 and 16", true,
       "/openapi/indent"},
      {R"({"openapi": {"property_order": []}})", "An object value is expected for 'property_order'.", true, "/openapi"},
      {R"({"openapi": {"property_order": {"default": ["a"]}}})", "Default order must be a string", true,
       "/openapi/property_order/default"},
      {R"({"openapi": {"property_order": {"default": "listed"}}})", "Unsupported order shortcut: listed", true,
       "/openapi/property_order/default"},
      {R"({"openapi": {"property_order": {"info": "Sorted"}}})", "Unsupported order shortcut: Sorted", true,
       "/openapi/property_order/info"},
      {R"({"openapi": {"property_order": {"info": ["title", 2]}}})", "Element is not a string", true,
       "/openapi/property_order/info/1"},
      {R"({"openapi": {"property_order": {"info": {}}}})", "Property order block must be a string or an array", true,
       "/openapi/property_order/info"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    // Declared outside the try block so that the document is still alive when the handler asks the
    // reported value for its location.
    std::unique_ptr<jv::JVDocument> document = json(c.section);
    FormatterConfig config;
    try {
      config.load(document->root());
      ADD_FAILURE() << "no error";
    } catch (const jv::JVError& e) {
      // This handler comes first, so a JVError lands here whatever its base class is. The handler
      // below then stands for errors that carry no value.
      EXPECT_TRUE(c.valueError);
      EXPECT_EQ(std::string(e.what()), c.message);
      // Fatal on purpose: the location check after it would dereference a null pointer.
      ASSERT_NE(e.value(), nullptr);
      if (c.where != nullptr) {
        EXPECT_EQ(e.value()->location(), c.where);
      }
    } catch (const std::runtime_error& e) {
      EXPECT_FALSE(c.valueError);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Loading is not all or nothing. The format is stored before the indent is rejected and stays
// stored, while the bad indent of 99 never replaces the 2. A caller that catches the error holds a
// partly loaded config.
TEST(FormatterConfig, SettingsBeforeAFailureStay) {
  FormatterConfig config;
  std::unique_ptr<jv::JVDocument> document = json(R"({"openapi": {"format": "json", "indent": 99}})");
  EXPECT_THROW(config.load(document->root()), jv::JVError);
  EXPECT_EQ(config.outputFormat(), DocumentFormat::Json);
  EXPECT_EQ(config.indent(), 2);
}

TEST(PropertyOrderFor, KindsNoKindsAndUnlistedKeys) {
  // A key list for info and schema, sorted servers, sorted default.
  FormatterConfig config = configFrom(R"({"openapi": {"property_order": {
      "default": "sorted", "info": ["title", "version"], "schema": ["type", "properties"],
      "server": "sorted", "tag": "original"}}})");
  // In info the listed title and version come first, then the unlisted keys sorted, so x-a passes
  // x-b. The tag keeps name before description, while the server turns to description before url.
  // Pet is a schema and gets type first, but its name property has no kind and stays as written.
  const std::string document = R"({
    "paths": {"z": {}, "a": {}},
    "info": {"x-b": 1, "version": "1", "x-a": 2, "title": "T"},
    "servers": [{"url": "u", "description": "d"}],
    "tags": [{"name": "n", "description": "d"}],
    "components": {"schemas": {"Pet": {"properties": {"name": {"type": "string", "description": "d"}},
      "type": "object"}}}
  })";
  // The root's kind "openapi" has no entry: the default (sorted) applies.
  // Objects of no kind (paths, a nested schema) keep their source order.
  EXPECT_EQ(formatted(config, document),
            R"({"components":{"schemas":{"Pet":{"type":"object","properties":{"name":{"type":"string",)"
            R"("description":"d"}}}}},"info":{"title":"T","version":"1","x-a":2,"x-b":1},)"
            R"("paths":{"z":{},"a":{}},"servers":[{"description":"d","url":"u"}],)"
            R"("tags":[{"name":"n","description":"d"}]})");
}

TEST(PropertyOrderFor, RecommendedPreset) {
  // The openapi member is required even when a preset supplies all the settings, hence the empty
  // object.
  FormatterConfig config = configFrom(R"({"extends": ["recommended"], "openapi": {}})");
  EXPECT_FALSE(config.outputFormat().has_value());
  EXPECT_EQ(config.indent(), 2);
  // Preset orders are visible through the same queries as the section's own entries.
  EXPECT_EQ(config.orderFor("responses"), PropertyOrder::Sorted);
  EXPECT_EQ(config.orderFor("paths"), PropertyOrder::Sorted);
  EXPECT_EQ(config.orderList("reference").front(), "$ref");
  EXPECT_EQ(config.orderList("info"), (std::vector<std::string>{"title", "summary", "description", "version",
                                                                "termsOfService", "contact", "license"}));

  // Status codes 404 and 200 swap because responses are sorted, and so do Z and A under
  // components. The paths object has no kind, so /b stays ahead of /a. Pet gets title before type
  // from the schema list, while its id property, having no kind, keeps type before title.
  const std::string document = R"({
    "paths": {"/b": {"get": {"responses": {"404": {"description": "no"}, "200": {"description": "ok"}},
      "summary": "s", "tags": ["t"]}}, "/a": {}},
    "openapi": "3.1.0",
    "info": {"license": {"url": "u", "name": "MIT"}, "version": "1", "contact": {}, "summary": "s",
      "title": "T", "termsOfService": "t", "description": "d"},
    "components": {"responses": {"Z": {"description": "z"}, "A": {"description": "a"}},
      "schemas": {"Pet": {"type": "object", "title": "Pet",
        "properties": {"id": {"type": "integer", "title": "Id"}}}}}
  })";
  EXPECT_EQ(formatted(config, document),
            R"({"openapi":"3.1.0","info":{"title":"T","summary":"s","description":"d","version":"1",)"
            R"("termsOfService":"t","contact":{},"license":{"name":"MIT","url":"u"}},)"
            R"("paths":{"/b":{"get":{"tags":["t"],"summary":"s","responses":{"200":{"description":"ok"},)"
            R"("404":{"description":"no"}}}},"/a":{}},)"
            R"("components":{"schemas":{"Pet":{"title":"Pet","type":"object",)"
            R"("properties":{"id":{"type":"integer","title":"Id"}}}},)"
            R"("responses":{"A":{"description":"a"},"Z":{"description":"z"}}}})");

  // The section's own settings win over the preset's.
  config = configFrom(R"({"extends": ["recommended"], "openapi": {"indent": 3,
      "property_order": {"info": "sorted"}}})");
  EXPECT_EQ(config.indent(), 3);
  EXPECT_EQ(config.orderFor("info"), PropertyOrder::Sorted);
  // Overrides merge entry by entry: a property_order block that names only info leaves the
  // preset's order for responses in place.
  EXPECT_EQ(config.orderFor("responses"), PropertyOrder::Sorted);
}

TEST(FormatterConfig, FormatWritesWithTheConfiguredIndent) {
  FormatterConfig config = configFrom(R"({"openapi": {"indent": 4}})");
  std::unique_ptr<jv::JVDocument> document = json(R"({"info": {"title": "T"}})");
  std::ostringstream out;
  // The output format is passed in by the caller, as this config has none set.
  config.format(*document, out, DocumentFormat::Json);
  // Each level adds four spaces, so title sits at eight, and the text ends with a newline.
  EXPECT_EQ(out.str(), "{\n    \"info\": {\n        \"title\": \"T\"\n    }\n}\n");
}

}  // namespace
}  // namespace oxbeam::openapi_format
