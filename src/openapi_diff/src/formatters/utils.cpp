/*
 * Turns the enums of a comparison into fixed lower-case words for reports. The kind of change goes
 * through a switch and the type of node through a table indexed by the enum's value, so the first
 * is tied to the names of the enumerators and the second to their order. Both return pointers to
 * string literals, which live as long as the program and must not be freed. A value outside the
 * known ones ends in foundation::unreachable rather than in a fallback word.
 */
#include "oxbeam/openapi_diff/formatters/utils.hpp"

#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::openapi_diff {

const char* changeTypeName(ChangeKind kind) {
  // There is no default case, so a compiler that checks switches over enums can point out a kind
  // added without a word here.
  switch (kind) {
    case ChangeKind::Added: return "added";
    case ChangeKind::Removed: return "removed";
    case ChangeKind::Modified: return "modified";
    case ChangeKind::PropertyAdded: return "property_added";
    case ChangeKind::PropertyRemoved: return "property_removed";
    case ChangeKind::PropertyModified: return "property_modified";
    case ChangeKind::KeyAdded: return "key_added";
    case ChangeKind::KeyRemoved: return "key_removed";
    case ChangeKind::KeyModified: return "key_modified";
    case ChangeKind::ElementAdded: return "element_added";
    case ChangeKind::ElementRemoved: return "element_removed";
    case ChangeKind::ElementModified: return "element_modified";
    case ChangeKind::ExtensionAdded: return "extension_added";
    case ChangeKind::ExtensionRemoved: return "extension_removed";
    case ChangeKind::ExtensionModified: return "extension_modified";
  }
  foundation::unreachable();
}

const char* severityLabel(ChangeSeverity severity) { return severityName(severity); }

const char* nodeTypeName(DiffNodeType type) {
  // The order must match the numeric values of DiffNodeType: 0 gives "openapi", 2 gives "contact"
  // and 30, the last, gives "webhook". A type inserted in the middle of the enum needs its word at
  // the same place, or the later types take their neighbours' words without any error.
  static constexpr const char* names[] = {"openapi",
                                          "info",
                                          "contact",
                                          "license",
                                          "server",
                                          "server_variable",
                                          "components",
                                          "paths",
                                          "path_item",
                                          "operation",
                                          "external_documentation",
                                          "parameter",
                                          "request_body",
                                          "media_type",
                                          "encoding",
                                          "responses",
                                          "response",
                                          "callback",
                                          "example",
                                          "link",
                                          "header",
                                          "tag",
                                          "reference",
                                          "schema",
                                          "discriminator",
                                          "xml",
                                          "security_scheme",
                                          "oauth_flows",
                                          "oauth_flow",
                                          "security_requirement",
                                          "webhook"};
  // The signed type lets the check below catch negative values as well as those past the end; the
  // upper bound follows the size of the table, so it needs no change when a word is added.
  const auto value = static_cast<std::int32_t>(type);
  if (value < 0 || value >= static_cast<std::int32_t>(std::size(names))) foundation::unreachable();
  return names[value];
}

}  // namespace oxbeam::openapi_diff
