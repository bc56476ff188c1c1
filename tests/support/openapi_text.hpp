#pragma once

// OpenAPI documents read from inline text, without a file. Include only in
// test programs that link oxbeam::openapi.

#include <memory>
#include <string_view>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema_format.hpp"

namespace oxbeam::test {

/// A registry of the built-in formats that lives as long as the program, so
/// documents read with it may outlive the test that read them.
inline const openapi::SchemaFormatRegistry& builtinFormats() {
  static const openapi::SchemaFormatRegistry formats;
  return formats;
}

/// The document read from the text as readDocument reads a file: the
/// problems met are raised together. The document has no file name.
inline std::unique_ptr<openapi::Document> readDocumentText(
    std::string_view text, jv::DocumentFormat format = jv::DocumentFormat::Json,
    const openapi::SchemaFormatRegistry& formats = builtinFormats()) {
  return openapi::readDocument(jv::parse(text, format), &formats);
}

/// The same with the built-in formats, keeping the problems in the document.
inline std::unique_ptr<openapi::Document> readDocumentTextKeepingErrors(
    std::string_view text, jv::DocumentFormat format = jv::DocumentFormat::Json) {
  return openapi::readDocumentWithBuiltinFormats(jv::parse(text, format));
}

}  // namespace oxbeam::test
