/*
 * Renders Markdown and HTML reports by building a JSON value from the report and passing it to an
 * embedded template. The escaping is done while the data is built, by markdownText for Markdown
 * and escaped for HTML, so a new text field needs its call here. The Markdown changelog is
 * gathered from the findings of walkChangelog, while the HTML one is built from the report's own
 * lists. Each call of format makes its own environment. The HTML changelog and details pages are
 * rendered to a string, then get a newline and a flush; the other reports go out through render.
 */
#include <fmt/format.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "embedded_resources.hpp"
#include "formatters/changelog_walk.hpp"
#include "formatters/details.hpp"
#include "formatters/document_formatters.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi_diff/formatters/utils.hpp"
#include "oxbeam/template/template_engine.hpp"
#include "value_text.hpp"

namespace oxbeam::openapi_diff {

namespace {

using nlohmann::json;
namespace te = template_engine;

// The name is the full resource path, such as templates/html.jinja; nothing is kept here between
// calls, so each one goes through parse again.
te::Template parseResource(const te::Environment& environment, std::string_view name) {
  return environment.parse(detail::embeddedResource(name));
}

// The rendered text is complete before anything reaches the stream.
void render(std::ostream& stream, const te::Environment& environment, std::string_view name, const json& data) {
  environment.render(stream, parseResource(environment, name), data);
}

// ---- Markdown: texts from the documents are shown, not interpreted: the
// characters that HTML and Markdown give a meaning are escaped, control
// characters written visibly.

std::string markdownText(std::string_view text) {
  std::string out;
  // Control characters are made visible first, so that any backslash this puts in is escaped below
  // like one from the text.
  const std::string visible = foundation::toTerminalText(text);
  out.reserve(visible.size());
  for (const char c : visible) {
    switch (c) {
      // Entities are used for the characters HTML reads, a backslash for those Markdown reads:
      // a<b_c becomes a&lt;b\_c.
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\\':
      case '`':
      case '*':
      case '_':
      case '[':
      case ']':
      case '|':
        out.push_back('\\');
        out.push_back(c);
        break;
      default: out.push_back(c);
    }
  }
  return out;
}

/// " at (line, column)", with " in" and the file where that is the old one.
std::string markdownWhere(const Report& report, const formatters::Finding& finding) {
  std::string where = fmt::format(" at ({}, {})", finding.line, finding.column);
  if (finding.inOld && report.oldFileName) where += " in " + markdownText(*report.oldFileName);
  return where;
}

// ---- HTML: every text from the document is escaped here, in the data, so
// that a path, a parameter name or a response code cannot open an element or
// break an attribute; the templates write the data raw.

// DEL and the C1 controls, which XML carries, become U+FFFD as the other
// control characters do.
std::string escaped(std::string_view text) {
  // Runs after escapeXml, so the inserted bytes, U+FFFD in UTF-8, do not pass through it.
  return replaceDelAndC1(foundation::escapeXml(text), [](unsigned) { return std::string("\xEF\xBF\xBD"); });
}

// The shared templates are added under short names, without the templates/ of the resource path,
// so the environment knows them by the short name.
te::Environment htmlEnvironment() {
  te::Environment environment;
  environment.addTemplate("html.jinja", parseResource(environment, "templates/html.jinja"));
  environment.addTemplate("html_styles.jinja", parseResource(environment, "templates/html_styles.jinja"));
  return environment;
}

/// " in" and the file, where the position is in the old one.
std::string htmlFile(const Report& report, const ChangelogPlace& place) {
  // The result is ready to append to a position; for the new file, or an old one without a name,
  // it is empty.
  if (!place.inOld || !report.oldFileName) return {};
  return " in " + escaped(*report.oldFileName);
}

// Holds the members common to plain and modified operations. Pairs whose first part is a string
// make nlohmann build an object from the braces. The class comes from severityLabel, not from
// severityName as in the Markdown lines.
json htmlOperationItem(const Report& report, const ChangelogOperation& operation) {
  return {{"url", escaped(operation.path)},
          {"method", escaped(operation.method)},
          {"class", escaped(severityLabel(operation.severity))},
          {"line", jv::lineOrNone(operation.pos)},
          {"column", jv::columnOrNone(operation.pos)},
          {"file", htmlFile(report, operation)}};
}

// Starts from json::array() so that no operations give an empty list; a default json value would
// be null.
json htmlOperations(const Report& report, const std::vector<ChangelogOperation>& operations) {
  json list = json::array();
  for (const ChangelogOperation& operation : operations) list.push_back(htmlOperationItem(report, operation));
  return list;
}

// Only the names are kept; a parameter's location does not reach the HTML data.
template <class Parameter>
json escapedNames(const std::vector<Parameter>& parameters) {
  json names = json::array();
  for (const Parameter& parameter : parameters) names.push_back(escaped(parameter.name));
  return names;
}

json escapedCodes(const std::vector<ChangelogResponse>& codes) {
  json list = json::array();
  for (const ChangelogResponse& code : codes) list.push_back(escaped(code.code));
  return list;
}

// Extends the item of a plain operation with what changed in it; parameters, responses and
// security each carry a total beside their parts.
json htmlModifiedOperation(const Report& report, const ChangelogModifiedOperation& operation) {
  json item = htmlOperationItem(report, operation);
  json metadata = json::array();
  if (operation.summaryChanged()) metadata.push_back("summary");
  if (operation.descriptionChanged()) metadata.push_back("description");
  if (operation.operationIdChanged()) metadata.push_back("operationId");
  // With no changed field the key is left out, so its presence alone says that there is metadata
  // to show.
  if (!metadata.empty()) item["metadata"] = std::move(metadata);
  const std::size_t parameterTotal =
      operation.addedParameters.size() + operation.removedParameters.size() + operation.modifiedParameters.size();
  item["parameters"] = {{"total", parameterTotal},
                        {"added", escapedNames(operation.addedParameters)},
                        {"removed", escapedNames(operation.removedParameters)},
                        {"modified", escapedNames(operation.modifiedParameters)}};
  // Passed on as the number it is; the JSON report turns it into true or false.
  item["requestBody"] = operation.requestBodyChange();
  const std::size_t responseTotal =
      operation.addedResponses.size() + operation.removedResponses.size() + operation.modifiedResponses.size();
  item["responses"] = {{"total", responseTotal},
                       {"added", escapedCodes(operation.addedResponses)},
                       {"removed", escapedCodes(operation.removedResponses)},
                       {"modified", escapedCodes(operation.modifiedResponses)}};
  // The parts are counts here, not lists as for parameters and responses: 2 added, 0 removed and 1
  // modified give a total of 3.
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
  // The rows set the order of the names in the list. A new flag needs a row, or its change adds no
  // name.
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

// Sorts the findings into five lists for the template, each entry a finished line of Markdown or,
// for a modified operation, a line with its details.
void MarkdownChangelogFormatter::format(const Report& report) {
  const auto& changelog = dynamic_cast<const ChangelogReport&>(report);
  using formatters::Finding;
  using formatters::FindingKind;
  json data{{"added", json::array()},
            {"removed", json::array()},
            {"deprecated", json::array()},
            {"modified", json::array()},
            {"other", json::array()}};
  bool nothing = true;
  formatters::walkChangelog(changelog, [&](const Finding& finding) {
    nothing = false;
    // Position and severity are added after the escaping, as markdownWhere has already escaped the
    // file name and a second pass would escape its backslashes again.
    const std::string where = markdownWhere(report, finding) + ": " + severityName(finding.severity);
    const std::string operation = markdownText(finding.method + " " + finding.path) + where;
    switch (finding.kind) {
      case FindingKind::Metadata:
        data["other"].push_back("Metadata changed: " + std::string(severityName(finding.severity)));
        break;
      case FindingKind::AddedOperation: data["added"].push_back(operation); break;
      case FindingKind::RemovedOperation: data["removed"].push_back(operation); break;
      case FindingKind::DeprecatedOperation: data["deprecated"].push_back(operation); break;
      case FindingKind::ModifiedOperation:
        // Opens an entry whose details start empty; the detail findings that follow are added to
        // it.
        data["modified"].push_back({{"text", operation}, {"details", json::array()}});
        break;
      case FindingKind::Other:
        data["other"].push_back(markdownText(formatters::findingMessage(finding)) + where);
        break;
      // The remaining kinds are details of the modified operation last opened, so the walk has to
      // give ModifiedOperation first: back() on an empty array is undefined.
      default: data["modified"].back()["details"].push_back(markdownText(formatters::findingMessage(finding)) + where);
    }
  });
  data["nothing"] = nothing;
  const te::Environment environment;
  render(*stream, environment, "templates/markdown_changelog.jinja", data);
}

void MarkdownDetailsFormatter::format(const Report& report) {
  const auto& detailed = dynamic_cast<const DetailedReport&>(report);
  json changes = json::array();
  for (const Change& change : detailed.changes) {
    const std::optional<std::string>& file = change.inOld ? report.oldFileName : report.newFileName;
    // describeChange returns the texts raw, so the whole phrase is escaped here, its own arrow
    // included, which becomes -&gt;.
    std::string line = std::string(severityName(change.severity)) + ": " +
                       markdownText(formatters::describeChange(change)) +
                       fmt::format(" at ({}, {})", jv::lineOrNone(change.pos), jv::columnOrNone(change.pos));
    // Unlike in the changelog, the new file is named too.
    if (file) line += " in " + markdownText(*file);
    changes.push_back(std::move(line));
  }
  const te::Environment environment;
  render(*stream, environment, "templates/markdown_details.jinja", json{{"changes", std::move(changes)}});
}

void HTMLStatusFormatter::format(const Report& report) {
  const te::Environment environment = htmlEnvironment();
  render(*stream, environment, "templates/html_status.jinja",
         json{{"title", escaped("Status report")}, {"description", escaped(statusDescription(report.status))}});
}

void HTMLChangelogFormatter::format(const Report& report) {
  const auto& changelog = dynamic_cast<const ChangelogReport&>(report);
  // Not const, as this page needs one more template, added before the page itself is parsed.
  te::Environment environment = htmlEnvironment();
  environment.addTemplate("html_changelog_modified_operation.jinja",
                          parseResource(environment, "templates/html_changelog_modified_operation.jinja"));
  json data{{"title", escaped("Changelog report")},
            {"counts",
             {{"total", report.total()},
              {"breaking", report.count(ChangeSeverity::Breaking)},
              {"nonBreaking", report.count(ChangeSeverity::NonBreaking)}}},
            {"added", htmlOperations(report, changelog.addedOperations)},
            {"removed", htmlOperations(report, changelog.removedOperations)},
            {"deprecated", htmlOperations(report, changelog.deprecatedOperations)}};
  // Left out when nothing changed, as with the metadata of an operation.
  if (!changelog.metadataUnchanged()) data["metadata"] = htmlMetadata(changelog);
  json modified = json::array();
  for (const ChangelogModifiedOperation& operation : changelog.modifiedOperations) {
    modified.push_back(htmlModifiedOperation(report, operation));
  }
  data["modified"] = std::move(modified);
  json other = json::array();
  for (const ChangelogEntry& entry : changelog.otherChanges) {
    // Verb and subject are joined before the escaping, so one call covers both.
    other.push_back({{"text", escaped(std::string(formatters::verbOf(entry.kind)) + " " + entry.subject)},
                     {"class", escaped(severityLabel(entry.severity))},
                     {"line", jv::lineOrNone(entry.pos)},
                     {"column", jv::columnOrNone(entry.pos)},
                     {"file", htmlFile(report, entry)}});
  }
  data["other"] = std::move(other);
  // True only if the metadata is unchanged and the five lists are empty; a further list in the
  // report would have to be tested here too.
  data["nothing"] = changelog.metadataUnchanged() && changelog.addedOperations.empty() &&
                    changelog.removedOperations.empty() && changelog.deprecatedOperations.empty() &&
                    changelog.modifiedOperations.empty() && changelog.otherChanges.empty();
  // Rendered to a string first, so an exception from the template leaves the stream untouched, and
  // the newline goes out in the same write.
  std::string text = environment.render(parseResource(environment, "templates/html_changelog.jinja"), data);
  text += '\n';
  stream->write(text.data(), static_cast<std::streamsize>(text.size()));
  stream->flush();
}

void HTMLDetailsFormatter::format(const Report& report) {
  const auto& detailed = dynamic_cast<const DetailedReport&>(report);
  const te::Environment environment = htmlEnvironment();
  json changes = json::array();
  for (const Change& change : detailed.changes) {
    const std::optional<std::string>& file = change.inOld ? report.oldFileName : report.newFileName;
    // An absent value becomes an empty string, so the template cannot tell it from an empty one.
    // The file is the bare name here, without the " in " that htmlFile puts before it.
    changes.push_back({{"class", escaped(severityLabel(change.severity))},
                       {"severity", escaped(severityLabel(change.severity))},
                       {"kind", escaped(changeTypeName(change.kind))},
                       {"pointer", escaped(change.pointer)},
                       {"old", escaped(change.oldValue.value_or(""))},
                       {"new", escaped(change.newValue.value_or(""))},
                       {"file", file ? escaped(*file) : std::string()},
                       {"line", jv::lineOrNone(change.pos)},
                       {"column", jv::columnOrNone(change.pos)}});
  }
  // Takes the same steps as the changelog page: render whole, add the newline, write once and
  // flush.
  std::string text = environment.render(parseResource(environment, "templates/html_details.jinja"),
                                        json{{"title", escaped("Detailed report")}, {"changes", std::move(changes)}});
  text += '\n';
  stream->write(text.data(), static_cast<std::streamsize>(text.size()));
  stream->flush();
}

}  // namespace oxbeam::openapi_diff
