/*
 * Checks how reports count, grade and group changes. The fixture tests build changes by hand and
 * pass them to a report, using two parsed documents only as a source of nodes. The Changelog tests
 * run a whole Differ over two small YAML texts and inspect the copied ChangelogReport: operations
 * under paths go to the added, removed, deprecated and modified lists, and the rest goes to
 * otherChanges. In both styles a report's status is the worst severity it has received.
 */
#include "oxbeam/openapi_diff/report.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "diff_test_support.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"

namespace oxbeam::openapi_diff {
namespace {

using S = ChangeSeverity;
using K = ChangeKind;
using openapi::OperationKey;
using test::change;

// The older side for the fixture. It has a deprecated delete, a callback under post, a webhook and
// a component path item, so nodes from each of these places exist.
constexpr const char* oldDocumentText = R"(openapi: 3.1.0
info: {title: T, version: 1.0.0}
paths:
  /pets:
    get:
      responses: {'200': {description: ok}}
    delete:
      deprecated: true
      responses: {'200': {description: ok}}
    post:
      callbacks:
        onEvent:
          '{$request.body#/url}':
            post:
              responses: {'200': {description: ok}}
      responses: {'200': {description: ok}}
webhooks:
  newPet:
    post:
      responses: {'200': {description: ok}}
components:
  pathItems:
    shared:
      get:
        responses: {'200': {description: ok}}
)";

// Against the older text, this one drops delete, adds patch and /owners, and deprecates the post
// operations of the callback and the webhook. The fixture tests never compare the two texts; the
// changes they feed are written out by hand.
constexpr const char* newDocumentText = R"(openapi: 3.1.0
info: {title: T, version: 1.0.0}
security:
  - key: []
paths:
  /pets:
    get:
      summary: List
      responses: {'200': {description: ok}}
    patch:
      deprecated: true
      parameters:
        - {name: id, in: query}
      responses: {'200': {description: ok}}
    post:
      callbacks:
        onEvent:
          '{$request.body#/url}':
            post:
              deprecated: true
              responses: {'200': {description: ok}}
      responses: {'200': {description: ok}}
  /owners:
    get:
      responses: {'200': {description: ok}}
    put:
      responses: {'200': {description: ok}}
webhooks:
  newPet:
    post:
      deprecated: true
      responses: {'200': {description: ok}}
components:
  pathItems:
    shared:
      get:
        responses: {'200': {description: ok}}
  securitySchemes:
    key: {type: apiKey, name: k, in: header}
)";

// Googletest builds a new fixture object for each test, so the documents are parsed again and the
// changelog starts empty every time.
class Reports : public ::testing::Test {
protected:
  // The changelog is given both documents before any change reaches it, as the tests here feed it
  // changes whose nodes belong to them.
  void SetUp() override {
    changelog.setOldDocument(*old_);
    changelog.setNewDocument(*new_);
  }

  const openapi::Paths* oldPaths() const { return old_->openapi()->paths(); }
  const openapi::Paths* newPaths() const { return new_->openapi()->paths(); }
  const openapi::PathItem* oldItem(const char* path) const { return oldPaths()->pathItem(path); }
  const openapi::PathItem* newItem(const char* path) const { return newPaths()->pathItem(path); }
  const openapi::Operation* oldOperation(const char* path, OperationKey key) const {
    return oldItem(path)->operation(key);
  }
  // The path lookup is followed without a check, so the path must be one that the newer document
  // has.
  const openapi::Operation* newOperation(const char* path, OperationKey key) const {
    return newItem(path)->operation(key);
  }
  const openapi::PathItem* callbackItem(const openapi::Document& document) const {
    const openapi::Operation* post = document.openapi()->paths()->pathItem("/pets")->operation(OperationKey::Post);
    return post->callback("onEvent")->pathItem("{$request.body#/url}");
  }
  const openapi::PathItem* webhook() const { return new_->openapi()->webhook("newPet"); }
  const openapi::PathItem* sharedItem() const {
    return static_cast<const openapi::PathItem*>(new_->openapi()->components()->pathItem("shared"));
  }

  // Changes go in one at a time and in the given order, so a path's change can come before that of
  // its operation.
  void feed(const std::vector<Change>& changes) {
    for (const Change& c : changes) changelog.addChange(c);
  }

  // The documents are declared before the changelog and so are destroyed after it. The pointers to
  // them that it holds, and the nodes in the changes, stay valid for its whole life.
  std::unique_ptr<openapi::Document> old_ = test::readYaml(oldDocumentText, "old.yaml");
  std::unique_ptr<openapi::Document> new_ = test::readYaml(newDocumentText, "new.yaml");
  ChangelogReport changelog;
};

TEST_F(Reports, MakeReport) {
  // The dynamic_cast checks the type of the object made, not just that something came back. The
  // temporary owner lives until the end of the statement, long enough for the comparison.
  EXPECT_NE(dynamic_cast<StatusReport*>(makeReport("status").get()), nullptr);
  EXPECT_NE(dynamic_cast<ChangelogReport*>(makeReport("changelog").get()), nullptr);
  EXPECT_NE(dynamic_cast<DetailedReport*>(makeReport("detailed").get()), nullptr);
  // Names must match exactly: a capital letter or a shortened form is refused just like an unknown
  // name.
  for (const char* name : {"Changelog", "", "detail"}) {
    try {
      (void)makeReport(name);
      // Reached only if makeReport returned instead of throwing. The failure is recorded and the
      // loop goes on to the next name.
      ADD_FAILURE() << name;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), std::string("Result not found: ") + name);
    }
  }
}

TEST_F(Reports, StatusAndDetailedCountEveryChange) {
  // The severities in order are non-functional, non-breaking, none, breaking, non-breaking. The
  // breaking change is not the last, so the status must stay at the worst severity seen and not
  // follow the latest one.
  const std::vector<Change> stream = {
      change(K::PropertyModified, S::NonFunctional, ConfigKey::InfoSummary, nullptr),
      change(K::KeyAdded, S::NonBreaking, ConfigKey::Paths, newPaths(), "/owners"),
      change(K::ExtensionRemoved, S::None, ConfigKey{}, nullptr, "x-a"),
      change(K::KeyRemoved, S::Breaking, ConfigKey::PathItemOperations, newItem("/pets"), "delete"),
      change(K::PropertyAdded, S::NonBreaking, ConfigKey::OperationSummary, nullptr),
  };
  StatusReport status;
  DetailedReport detailed;
  for (const Change& c : stream) {
    status.addChange(c);
    detailed.addChange(c);
  }
  // Both reports are read through the base type, so one set of expectations covers the counting
  // they have in common: 1 + 1 + 2 + 1 = 5.
  for (const Report* report : {static_cast<const Report*>(&status), static_cast<const Report*>(&detailed)}) {
    EXPECT_EQ(report->status, S::Breaking);
    EXPECT_EQ(report->count(S::None), 1);
    EXPECT_EQ(report->count(S::NonFunctional), 1);
    EXPECT_EQ(report->count(S::NonBreaking), 2);
    EXPECT_EQ(report->count(S::Breaking), 1);
    EXPECT_EQ(report->total(), 5);
  }
  ASSERT_EQ(detailed.changes.size(), 5U);
  EXPECT_EQ(detailed.changes[1].key, "/owners");
  // Reports are plain values.
  const DetailedReport copy = detailed;
  EXPECT_EQ(copy.changes.size(), 5U);
  EXPECT_EQ(copy.status, S::Breaking);
  // Handed over in batches, as the collector hands over what leaves it: the
  // same changes in the same order, counted alike.
  DetailedReport batched;
  StatusReport batchedStatus;
  for (Report* report : {static_cast<Report*>(&batched), static_cast<Report*>(&batchedStatus)}) {
    // Built anew for each report, so what takeChanges leaves in the vectors for one cannot affect
    // the other.
    std::vector<Change> first(stream.begin(), stream.begin() + 2);
    // The first element repeats stream[0] and must be passed over, because the second call to
    // takeChanges starts at 1. That gives 2 + 3 = 5 changes; counting the repeated one would give
    // 6.
    std::vector<Change> rest = {stream[0], stream[2], stream[3], stream[4]};
    report->takeChanges(first, 0);
    report->takeChanges(rest, 1);
    EXPECT_EQ(report->status, S::Breaking);
    EXPECT_EQ(report->count(S::NonBreaking), 2);
    EXPECT_EQ(report->total(), 5);
  }
  ASSERT_EQ(batched.changes.size(), 5U);
  for (std::size_t i = 0; i < stream.size(); ++i) {
    EXPECT_EQ(batched.changes[i].kind, stream[i].kind) << i;
    EXPECT_EQ(batched.changes[i].key, stream[i].key) << i;
  }
}

TEST(ReportDeathTest, OnlySeveritiesUpToBreakingAreCounted) {
  StatusReport report;
  // Nested is not a severity that can be counted, so update ends the process. This happens in a
  // child process, and the report here is not touched.
  EXPECT_DEATH(report.update(S::Nested), "Unreachable code");
}

TEST_F(Reports, EmptyChangelog) {
  EXPECT_EQ(changelog.status, S::None);
  EXPECT_EQ(changelog.total(), 0);
  EXPECT_TRUE(changelog.metadataUnchanged());
  EXPECT_TRUE(changelog.addedOperations.empty() && changelog.modifiedOperations.empty());
}

// The changelog of a pair under the recommended rules.
ChangelogReport changelogOfDocuments(const std::string& oldText, const std::string& newText) {
  // The rules must be configured before process runs, since they decide the severities that the
  // tests expect.
  Differ differ;
  differ.configureDefault();
  const auto oldDocument = test::readYaml(oldText, "old.yaml");
  const auto newDocument = test::readYaml(newText, "new.yaml");
  differ.process(*oldDocument, *newDocument);
  // The report belongs to the local differ, so it is copied out before that is destroyed. The cast
  // to a reference throws std::bad_cast if the report is of another type, which fails the test at
  // once.
  ChangelogReport report = dynamic_cast<const ChangelogReport&>(differ.report());
  // Both documents are destroyed on return, so the copy must not keep pointing at them. Callers
  // can use the values stored in the entries, but not the documents.
  report.oldDocument = nullptr;
  report.newDocument = nullptr;
  return report;
}

ChangelogReport changelogOf(const std::string& oldBody, const std::string& newBody) {
  // Both sides get the same head, so differences come from the bodies alone. The head also pushes
  // the bodies down, which shows in the line numbers expected below.
  return changelogOfDocuments(std::string(test::head) + oldBody, std::string(test::head) + newBody);
}

// Turns each entry of otherChanges into one line of kind, subject and severity, such as "modified
// webhook newPet breaking", where "webhook newPet" is the subject. The order of the entries is
// kept, so expected lists depend on it. Position and side are left out and need checks of their
// own.
std::vector<std::string> subjects(const ChangelogReport& report) {
  std::vector<std::string> result;
  for (const ChangelogEntry& entry : report.otherChanges) {
    result.push_back(std::string(changeTypeName(entry.kind)) + " " + entry.subject + " " +
                     severityName(entry.severity));
  }
  return result;
}

TEST(Changelog, Metadata) {
  // The whole texts are passed here because the info objects have to differ, which the shared head
  // of changelogOf rules out.
  const ChangelogReport report =
      changelogOfDocuments(std::string(test::head) + "paths: {}\n",
                           "openapi: 3.1.0\ninfo: {title: Cats, summary: S, version: 1.0.0, license: {name: MIT}}\n"
                           "paths: {}\n");
  EXPECT_FALSE(report.metadataUnchanged());
  // Three bits are set, 1 + 2 + 32 = 35, while the total below is 1: the bits tell what differs,
  // and the count does not grow with them.
  EXPECT_EQ(report.metadataFlags, 1U | 2U | 32U);
  EXPECT_EQ(report.metadataSeverity, S::Breaking);
  EXPECT_EQ(report.status, S::Breaking);
  EXPECT_EQ(report.total(), 1);
}

// Each operation entry has its own severity and its own changes; what lies
// outside the operations of the paths has entries of its own.
TEST(Changelog, Cases) {
  // Written in flow style on one line, so that it can be put into any operation without changing
  // the line numbers after it.
  const std::string ok = "{'200': {description: ok}}";
  const auto paths = [](const std::string& items) { return "paths:\n" + items; };
  // One pair of bodies with the check for its changelog. The ASSERT macros return from the
  // function they are in, so a failed one leaves only that check and the other cases still run.
  struct Case {
    const char* name;
    std::string oldBody;
    std::string newBody;
    std::function<void(const ChangelogReport&)> check;
  };
  const Case cases[] = {
      {"a new path with two operations", paths("  /pets: {get: {responses: " + ok + "}}\n"),
       paths("  /pets: {get: {responses: " + ok + "}}\n  /owners:\n    get: {responses: " + ok +
             "}\n    put: {responses: " + ok + "}\n"),
       [](const ChangelogReport& r) {
         // The new path is reported through its operations, one entry for each, and has no entry
         // of its own in otherChanges. Both count, which makes two non-breaking changes.
         ASSERT_EQ(r.addedOperations.size(), 2U);
         EXPECT_EQ(r.addedOperations[0].path, "/owners");
         EXPECT_EQ(r.addedOperations[0].method, "get");
         EXPECT_EQ(r.addedOperations[0].severity, S::NonBreaking);
         // The position is that of the operation's value, not its key. The expected lines put
         // paths at 5, so /pets is at 6, /owners at 7 and get at 8; "    get: " takes nine
         // columns, so the brace is in column 10.
         EXPECT_EQ(r.addedOperations[0].pos, (jv::Position{8, 10}));
         EXPECT_FALSE(r.addedOperations[0].inOld);
         EXPECT_EQ(r.addedOperations[1].method, "put");
         EXPECT_EQ(r.addedOperations[1].pos, (jv::Position{9, 10}));
         EXPECT_TRUE(r.otherChanges.empty());
         EXPECT_EQ(r.count(S::NonBreaking), 2);
       }},
      {"a removed operation that was deprecated",
       paths("  /pets:\n    get: {responses: " + ok + "}\n    delete: {deprecated: true, responses: " + ok + "}\n"),
       paths("  /pets:\n    get: {responses: " + ok + "}\n"),
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.removedOperations.size(), 1U);
         EXPECT_EQ(r.removedOperations[0].method, "delete");
         EXPECT_EQ(r.removedOperations[0].severity, S::Breaking);
         // A removed operation exists only in the older document, so its position refers to that
         // text: the brace after "    delete: " is in column 13.
         EXPECT_TRUE(r.removedOperations[0].inOld);
         EXPECT_EQ(r.removedOperations[0].pos, (jv::Position{8, 13}));
         // The same operation also appears in the deprecated list, and each appearance is counted,
         // hence a total of 2 for one removed operation.
         ASSERT_EQ(r.deprecatedOperations.size(), 1U);
         EXPECT_EQ(r.deprecatedOperations[0].method, "delete");
         EXPECT_TRUE(r.deprecatedOperations[0].inOld);
         EXPECT_EQ(r.total(), 2);
       }},
      {"an operation added already deprecated", paths("  /pets: {get: {responses: " + ok + "}}\n"),
       paths("  /pets:\n    get: {responses: " + ok + "}\n    patch: {deprecated: true, responses: " + ok + "}\n"),
       [](const ChangelogReport& r) {
         // Being new and being deprecated are listed separately, and neither makes the operation a
         // modified one.
         ASSERT_EQ(r.addedOperations.size(), 1U);
         EXPECT_EQ(r.addedOperations[0].severity, S::NonBreaking);
         ASSERT_EQ(r.deprecatedOperations.size(), 1U);
         EXPECT_EQ(r.deprecatedOperations[0].method, "patch");
         EXPECT_TRUE(r.modifiedOperations.empty());
       }},
      {"deprecated turning false", paths("  /pets: {get: {deprecated: true, responses: " + ok + "}}\n"),
       paths("  /pets: {get: {responses: " + ok + "}}\n"),
       [](const ChangelogReport& r) {
         // The deprecated list is for operations that are marked deprecated. Losing the mark is an
         // ordinary modification, graded non-breaking.
         EXPECT_TRUE(r.deprecatedOperations.empty());
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         EXPECT_EQ(r.modifiedOperations[0].severity, S::NonBreaking);
         EXPECT_EQ(r.total(), 1);
       }},
      {"an operation deprecated", paths("  /pets: {get: {responses: " + ok + "}}\n"),
       paths("  /pets: {get: {deprecated: true, responses: " + ok + "}}\n"),
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.deprecatedOperations.size(), 1U);
         EXPECT_EQ(r.deprecatedOperations[0].severity, S::NonBreaking);
         EXPECT_EQ(r.status, S::NonBreaking);
       }},
      {"a summary change inside a modified operation", paths("  /pets: {get: {responses: " + ok + "}}\n"),
       paths("  /pets: {get: {summary: List, responses: " + ok + "}}\n"),
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         EXPECT_TRUE(r.modifiedOperations[0].summaryChanged());
         EXPECT_FALSE(r.modifiedOperations[0].descriptionChanged());
         // The summary is the only difference, so the severity of the metadata and that of the
         // whole entry agree.
         EXPECT_EQ(r.modifiedOperations[0].severity, S::NonFunctional);
         EXPECT_EQ(r.modifiedOperations[0].metadata.severity, S::NonFunctional);
         EXPECT_EQ(r.total(), 1);
       }},
      {"an added operation keeps its own parameters and responses", paths("  /pets: {get: {responses: " + ok + "}}\n"),
       paths("  /pets:\n    get: {summary: List, responses: " + ok +
             "}\n    patch:\n      parameters: [{name: id, in: query, required: true}]\n      responses: " + ok + "\n"),
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         EXPECT_EQ(r.modifiedOperations[0].method, "get");
         // The parameter belongs to patch, and get must not pick it up although both are under the
         // same path.
         EXPECT_TRUE(r.modifiedOperations[0].addedParameters.empty());
         EXPECT_TRUE(r.modifiedOperations[0].addedResponses.empty());
         EXPECT_EQ(r.modifiedOperations[0].severity, S::NonFunctional);
         ASSERT_EQ(r.addedOperations.size(), 1U);
         EXPECT_EQ(r.addedOperations[0].method, "patch");
         // A required parameter does not make the new operation breaking, as no earlier form of
         // that operation existed. The same kind of parameter on an existing operation is breaking
         // in the path item case below.
         EXPECT_EQ(r.addedOperations[0].severity, S::NonBreaking);
       }},
      {"each operation has its own severity",
       paths("  /pets:\n    get: {responses: " + ok + "}\n    delete: {responses: " + ok + "}\n"),
       paths("  /pets:\n    get: {responses: {'404': {description: gone}}}\n    delete: {description: Gone, "
             "responses: " +
             ok + "}\n"),
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.modifiedOperations.size(), 2U);
         EXPECT_EQ(r.modifiedOperations[0].method, "get");
         // Code 200 gives way to 404. The added 404 is only non-breaking by itself, yet the entry
         // as a whole is breaking, since it takes the worst of its own changes.
         EXPECT_EQ(r.modifiedOperations[0].severity, S::Breaking);
         ASSERT_EQ(r.modifiedOperations[0].removedResponses.size(), 1U);
         EXPECT_EQ(r.modifiedOperations[0].removedResponses[0].code, "200");
         EXPECT_TRUE(r.modifiedOperations[0].removedResponses[0].inOld);
         ASSERT_EQ(r.modifiedOperations[0].addedResponses.size(), 1U);
         EXPECT_EQ(r.modifiedOperations[0].addedResponses[0].severity, S::NonBreaking);
         EXPECT_EQ(r.modifiedOperations[1].method, "delete");
         // The breaking change in get does not raise this entry, which has only a new description.
         EXPECT_EQ(r.modifiedOperations[1].severity, S::NonFunctional);
         EXPECT_TRUE(r.modifiedOperations[1].descriptionChanged());
       }},
      {"a removed parameter", paths("  /pets: {get: {parameters: [{name: id, in: query}], responses: " + ok + "}}\n"),
       paths("  /pets: {get: {responses: " + ok + "}}\n"),
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         ASSERT_EQ(r.modifiedOperations[0].removedParameters.size(), 1U);
         const ChangelogParameter& removed = r.modifiedOperations[0].removedParameters[0];
         EXPECT_EQ(removed.name, "id");
         // The location is the parameter's "in" value, and the entry refers to the older document,
         // where the parameter still exists.
         EXPECT_EQ(removed.location, "query");
         EXPECT_EQ(removed.severity, S::Breaking);
         EXPECT_TRUE(removed.inOld);
       }},
      {"a callback's operations are the operation's own changes",
       paths("  /pets:\n    post:\n      callbacks: {onEvent: {'{$request.body#/url}': {post: {responses: " + ok +
             "}}}}\n      responses: " + ok + "\n"),
       paths("  /pets:\n    post:\n      callbacks: {onEvent: {'{$request.body#/url}': {post: {description: D, "
             "responses: {'404': {description: gone}}}}}}\n      responses: " +
             ok + "\n"),
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         EXPECT_EQ(r.modifiedOperations[0].method, "post");
         // The description and the 404 were added inside the callback. They must not set the flags
         // of post itself or appear among its responses; they reach the entry only through its
         // severity.
         EXPECT_EQ(r.modifiedOperations[0].flags, 0U);
         EXPECT_TRUE(r.modifiedOperations[0].addedResponses.empty());
         // In a callback the API sends the request and receives the response:
         // a response code it no longer accepts breaks what clients send.
         EXPECT_EQ(r.modifiedOperations[0].severity, S::Breaking);
         EXPECT_TRUE(r.otherChanges.empty());
       }},
      {"a webhook-only change", "paths: {}\nwebhooks: {newPet: {post: {responses: " + ok + "}}}\n",
       "paths: {}\nwebhooks: {newPet: {get: {responses: " + ok + "}}}\n",
       [](const ChangelogReport& r) {
         EXPECT_TRUE(r.addedOperations.empty() && r.removedOperations.empty() && r.modifiedOperations.empty());
         // Replacing post with get inside the webhook gives a single entry for the webhook, not
         // one for each operation, and the lists of path operations stay empty.
         EXPECT_EQ(subjects(r), std::vector<std::string>{"modified webhook newPet breaking"});
         EXPECT_EQ(r.status, S::Breaking);
       }},
      {"a component path item", "paths: {}\ncomponents: {pathItems: {shared: {get: {responses: " + ok + "}}}}\n",
       "paths: {}\ncomponents: {pathItems: {shared: {get: {operationId: list, responses: " + ok + "}}}}\n",
       [](const ChangelogReport& r) {
         EXPECT_TRUE(r.modifiedOperations.empty());
         // A new operationId is graded breaking under the default rules, and the entry names the
         // component path item that holds the operation.
         EXPECT_EQ(subjects(r), std::vector<std::string>{"modified component path item shared breaking"});
       }},
      {"the document's own security requirements", paths("  /pets: {get: {responses: " + ok + "}}\n"),
       "security: [{key: []}]\n" + paths("  /pets: {get: {summary: S, responses: " + ok + "}}\n") +
           "components: {securitySchemes: {key: {type: apiKey, name: k, in: header}}}\n",
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         // The requirement is added at the root, so it is not counted as one of the operation's
         // own. It gets its own entry, named by its index 0, and that entry alone makes the status
         // breaking.
         EXPECT_EQ(r.modifiedOperations[0].securityAdded(), 0U);
         EXPECT_EQ(r.modifiedOperations[0].severity, S::NonFunctional);
         EXPECT_EQ(subjects(r), (std::vector<std::string>{"added component security scheme key non-breaking",
                                                          "added security requirement 0 breaking"}));
         EXPECT_EQ(r.status, S::Breaking);
       }},
      {"a changed server url", "servers: [{url: 'https://a.example.com'}]\npaths: {}\n",
       "servers: [{url: 'https://b.example.com'}]\npaths: {}\n",
       [](const ChangelogReport& r) {
         // A server with another url counts as a different server, so the change shows as one
         // added and one removed, in that order. Only the removal is breaking.
         EXPECT_EQ(subjects(r), (std::vector<std::string>{"added server https://b.example.com non-breaking",
                                                          "removed server https://a.example.com breaking"}));
         ASSERT_EQ(r.otherChanges.size(), 2U);
         EXPECT_TRUE(r.otherChanges[1].inOld);
         EXPECT_EQ(r.status, S::Breaking);
       }},
      // A path item's parameter takes effect in its operations.
      {"a path item's own parameter", paths("  /pets: {get: {responses: " + ok + "}}\n"),
       paths("  /pets:\n    parameters: [{name: id, in: header, required: true}]\n    get: {responses: " + ok + "}\n"),
       [](const ChangelogReport& r) {
         // The parameter is written on the path item but listed under get, as if it had been added
         // there. Being required, it makes that entry breaking, and the path has no entry of its
         // own.
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         ASSERT_EQ(r.modifiedOperations[0].addedParameters.size(), 1U);
         EXPECT_EQ(r.modifiedOperations[0].addedParameters[0].name, "id");
         EXPECT_EQ(r.modifiedOperations[0].severity, S::Breaking);
         EXPECT_TRUE(subjects(r).empty());
       }},
      {"a path item without operations", paths("  /pets: {}\n"),
       paths("  /pets:\n    parameters: [{name: id, in: header, required: true}]\n"),
       [](const ChangelogReport& r) {
         EXPECT_TRUE(r.modifiedOperations.empty());
         // With no operation to carry the parameter, the change falls back to an entry for the
         // path itself, still breaking.
         EXPECT_EQ(subjects(r), std::vector<std::string>{"modified path /pets breaking"});
       }},
  };
  for (const Case& c : cases) {
    // Adds the name of the case to any failure reported from inside its check.
    SCOPED_TRACE(c.name);
    c.check(changelogOf(c.oldBody, c.newBody));
  }
}

TEST_F(Reports, RootSecurityCountsInStatusAndDetailedReports) {
  const Change rootSecurity =
      change(K::ElementAdded, S::Breaking, ConfigKey::SecurityRequirement, new_->openapi(), "", 0);
  StatusReport status;
  DetailedReport detailed;
  status.addChange(rootSecurity);
  detailed.addChange(rootSecurity);
  EXPECT_EQ(status.count(S::Breaking), 1);
  EXPECT_EQ(detailed.count(S::Breaking), 1);
}

TEST_F(Reports, SecurityCountersWrapAt256) {
  const openapi::Operation* get = newOperation("/pets", OperationKey::Get);
  // As the collector nests them: the path, its operation, the operation's
  // security list and each requirement one frame deeper.
  const auto at = [](Change c, std::int32_t depth) {
    c.depth = depth;
    return c;
  };
  // The path at depth 2 and its operation at depth 3 come first, so that the requirements at depth
  // 5 have an open operation to belong to. The list between them would be at depth 4.
  feed({at(change(K::KeyModified, S::Breaking, ConfigKey::Paths, newPaths(), "/pets"), 2),
        at(change(K::KeyModified, S::Breaking, ConfigKey::PathItemOperations, newItem("/pets"), "get"), 3)});
  for (int i = 0; i < 255; ++i) {
    changelog.addChange(at(change(K::ElementAdded, S::Breaking, ConfigKey::SecurityRequirement, get, "", i), 5));
  }
  // Sets a neighbouring counter to 1 before the overflow, so that a carry out of the added counter
  // would be seen there.
  changelog.addChange(at(change(K::ElementModified, S::Breaking, ConfigKey::SecurityRequirement, get, "", 0), 5));
  // The entry exists by now, and the one change still to come belongs to the same operation, so
  // the reference goes on showing the current counters.
  const ChangelogModifiedOperation& entry = changelog.modifiedOperations[0];
  EXPECT_EQ(entry.securityAdded(), 255U);
  EXPECT_EQ(entry.securityModified(), 1U);
  changelog.addChange(at(change(K::ElementAdded, S::Breaking, ConfigKey::SecurityRequirement, get, "", 255), 5));
  // The 256th addition takes the counter from 255 back to 0 without a carry: modified stays at 1
  // and removed at 0. A count of 0 can therefore also stand for 256 additions.
  EXPECT_EQ(entry.securityAdded(), 0U);
  EXPECT_EQ(entry.securityModified(), 1U);
  EXPECT_EQ(entry.securityRemoved(), 0U);
}

}  // namespace
}  // namespace oxbeam::openapi_diff
