/*
 * Finds paths that share a normal form in one pass in document order, gathering the methods met so
 * far for each form.
 */
#include "oxbeam/openapi_generator/path_collisions.hpp"

#include <unordered_map>

#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/path_template.hpp"

namespace oxbeam::openapi_generator {

PathCollisions::PathCollisions(const openapi::OpenAPI* document) {
  const openapi::Paths* paths = document != nullptr ? document->paths() : nullptr;
  if (paths == nullptr) return;
  struct Form {
    std::string first;
    std::unordered_set<openapi::OperationKey> methods;
  };
  std::unordered_map<std::string, Form> forms;
  for (const auto& [path, node] : paths->paths()) {
    const auto* item = openapi::resolveAs<openapi::PathItem>(node.get());
    if (item == nullptr) continue;
    // A form met before keeps its entry, so first remains the earliest path.
    auto [form, fresh] = forms.try_emplace(openapi::normalizePath(path), Form{path, {}});
    Collision collision{item, path, form->second.first, {}};
    for (const auto& [method, operation] : item->operations()) {
      // A new method joins the form even from a later path, so a third path can be shadowed by the
      // second.
      if (form->second.methods.insert(method).second) continue;
      collision.shadowed.push_back(method);
      shadowed_.insert(operation.get());
    }
    // Recorded even when no method is shadowed.
    if (!fresh) collisions_.push_back(std::move(collision));
  }
}

}  // namespace oxbeam::openapi_generator
