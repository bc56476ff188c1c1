#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "embedded_resources.hpp"
#include "formatters/document_formatters.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi_diff/formatters/utils.hpp"
#include "oxbeam/template/template_engine.hpp"

namespace oxbeam::openapi_diff {

namespace {

using nlohmann::json;
namespace te = template_engine;

te::Template parseResource(const te::Environment& environment, std::string_view name) {
  return environment.parse(detail::embeddedResource(name));
}

// The rendered text is complete before anything reaches the stream.
void render(std::ostream& stream, const te::Environment& environment, std::string_view name, const json& data) {
  environment.render(stream, parseResource(environment, name), data);
}

// ---- Markdown: plain text by design, the data goes in as it is.

json markdownOperations(const std::vector<ChangelogOperation>& operations) {
  json list = json::array();
  for (const ChangelogOperation& operation : operations) {
    list.push_back({{"url", operation.path},
                    {"method", operation.method},
                    {"line", jv::lineOrNone(operation.pos)},
                    {"column", jv::columnOrNone(operation.pos)}});
  }
  return list;
}

// ---- HTML: every text from the document is escaped here, in the data, so
// that a path, a parameter name or a response code cannot open an element or
// break an attribute; the templates write the data raw.

std::string escaped(std::string_view text) { return foundation::escapeXml(text); }

te::Environment htmlEnvironment() {
  te::Environment environment;
  environment.addTemplate("html.jinja", parseResource(environment, "templates/html.jinja"));
  environment.addTemplate("html_styles.jinja", parseResource(environment, "templates/html_styles.jinja"));
  return environment;
}

json htmlOperationItem(const std::string& path, const std::string& method, ChangeSeverity severity,
                       const std::optional<jv::Position>& pos) {
  return {{"url", escaped(path)},
          {"method", escaped(method)},
          {"class", escaped(severityLabel(severity))},
          {"line", jv::lineOrNone(pos)},
          {"column", jv::columnOrNone(pos)}};
}

json htmlOperations(const std::vector<ChangelogOperation>& operations) {
  json list = json::array();
  for (const ChangelogOperation& operation : operations) {
    list.push_back(htmlOperationItem(operation.path, operation.method, operation.severity, operation.pos));
  }
  return list;
}

template <class Parameter>
json escapedNames(const std::vector<Parameter>& parameters) {
  json names = json::array();
  for (const Parameter& parameter : parameters) names.push_back(escaped(parameter.name));
  return names;
}

json escapedTexts(const std::vector<std::string>& texts) {
  json list = json::array();
  for (const std::string& text : texts) list.push_back(escaped(text));
  return list;
}

json htmlModifiedOperation(const ChangelogModifiedOperation& operation) {
  json item = htmlOperationItem(operation.path, operation.method, operation.severity, operation.pos);
  json metadata = json::array();
  if (operation.summaryChanged()) metadata.push_back("summary");
  if (operation.descriptionChanged()) metadata.push_back("description");
  if (operation.operationIdChanged()) metadata.push_back("operationId");
  if (!metadata.empty()) item["metadata"] = std::move(metadata);
  const std::size_t parameterTotal =
      operation.addedParameters.size() + operation.removedParameters.size() + operation.modifiedParameters.size();
  item["parameters"] = {{"total", parameterTotal},
                        {"added", escapedNames(operation.addedParameters)},
                        {"removed", escapedNames(operation.removedParameters)},
                        {"modified", escapedNames(operation.modifiedParameters)}};
  item["requestBody"] = operation.requestBodyChange();
  const std::size_t responseTotal =
      operation.addedResponses.size() + operation.removedResponses.size() + operation.modifiedResponses.size();
  item["responses"] = {{"total", responseTotal},
                       {"added", escapedTexts(operation.addedResponses)},
                       {"removed", escapedTexts(operation.removedResponses)},
                       {"modified", escapedTexts(operation.modifiedResponses)}};
  item["security"] = {{"total", operation.securityAdded() + operation.securityRemoved() + operation.securityModified()},
                      {"added", operation.securityAdded()},
                      {"removed", operation.securityRemoved()},
                      {"modified", operation.securityModified()}};
  return item;
}

json htmlMetadata(const ChangelogReport& report) {
  struct Field {
    MetadataFlag flag;
    const char* name;
  };
  static constexpr Field fields[] = {
      {MetadataFlag::Title, "title"},
      {MetadataFlag::Summary, "summary"},
      {MetadataFlag::Description, "description"},
      {MetadataFlag::TermsOfService, "terms of service"},
      {MetadataFlag::Contact, "contact"},
      {MetadataFlag::License, "license"},
  };
  json names = json::array();
  for (const Field& field : fields) {
    if ((report.metadataFlags & static_cast<std::uint64_t>(field.flag)) != 0) names.push_back(escaped(field.name));
  }
  return names;
}

}  // namespace

void MarkdownStatusFormatter::format(const Report& report) {
  const te::Environment environment;
  render(*stream, environment, "templates/markdown_status.jinja", json{{"severity", statusDescription(report.status)}});
}

void MarkdownChangelogFormatter::format(const Report& report) {
  const auto& changelog = dynamic_cast<const ChangelogReport&>(report);
  json modified = json::array();
  for (const ChangelogModifiedOperation& operation : changelog.modifiedOperations) {
    modified.push_back({{"severity", severityName(operation.severity)}});
  }
  const json data{{"added", markdownOperations(changelog.addedOperations)},
                  {"removed", markdownOperations(changelog.removedOperations)},
                  {"deprecated", markdownOperations(changelog.deprecatedOperations)},
                  {"modified", std::move(modified)}};
  const te::Environment environment;
  render(*stream, environment, "templates/markdown_changelog.jinja", data);
}

void MarkdownDetailsFormatter::format(const Report&) {
  const te::Environment environment;
  render(*stream, environment, "templates/markdown_details.jinja", json::object());
}

void HTMLStatusFormatter::format(const Report& report) {
  const te::Environment environment = htmlEnvironment();
  render(*stream, environment, "templates/html_status.jinja",
         json{{"title", escaped("Status report")}, {"description", escaped(statusDescription(report.status))}});
}

void HTMLChangelogFormatter::format(const Report& report) {
  const auto& changelog = dynamic_cast<const ChangelogReport&>(report);
  te::Environment environment = htmlEnvironment();
  environment.addTemplate("html_changelog_modified_operation.jinja",
                          parseResource(environment, "templates/html_changelog_modified_operation.jinja"));
  json data{{"title", escaped("Changelog report")},
            {"counts",
             {{"total", report.total()},
              {"breaking", report.count(ChangeSeverity::Breaking)},
              {"nonBreaking", report.count(ChangeSeverity::NonBreaking)}}},
            {"added", htmlOperations(changelog.addedOperations)},
            {"removed", htmlOperations(changelog.removedOperations)},
            {"deprecated", htmlOperations(changelog.deprecatedOperations)}};
  if (!changelog.metadataUnchanged()) data["metadata"] = htmlMetadata(changelog);
  json modified = json::array();
  for (const ChangelogModifiedOperation& operation : changelog.modifiedOperations) {
    modified.push_back(htmlModifiedOperation(operation));
  }
  data["modified"] = std::move(modified);
  std::string text = environment.render(parseResource(environment, "templates/html_changelog.jinja"), data);
  text += '\n';
  stream->write(text.data(), static_cast<std::streamsize>(text.size()));
  stream->flush();
}

void HTMLDetailsFormatter::format(const Report&) {
  const te::Environment environment = htmlEnvironment();
  std::string text = environment.render(parseResource(environment, "templates/html_details.jinja"),
                                        json{{"title", escaped("Detailed report")}});
  text += '\n';
  stream->write(text.data(), static_cast<std::streamsize>(text.size()));
  stream->flush();
}

}  // namespace oxbeam::openapi_diff
