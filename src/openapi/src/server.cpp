/*
 * Builds server nodes whose variables come from the braces in the URL, and attaches external
 * documentation to tags. The Server constructor parses its URL and creates one child node per
 * name, so lookups work as soon as the server exists.
 */
#include "oxbeam/openapi/server.hpp"

#include <algorithm>
#include <stdexcept>

namespace oxbeam::openapi {

ServerVariable::~ServerVariable() = default;
ExternalDocumentation::~ExternalDocumentation() = default;
Tag::~Tag() = default;
Contact::~Contact() = default;
License::~License() = default;
Server::~Server() = default;

bool ServerVariable::hasEnumValue(std::string_view value) const {
  return std::find(enumValues_.begin(), enumValues_.end(), value) != enumValues_.end();
}

std::vector<std::string_view> serverVariableNames(std::string_view url) {
  std::vector<std::string_view> names;
  std::size_t position = 0;
  while (true) {
    const std::size_t open = url.find('{', position);
    if (open == std::string_view::npos) break;
    const std::size_t close = url.find('}', open + 1);
    if (close == std::string_view::npos) break;
    names.push_back(url.substr(open + 1, close - open - 1));
    position = close + 1;
  }
  return names;
}

// Parses the member, because the parameter has already been moved from.
Server::Server(Node* parent, std::string url) : Node(parent, NodeType::Server), url_(std::move(url)) {
  extractVariables(url_);
}

void Server::extractVariables(std::string_view url) {
  variables_.clear();
  for (const std::string_view name : serverVariableNames(url)) {
    if (name.empty()) throw std::runtime_error("Empty variable name");
    if (variables_.find(name) != variables_.end()) {
      throw std::runtime_error("Duplicate server variable name: " + std::string(name));
    }
    // The name is copied, so the map key doesn't depend on the URL's buffer.
    variables_.emplace(std::string(name), std::make_unique<ServerVariable>(this));
  }
}

const ServerVariable* Server::variable(std::string_view name) const {
  const auto found = variables_.find(name);
  return found == variables_.end() ? nullptr : found->second.get();
}

ServerVariable* Server::variable(std::string_view name) {
  const auto found = variables_.find(name);
  return found == variables_.end() ? nullptr : found->second.get();
}

ExternalDocumentation* Tag::addExternalDocs(std::string url) {
  if (externalDocs_) throw std::logic_error("External docs already exist");
  externalDocs_ = std::make_unique<ExternalDocumentation>(this, std::move(url));
  return externalDocs_.get();
}

}  // namespace oxbeam::openapi
