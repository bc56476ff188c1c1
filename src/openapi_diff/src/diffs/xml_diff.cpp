/*
 * Compares the XML settings of a schema between two documents: three text properties first, then
 * two booleans, then the extensions. Either side may be null for an added or removed object.
 */
#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/discriminator.hpp"

namespace oxbeam::openapi_diff {

void XMLDiff::compare(const openapi::XML* oldNode, const openapi::XML* newNode, ChangeCollector& collector) const {
  if (oldNode == nullptr && newNode == nullptr) return;
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::XmlName, oldNode, newNode,
      [](const openapi::XML& xml) -> const auto& { return xml.name(); });
  steps::property(
      collector, ConfigKey::XmlNamespace, oldNode, newNode,
      [](const openapi::XML& xml) -> const auto& { return xml.xmlNamespace(); });
  steps::property(
      collector, ConfigKey::XmlPrefix, oldNode, newNode,
      [](const openapi::XML& xml) -> const auto& { return xml.prefix(); });
  // Read as a flag and not as a plain property, because false is the default: a new object with
  // attribute true and wrapped false records only attribute. With both sides present, the two
  // values are compared directly.
  steps::flag(collector, ConfigKey::XmlAttribute, oldNode, newNode,
              [](const openapi::XML& xml) { return xml.attribute(); });
  steps::flag(collector, ConfigKey::XmlWrapped, oldNode, newNode,
              [](const openapi::XML& xml) { return xml.wrapped(); });
  compareExtensions(oldNode, newNode, collector);
}

}  // namespace oxbeam::openapi_diff
