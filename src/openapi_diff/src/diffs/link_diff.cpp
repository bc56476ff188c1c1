/*
 * Compares two links: the operation they point at, their parameters, request body, description,
 * server and extensions. Parameters and the server are compared inside a scope of their own, the
 * other properties directly on the link. Either link may be null, and its parts then go down as
 * null too.
 */
#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi_diff {

void LinkDiff::compare(const openapi::Link* oldNode, const openapi::Link* newNode, ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::LinkOperationRef, oldNode, newNode,
      [](const openapi::Link& link) -> const auto& { return link.operationRef(); });
  steps::property(
      collector, ConfigKey::LinkOperationId, oldNode, newNode,
      [](const openapi::Link& link) -> const auto& { return link.operationId(); });
  {
    // Each parameter is one keyed property change: its expression added,
    // removed or changed.
    auto scope = collector.enter(oldNode, newNode, ConfigKey::LinkParameters);
    steps::mapStep(
        collector, oldNode, newNode, ConfigKey::LinkParameters, oldNode != nullptr ? &oldNode->parameters() : nullptr,
        newNode != nullptr ? &newNode->parameters() : nullptr, [&](const jv::JV* oldValue, const jv::JV* newValue) {
          // The owner is passed as null wherever the value is null. A parameter found in the new
          // link alone arrives with a null oldValue, so the old side is null for both owner and
          // value even though the old link itself may exist.
          steps::property(collector, ConfigKey::LinkParameters, oldValue != nullptr ? oldNode : nullptr,
                          newValue != nullptr ? newNode : nullptr, oldValue, newValue);
        });
  }
  // Without a reference return type this lambda returns by value, unlike its neighbours, whose
  // accessors must return references that outlive the call.
  steps::property(collector, ConfigKey::LinkRequestBody, oldNode, newNode,
                  [](const openapi::Link& link) { return link.requestBody(); });
  steps::property(
      collector, ConfigKey::LinkDescription, oldNode, newNode,
      [](const openapi::Link& link) -> const auto& { return link.description(); });
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::LinkServer);
    ServerDiff(this).compare(oldNode != nullptr ? oldNode->server() : nullptr,
                             newNode != nullptr ? newNode->server() : nullptr, collector);
  }
  compareExtensions(oldNode, newNode, collector);
}

}  // namespace oxbeam::openapi_diff
