#pragma once

// Schemas read from inline text, through a whole document as users give them.

#include <memory>
#include <stdexcept>
#include <string>

#include "openapi_text.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::test {

/// A 3.1 document (or another version) whose components/schemas member is
/// the given object text.
class SchemaDocument {
public:
  explicit SchemaDocument(const std::string& schemas, const std::string& version = "3.1.0")
      : document_(readDocumentText(R"({"openapi": ")" + version +
                                   R"(", "info": {"title": "t", "version": "1"}, "paths": {},)" +
                                   R"( "components": {"schemas": )" + schemas + "}}")) {}

  const openapi::Schema* schema(const std::string& name) const {
    const openapi::Schema* found = openapi::asSchema(document_->nodeAt("/components/schemas/" + name));
    if (found == nullptr) throw std::logic_error("no schema " + name);
    return found;
  }
  const openapi::Document* document() const { return document_.get(); }

private:
  std::unique_ptr<openapi::Document> document_;
};

}  // namespace oxbeam::test
