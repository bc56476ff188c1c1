/*
 * Sends spans through the tracing functions and reads back the file they leave. initTracing names
 * the file, a span becomes a record when it ends, and shutdownTracing writes out what is still
 * held and closes the file, so the tests mostly read after it. The text is parsed into records,
 * each record is printed again in the expected layout, and the two texts are compared. That checks
 * the fixed parts; names, ids and times are checked one by one.
 */
#include "oxbeam/foundation/tracing.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.hpp"

namespace fs = std::filesystem;
namespace tracing = oxbeam::tracing;

namespace {

using oxbeam::test::readFile;

// The stream is closed on return, so the text is in the file before the caller goes on. An
// existing file is emptied first.
void writeAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool isLowerHex(const std::string& s, std::size_t length) {
  if (s.size() != length) return false;
  // Upper-case digits must fail, which std::isxdigit would let through.
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool isDecimal(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Nanoseconds since the epoch by the system clock, to bracket the start values in the records.
std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Holds one record twice: its values by label, and its raw lines for the exact comparison.
struct Record {
  std::map<std::string, std::string> fields;
  std::string text;
};

// Splits the file into records and reads the value after each label.
std::vector<Record> parseRecords(const std::string& text) {
  std::vector<Record> records;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The opening brace belongs to the record it starts, so the line is still added to the text
    // below.
    if (line == "{") {
      records.emplace_back();
    }
    EXPECT_FALSE(records.empty()) << line;
    // The expectation above only notes the failure; without this return, back() would be called on
    // an empty vector.
    if (records.empty()) return records;
    records.back().text += line + "\n";
    // A field line is two spaces, a label padded to 14 columns, a colon at index 16, a space, and
    // the value from index 18. "  name          : outer" gives "name" and "outer";
    // "parent_span_id" fills its 14 columns exactly. An empty value leaves a line of 18
    // characters, where substr(18) yields "". The resource lines start with a tab, so they go into
    // the text only.
    if (line.size() > 16 && line.compare(0, 2, "  ") == 0 && line[16] == ':') {
      std::string label = line.substr(2, 14);
      while (!label.empty() && label.back() == ' ') label.pop_back();
      records.back().fields[label] = line.substr(18);
    }
  }
  return records;
}

// The record with its varying values put in, for an exact comparison.
std::string expectedRecord(const Record& r) {
  // A missing label makes at() throw, which fails the test instead of comparing against an empty
  // value.
  const auto& f = r.fields;
  return "{\n"
         "  name          : " +
         f.at("name") +
         "\n"
         "  trace_id      : " +
         f.at("trace_id") +
         "\n"
         "  span_id       : " +
         f.at("span_id") +
         "\n"
         "  tracestate    : \n"
         "  parent_span_id: " +
         f.at("parent_span_id") +
         "\n"
         "  start         : " +
         f.at("start") +
         "\n"
         "  duration      : " +
         f.at("duration") +
         "\n"
         "  description   : \n"
         "  span kind     : Internal\n"
         "  status        : Unset\n"
         "  attributes    : \n"
         "  events        : \n"
         "  links         : \n"
         "  resources     : \n"
         "\tservice.name: unknown_service\n"
         "\ttelemetry.sdk.language: cpp\n"
         "\ttelemetry.sdk.name: opentelemetry\n"
         "\ttelemetry.sdk.version: 1.13.0\n"
         "  instr-lib     : oxbeam-1.13.0\n"
         "}\n";
}

class TracingTest : public testing::Test {
protected:
  // Also runs when an assertion has left a test early, so no open trace reaches the next one. It
  // runs before the members are destroyed, and in most tests it is a second shutdown.
  void TearDown() override { tracing::shutdownTracing(); }

  // The order of these members matters: dir_ refers into scratch_, and file_ is built from dir_.
  oxbeam::test::TempDir scratch_;
  const fs::path& dir_ = scratch_.path();
  const fs::path file_ = dir_ / ".oxbeam.telemetry";
};

TEST_F(TracingTest, NestedSpansAreWrittenInEndOrderWithLinkedParents) {
  const auto before = nowNs();
  tracing::initTracing(file_.string());
  {
    // The block destroys its locals in reverse, so inner ends first and outer last. The scopes of
    // outer and middle make each of them the parent of what starts next.
    auto outer = tracing::startActiveSpan("outer");
    auto middle = tracing::startActiveSpan("middle");
    auto inner = tracing::startSpan("inner");
  }
  const auto after = nowNs();
  tracing::shutdownTracing();

  const auto records = parseRecords(readFile(file_));
  ASSERT_EQ(records.size(), 3u);
  const std::vector<std::string> names = {"inner", "middle", "outer"};
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const auto& f = records[i].fields;
    // The expected text takes its values from the record itself, so this line judges layout and
    // constant lines only.
    EXPECT_EQ(records[i].text, expectedRecord(records[i]));
    EXPECT_EQ(f.at("name"), names[i]);
    EXPECT_TRUE(isLowerHex(f.at("trace_id"), 32)) << f.at("trace_id");
    EXPECT_TRUE(isLowerHex(f.at("span_id"), 16)) << f.at("span_id");
    EXPECT_TRUE(isLowerHex(f.at("parent_span_id"), 16)) << f.at("parent_span_id");
    // An assertion and not an expectation, because stoll below would throw on text that is not a
    // number.
    ASSERT_TRUE(isDecimal(f.at("start"))) << f.at("start");
    EXPECT_TRUE(isDecimal(f.at("duration"))) << f.at("duration");
    const auto start = std::stoll(f.at("start"));
    EXPECT_GE(start, before);
    EXPECT_LE(start, after);
    EXPECT_EQ(f.at("trace_id"), records[0].fields.at("trace_id"));
  }
  // The chain runs from inner to middle to outer, whose parent is all zeros because it is the
  // root.
  EXPECT_EQ(records[0].fields.at("parent_span_id"), records[1].fields.at("span_id"));
  EXPECT_EQ(records[1].fields.at("parent_span_id"), records[2].fields.at("span_id"));
  EXPECT_EQ(records[2].fields.at("parent_span_id"), "0000000000000000");
  EXPECT_NE(records[0].fields.at("span_id"), records[1].fields.at("span_id"));
}

TEST_F(TracingTest, SpansStartedOutsideAScopeAreRootsOfTheirOwnTrace) {
  tracing::initTracing(file_.string());
  {
    // startSpan does not make its span the current one, so second gets no parent although first is
    // still open.
    auto first = tracing::startSpan("first");
    auto second = tracing::startSpan("second");
    first->end();
    first->end();  // a second end writes nothing more
  }
  tracing::shutdownTracing();
  const auto records = parseRecords(readFile(file_));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].fields.at("name"), "first");
  EXPECT_EQ(records[1].fields.at("name"), "second");
  for (const auto& r : records) EXPECT_EQ(r.fields.at("parent_span_id"), "0000000000000000");
  EXPECT_NE(records[0].fields.at("trace_id"), records[1].fields.at("trace_id"));
}

TEST_F(TracingTest, ARerunReplacesTheFile) {
  const std::string old(10000, 'x');
  writeAll(file_, old);
  tracing::initTracing(file_.string());
  // The returned handle is a temporary, so the span ends with this statement and its record is
  // already waiting when the file is read.
  tracing::startSpan("first run");
  // The records are held for one write: a run killed now leaves the last
  // run's text as it was, never a mix.
  EXPECT_EQ(readFile(file_), old);
  tracing::shutdownTracing();
  const auto first = parseRecords(readFile(file_));
  ASSERT_EQ(first.size(), 1u);
  // The whole file equals the one record, so none of the 10000 old bytes are left behind it.
  EXPECT_EQ(readFile(file_), first[0].text);
  tracing::initTracing(file_.string());
  tracing::startSpan("second run");
  tracing::shutdownTracing();
  const auto records = parseRecords(readFile(file_));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].fields.at("name"), "second run");
}

// However many records a run writes before it ends, the file holds whole
// ones: those written out when the buffer filled, with no old text after
// them, and at the close all of them in the order they ended.
TEST_F(TracingTest, RecordsReachTheFileWhole) {
  struct Case {
    const char* label;
    int spans;
    std::size_t nameLength;
  };
  const Case cases[] = {
      {"few short", 3, 8},
      {"more than the buffer holds", 80, 8},
      {"names of odd lengths", 50, 333},
      {"one record longer than the buffer", 3, 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Old text longer than most of the new output, so that anything not cut off would show up
    // behind the records.
    const std::string old(50000, 'x');
    writeAll(file_, old);
    tracing::initTracing(file_.string());
    std::vector<std::string> names;
    for (int i = 0; i < c.spans; ++i) {
      // The number keeps the names distinct and the padding gives them their length: span 12 at
      // length 8 is "12:nnnnn".
      std::string name = std::to_string(i) + ":";
      name.resize(c.nameLength, 'n');
      names.push_back(name);
      tracing::startSpan(name.c_str());
      const std::string text = readFile(file_);
      // The old text is still there as long as nothing has been written out.
      if (text == old) continue;
      const auto sofar = parseRecords(text);
      std::string whole;
      for (const auto& record : sofar) whole += expectedRecord(record);
      // The rebuilt text matches only if the file stops exactly at the end of a record.
      ASSERT_EQ(text, whole) << "after span " << i;
      ASSERT_LE(sofar.size(), names.size());
    }
    tracing::shutdownTracing();
    const auto records = parseRecords(readFile(file_));
    ASSERT_EQ(records.size(), names.size());
    std::string whole;
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].fields.at("name"), names[i]);
      whole += expectedRecord(records[i]);
    }
    EXPECT_EQ(readFile(file_), whole);
  }
}

TEST_F(TracingTest, AnUncreatableFileLosesTheSpansButNothingFails) {
  // A path below a regular file cannot be created, even by root.
  writeAll(dir_ / "plain", "");
  const fs::path file = dir_ / "plain" / ".oxbeam.telemetry";
  ASSERT_NO_THROW(tracing::initTracing(file.string()));
  // The stream object exists even though opening failed, so it can still be asked.
  EXPECT_FALSE(tracing::traceStream()->isOpen());
  {
    // Starting, nesting and ending spans has to work without an open file too.
    auto scope = tracing::startActiveSpan("lost");
    tracing::startSpan("lost too");
  }
  EXPECT_NO_THROW(tracing::shutdownTracing());
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(TracingTest, ASymbolicLinkIsNotFollowed) {
  const fs::path target = dir_ / "precious.txt";
  writeAll(target, "keep me");
  fs::create_symlink(target, file_);
  tracing::initTracing(file_.string());
  tracing::startSpan("span");
  tracing::shutdownTracing();
  // Neither the target's text nor the link has changed, so the span was lost and not written
  // elsewhere.
  EXPECT_EQ(readFile(target), "keep me");
  EXPECT_TRUE(fs::is_symlink(file_));
}

TEST_F(TracingTest, ShutdownClosesTheFileAndLaterSpansRecordNothing) {
  tracing::startSpan("before start");  // recorded nowhere
  tracing::initTracing(file_.string());
  EXPECT_TRUE(tracing::traceStream()->isOpen());
  auto open = tracing::startSpan("open at shutdown");
  tracing::startSpan("done");
  tracing::shutdownTracing();
  EXPECT_FALSE(tracing::traceStream()->isOpen());
  // This ends the span only after the file was closed, so it leaves no record; only "done" ended
  // in time.
  open.reset();
  tracing::startSpan("after shutdown");
  const auto records = parseRecords(readFile(file_));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].fields.at("name"), "done");
}

}  // namespace
