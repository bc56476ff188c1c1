#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "formatters/document_formatters.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_diff/config_key.hpp"
#include "oxbeam/openapi_diff/formatters/utils.hpp"

namespace oxbeam::openapi_diff {

namespace {

// No key order is recorded, so the writer puts every object's members in
// byte order of their keys.
void writeDocument(std::ostream& stream, const jv::JVDocument& document) {
  jv::write(document, stream, jv::WriteOptions{jv::DocumentFormat::Json, 2, {}});
}

void addOperationMembers(jv::JV* object, const std::string& path, const std::string& method, ChangeSeverity severity,
                         const std::optional<jv::Position>& pos) {
  object->addString("url", path);
  object->addString("method", method);
  object->addString("severity", severityName(severity));
  object->addInteger("line", jv::lineOrNone(pos));
  object->addInteger("column", jv::columnOrNone(pos));
}

void addOperations(jv::JV* root, std::string_view key, const std::vector<ChangelogOperation>& operations) {
  jv::JV* array = root->addArray(key);
  for (const ChangelogOperation& operation : operations) {
    addOperationMembers(array->appendObject(), operation.path, operation.method, operation.severity, operation.pos);
  }
}

template <class Parameter>
void addParameters(jv::JV* parameters, std::string_view key, const std::vector<Parameter>& list) {
  jv::JV* array = parameters->addArray(key);
  for (const Parameter& parameter : list) {
    jv::JV* object = array->appendObject();
    object->addString("name", parameter.name);
    object->addString("location", parameter.location);
    if constexpr (std::is_same_v<Parameter, ChangelogModifiedParameter>) {
      object->addBoolean("required", parameter.required);
    }
  }
}

void addCodes(jv::JV* responses, std::string_view key, const std::vector<std::string>& codes) {
  jv::JV* array = responses->addArray(key);
  for (const std::string& code : codes) array->appendString(code);
}

void addModifiedOperation(jv::JV* object, const ChangelogModifiedOperation& operation) {
  addOperationMembers(object, operation.path, operation.method, operation.severity, operation.pos);
  jv::JV* metadata = object->addObject("metadata");
  metadata->addBoolean("summary", operation.summaryChanged());
  metadata->addBoolean("description", operation.descriptionChanged());
  metadata->addBoolean("operationId", operation.operationIdChanged());
  jv::JV* parameters = object->addObject("parameters");
  addParameters(parameters, "added", operation.addedParameters);
  addParameters(parameters, "removed", operation.removedParameters);
  addParameters(parameters, "modified", operation.modifiedParameters);
  object->addBoolean("request_body", operation.requestBodyChange() != 0);
  jv::JV* responses = object->addObject("responses");
  addCodes(responses, "added", operation.addedResponses);
  addCodes(responses, "removed", operation.removedResponses);
  addCodes(responses, "modified", operation.modifiedResponses);
  jv::JV* security = object->addObject("security");
  security->addInteger("added", operation.securityAdded());
  security->addInteger("removed", operation.securityRemoved());
  security->addInteger("modified", operation.securityModified());
}

bool flagSet(const ChangelogReport& report, MetadataFlag flag) {
  return (report.metadataFlags & static_cast<std::uint64_t>(flag)) != 0;
}

}  // namespace

void JSONStatusFormatter::format(const Report& report) {
  jv::JVDocument document;
  document.reset(jv::JVKind::Object)->addString("status", severityName(report.status));
  writeDocument(*stream, document);
}

void JSONChangelogFormatter::format(const Report& report) {
  const auto& changelog = dynamic_cast<const ChangelogReport&>(report);
  jv::JVDocument document;
  jv::JV* root = document.reset(jv::JVKind::Object);
  jv::JV* metadata = root->addObject("metadata");
  metadata->addBoolean("title", flagSet(changelog, MetadataFlag::Title));
  metadata->addBoolean("summary", flagSet(changelog, MetadataFlag::Summary));
  metadata->addBoolean("description", flagSet(changelog, MetadataFlag::Description));
  metadata->addBoolean("termsOfService", flagSet(changelog, MetadataFlag::TermsOfService));
  metadata->addBoolean("contact", flagSet(changelog, MetadataFlag::Contact));
  metadata->addBoolean("license", flagSet(changelog, MetadataFlag::License));
  addOperations(root, "added", changelog.addedOperations);
  addOperations(root, "removed", changelog.removedOperations);
  addOperations(root, "deprecated", changelog.deprecatedOperations);
  jv::JV* modified = root->addArray("modified");
  for (const ChangelogModifiedOperation& operation : changelog.modifiedOperations) {
    addModifiedOperation(modified->appendObject(), operation);
  }
  writeDocument(*stream, document);
}

void JSONDetailsFormatter::format(const Report& report) {
  const auto& detailed = dynamic_cast<const DetailedReport&>(report);
  jv::JVDocument document;
  jv::JV* root = document.reset(jv::JVKind::Array);
  for (const Change& change : detailed.changes) {
    jv::JV* object = root->appendObject();
    object->addString("type", changeTypeName(change.kind));
    object->addString("severity", severityName(change.severity));
    object->addString("target", nodeTypeName(diffNodeType(change)));
    object->addString("config_key", configKeyName(change.configKey));
    if (!change.key.empty()) object->addString("key", change.key);
    if (change.index != -1) object->addInteger("index", change.index);
    if (change.pos && change.pos->line >= 0 && change.pos->column >= 0) {
      object->addInteger("line", change.pos->line);
      object->addInteger("column", change.pos->column);
    }
  }
  writeDocument(*stream, document);
}

}  // namespace oxbeam::openapi_diff
