/*
 * Compares two whole documents from the root down, along with their info and external
 * documentation objects. The root walks its parts in a fixed sequence, opening a scope with the
 * part's key and handing both sides to the diff for that part. Single values such as the spec
 * version are compared on the root itself. The root and info read both nodes directly, while
 * external documentation may be absent on either side.
 */
#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/openapi.hpp"

namespace oxbeam::openapi_diff {

// Both documents must be non-null, as they are dereferenced from the first line on. Unlike the
// nested diffs, the root begins no guarded comparison and records no node pair for itself.
void OpenAPIDiff::compare(const openapi::OpenAPI* oldNode, const openapi::OpenAPI* newNode,
                          ChangeCollector& collector) const {
  collector.compareProperty(ConfigKey::OpenAPISpecVersion, newNode, oldNode->openapi(), newNode->openapi());
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OpenAPIInfo);
    InfoDiff(this).compare(oldNode->info(), newNode->info(), collector);
  }
  collector.compareProperty(ConfigKey::OpenAPIJsonSchemaDialect, newNode, oldNode->jsonSchemaDialect(),
                            newNode->jsonSchemaDialect());
  {
    // This frame stands for the list as a whole; ServerListDiff opens a further frame with the
    // same key and an index for each server it compares. Tags below work the same way.
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OpenAPIServers);
    ServerListDiff(this).compare(oldNode, newNode, collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OpenAPIPaths);
    PathsDiff(this).compare(oldNode->paths(), newNode->paths(), collector);
  }
  {
    // The block bounds the role swap as well as the scope: both end before the components are
    // compared, which therefore keep the roles that held before the webhooks.
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OpenAPIWebhooks);
    // The API sends a webhook's requests and receives its responses.
    auto roles = collector.swapRoles();
    // An entry that is no path item, or a reference to none, counts as absent.
    steps::mapStep(collector, oldNode, newNode, ConfigKey::OpenAPIWebhooks, &oldNode->webhooks(), &newNode->webhooks(),
                   [&](const openapi::Node* oldEntry, const openapi::Node* newEntry) {
                     // Resolving happens on each side separately, so an entry may be a reference
                     // in one document and an inline path item in the other and still be compared
                     // as path items.
                     PathItemDiff(this).compare(openapi::resolveAs<openapi::PathItem>(oldEntry),
                                                openapi::resolveAs<openapi::PathItem>(newEntry), collector);
                   });
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OpenAPIComponents);
    ComponentsDiff(this).compare(oldNode->components(), newNode->components(), collector);
  }
  {
    // The security diff receives the owning documents instead of the lists, as the server and tag
    // list diffs do, and reads the requirements from them.
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OpenAPISecurity);
    SecurityRequirementListDiff(this).compare(oldNode, newNode, collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OpenAPITags);
    TagListDiff(this).compare(oldNode, newNode, collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OpenAPIExternalDocs);
    ExternalDocumentationDiff(this).compare(oldNode->externalDocs(), newNode->externalDocs(), collector);
  }
  compareExtensions(oldNode, newNode, collector);
}

// Once the guard lets the pair through, both infos are dereferenced without a null test, so a
// caller must not let a pair with one side missing get that far. Contact and license are
// different: their diffs accept a missing side.
void InfoDiff::compare(const openapi::Info* oldNode, const openapi::Info* newNode, ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  collector.compareProperty(ConfigKey::InfoTitle, newNode, oldNode->title(), newNode->title());
  collector.compareProperty(ConfigKey::InfoSummary, newNode, oldNode->summary(), newNode->summary());
  collector.compareProperty(ConfigKey::InfoDescription, newNode, oldNode->description(), newNode->description());
  collector.compareProperty(ConfigKey::InfoTermsOfService, newNode, oldNode->termsOfService(),
                            newNode->termsOfService());
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::InfoContact);
    ContactDiff(this).compare(oldNode->contact(), newNode->contact(), collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::InfoLicense);
    LicenseDiff(this).compare(oldNode->license(), newNode->license(), collector);
  }
  collector.compareProperty(ConfigKey::InfoVersion, newNode, oldNode->version(), newNode->version());
  compareExtensions(oldNode, newNode, collector);
}

// Shared by documents, tags and operations, which all pass null for docs they cannot supply; the
// property steps therefore take the nodes themselves and a getter instead of values already read.
void ExternalDocumentationDiff::compare(const openapi::ExternalDocumentation* oldNode,
                                        const openapi::ExternalDocumentation* newNode,
                                        ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::ExternalDocumentationDescription, oldNode, newNode,
      [](const openapi::ExternalDocumentation& docs) -> const auto& { return docs.description(); });
  steps::property(
      collector, ConfigKey::ExternalDocumentationUrl, oldNode, newNode,
      [](const openapi::ExternalDocumentation& docs) -> const auto& { return docs.url(); });
  compareExtensions(oldNode, newNode, collector);
}

}  // namespace oxbeam::openapi_diff
