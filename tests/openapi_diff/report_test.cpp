#include "oxbeam/openapi_diff/report.hpp"

#include <gtest/gtest.h>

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

constexpr const char* oldText = R"(openapi: 3.1.0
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

constexpr const char* newText = R"(openapi: 3.1.0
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

class Reports : public ::testing::Test {
protected:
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

  void feed(const std::vector<Change>& changes) {
    for (const Change& c : changes) changelog.addChange(c);
  }

  std::unique_ptr<openapi::Document> old_ = test::readYaml(oldText, "old.yaml");
  std::unique_ptr<openapi::Document> new_ = test::readYaml(newText, "new.yaml");
  ChangelogReport changelog;
};

TEST_F(Reports, MakeReport) {
  EXPECT_NE(dynamic_cast<StatusReport*>(makeReport("status").get()), nullptr);
  EXPECT_NE(dynamic_cast<ChangelogReport*>(makeReport("changelog").get()), nullptr);
  EXPECT_NE(dynamic_cast<DetailedReport*>(makeReport("detailed").get()), nullptr);
  for (const char* name : {"Changelog", "", "detail"}) {
    try {
      (void)makeReport(name);
      ADD_FAILURE() << name;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), std::string("Result not found: ") + name);
    }
  }
}

TEST_F(Reports, StatusAndDetailedCountEveryChange) {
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
}

TEST(ReportDeathTest, OnlySeveritiesUpToBreakingAreCounted) {
  StatusReport report;
  EXPECT_DEATH(report.update(S::Nested), "Unreachable code");
}

TEST_F(Reports, EmptyChangelog) {
  EXPECT_EQ(changelog.status, S::None);
  EXPECT_EQ(changelog.total(), 0);
  EXPECT_TRUE(changelog.metadataUnchanged());
  EXPECT_TRUE(changelog.addedOperations.empty() && changelog.modifiedOperations.empty());
}

TEST_F(Reports, Metadata) {
  feed({change(K::PropertyModified, S::NonFunctional, ConfigKey::OpenAPIInfo, nullptr),
        change(K::PropertyModified, S::Breaking, ConfigKey::InfoTitle, nullptr),
        change(K::PropertyAdded, S::NonFunctional, ConfigKey::InfoSummary, nullptr),
        change(K::PropertyModified, S::NonBreaking, ConfigKey::InfoLicense, nullptr),
        change(K::PropertyModified, S::Breaking, ConfigKey::InfoVersion, nullptr),
        change(K::ElementAdded, S::NonBreaking, ConfigKey::OpenAPIServers, nullptr, "", 0)});
  EXPECT_FALSE(changelog.metadataUnchanged());
  EXPECT_EQ(changelog.metadataFlags, 1U | 2U | 32U);
  EXPECT_EQ(changelog.metadataSeverity, S::Breaking);
  // The version change is not the changelog's.
  EXPECT_EQ(changelog.total(), 5);
  EXPECT_EQ(changelog.status, S::Breaking);
}

TEST_F(Reports, ChangelogCases) {
  const std::optional<jv::Position> at = jv::Position{7, 4};
  struct Case {
    const char* name;
    std::vector<Change> stream;
    std::function<void(const ChangelogReport&)> check;
  };
  const Case cases[] = {
      {"a new path with two operations",
       {change(K::KeyAdded, S::NonBreaking, ConfigKey::Paths, newPaths(), "/owners"),
        change(K::KeyAdded, S::NonBreaking, ConfigKey::PathItemOperations, newItem("/owners"), "get", -1,
               jv::Position{23, 4}),
        change(K::KeyAdded, S::NonBreaking, ConfigKey::PathItemOperations, newItem("/owners"), "put", -1,
               jv::Position{25, 4})},
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.addedOperations.size(), 2U);
         EXPECT_EQ(r.addedOperations[0].path, "/owners");
         EXPECT_EQ(r.addedOperations[0].method, "get");
         EXPECT_EQ(r.addedOperations[0].severity, S::NonBreaking);
         EXPECT_EQ(r.addedOperations[0].pos, (jv::Position{23, 4}));
         EXPECT_EQ(r.addedOperations[1].method, "put");
         EXPECT_EQ(r.addedOperations[1].pos, (jv::Position{25, 4}));
         EXPECT_EQ(r.count(S::NonBreaking), 2);
       }},
      {"a removed operation that was deprecated",
       {change(K::KeyModified, S::Breaking, ConfigKey::Paths, newPaths(), "/pets"),
        change(K::KeyRemoved, S::Breaking, ConfigKey::PathItemOperations, newItem("/pets"), "delete", -1, at),
        change(K::PropertyRemoved, S::NonBreaking, ConfigKey::OperationDeprecated,
               oldOperation("/pets", OperationKey::Delete), "", -1, jv::Position{8, 6})},
       [&](const ChangelogReport& r) {
         ASSERT_EQ(r.removedOperations.size(), 1U);
         EXPECT_EQ(r.removedOperations[0].method, "delete");
         EXPECT_EQ(r.removedOperations[0].severity, S::Breaking);
         ASSERT_EQ(r.deprecatedOperations.size(), 1U);
         EXPECT_EQ(r.deprecatedOperations[0].path, "/pets");
         EXPECT_EQ(r.deprecatedOperations[0].method, "delete");
         EXPECT_EQ(r.deprecatedOperations[0].severity, S::NonBreaking);
         EXPECT_EQ(r.deprecatedOperations[0].pos, (jv::Position{8, 6}));
         EXPECT_EQ(r.total(), 2);
       }},
      {"an operation added already deprecated",
       {change(K::KeyModified, S::NonBreaking, ConfigKey::Paths, newPaths(), "/pets"),
        change(K::KeyAdded, S::NonBreaking, ConfigKey::PathItemOperations, newItem("/pets"), "patch"),
        change(K::PropertyAdded, S::NonBreaking, ConfigKey::OperationDeprecated,
               newOperation("/pets", OperationKey::Patch))},
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.addedOperations.size(), 1U);
         ASSERT_EQ(r.deprecatedOperations.size(), 1U);
         EXPECT_EQ(r.deprecatedOperations[0].method, "patch");
       }},
      {"deprecated turning false",
       {change(K::KeyModified, S::NonBreaking, ConfigKey::Paths, newPaths(), "/pets"),
        change(K::KeyModified, S::NonBreaking, ConfigKey::PathItemOperations, newItem("/pets"), "get"),
        change(K::PropertyModified, S::NonBreaking, ConfigKey::OperationDeprecated,
               newOperation("/pets", OperationKey::Get))},
       [](const ChangelogReport& r) {
         EXPECT_TRUE(r.deprecatedOperations.empty());
         EXPECT_EQ(r.modifiedOperations.size(), 1U);
         EXPECT_EQ(r.total(), 1);
       }},
      {"a summary change inside a modified operation",
       {change(K::KeyModified, S::NonFunctional, ConfigKey::Paths, newPaths(), "/pets"),
        change(K::KeyModified, S::NonFunctional, ConfigKey::PathItemOperations, newItem("/pets"), "get", -1, at),
        change(K::PropertyAdded, S::NonFunctional, ConfigKey::OperationSummary,
               newOperation("/pets", OperationKey::Get))},
       [&](const ChangelogReport& r) {
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         EXPECT_TRUE(r.modifiedOperations[0].summaryChanged());
         EXPECT_FALSE(r.modifiedOperations[0].descriptionChanged());
         EXPECT_EQ(r.modifiedOperations[0].pos, at);
         EXPECT_EQ(r.total(), 1);
       }},
      {"an added operation's parameters go to the last modified operation",
       {change(K::KeyModified, S::NonBreaking, ConfigKey::Paths, newPaths(), "/pets"),
        change(K::KeyModified, S::NonBreaking, ConfigKey::PathItemOperations, newItem("/pets"), "get"),
        change(K::KeyAdded, S::NonBreaking, ConfigKey::PathItemOperations, newItem("/pets"), "patch"),
        change(K::ElementAdded, S::NonBreaking, ConfigKey::OperationParameters,
               newOperation("/pets", OperationKey::Patch), "", 0)},
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         EXPECT_EQ(r.modifiedOperations[0].method, "get");
         ASSERT_EQ(r.modifiedOperations[0].addedParameters.size(), 1U);
         EXPECT_EQ(r.modifiedOperations[0].addedParameters[0].name, "id");
         EXPECT_EQ(r.modifiedOperations[0].addedParameters[0].location, "query");
       }},
      {"a webhook-only stream",
       {change(K::KeyModified, S::Breaking, ConfigKey::OpenAPIWebhooks, new_->openapi(), "newPet"),
        change(K::KeyModified, S::Breaking, ConfigKey::PathItemOperations, webhook(), "post"),
        change(K::KeyAdded, S::NonBreaking, ConfigKey::PathItemOperations, webhook(), "get"),
        change(K::PropertyAdded, S::Breaking, ConfigKey::OperationDeprecated,
               webhook()->operation(OperationKey::Post))},
       [](const ChangelogReport& r) {
         EXPECT_TRUE(r.addedOperations.empty() && r.modifiedOperations.empty() && r.deprecatedOperations.empty());
         EXPECT_FALSE(r.currentOperation.has_value());
         EXPECT_EQ(r.total(), 0);
         EXPECT_EQ(r.status, S::None);
       }},
      {"callback operations after a path change",
       {change(K::KeyModified, S::Breaking, ConfigKey::Paths, newPaths(), "/pets"),
        change(K::KeyModified, S::Breaking, ConfigKey::PathItemOperations, newItem("/pets"), "post"),
        change(K::KeyModified, S::Breaking, ConfigKey::PathItemOperations, callbackItem(*new_), "post"),
        change(K::KeyAdded, S::Breaking, ConfigKey::PathItemOperations, callbackItem(*new_), "get"),
        change(K::PropertyAdded, S::Breaking, ConfigKey::OperationDeprecated,
               callbackItem(*new_)->operation(OperationKey::Post)),
        change(K::PropertyAdded, S::NonFunctional, ConfigKey::OperationDescription,
               callbackItem(*new_)->operation(OperationKey::Post)),
        change(K::KeyAdded, S::Breaking, ConfigKey::Responses,
               callbackItem(*new_)->operation(OperationKey::Post)->responses(), "404")},
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         EXPECT_EQ(r.modifiedOperations[0].path, "/pets");
         EXPECT_EQ(r.modifiedOperations[0].method, "post");
         EXPECT_EQ(r.modifiedOperations[0].flags, 0U);
         EXPECT_TRUE(r.modifiedOperations[0].addedResponses.empty());
         EXPECT_TRUE(r.addedOperations.empty() && r.deprecatedOperations.empty());
         ASSERT_TRUE(r.currentOperation.has_value());
         EXPECT_EQ(r.currentOperation->node, r.newDocument->openapi()->paths()->pathItem("/pets"));
         EXPECT_EQ(r.total(), 1);
       }},
      {"a component path item's operation after the last path",
       {change(K::KeyModified, S::NonFunctional, ConfigKey::Paths, newPaths(), "/pets"),
        change(K::KeyModified, S::NonFunctional, ConfigKey::PathItemOperations, newItem("/pets"), "get"),
        change(K::KeyModified, S::Breaking, ConfigKey::PathItemOperations, sharedItem(), "get"),
        change(K::PropertyModified, S::Breaking, ConfigKey::OperationOperationId,
               sharedItem()->operation(OperationKey::Get))},
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         EXPECT_FALSE(r.modifiedOperations[0].operationIdChanged());
         EXPECT_EQ(r.status, S::NonFunctional);
       }},
      {"details of the operation under the current path",
       {change(K::KeyModified, S::Breaking, ConfigKey::Paths, newPaths(), "/pets"),
        change(K::KeyModified, S::Breaking, ConfigKey::PathItemOperations, newItem("/pets"), "get"),
        change(K::PropertyModified, S::Breaking, ConfigKey::OperationOperationId,
               newOperation("/pets", OperationKey::Get)),
        change(K::PropertyRemoved, S::NonFunctional, ConfigKey::OperationDescription,
               oldOperation("/pets", OperationKey::Get)),
        change(K::PropertyAdded, S::Breaking, ConfigKey::OperationRequestBody,
               newOperation("/pets", OperationKey::Get)),
        change(K::KeyRemoved, S::Breaking, ConfigKey::Responses, newOperation("/pets", OperationKey::Get)->responses(),
               "404"),
        change(K::KeyModified, S::Breaking, ConfigKey::Responses, newOperation("/pets", OperationKey::Get)->responses(),
               "200"),
        change(K::ElementRemoved, S::Breaking, ConfigKey::SecurityRequirement, newOperation("/pets", OperationKey::Get),
               "", 0)},
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         const ChangelogModifiedOperation& e = r.modifiedOperations[0];
         EXPECT_TRUE(e.operationIdChanged());
         EXPECT_TRUE(e.descriptionChanged());
         EXPECT_FALSE(e.summaryChanged());
         EXPECT_EQ(e.requestBodyChange(), static_cast<int>(K::PropertyAdded));
         EXPECT_EQ(e.removedResponses, std::vector<std::string>{"404"});
         EXPECT_EQ(e.modifiedResponses, std::vector<std::string>{"200"});
         EXPECT_EQ(e.securityRemoved(), 1U);
         EXPECT_EQ(r.total(), 1);
       }},
      // Kept as the changelog has always counted it: the document's own
      // security requirements count for the operation last modified.
      {"a change of the root's security requirements",
       {change(K::KeyModified, S::NonFunctional, ConfigKey::Paths, newPaths(), "/pets"),
        change(K::KeyModified, S::NonFunctional, ConfigKey::PathItemOperations, newItem("/pets"), "get"),
        change(K::ElementAdded, S::Breaking, ConfigKey::SecurityRequirement, new_->openapi(), "", 0)},
       [](const ChangelogReport& r) {
         ASSERT_EQ(r.modifiedOperations.size(), 1U);
         EXPECT_EQ(r.modifiedOperations[0].securityAdded(), 1U);
         EXPECT_EQ(r.status, S::NonFunctional);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangelogReport report;
    report.setOldDocument(*old_);
    report.setNewDocument(*new_);
    for (const Change& item : c.stream) report.addChange(item);
    c.check(report);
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

TEST_F(Reports, RemovedParameterWaitsForItsNameAndLocation) {
  const openapi::Operation* get = newOperation("/pets", OperationKey::Get);
  const openapi::Operation* patch = newOperation("/pets", OperationKey::Patch);
  const openapi::Node* parameter = patch->parameterAt(0);
  feed({change(K::KeyModified, S::Breaking, ConfigKey::Paths, newPaths(), "/pets"),
        change(K::KeyModified, S::Breaking, ConfigKey::PathItemOperations, newItem("/pets"), "get"),
        change(K::ElementRemoved, S::Breaking, ConfigKey::OperationParameters, get, "", 0),
        change(K::PropertyRemoved, S::None, ConfigKey::ParameterName, parameter),
        change(K::PropertyRemoved, S::None, ConfigKey::ParameterIn, parameter)});
  ASSERT_EQ(changelog.modifiedOperations.size(), 1U);
  ASSERT_EQ(changelog.modifiedOperations[0].removedParameters.size(), 1U);
  EXPECT_EQ(changelog.modifiedOperations[0].removedParameters[0].name, "id");
  EXPECT_EQ(changelog.modifiedOperations[0].removedParameters[0].location, "query");
  EXPECT_FALSE(changelog.pendingRemovedParameter.has_value());
}

TEST_F(Reports, SecurityCountersWrapAt256) {
  const openapi::Operation* get = newOperation("/pets", OperationKey::Get);
  feed({change(K::KeyModified, S::Breaking, ConfigKey::Paths, newPaths(), "/pets"),
        change(K::KeyModified, S::Breaking, ConfigKey::PathItemOperations, newItem("/pets"), "get")});
  for (int i = 0; i < 255; ++i) {
    changelog.addChange(change(K::ElementAdded, S::Breaking, ConfigKey::SecurityRequirement, get, "", i));
  }
  changelog.addChange(change(K::ElementModified, S::Breaking, ConfigKey::SecurityRequirement, get, "", 0));
  const ChangelogModifiedOperation& entry = changelog.modifiedOperations[0];
  EXPECT_EQ(entry.securityAdded(), 255U);
  EXPECT_EQ(entry.securityModified(), 1U);
  changelog.addChange(change(K::ElementAdded, S::Breaking, ConfigKey::SecurityRequirement, get, "", 255));
  EXPECT_EQ(entry.securityAdded(), 0U);
  EXPECT_EQ(entry.securityModified(), 1U);
  EXPECT_EQ(entry.securityRemoved(), 0U);
}

}  // namespace
}  // namespace oxbeam::openapi_diff
