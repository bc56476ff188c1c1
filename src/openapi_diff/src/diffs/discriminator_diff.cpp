/*
 * Compares two discriminators by property name, mapping and extensions and hands the results to
 * the collector; either side may be null, which stands for a discriminator absent from that
 * document.
 */
#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/discriminator.hpp"

namespace oxbeam::openapi_diff {

void DiscriminatorDiff::compare(const openapi::Discriminator* oldNode, const openapi::Discriminator* newNode,
                                ChangeCollector& collector) const {
  // With no discriminator on either side there is nothing to compare, so no comparison is begun
  // and the collector stays untouched.
  if (oldNode == nullptr && newNode == nullptr) return;
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::DiscriminatorPropertyName, oldNode, newNode,
      [](const openapi::Discriminator& discriminator) -> const auto& { return discriminator.propertyName(); });
  // Discriminator values to the schema reference texts.
  steps::namedValueStep(collector, ConfigKey::DiscriminatorMapping, oldNode, newNode,
                        oldNode != nullptr ? &oldNode->mapping() : nullptr,
                        newNode != nullptr ? &newNode->mapping() : nullptr);
  compareExtensions(oldNode, newNode, collector);
}

}  // namespace oxbeam::openapi_diff
