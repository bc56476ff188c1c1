/*
 * Writes a status, changelog or detailed report as one JSON document. Each format method builds a
 * tree in a local JVDocument, with small helpers that fill in the objects they are handed, and
 * passes it to writeDocument, which serialises it and writes it to the stream in one call. Paths,
 * names and other plain texts go through text() before they are added, while the old and new
 * values of a change are parsed as JSON instead.
 */
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "formatters/document_formatters.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_diff/config_key.hpp"
#include "oxbeam/openapi_diff/formatters/utils.hpp"
#include "value_text.hpp"

namespace oxbeam::openapi_diff {

namespace {

// No key order is recorded, so the writer puts every object's members in
// byte order of their keys.
// DEL and the C1 controls, which JSON lets stand as they are, are written as
// escapes too, so that the text shows no control character but line ends.
void writeDocument(std::ostream& stream, const jv::JVDocument& document) {
  std::string text;
  jv::writeString(document, text, jv::WriteOptions{jv::DocumentFormat::Json, 2, {}});
  // This runs on the finished JSON: done before the writer, the backslash of the escape would
  // itself be escaped.
  const std::string out = replaceDelAndC1(std::move(text), [](unsigned codePoint) {
    static constexpr char hex[] = "0123456789abcdef";
    return std::string("\\u00") + hex[codePoint >> 4] + hex[codePoint & 0xF];
  });
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
}

// Texts from the documents, ill-formed UTF-8 included, come out valid.
std::string text(std::string_view value) { return foundation::toValidUtf8(value); }

// The severity, the position and, where known, the file it is in.
void addPlace(jv::JV* object, const Report& report, const ChangelogPlace& place) {
  object->addString("severity", severityName(place.severity));
  // Line and column are written even without a known position, with whatever lineOrNone and
  // columnOrNone give for it; the details report leaves them out instead.
  object->addInteger("line", jv::lineOrNone(place.pos));
  object->addInteger("column", jv::columnOrNone(place.pos));
  // A place in the old document is named by the old file, so that its line is not looked up in the
  // new one.
  const std::optional<std::string>& file = place.inOld ? report.oldFileName : report.newFileName;
  if (file) object->addString("file", text(*file));
}

void addOperationMembers(jv::JV* object, const Report& report, const ChangelogOperation& operation) {
  object->addString("url", text(operation.path));
  object->addString("method", text(operation.method));
  addPlace(object, report, operation);
}

// The array is added even when there is no operation, so a reader finds the key with an empty
// list.
void addOperations(jv::JV* root, const Report& report, std::string_view key,
                   const std::vector<ChangelogOperation>& operations) {
  jv::JV* array = root->addArray(key);
  for (const ChangelogOperation& operation : operations) addOperationMembers(array->appendObject(), report, operation);
}

template <class Parameter>
void addParameters(jv::JV* parameters, std::string_view key, const std::vector<Parameter>& list) {
  jv::JV* array = parameters->addArray(key);
  for (const Parameter& parameter : list) {
    jv::JV* object = array->appendObject();
    object->addString("name", text(parameter.name));
    object->addString("location", parameter.location);
    // The test is made at compile time, so a parameter type without a required member still
    // compiles.
    if constexpr (std::is_same_v<Parameter, ChangelogModifiedParameter>) {
      object->addBoolean("required", parameter.required);
    }
  }
}

void addCodes(jv::JV* responses, std::string_view key, const std::vector<ChangelogResponse>& codes) {
  jv::JV* array = responses->addArray(key);
  for (const ChangelogResponse& code : codes) array->appendString(text(code.code));
}

// Starts with the members a plain operation has and adds what changed within it. Metadata gives a
// yes or no for each field, security gives counts, and parameters and responses give lists that
// may be empty.
void addModifiedOperation(jv::JV* object, const Report& report, const ChangelogModifiedOperation& operation) {
  addOperationMembers(object, report, operation);
  jv::JV* metadata = object->addObject("metadata");
  metadata->addBoolean("summary", operation.summaryChanged());
  metadata->addBoolean("description", operation.descriptionChanged());
  metadata->addBoolean("operationId", operation.operationIdChanged());
  jv::JV* parameters = object->addObject("parameters");
  addParameters(parameters, "added", operation.addedParameters);
  addParameters(parameters, "removed", operation.removedParameters);
  addParameters(parameters, "modified", operation.modifiedParameters);
  // The change is a number here; only whether it differs from zero is kept.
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

// metadataFlags is a bit mask, and the enumerator's value is the mask to test.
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
  // A reference cast, so a report of another type throws std::bad_cast before anything is written.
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
  addOperations(root, report, "added", changelog.addedOperations);
  addOperations(root, report, "removed", changelog.removedOperations);
  addOperations(root, report, "deprecated", changelog.deprecatedOperations);
  // The order of these calls does not show in the output, since the writer sorts the members;
  // within an array the report's order stays.
  jv::JV* modified = root->addArray("modified");
  for (const ChangelogModifiedOperation& operation : changelog.modifiedOperations) {
    addModifiedOperation(modified->appendObject(), report, operation);
  }
  // The changes outside the operations of the paths.
  jv::JV* other = root->addArray("other");
  for (const ChangelogEntry& entry : changelog.otherChanges) {
    jv::JV* object = other->appendObject();
    object->addString("change", changeTypeName(entry.kind));
    object->addString("subject", text(entry.subject));
    addPlace(object, report, entry);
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
    if (!change.key.empty()) object->addString("key", text(change.key));
    // Only -1 stands for no index, so an index of 0 is still written.
    if (change.index != -1) object->addInteger("index", change.index);
    // The place is all or nothing: a line of 12 with a column of -1 writes no line, column or
    // file.
    if (change.pos && change.pos->line >= 0 && change.pos->column >= 0) {
      object->addInteger("line", change.pos->line);
      object->addInteger("column", change.pos->column);
      const std::optional<std::string>& file = change.inOld ? report.oldFileName : report.newFileName;
      if (file) object->addString("file", text(*file));
    }
    if (!change.pointer.empty()) object->addString("pointer", text(change.pointer));
    // The values as the JSON values they are.
    // The parsed tree itself, not a copy of it.
    const auto addValue = [&](const char* name, const std::optional<std::string>& value) {
      // An absent value leaves its member out, which differs from a value whose text is null: that
      // one is parsed and written as null.
      if (!value) return;
      // This root hides the array of the same name outside. It owns the tree until release hands
      // the raw pointer to setMember; the temporary document is gone by then.
      std::unique_ptr<jv::JV> root;
      // The stored text has to be JSON: 25 comes out as a number, and the same digits in quotes as
      // a string.
      jv::parse(*value, jv::DocumentFormat::Json)->swapRoot(root);
      object->setMember(name, root.release());
    };
    addValue("old", change.oldValue);
    addValue("new", change.newValue);
  }
  writeDocument(*stream, document);
}

}  // namespace oxbeam::openapi_diff
