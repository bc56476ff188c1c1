#pragma once

#include "oxbeam/openapi_diff/change.hpp"

namespace oxbeam::openapi_diff {

/// "added" to "extension_modified".
const char* changeTypeName(oxbeam::openapi_diff::ChangeKind kind);
/// The same texts as severityName.
const char* severityLabel(oxbeam::openapi_diff::ChangeSeverity severity);
/// "openapi" to "webhook".
const char* nodeTypeName(oxbeam::openapi_diff::DiffNodeType type);

}  // namespace oxbeam::openapi_diff
