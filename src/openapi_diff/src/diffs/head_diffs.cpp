// Schemas compare the node as a whole and its extensions; their properties
// and children are not compared yet.

#include "diffs/diffs.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_diff {

void SchemaDiff::compare(const openapi::Schema* oldNode, const openapi::Schema* newNode,
                         ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  compareExtensions(oldNode, newNode, collector);
}

}  // namespace oxbeam::openapi_diff
