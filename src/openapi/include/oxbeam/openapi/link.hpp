#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi {

/// A link object; parameters and request body stay raw values.
class Link final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Link;

  explicit Link(Node* parent);
  ~Link() override;

  const std::optional<std::string>& operationRef() const { return operationRef_; }
  const std::optional<std::string>& operationId() const { return operationId_; }
  const ValueMap& parameters() const { return parameters_; }
  const oxbeam::jv::JV* requestBody() const { return requestBody_.get(); }
  const std::optional<std::string>& description() const { return description_; }
  const Server* server() const { return server_.get(); }
  Server* server() { return server_.get(); }

  void setOperationRef(std::string text) { operationRef_ = std::move(text); }
  void setOperationId(std::string text) { operationId_ = std::move(text); }
  void setDescription(std::string text) { description_ = std::move(text); }
  /// Stores a deep copy under the name, replacing an earlier value.
  void setParameter(const std::string& name, const oxbeam::jv::JV& value);
  void setRequestBody(const oxbeam::jv::JV& value);
  /// The link's server, created with the url only when there is none yet.
  Server* addServer(std::string url);

private:
  std::optional<std::string> operationRef_;
  std::optional<std::string> operationId_;
  ValueMap parameters_;
  std::unique_ptr<oxbeam::jv::JV> requestBody_;
  std::optional<std::string> description_;
  std::unique_ptr<Server> server_;
};

/// A callback object: runtime expressions to path items.
class Callback final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Callback;

  using PathItemMap = std::map<std::string, std::unique_ptr<PathItem>, std::less<>>;

  explicit Callback(Node* parent);
  ~Callback() override;

  const PathItemMap& pathItems() const { return pathItems_; }
  /// std::runtime_error "Callback item already exists: " + expression.
  PathItem* addPathItem(std::string_view expression);
  /// The path item of the expression, or null.
  const PathItem* pathItem(std::string_view expression) const;
  PathItem* pathItem(std::string_view expression);

private:
  PathItemMap pathItems_;
};

}  // namespace oxbeam::openapi
