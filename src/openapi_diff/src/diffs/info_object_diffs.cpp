/*
 * Compares the contact, license and tag objects of two documents. The three compare methods take
 * the same path: begin the comparison, stop if the guard refuses it, record the pair of nodes,
 * compare the single properties and finish with the extensions. A tag also descends into its
 * external documentation before its extensions. A null node stands for an object that is absent on
 * that side.
 */
#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi_diff {

void ContactDiff::compare(const openapi::Contact* oldNode, const openapi::Contact* newNode,
                          ChangeCollector& collector) const {
  // The guard is a named local so that it lives until the method returns; a discarded temporary
  // would be destroyed before the first property is compared.
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::ContactName, oldNode, newNode,
      [](const openapi::Contact& contact) -> const auto& { return contact.name(); });
  steps::property(
      collector, ConfigKey::ContactUrl, oldNode, newNode,
      [](const openapi::Contact& contact) -> const auto& { return contact.url(); });
  steps::property(
      collector, ConfigKey::ContactEmail, oldNode, newNode,
      [](const openapi::Contact& contact) -> const auto& { return contact.email(); });
  compareExtensions(oldNode, newNode, collector);
}

void LicenseDiff::compare(const openapi::License* oldNode, const openapi::License* newNode,
                          ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::LicenseName, oldNode, newNode,
      [](const openapi::License& license) -> const auto& { return license.name(); });
  steps::property(
      collector, ConfigKey::LicenseIdentifier, oldNode, newNode,
      [](const openapi::License& license) -> const auto& { return license.identifier(); });
  steps::property(
      collector, ConfigKey::LicenseUrl, oldNode, newNode,
      [](const openapi::License& license) -> const auto& { return license.url(); });
  compareExtensions(oldNode, newNode, collector);
}

void TagDiff::compare(const openapi::Tag* oldNode, const openapi::Tag* newNode, ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::TagName, oldNode, newNode,
      [](const openapi::Tag& tag) -> const auto& { return tag.name(); });
  steps::property(
      collector, ConfigKey::TagDescription, oldNode, newNode,
      [](const openapi::Tag& tag) -> const auto& { return tag.description(); });
  {
    // The inner block ends this scope before compareExtensions runs, so the tag's own extensions
    // are not compared inside the external docs frame.
    auto scope = collector.enter(oldNode, newNode, ConfigKey::TagExternalDocs);
    // A tag absent on one side passes null docs for that side, since there is no node to ask.
    ExternalDocumentationDiff(this).compare(oldNode != nullptr ? oldNode->externalDocs() : nullptr,
                                            newNode != nullptr ? newNode->externalDocs() : nullptr, collector);
  }
  compareExtensions(oldNode, newNode, collector);
}

}  // namespace oxbeam::openapi_diff
