/*
 * Compares a server entry and its variables between two documents. A server's URL and description
 * are compared first, then its variables are matched by name and each pair goes to the variable
 * comparison, which handles the default, description and allowed values. Both levels write to the
 * same collector and finish with the extensions.
 */
#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi_diff {

void ServerDiff::compare(const openapi::Server* oldNode, const openapi::Server* newNode,
                         ChangeCollector& collector) const {
  if (oldNode == nullptr && newNode == nullptr) return;
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::ServerUrl, oldNode, newNode,
      [](const openapi::Server& server) -> const auto& { return server.url(); });
  steps::property(
      collector, ConfigKey::ServerDescription, oldNode, newNode,
      [](const openapi::Server& server) -> const auto& { return server.description(); });
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::ServerVariables);
    // An absent server passes a null map, so all variables of the other side count as added or
    // removed. Going from {host, port} to {host, region}, region is compared first with a null old
    // side, then port with a null new side, then host with both.
    steps::mapStep(collector, oldNode, newNode, ConfigKey::ServerVariables,
                   oldNode != nullptr ? &oldNode->variables() : nullptr,
                   newNode != nullptr ? &newNode->variables() : nullptr,
                   [&](const openapi::ServerVariable* oldVariable, const openapi::ServerVariable* newVariable) {
                     ServerVariableDiff(this).compare(oldVariable, newVariable, collector);
                   });
  }
  compareExtensions(oldNode, newNode, collector);
}

void ServerVariableDiff::compare(const openapi::ServerVariable* oldNode, const openapi::ServerVariable* newNode,
                                 ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::ServerVariableDefault, oldNode, newNode,
      [](const openapi::ServerVariable& variable) -> const auto& { return variable.defaultValue(); });
  steps::property(
      collector, ConfigKey::ServerVariableDescription, oldNode, newNode,
      [](const openapi::ServerVariable& variable) -> const auto& { return variable.description(); });
  // The values are compared as a set, so a mere reordering records no change. From [a, b] to [b,
  // c], c is added at index 1 and a is removed at index 0.
  steps::valueSetStep(collector, oldNode, newNode, ConfigKey::ServerVariableEnum,
                      oldNode != nullptr ? &oldNode->enumValues() : nullptr,
                      newNode != nullptr ? &newNode->enumValues() : nullptr);
  compareExtensions(oldNode, newNode, collector);
}

}  // namespace oxbeam::openapi_diff
