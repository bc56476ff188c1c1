#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/paths.hpp"

namespace oxbeam::openapi_diff {

namespace {

bool sharesOperation(const openapi::PathItem* oldNode, const openapi::PathItem* newNode) {
  if (oldNode == nullptr || newNode == nullptr) return false;
  for (const auto& entry : newNode->operations()) {
    if (oldNode->operations().contains(entry.first)) return true;
  }
  return false;
}

}  // namespace

void PathsDiff::compare(const openapi::Paths* oldNode, const openapi::Paths* newNode,
                        ChangeCollector& collector) const {
  // An entry that is no path item, or a reference to none, counts as absent.
  steps::mapStep(collector, oldNode, newNode, ConfigKey::Paths, &oldNode->paths(), &newNode->paths(),
                 [&](const openapi::Node* oldEntry, const openapi::Node* newEntry) {
                   PathItemDiff(this).compare(openapi::resolveAs<openapi::PathItem>(oldEntry),
                                              openapi::resolveAs<openapi::PathItem>(newEntry), collector);
                 });
  compareExtensions(oldNode, newNode, collector);
}

void PathItemDiff::compare(const openapi::PathItem* oldNode, const openapi::PathItem* newNode,
                           ChangeCollector& collector) const {
  // Several paths may lead to one path item: each lists its operations. A
  // cycle of references through callbacks stops here.
  const bool path = dynamic_cast<const PathsDiff*>(owner()) != nullptr;
  auto guard = beginComparison(*this, oldNode, newNode, collector, !path);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::PathItemSummary, oldNode, newNode,
      [](const openapi::PathItem& item) -> const auto& { return item.summary(); });
  steps::property(
      collector, ConfigKey::PathItemDescription, oldNode, newNode,
      [](const openapi::PathItem& item) -> const auto& { return item.description(); });
  if (oldNode != nullptr || newNode != nullptr) {
    steps::mapStep(collector, oldNode, newNode, ConfigKey::PathItemOperations,
                   oldNode != nullptr ? &oldNode->operations() : nullptr,
                   newNode != nullptr ? &newNode->operations() : nullptr,
                   [&](const openapi::Operation* oldOperation, const openapi::Operation* newOperation) {
                     OperationDiff(this).compare(oldOperation, newOperation, collector);
                   });
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::PathItemServers);
    ServerListDiff(this).compare(oldNode, newNode, collector);
  }
  // Parameters take effect in operations: where both sides hold one, each
  // such operation compares the parameters that apply to it, the path item's
  // among them.
  if (!sharesOperation(oldNode, newNode)) {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::PathItemParameters);
    auto role = collector.useRole(collector.requestRole());
    ParameterListDiff(this).compare(oldNode, newNode, collector);
  }
  compareExtensions(oldNode, newNode, collector);
}

}  // namespace oxbeam::openapi_diff
