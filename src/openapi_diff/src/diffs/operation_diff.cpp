/*
 * Compares operations and the callbacks they declare. An operation hands its parts to other diffs
 * and sets the role, request or response, under which the parts that carry data are compared. A
 * callback swaps the roles and passes its path items on, which can lead back to operations, so the
 * two diffs may recurse into each other. Either node may be null, and its parts are then passed on
 * as null. The guard begun at the top of both methods has to live through the whole descent.
 */
#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/paths.hpp"

namespace oxbeam::openapi_diff {

void OperationDiff::compare(const openapi::Operation* oldNode, const openapi::Operation* newNode,
                            ChangeCollector& collector) const {
  // Callbacks lead back to operations: a cycle of references stops here.
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  // Nothing is recorded for a refused pair, neither the nodes nor their extensions.
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  // The names the operation lists: a tag no tag object declares is a name
  // all the same.
  steps::valueSetStep(collector, oldNode, newNode, ConfigKey::OperationTags,
                      oldNode != nullptr ? &oldNode->tagNames() : nullptr,
                      newNode != nullptr ? &newNode->tagNames() : nullptr);
  // This lambda and the similar ones below return by value, so what they yield does not depend on
  // a reference into the operation.
  steps::property(collector, ConfigKey::OperationSummary, oldNode, newNode,
                  [](const openapi::Operation& operation) { return operation.summary(); });
  steps::property(collector, ConfigKey::OperationDescription, oldNode, newNode,
                  [](const openapi::Operation& operation) { return operation.description(); });
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OperationExternalDocs);
    ExternalDocumentationDiff(this).compare(oldNode != nullptr ? oldNode->externalDocs() : nullptr,
                                            newNode != nullptr ? newNode->externalDocs() : nullptr, collector);
  }
  steps::property(collector, ConfigKey::OperationOperationId, oldNode, newNode,
                  [](const openapi::Operation& operation) { return operation.operationId(); });
  // Parameters and the request body are what the API receives, responses
  // what it sends (the other way round in a callback or a webhook).
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OperationParameters);
    // The role is asked of the collector and not fixed here, because an enclosing webhook or
    // callback may have swapped the two. It holds until the end of the block, so the properties
    // and parts that follow are not compared under it.
    auto role = collector.useRole(collector.requestRole());
    ParameterListDiff(this).compare(oldNode, newNode, collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OperationRequestBody);
    auto role = collector.useRole(collector.requestRole());
    RequestBodyDiff(this).compare(oldNode != nullptr ? oldNode->requestBody() : nullptr,
                                  newNode != nullptr ? newNode->requestBody() : nullptr, collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OperationResponses);
    // Responses take the opposite role from the two blocks above. Using requestRole here would
    // judge what the API sends as if it were received.
    auto role = collector.useRole(collector.responseRole());
    ResponsesDiff(this).compare(oldNode != nullptr ? oldNode->responses() : nullptr,
                                newNode != nullptr ? newNode->responses() : nullptr, collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OperationCallbacks);
    // Callback entries may be references, hence the resolving step, which delivers typed callbacks
    // to the lambda. The path items inside a callback go through the plain mapStep in
    // CallbackDiff.
    steps::resolvingMapStep<openapi::Callback>(
        collector, oldNode, newNode, ConfigKey::OperationCallbacks,
        oldNode != nullptr ? &oldNode->callbacks() : nullptr, newNode != nullptr ? &newNode->callbacks() : nullptr,
        [&](const openapi::Callback* oldCallback, const openapi::Callback* newCallback) {
          CallbackDiff(this).compare(oldCallback, newCallback, collector);
        });
  }
  steps::flag(collector, ConfigKey::OperationDeprecated, oldNode, newNode,
              [](const openapi::Operation& operation) { return operation.deprecated(); });
  {
    // Security and servers are compared from the operation's own lists; the diffs get the
    // operations themselves, null included, and pick the overload for this owner type.
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OperationSecurity);
    SecurityRequirementListDiff(this).compare(oldNode, newNode, collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OperationServers);
    ServerListDiff(this).compare(oldNode, newNode, collector);
  }
  compareExtensions(oldNode, newNode, collector);
}

// Compares the path items of a callback pairwise by their map key. The swapped roles last until
// the method returns, so operations reached through the path items read the swapped roles when
// they ask for requestRole or responseRole.
void CallbackDiff::compare(const openapi::Callback* oldNode, const openapi::Callback* newNode,
                           ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  // The API sends a callback's requests and receives its responses.
  auto roles = collector.swapRoles();
  // No scope is entered here first, unlike the maps of an operation: the path items are the direct
  // content of the callback, not of a named property.
  steps::mapStep(collector, oldNode, newNode, ConfigKey::Callback, oldNode != nullptr ? &oldNode->pathItems() : nullptr,
                 newNode != nullptr ? &newNode->pathItems() : nullptr,
                 [&](const openapi::PathItem* oldItem, const openapi::PathItem* newItem) {
                   PathItemDiff(this).compare(oldItem, newItem, collector);
                 });
  compareExtensions(oldNode, newNode, collector);
}

}  // namespace oxbeam::openapi_diff
