// Runs the JSON-Schema-Test-Suite, one registered test per case. Remote
// documents (http://localhost:1234/...) come from the suite's remotes/
// directory through a schema loader; nothing touches the network. Cases the
// validator deliberately decides otherwise are listed, with a reason, in
// expected_failures/<draft>.txt; a listed case that passes, a listing that
// names no case and a line without a reason each fail the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv_schema/context.hpp"

namespace fs = std::filesystem;
using namespace oxbeam::jv;
using namespace oxbeam::jv::schema;

namespace {

const fs::path suiteDir = fs::path(OXBEAM_TESTDATA_DIR) / "json-schema-test-suite";
// The closing slash belongs to the prefix, so what remains after cutting it off is a path relative
// to remotes/.
const std::string remotePrefix = "http://localhost:1234/";

struct Suite {
  std::string name;     // directory under tests/, also names the expected-failures list
  std::string dialect;  // dialect of schemas without "$schema"
  bool formatAssertion = false;
};

// The dialect the remote documents are read with, set by the running case.
std::string currentDialect;

// Must run before the schema is compiled, as the dialect is passed on through the "$schema"
// member. A schema that names its own dialect keeps it, and a boolean schema has no members to add
// to.
void setDefaultDialect(JV* root, std::string dialect) {
  // Drops the " format" marker that a case may append to currentDialect; without a blank, find
  // gives npos and the whole string stays.
  dialect = dialect.substr(0, dialect.find(' '));
  if (root->kind() == JVKind::Object && !root->hasMember("$schema")) root->addString("$schema", dialect);
}

// Members are destroyed in reverse order, so the schema goes before the document it was compiled
// from. Keep document declared first.
struct Remote {
  std::unique_ptr<JVDocument> document;
  std::unique_ptr<JVSchema> schema;
};

// Resolves a URI to a compiled schema, reading and compiling its document on first use. A URI
// outside the prefix, or one with no file behind it, gives null.
JVSchema* loadRemote(const std::string& uri) {
  // Entries are never removed, so a compiled remote serves later cases too and stays alive while
  // they use it.
  static std::map<std::string, Remote> remotes;  // by dialect and document URI
  if (uri.rfind(remotePrefix, 0) != 0) return nullptr;
  std::string documentUri = uri.substr(0, uri.find('#'));
  // One remote file can be compiled several times, since its meaning depends on the dialect it is
  // read with. The key also tells runs with format assertion from those without, through the
  // marker in currentDialect.
  std::string key = currentDialect + " " + documentUri;
  auto it = remotes.find(key);
  if (it == remotes.end()) {
    fs::path file = suiteDir / "remotes" / documentUri.substr(remotePrefix.size());
    if (!fs::is_regular_file(file)) return nullptr;
    Remote remote;
    remote.document = load(file);
    setDefaultDialect(remote.document->root(), currentDialect);
    remote.schema = std::make_unique<JVSchema>(documentUri);
    remote.schema->compile(remote.document->root());
    // Stored only once compile has returned, so an exception leaves no half-built entry for a
    // later case to find.
    it = remotes.emplace(key, std::move(remote)).first;
  }
  // The lookup takes the full URI: for a.json#/x the document is cached under a.json, but the
  // result is the subschema at /x.
  return it->second.schema->context()->find(uri);
}

// Has to build the same text as a line of the expected-failures list without its reason, since the
// two are compared as strings.
std::string caseKey(const std::string& file, const std::string& group, const std::string& test) {
  return file + " | " + group + " | " + test;
}

struct ExpectedFailures {
  std::set<std::string> keys;
  std::vector<std::string> malformed;  // lines without four fields or without a reason
};

// Lines "file | group | test | reason"; blank lines and "#" comments skipped.
ExpectedFailures readExpectedFailures(const std::string& suite) {
  ExpectedFailures list;
  std::string file = suite;
  // The lists lie in one flat directory, so draft4/optional/format reads
  // draft4-optional-format.txt. If that file can't be opened, the loop below reads nothing and the
  // list stays empty.
  std::replace(file.begin(), file.end(), '/', '-');
  std::ifstream in(fs::path(OXBEAM_TEST_SOURCE_DIR) / "expected_failures" / (file + ".txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The last separator splits off the reason, so descriptions may contain " | " but a reason may
    // not. For "a.json | g | t | why" the key is "a.json | g | t".
    auto last = line.rfind(" | ");
    std::size_t separators = 0;
    for (auto at = line.find(" | "); at != std::string::npos; at = line.find(" | ", at + 3)) ++separators;
    // Four fields need at least three separators. That test comes first, so last is a real
    // position when the second one uses it; a reason made only of blanks counts as none.
    if (separators < 3 || line.find_first_not_of(' ', last + 3) == std::string::npos) {
      list.malformed.push_back(line);
      continue;
    }
    list.keys.insert(line.substr(0, last));
  }
  return list;
}

std::string testName(std::size_t group, std::size_t test, const std::string& description) {
  // The indices keep names unique after the replacement below, which turns both "a b" and "a-b"
  // into a_b. Group 2, test 0 with "a b" becomes g2_t0_a_b.
  std::string name = "g" + std::to_string(group) + "_t" + std::to_string(test) + "_";
  // The cast matters for UTF-8 descriptions: isalnum is undefined for a negative char other than
  // EOF.
  for (char c : description) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

std::vector<std::string> messages(const EvaluationResult& result) {
  std::vector<std::string> texts;
  for (const auto& error : result.errors()) texts.push_back(error.message());
  return texts;
}

// The verdict-first run must agree with the full one on every case: the same
// verdict, and on a false verdict the same errors in the same order.
void expectSameVerdict(const JVSchema& schema, const JV* data, bool verdict, const EvaluationResult& full) {
  EvaluationResult quick;
  EXPECT_EQ(schema.validate(data, quick), verdict) << "validate and evaluate disagree";
  if (verdict)
    EXPECT_TRUE(quick.errors().empty());
  else
    EXPECT_EQ(messages(quick), messages(full));
}

// One case of the suite, which compiles its group's schema afresh. The group and test pointers
// lead into the tree of the shared document, so each case holds a share of it until it is
// destroyed.
class SuiteCase : public testing::Test {
public:
  SuiteCase(std::shared_ptr<JVDocument> file, const JV* group, const JV* test, const Suite& suite, bool listed)
      : file_(std::move(file)),
        group_(group),
        test_(test),
        dialect_(suite.dialect),
        formatAssertion_(suite.formatAssertion),
        listed_(listed) {}

  void TestBody() override {
    bool expected = test_->findMember("valid")->asBoolean();
    std::string outcome;
    bool verdict = false;
    // This switch is shared by the whole process, and cases with and without format assertion run
    // in the same one. It is set before compiling and put back after the try block, also when a
    // standard exception was caught.
    DialectFactory::instance().setFormatAssertion(formatAssertion_);
    try {
      // loadRemote reads this while references are resolved, so it must be set before the schema
      // is compiled.
      currentDialect = dialect_ + (formatAssertion_ ? " format" : "");
      // Cloned because a "$schema" member may be added, while the group's schema is shared by its
      // other tests. Declared before the JVSchema, the clone also outlives it.
      std::unique_ptr<JV> schemaValue(group_->findMember("schema")->clone());
      setDefaultDialect(schemaValue.get(), dialect_);
      JVSchema schema;
      schema.compile(schemaValue.get());
      EvaluationResult result;
      verdict = schema.evaluate(test_->findMember("data"), result);
      outcome = verdict == expected ? "" : (verdict ? "accepted" : "rejected");
      // Runs for listed cases too: a listing excuses a wrong verdict, not a disagreement between
      // validate and evaluate.
      expectSameVerdict(schema, test_->findMember("data"), verdict, result);
    } catch (const std::exception& e) {
      // A throw counts as a failure even where "invalid" was expected, and it also satisfies a
      // listing.
      outcome = std::string("threw: ") + e.what();
    }
    DialectFactory::instance().setFormatAssertion(false);
    if (listed_)
      EXPECT_FALSE(outcome.empty()) << "listed as an expected failure but passes";
    else
      EXPECT_TRUE(outcome.empty()) << outcome << " (expected " << (expected ? "valid" : "invalid") << ")";
  }

private:
  std::shared_ptr<JVDocument> file_;
  const JV* group_;
  const JV* test_;
  std::string dialect_;
  bool formatAssertion_;
  bool listed_;
};

// Turns a problem found in the list during registration, when no test is running yet, into a test
// that fails with its message.
class BadListing : public testing::Test {
public:
  explicit BadListing(std::string message) : message_(std::move(message)) {}
  void TestBody() override { FAIL() << message_; }

private:
  std::string message_;
};

void registerSuite(const Suite& suite) {
  ExpectedFailures expected = readExpectedFailures(suite.name);
  const std::set<std::string>& listed = expected.keys;
  std::set<std::string> seen;
  std::vector<fs::path> files;
  // Only the files directly in the directory are taken, which is why the optional/format
  // directories are suites of their own in main.
  for (const auto& entry : fs::directory_iterator(suiteDir / "tests" / suite.name))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::shared_ptr<JVDocument> file(load(path));
    std::string fileName = path.filename().string();
    const auto& groups = file->root()->elements();
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const JV* group = groups[g];
      const std::string groupDescription(group->findMember("description")->asString());
      const auto& tests = group->findMember("tests")->elements();
      for (std::size_t t = 0; t < tests.size(); ++t) {
        const JV* test = tests[t];
        std::string key = caseKey(fileName, groupDescription, std::string(test->findMember("description")->asString()));
        bool isListed = listed.count(key) != 0;
        seen.insert(key);
        std::string suiteName = suite.name + "/" + path.stem().string();
        testing::RegisterTest(suiteName.c_str(),
                              testName(g, t, std::string(test->findMember("description")->asString())).c_str(), nullptr,
                              nullptr, __FILE__, __LINE__,
                              [=]() -> testing::Test* { return new SuiteCase(file, group, test, suite, isListed); });
      }
    }
  }
  auto registerBad = [&](const std::string& name, const std::string& message) {
    testing::RegisterTest((suite.name + "/expected_failures").c_str(), name.c_str(), nullptr, nullptr, __FILE__,
                          __LINE__, [message]() -> testing::Test* { return new BadListing(message); });
  };
  // Stale keys can be told only now, after the loops above have put every case of the suite into
  // seen. The counter keeps the test names distinct.
  std::size_t stale = 0;
  for (const auto& key : listed)
    if (seen.count(key) == 0)
      registerBad("stale_" + std::to_string(stale++), "expected failure names no case of the suite: " + key);
  for (std::size_t i = 0; i < expected.malformed.size(); ++i)
    registerBad("malformed_" + std::to_string(i),
                "expected failure needs \"file | group | test | reason\": " + expected.malformed[i]);
}

}  // namespace

// Suites must be registered before RUN_ALL_TESTS, which runs only what it finds registered by
// then. The remote loader is in place before the first schema is compiled.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  schemaLoaders()["test-suite-remotes"] = loadRemote;
  const Suite suites[] = {
      {"draft4", dialectIdDraft4},
      {"draft6", dialectIdDraft6},
      {"draft7", dialectIdDraft7},
      {"draft2019-09", dialectId201909},
      {"draft2020-12", dialectId202012},
      // "format" asserts only when switched on; its optional cases run so.
      {"draft4/optional/format", dialectIdDraft4, true},
      {"draft6/optional/format", dialectIdDraft6, true},
      {"draft7/optional/format", dialectIdDraft7, true},
      {"draft2019-09/optional/format", dialectId201909, true},
      {"draft2020-12/optional/format", dialectId202012, true},
  };
  for (const auto& suite : suites) registerSuite(suite);
  return RUN_ALL_TESTS();
}
