#pragma once

// Schemas read from inline text, through a whole document as users give them.

#include <memory>
#include <stdexcept>
#include <string>

#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "temp_dir.hpp"

namespace oxbeam::test {

/// A 3.1 document (or 3.0 with version "3.0.3") whose components/schemas
/// member is the given object text.
class SchemaDocument {
public:
  explicit SchemaDocument(const std::string& schemas, const std::string& version = "3.1.0") {
    const auto path = directory_.write("doc.json", R"({"openapi": ")" + version +
                                                       R"(", "info": {"title": "t", "version": "1"}, "paths": {},)" +
                                                       R"( "components": {"schemas": )" + schemas + "}}");
    document_ = openapi::readDocument(path, &formats_);
  }

  const openapi::Schema* schema(const std::string& name) const {
    const openapi::Schema* found = openapi::asSchema(document_->nodeAt("/components/schemas/" + name));
    if (found == nullptr) throw std::logic_error("no schema " + name);
    return found;
  }

private:
  TempDir directory_;
  openapi::SchemaFormatRegistry formats_;
  std::unique_ptr<openapi::Document> document_;
};

}  // namespace oxbeam::test
