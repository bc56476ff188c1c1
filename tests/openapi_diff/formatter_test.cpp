/*
 * Checks the line-based forms, stylish, unix and visualstudio, on reports built in memory, and the
 * helpers that make their text. Most tests fill a report, pass it to test::format and compare the
 * full result, so row order, padding and punctuation are all fixed. The changelog and detailed
 * tests also follow the file names: a row from the old document is shown under the old name, and
 * the tests drop or set the names to see the effect. The later tests call jsonString, valueText
 * and appendShownChange directly to check escaping and broken UTF-8, and the last one passes a
 * report of the wrong kind.
 */
#include "oxbeam/openapi_diff/formatter.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "diff_test_support.hpp"
#include "formatters/changelog_walk.hpp"
#include "formatters/details.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/openapi_diff/report.hpp"
#include "value_text.hpp"

namespace oxbeam::openapi_diff {
namespace {

using test::format;

// Gives the message of the error that makeFormatter throws for a pair of names. The formatter
// itself is dropped, since the names are checked when it is made, before a report is written. An
// exception that is not a runtime_error passes through and fails the test.
std::string failure(const char* report, const char* formatter) {
  std::ostringstream out;
  try {
    makeFormatter(report, formatter, out);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  // Reached when the pair was accepted; the text differs from the expected messages, so such a
  // test fails with a readable result.
  return "no error";
}

// The message names both parts without saying which one is wrong: xml is the unknown form in the
// first case, full the unknown report in the second. The third shows that case matters. The
// arguments are report then form, while the message has the form first.
TEST(DiffFormatters, Names) {
  EXPECT_EQ(failure("detailed", "xml"), "Invalid formatter (xml) or report (detailed) name");
  EXPECT_EQ(failure("full", "stylish"), "Invalid formatter (stylish) or report (full) name");
  EXPECT_EQ(failure("status", "Stylish"), "Invalid formatter (Stylish) or report (status) name");
}

// Every report says when there is nothing to list, with or without file
// names.
TEST(DiffFormatters, EmptyReports) {
  ChangelogReport changelog;
  DetailedReport detailed;
  StatusReport status;
  // The order matters: the reports are reused, and the names set in the second round are not taken
  // away again.
  for (const bool named : {false, true}) {
    if (named) {
      changelog.newFileName = "new.yaml";
      detailed.newFileName = "new.yaml";
    }
    for (const char* form : {"stylish", "unix", "visualstudio"}) {
      SCOPED_TRACE(std::string(form) + (named ? " named" : ""));
      EXPECT_EQ(format("status", form, status), "No changes\n");
      EXPECT_EQ(format("changelog", form, changelog), "No changes\n");
      EXPECT_EQ(format("detailed", form, detailed), "No changes\n");
    }
  }
}

TEST(DiffFormatters, ChangelogRows) {
  ChangelogReport report;
  report.newFileName = "new.yaml";
  // With a single row, each stylish column is as wide as its own cell, with two spaces before it.
  report.addedOperations.push_back(test::operation("/pets", "get", ChangeSeverity::NonBreaking, jv::Position{12, 5}));
  EXPECT_EQ(format("changelog", "stylish", report), "new.yaml\n  12  5  non-breaking  Added operation GET /pets\n");
  EXPECT_EQ(format("changelog", "unix", report), "new.yaml:12:5: Operation added GET /pets. [non-breaking]\n");
  EXPECT_EQ(format("changelog", "visualstudio", report), "new.yaml(12,5): non-breaking: Added operation GET /pets.\n");

  // The metadata row stands at 1 and 1; widths follow the widest cell.
  report.metadataFlags = static_cast<std::uint64_t>(MetadataFlag::Title);
  report.metadataSeverity = ChangeSeverity::Breaking;
  report.addedOperations.push_back(test::operation("/pets", "post", ChangeSeverity::NonBreaking, jv::Position{120, 9}));
  report.removedOperations.push_back(test::operation("/old", "delete", ChangeSeverity::Breaking, std::nullopt, true));
  report.deprecatedOperations.push_back(test::operation("/pets", "put", ChangeSeverity::Breaking, jv::Position{9, 5}));
  ChangelogModifiedOperation modified;
  modified.path = "/stores";
  modified.method = "patch";
  modified.severity = ChangeSeverity::NonFunctional;
  modified.pos = jv::Position{30, 7};
  // Combines three groups of bits, 2 + 24 + 8388608. In the output they give the rows for
  // operation metadata, request body and security requirements, whose places are set separately
  // below.
  modified.flags = 2U | (3U << 3) | (1U << 23);
  // Each detail at its own place; removals in the old file.
  const ChangelogPlace here = test::place(ChangeSeverity::NonFunctional, jv::Position{30, 7});
  // The last argument marks a place in the old document, so the removed parameter and response
  // that use it are listed under old.yaml.
  const ChangelogPlace there = test::place(ChangeSeverity::NonFunctional, jv::Position{31, 9}, true);
  modified.metadata = here;
  modified.requestBody = here;
  modified.security = here;
  modified.addedParameters.push_back(test::parameter("limit", "query", here));
  modified.removedParameters.push_back(test::parameter("page", "query", there));
  modified.modifiedParameters.push_back(test::modifiedParameter("id", "path", true, here));
  modified.addedResponses = {test::response("201", here)};
  modified.removedResponses = {test::response("404", there)};
  modified.modifiedResponses = {test::response("200", here)};
  report.modifiedOperations.push_back(modified);
  // Each detail at its own place; what is in the old file under its name.
  report.oldFileName = "old.yaml";
  // Rows keep the report's order: metadata, added, removed, deprecated, then modified with its
  // details. They are not gathered by file, so the heading is written again each time the file
  // changes. Widths are shared by all groups: the line cell of the first row is "1" padded to
  // three after the indent of two.
  EXPECT_EQ(format("changelog", "stylish", report),
            "new.yaml\n"
            "    1   1        breaking  Metadata changed\n"
            "   12   5    non-breaking  Added operation GET /pets\n"
            "  120   9    non-breaking  Added operation POST /pets\n"
            "old.yaml\n"
            "   -1  -1        breaking  Removed operation DELETE /old\n"
            "new.yaml\n"
            "    9   5        breaking  Deprecated operation PUT /pets\n"
            "   30   7  non-functional  Operation modified PATCH /stores\n"
            "   30   7  non-functional  Operation metadata changed\n"
            "   30   7  non-functional  Added parameter limit in query\n"
            "old.yaml\n"
            "   31   9  non-functional  Removed parameter page in query\n"
            "new.yaml\n"
            "   30   7  non-functional  Modified parameter id in path\n"
            "   30   7  non-functional  Request body changed\n"
            "   30   7  non-functional  Added response code 201\n"
            "old.yaml\n"
            "   31   9  non-functional  Removed response code 404\n"
            "new.yaml\n"
            "   30   7  non-functional  Modified response code 200\n"
            "   30   7  non-functional  Security requirements changed\n");
  // Unix repeats the file name on every row, so no heading or padding is needed. Its wording and
  // the place of the full stop differ from stylish, which is why the text is spelled out again.
  EXPECT_EQ(format("changelog", "unix", report),
            "new.yaml:1:1: Metadata changed [breaking].\n"
            "new.yaml:12:5: Operation added GET /pets. [non-breaking]\n"
            "new.yaml:120:9: Operation added POST /pets. [non-breaking]\n"
            "old.yaml:-1:-1: Operation removed DELETE /old. [breaking]\n"
            "new.yaml:9:5: Operation deprecated PUT /pets. [breaking]\n"
            "new.yaml:30:7: Operation modified PATCH /stores. [non-functional]\n"
            "new.yaml:30:7: Operation metadata changed. [non-functional]\n"
            "new.yaml:30:7: Added parameter limit in query. [non-functional]\n"
            "old.yaml:31:9: Removed parameter page in query. [non-functional]\n"
            "new.yaml:30:7: Modified parameter id in path. [non-functional]\n"
            "new.yaml:30:7: Request body changed. [non-functional]\n"
            "new.yaml:30:7: Added response code 201. [non-functional]\n"
            "old.yaml:31:9: Removed response code 404. [non-functional]\n"
            "new.yaml:30:7: Modified response code 200. [non-functional]\n"
            "new.yaml:30:7: Security requirements changed. [non-functional]\n");
  // Without file names.
  report.newFileName.reset();
  // With both names gone, rows from the old and the new document carry the same placeholder and
  // can no longer be told apart.
  report.oldFileName.reset();
  EXPECT_EQ(format("changelog", "visualstudio", report),
            "<unknown>(1,1): breaking: Metadata changed.\n"
            "<unknown>(12,5): non-breaking: Added operation GET /pets.\n"
            "<unknown>(120,9): non-breaking: Added operation POST /pets.\n"
            "<unknown>(-1,-1): breaking: Removed operation DELETE /old.\n"
            "<unknown>(9,5): breaking: Deprecated operation PUT /pets.\n"
            "<unknown>(30,7): non-functional: Operation modified.\n"
            "<unknown>(30,7): non-functional: Operation metadata changed.\n"
            "<unknown>(30,7): non-functional: Added parameter limit in query.\n"
            "<unknown>(31,9): non-functional: Removed parameter page in query.\n"
            "<unknown>(30,7): non-functional: Modified parameter id in path.\n"
            "<unknown>(30,7): non-functional: Request body changed.\n"
            "<unknown>(30,7): non-functional: Added response code 201.\n"
            "<unknown>(31,9): non-functional: Removed response code 404.\n"
            "<unknown>(30,7): non-functional: Modified response code 200.\n"
            "<unknown>(30,7): non-functional: Security requirements changed.\n");
  // Stylish prints no heading when there is no name. The 49 characters are the first row with 43,
  // its line end, and the five of "   12" that begin the next row, enough to show that the rows
  // follow directly.
  EXPECT_EQ(format("changelog", "stylish", report).substr(0, 49), "    1   1        breaking  Metadata changed\n   12");
}

// Each change named: its kind, where it is and its values; document text
// shown with control characters escaped.
TEST(DiffFormatters, DetailsRows) {
  DetailedReport report;
  report.newFileName = "new.json";
  report.oldFileName = "old.json";
  Change added{ChangeKind::KeyAdded, ChangeSeverity::NonBreaking, ConfigKey::Paths, nullptr, "/pets", -1,
               jv::Position{9, 5}};
  // In a JSON Pointer a slash inside a key is written ~1, so this points at the key /pets under
  // paths. The rows show the pointer in that form.
  added.pointer = "/paths/~1pets";
  Change modified{
      ChangeKind::PropertyModified, ChangeSeverity::Breaking, ConfigKey::InfoTitle, nullptr, {}, -1, std::nullopt};
  modified.pointer = "/info/title";
  // The backslashes are doubled, so the value already holds the escapes as plain text. They have
  // to come out unchanged, not escaped a second time.
  modified.oldValue = "\"Old\\u001b]0;x\\u0007\"";
  modified.newValue = "\"New\u0085\"";
  Change removed{ChangeKind::PropertyRemoved, ChangeSeverity::Breaking, ConfigKey::SchemaMaxLength, nullptr, {}, -1,
                 jv::Position{4, 7}};
  // Sends this row to old.json; its position 4 and 7 belongs to that document.
  removed.inOld = true;
  removed.pointer = "/components/schemas/Pet/maxLength";
  removed.oldValue = "25";
  report.changes = {added, modified, removed};
  // A change with both values reads "old -> new", one with a single value shows just that, and one
  // with neither ends after the pointer. The row without a position stays second, so rows are not
  // sorted by line.
  EXPECT_EQ(format("detailed", "stylish", report),
            "new.json\n"
            "   9   5  non-breaking  key_added /paths/~1pets\n"
            "  -1  -1      breaking  property_modified /info/title: \"Old\\u001b]0;x\\u0007\" -> \"New\\u0085\"\n"
            "old.json\n"
            "   4   7      breaking  property_removed /components/schemas/Pet/maxLength: 25\n");
  EXPECT_EQ(format("detailed", "unix", report),
            "new.json:9:5: key_added /paths/~1pets [non-breaking]\n"
            "new.json:-1:-1: property_modified /info/title: \"Old\\u001b]0;x\\u0007\" -> \"New\\u0085\" [breaking]\n"
            "old.json:4:7: property_removed /components/schemas/Pet/maxLength: 25 [breaking]\n");
  EXPECT_EQ(format("detailed", "visualstudio", report),
            "new.json(9,5): non-breaking: key_added /paths/~1pets.\n"
            "new.json(-1,-1): breaking: property_modified /info/title: \"Old\\u001b]0;x\\u0007\" -> \"New\\u0085\".\n"
            "old.json(4,7): breaking: property_removed /components/schemas/Pet/maxLength: 25.\n");
  // The status form accepts a detailed report and reads its overall severity. That is set by hand
  // here, since the changes were assigned directly.
  report.status = ChangeSeverity::Breaking;
  EXPECT_EQ(format("status", "unix", report), "Breaking changes\n");
}

// A value's text is JSON and valid UTF-8 wherever in a long text the
// character that needs escaping or replacing stands.
TEST(DiffFormatters, ValueTextsEscapeAtEveryOffset) {
  const std::string fffd = "\xEF\xBF\xBD";
  // Each pair is the input and its text inside the quotes. DEL and a complete two-byte character
  // stay as they are, while a lone 0xFF and a three-byte character cut after two bytes each become
  // one replacement character.
  const std::pair<std::string, std::string> cases[] = {
      {"\"", "\\\""},   {"\\", "\\\\"},           {"\n", "\\n"},  {"\x01", "\\u0001"},
      {"\x7F", "\x7F"}, {"\xC3\xA9", "\xC3\xA9"}, {"\xFF", fffd}, {"\xE2\x82", fffd},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(out);
    // Offsets 0 to 17 put the character on both sides of 8 and 16, where a scan that takes several
    // bytes at a time would change blocks. The tail lengths do the same around 8. That makes 18 *
    // 5 = 90 texts for each pair.
    for (std::size_t before = 0; before <= 17; ++before) {
      for (std::size_t after : {0, 1, 7, 8, 9}) {
        const std::string head(before, 'a');
        // The letter z cannot continue a UTF-8 character, so a cut character before it stays cut.
        const std::string tail(after, 'z');
        EXPECT_EQ(jsonString(head + in + tail), "\"" + head + out + tail + "\"") << before << ", " << after;
      }
    }
  }
  const std::unique_ptr<jv::JVDocument> value = jv::parse(R"({"k\u0000": ["x\"y", 1]})", jv::DocumentFormat::Json);
  EXPECT_EQ(valueText(*value->root()), R"({"k\u0000":["x\"y",1]})");
}

// The description written a part at a time reads as the whole made safe at
// once, also where a part ends or starts inside a character.
TEST(DiffFormatters, ShownChangeMatchesTheWholeDescriptionMadeSafe) {
  struct Case {
    const char* pointer;
    std::optional<std::string> oldValue;
    std::optional<std::string> newValue;
  };
  // The bytes are chosen so that parts could wrongly join: E2 82 ends the pointer and 82 AC opens
  // the value, which together would make one character, and C2 before 9B would do the same between
  // the two values. The last two cases set an empty old value against a missing one.
  const Case cases[] = {
      {"/a/\xE2\x82", "\"\x82\xAC\"", std::nullopt},
      {"", std::nullopt, "\xF0\x9F"},
      {"/\x1b]0;x\x07", "\x98\x80 -> \xC2", "\x9B\n"},
      {"/p", "", std::nullopt},
      {"/p", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Change change{
        ChangeKind::PropertyModified, ChangeSeverity::Breaking, ConfigKey::InfoTitle, nullptr, {}, -1, std::nullopt};
    change.pointer = c.pointer;
    change.oldValue = c.oldValue;
    change.newValue = c.newValue;
    // The text already present has to survive, since appendShownChange adds to the string and does
    // not replace it.
    std::string shown = "prefix ";
    formatters::appendShownChange(shown, change);
    // Compares two ways of making the same text, so it shows that they agree, not what the wording
    // is; the rows of the detailed report above fix that.
    EXPECT_EQ(shown, "prefix " + formatters::shown(formatters::describeChange(change))) << c.pointer;
  }
}

// Both name pairs are valid, so the refusal comes from the type of the report. std::bad_cast is
// what a failed dynamic_cast to a reference throws.
TEST(DiffFormatters, AReportOfAnotherKindIsRefused) {
  StatusReport report;
  EXPECT_THROW(format("changelog", "stylish", report), std::bad_cast);
  EXPECT_THROW(format("detailed", "unix", report), std::bad_cast);
}

}  // namespace
}  // namespace oxbeam::openapi_diff
