#pragma once

#include <memory>
#include <string_view>

#include "oxbeam/jv/document.hpp"

namespace oxbeam::openapi_generator::data {

/// Leaves in the value tree only what samples of the schema at `pointer`
/// need: the root's members but "paths", "webhooks" and the extensions
/// ("x-" members: a 3.0 description's webhooks, say, which no sample reads),
/// and of the components the schemas it reaches through "$ref". A schema
/// outside the component schemas, or one that refers to anything else in
/// the document, leaves the tree whole. Returns whether the tree was cut.
bool keepReachedSchemas(jv::JVDocument& tree, std::string_view pointer);

/// The tree keepReachedSchemas leaves of the JSON text, built without the
/// rest: the whole text is checked, and only what is kept is read into
/// values. Null where the text must be read whole: where keepReachedSchemas
/// would leave it whole, and for any fault of the text, which the full read
/// then reports.
std::unique_ptr<jv::JVDocument> readReachedSchemas(std::string_view text, std::string_view pointer);

}  // namespace oxbeam::openapi_generator::data
