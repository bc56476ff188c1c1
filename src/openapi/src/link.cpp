/*
 * Builds the child nodes of a link and of a callback, which own them through unique pointers and
 * hand out plain pointers to callers. Values given to a link are cloned, so the caller keeps its
 * own.
 */
#include "oxbeam/openapi/link.hpp"

#include <stdexcept>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi {

Link::Link(Node* parent) : Node(parent, NodeType::Link) {}

Link::~Link() = default;

void Link::setParameter(const std::string& name, const jv::JV& value) { parameters_[name].reset(value.clone()); }

void Link::setRequestBody(const jv::JV& value) { requestBody_.reset(value.clone()); }

Server* Link::addServer(std::string url) {
  // The url counts only in the first call; a later one gets the server already there, its url
  // unchanged.
  if (!server_) server_ = std::make_unique<Server>(this, std::move(url));
  return server_.get();
}

Callback::Callback(Node* parent) : Node(parent, NodeType::Callback) {}

Callback::~Callback() = default;

PathItem* Callback::addPathItem(std::string_view expression) {
  // The check comes before the item is made, as emplace would silently keep the old entry for a
  // repeated expression.
  if (pathItems_.find(expression) != pathItems_.end()) {
    throw std::runtime_error("Callback item already exists: " + std::string(expression));
  }
  auto item = std::make_unique<PathItem>(this);
  // Taken before the move below, which leaves item null.
  PathItem* result = item.get();
  pathItems_.emplace(expression, std::move(item));
  return result;
}

const PathItem* Callback::pathItem(std::string_view expression) const {
  const auto found = pathItems_.find(expression);
  return found == pathItems_.end() ? nullptr : found->second.get();
}

PathItem* Callback::pathItem(std::string_view expression) {
  const auto found = pathItems_.find(expression);
  return found == pathItems_.end() ? nullptr : found->second.get();
}

}  // namespace oxbeam::openapi
