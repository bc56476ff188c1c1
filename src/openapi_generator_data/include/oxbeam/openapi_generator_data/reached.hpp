#pragma once

#include <string_view>

#include "oxbeam/jv/document.hpp"

namespace oxbeam::openapi_generator::data {

/// Leaves in the value tree only what samples of the schema at `pointer`
/// need: the root's members but "paths" and "webhooks", and of the
/// components the schemas it reaches through "$ref". A schema outside the
/// component schemas, or one that refers to anything else in the document,
/// leaves the tree whole. Returns whether the tree was cut.
bool keepReachedSchemas(jv::JVDocument& tree, std::string_view pointer);

}  // namespace oxbeam::openapi_generator::data
