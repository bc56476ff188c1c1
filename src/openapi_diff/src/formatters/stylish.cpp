#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "formatters/changelog_walk.hpp"
#include "formatters/details.hpp"
#include "formatters/text_formatters.hpp"

namespace oxbeam::openapi_diff {

namespace {

struct Row {
  std::string line;
  std::string column;
  const char* severity;
  std::string message;
  bool inOld = false;
  /// The change whose description is the message, worked out as the row is
  /// written: a detailed report's values may be long.
  const Change* change = nullptr;
};

// The escape sequence that colours a grade on a terminal; none for a grade
// that needs no attention.
std::string_view gradeColour(std::string_view severity) {
  if (severity == severityName(ChangeSeverity::Breaking)) return "\x1b[31m";
  if (severity == severityName(ChangeSeverity::NonBreaking)) return "\x1b[33m";
  return {};
}

// The file-name line, then the rows with the first three columns right
// aligned to their widest cell; the file-name line again wherever the rows
// pass from one file to the other (removals are in the old one). A report
// without rows says so.
void writeTable(std::ostream& stream, const Report& report, const std::vector<Row>& rows, bool colour) {
  if (rows.empty()) {
    stream << statusDescription(ChangeSeverity::None) << "\n";
    return;
  }
  const auto fileName = [&](bool inOld) {
    const std::optional<std::string>& name = inOld ? report.oldFileName : report.newFileName;
    return name ? formatters::shown(*name) : std::string();
  };
  const std::string files[2] = {fileName(false), fileName(true)};
  const auto fileOf = [&](bool inOld) -> const std::string& { return files[inOld ? 1 : 0]; };
  std::string current = rows.empty() || fileOf(rows.front().inOld).empty() ? fileOf(false) : fileOf(rows.front().inOld);
  if (!current.empty()) stream << current << "\n";
  std::array<std::size_t, 3> widths{};
  for (const Row& row : rows) {
    widths[0] = std::max(widths[0], row.line.size());
    widths[1] = std::max(widths[1], row.column.size());
    widths[2] = std::max(widths[2], std::char_traits<char>::length(row.severity));
  }
  // The cells of the first three columns are ASCII: one byte, one column.
  const auto cell = [](std::string& out, std::string_view text, std::size_t width) {
    out.append(2 + width - std::min(width, text.size()), ' ');
    out.append(text);
  };
  // Written a part at a time, so that the whole text is never held.
  constexpr std::size_t part = std::size_t{1} << 16;
  std::string out;
  out.reserve(part);
  const auto flush = [&] {
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    out.clear();
  };
  for (const Row& row : rows) {
    if (const std::string& file = fileOf(row.inOld); !file.empty() && file != current) {
      current = file;
      out += current;
      out.push_back('\n');
    }
    cell(out, row.line, widths[0]);
    cell(out, row.column, widths[1]);
    const std::string_view painted = colour ? gradeColour(row.severity) : std::string_view();
    if (painted.empty()) {
      cell(out, row.severity, widths[2]);
    } else {
      // The padding stays outside the colour, which ends with the cell.
      out.append(2 + widths[2] - std::min(widths[2], std::char_traits<char>::length(row.severity)), ' ');
      out.append(painted);
      out.append(row.severity);
      out.append("\x1b[0m");
    }
    out.append(2, ' ');
    if (row.change != nullptr) {
      formatters::appendShownChange(out, *row.change);
    } else {
      out += row.message;
    }
    out.push_back('\n');
    if (out.size() >= part) flush();
  }
  flush();
}

}  // namespace

void StylishChangelogFormatter::format(const Report& report) {
  const auto& changelog = dynamic_cast<const ChangelogReport&>(report);
  std::vector<Row> rows;
  formatters::walkChangelog(changelog, [&](const formatters::Finding& finding) {
    rows.push_back(Row{std::to_string(finding.line), std::to_string(finding.column), severityName(finding.severity),
                       formatters::findingMessage(finding), finding.inOld});
  });
  writeTable(*stream, report, rows, colour());
}

void StylishDetailsFormatter::format(const Report& report) {
  const auto& detailed = dynamic_cast<const DetailedReport&>(report);
  std::vector<Row> rows;
  rows.reserve(detailed.changes.size());
  for (const Change& change : detailed.changes) {
    rows.push_back(Row{std::to_string(jv::lineOrNone(change.pos)),
                       std::to_string(jv::columnOrNone(change.pos)),
                       severityName(change.severity),
                       {},
                       change.inOld,
                       &change});
  }
  writeTable(*stream, report, rows, colour());
}

}  // namespace oxbeam::openapi_diff
