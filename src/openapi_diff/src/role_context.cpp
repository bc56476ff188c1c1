#include "oxbeam/openapi_diff/role_context.hpp"

#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"

namespace oxbeam::openapi_diff {

void RolesMet::addEntries(const openapi::Document& document) {
  const openapi::OpenAPI* root = document.openapi();
  if (root == nullptr || root->components() == nullptr) return;
  const openapi::Components& components = *root->components();
  for (const openapi::NodeMap* map :
       {&components.schemas(), &components.responses(), &components.parameters(), &components.requestBodies(),
        &components.headers(), &components.callbacks(), &components.pathItems()}) {
    // Every entry hangs from the components object, which note relies on.
    for (const auto& entry : *map) {
      if (entry.second->parent() == &components) met_.try_emplace(entry.second.get(), std::uint8_t{0});
    }
  }
}

void RolesMet::note(const openapi::Node* node, std::uint8_t context) {
  // Only component entries are noted: most nodes are none, which their
  // parent tells without a lookup.
  if (node == nullptr || node->parent() == nullptr || node->parent()->type() != openapi::NodeType::Components) return;
  const auto found = met_.find(node);
  if (found == met_.end()) return;
  found->second |= static_cast<std::uint8_t>((context & RoleContext::roleBits) |
                                             (RoleContext::swapped(context) ? metSwapped : metUnswapped));
}

std::uint8_t RolesMet::contextFor(const openapi::Node* oldNode, const openapi::Node* newNode) const {
  std::uint8_t met = 0;
  for (const openapi::Node* node : {oldNode, newNode}) {
    if (const auto found = met_.find(node); node != nullptr && found != met_.end()) met |= found->second;
  }
  // Met only where the API sends the requests: compared as it was there.
  const bool swap = (met & metSwapped) != 0 && (met & metUnswapped) == 0;
  return static_cast<std::uint8_t>((met & RoleContext::roleBits) | (swap ? RoleContext::swappedBit : 0));
}

}  // namespace oxbeam::openapi_diff
