#pragma once

#include <memory>
#include <string_view>

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/json_reader.hpp"

namespace oxbeam::openapi::test {

/// A value read from JSON text, kept alive by its document.
struct Json {
  explicit Json(std::string_view text) : document(jv::readJson(text)) {}
  const jv::JV& operator*() const { return *document->root(); }
  const jv::JV* operator->() const { return document->root(); }
  const jv::JV* get() const { return document->root(); }
  std::unique_ptr<jv::JVDocument> document;
};

}  // namespace oxbeam::openapi::test
