// Runs every case of the YAML test suite through the reader. The expected
// document is built from the case's event listing with the reader's own
// scalar rule (plain or tagged scalars resolve to null and booleans as the
// core schema reads them, and to numbers; everything else is a string), aliases
// as copies and keys as written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/yaml.hpp"
#include "oxbeam/number/number.hpp"
#include "yaml_support.hpp"

namespace fs = std::filesystem;
using namespace oxbeam::jv;

namespace {

// main registers one test for each directory below this path that holds an in.yaml, and the test's
// body hands that directory to checkCase. checkCase reads the input, then runs the case's event
// listing through an Oracle and compares the two trees; a match is written out and read once more.
// A result travels as a string that is empty on success, which lets a case named in the manifest
// be required to fail. The manifest is loaded and checked against the directories found before the
// first test runs.
const fs::path kSuite = fs::path(OXBEAM_TESTDATA_DIR) / "yaml-test-suite" / "data";

// A file that cannot be opened gives an empty string and no error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct EventLine {
  std::string kind;  // +STR, +DOC, +MAP, =VAL, =ALI, ...
  std::string anchor;
  bool tagged = false;
  char style = 0;
  std::string value;  // scalar text or alias name
};

// One pass from left to right, so a character produced by one escape never starts another: two
// backslashes and an n give a backslash and an n, not a line break. Unknown escapes and a lone
// trailing backslash stay as written.
std::string unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'b': out += '\b'; break;
      case '0': out += '\0'; break;
      case '\\': out += '\\'; break;
      default:
        out += '\\';
        out += text[i];
        break;
    }
  }
  return out;
}

// For "=VAL &a <!t> :12" the loop takes the anchor a, then marks the tag, and stops at the colon,
// which becomes the style with 12 as the value.
EventLine parseLine(const std::string& line) {
  EventLine e;
  size_t space = line.find(' ');
  e.kind = line.substr(0, space);
  std::string_view rest = space == std::string::npos ? std::string_view() : std::string_view(line).substr(space + 1);
  // Properties come first: "&anchor", "<tag>", and the flow markers "{}" / "[]".
  while (!rest.empty()) {
    if (rest[0] == '&') {
      size_t end = rest.find(' ');
      e.anchor = std::string(rest.substr(1, end == std::string_view::npos ? end : end - 1));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    } else if (rest[0] == '<') {
      size_t end = rest.find("> ");
      e.tagged = true;
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    } else if (e.kind != "=VAL" && e.kind != "=ALI") {
      // "{}", "[]", "---", "..."
      size_t end = rest.find(' ');
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    } else {
      // A scalar's style character and an alias's asterisk both come before the text, so the loop
      // stops there and a value that itself begins with & or < is left whole.
      break;
    }
  }
  if (e.kind == "=VAL" && !rest.empty()) {
    e.style = rest[0];
    e.value = unescape(rest.substr(1));
  } else if (e.kind == "=ALI" && !rest.empty()) {
    e.value = std::string(rest.substr(1));
  }
  return e;
}

// Builds the expected last document from the event listing.
class Oracle {
public:
  explicit Oracle(std::vector<EventLine> events) : events_(std::move(events)) {}

  // Stops at the first collection used as a key. The tree is unfinished then, so the caller must
  // ask complexKey() before it looks at result.
  void run() {
    for (size_t i = 0; i < events_.size() && !complexKey_; ++i) step(i);
  }

  std::unique_ptr<JVDocument> result;
  uint32_t documents = 0;
  bool complexKey() const { return complexKey_; }

private:
  // Owns its node until the collection's end event, when attach passes it to the parent.
  struct Entry {
    std::unique_ptr<JV> node;
    std::string key;
    bool keyPending = false;
    size_t firstEvent = 0;
    std::string anchor;
  };

  void step(size_t i) {
    const EventLine& e = events_[i];
    if (e.kind == "+DOC") {
      ++documents;
      current_ = std::make_unique<JVDocument>();
      stack_.clear();
      anchors_.clear();
    } else if (e.kind == "-DOC") {
      if (current_) result = std::move(current_);
    } else if (e.kind == "+MAP" || e.kind == "+SEQ") {
      // Keys are strings here, so a collection in key position ends the run. An alias to a
      // collection ends up here as well, because its start event is replayed.
      if (keyExpected()) {
        complexKey_ = true;
        return;
      }
      Entry entry;
      entry.node.reset(e.kind == "+MAP" ? new JV(ObjectTag{}) : new JV(ArrayTag{}));
      entry.firstEvent = i;
      entry.anchor = e.anchor;
      stack_.push_back(std::move(entry));
    } else if (e.kind == "-MAP" || e.kind == "-SEQ") {
      Entry entry = std::move(stack_.back());
      stack_.pop_back();
      // The range is stored only at the end event, when both ends are known: a sequence opened by
      // event 3 and closed by event 5 gives {3, 5}. An alias inside its own collection therefore
      // does not find this range.
      if (!entry.anchor.empty()) anchors_[entry.anchor] = {entry.firstEvent, i};
      attach(std::move(entry.node));
    } else if (e.kind == "=VAL") {
      if (!e.anchor.empty()) anchors_[e.anchor] = {i, i};
      // A tag makes even a quoted scalar resolvable, and which tag it is plays no part.
      scalar(e.value, e.style == ':' || e.tagged);
    } else if (e.kind == "=ALI") {
      auto found = anchors_.find(e.value);
      if (found == anchors_.end()) throw std::runtime_error("oracle: unknown anchor " + e.value);
      // Replaying the anchored events makes the copy, key orders included.
      auto [first, last] = found->second;
      for (size_t j = first; j <= last && !complexKey_; ++j) step(j);
    }
  }

  bool keyExpected() const {
    return !stack_.empty() && stack_.back().node->kind() == JVKind::Object && !stack_.back().keyPending;
  }

  // Expects a finished collection to be off the stack already, so that the top is its parent.
  // Ownership passes from the unique_ptr to the tree.
  void attach(std::unique_ptr<JV> node) {
    if (stack_.empty()) {
      current_->setRoot(node.release());
      return;
    }
    Entry& top = stack_.back();
    if (top.node->kind() == JVKind::Object) {
      top.node->setMember(top.key, node.release());
      top.keyPending = false;
    } else {
      top.node->append(node.release());
    }
  }

  void scalar(const std::string& text, bool resolvable) {
    if (keyExpected()) {
      stack_.back().key = text;
      stack_.back().keyPending = true;
      // The order is recorded under the node's address, which stays the same when the node is
      // later released into the tree.
      current_->recordKey(stack_.back().node.get(), text);
      return;
    }
    std::unique_ptr<JV> node(new JV());
    std::optional<oxbeam::number::Number> number;
    if (!resolvable) {
      node->setString(text);
    } else if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL") {
      node->setNull();
    } else if (text == "true" || text == "True" || text == "TRUE") {
      node->setBoolean(true);
    } else if (text == "false" || text == "False" || text == "FALSE") {
      node->setBoolean(false);
    } else if ((number = oxbeam::number::Number::tryParse(text))) {
      node->setNumber(*number);
    } else {
      node->setString(text);
    }
    attach(std::move(node));
  }

  std::vector<EventLine> events_;
  std::unique_ptr<JVDocument> current_;
  std::vector<Entry> stack_;
  // Anchor name to the first and last event that make up its node, both included; +DOC empties it.
  std::map<std::string, std::pair<size_t, size_t>> anchors_;
  bool complexKey_ = false;
};

// A line holds a case name, a tab and the reason. Without a tab the whole line is the name and the
// reason is empty, which still counts as listed. A name given twice keeps its last reason.
std::map<std::string, std::string> readManifest() {
  std::map<std::string, std::string> listed;
  std::ifstream in(fs::path(OXBEAM_TEST_SOURCE_DIR) / "yaml_suite_expected_failures.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    listed[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
  }
  return listed;
}

// Empty when the case behaves as expected, else what went wrong.
std::string checkCase(const fs::path& dir) {
  const std::string input = readFile(dir / "in.yaml");
  std::unique_ptr<JVDocument> actual;
  std::string error;
  try {
    actual = readYaml(input);
  } catch (const std::runtime_error& e) {
    error = e.what();
  }

  if (fs::exists(dir / "error")) {
    return error.empty() ? "accepted a text that is not YAML" : "";
  }

  std::vector<EventLine> events;
  {
    std::istringstream lines(readFile(dir / "test.event"));
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty()) events.push_back(parseLine(line));
    }
  }
  Oracle oracle(std::move(events));
  oracle.run();
  // This comes before the general check for an error, since the listing is valid YAML and the
  // refusal is the expected outcome, with exactly this message.
  if (oracle.complexKey()) {
    if (error.empty()) return "accepted a collection used as a key";
    return error == "Failed to parse YAML" ? "" : "unexpected message: " + error;
  }
  if (!error.empty()) return "rejected: " + error;
  // A stream without documents must give a null pointer, not an empty document.
  if (!oracle.result) return actual ? "read a document where there is none" : "";
  if (!actual) return "read no document";
  if (actual->documentCount() != oracle.documents) {
    return "document count " + std::to_string(actual->documentCount()) + ", expected " +
           std::to_string(oracle.documents);
  }
  if (std::string diff = oxbeam::jv::test::compareDocuments(*oracle.result, *actual); !diff.empty()) return diff;

  // What was read must come back unchanged through the writer.
  std::unique_ptr<JVDocument> again;
  try {
    again = readYaml(oxbeam::jv::test::writeYaml(*actual));
  } catch (const std::exception& e) {
    return std::string("round trip failed: ") + e.what();
  }
  if (!again) return "round trip lost the document";
  if (std::string diff = oxbeam::jv::test::compareDocuments(*actual, *again); !diff.empty()) {
    return "round trip: " + diff;
  }
  return "";
}

class SuiteCase : public testing::Test {
public:
  SuiteCase(fs::path dir, std::optional<std::string> listedReason)
      : dir_(std::move(dir)), listedReason_(std::move(listedReason)) {}
  void TestBody() override {
    const std::string failure = checkCase(dir_);
    // For a listed case the expectation is reversed, so the list cannot keep entries that have
    // begun to pass.
    if (listedReason_) {
      EXPECT_FALSE(failure.empty()) << "listed as a known difference (" << *listedReason_
                                    << ") but now passes: remove it from the list";
    } else {
      EXPECT_TRUE(failure.empty()) << failure;
    }
  }

private:
  fs::path dir_;
  std::optional<std::string> listedReason_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::map<std::string, std::string> listed = readManifest();
  std::vector<std::string> cases;
  for (const auto& entry : fs::recursive_directory_iterator(kSuite)) {
    if (entry.path().filename() == "in.yaml") {
      cases.push_back(fs::relative(entry.path().parent_path(), kSuite).generic_string());
    }
  }
  // Directory iteration has no set order, and the binary search below needs sorted names.
  std::sort(cases.begin(), cases.end());
  if (cases.empty()) {
    std::fprintf(stderr, "no cases under %s\n", kSuite.c_str());
    return 1;
  }
  for (const std::string& name : listed | std::views::keys) {
    if (!std::binary_search(cases.begin(), cases.end(), name)) {
      std::fprintf(stderr, "listed case %s does not exist\n", name.c_str());
      return 1;
    }
  }
  for (const std::string& name : cases) {
    std::optional<std::string> reason;
    if (auto found = listed.find(name); found != listed.end()) reason = found->second;
    const fs::path dir = kSuite / name;
    // The factory runs inside RUN_ALL_TESTS, after this loop's variables are gone, so it captures
    // dir and reason by value.
    testing::RegisterTest("YamlTestSuite", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [dir, reason]() -> testing::Test* { return new SuiteCase(dir, reason); });
  }
  return RUN_ALL_TESTS();
}
