#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/node_map.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/server.hpp"

namespace oxbeam::openapi {

/// The document's info object.
class Info final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Info;

  explicit Info(Node* parent);
  ~Info() override;

  const std::string& title() const { return title_; }
  const std::optional<std::string>& summary() const { return summary_; }
  const std::optional<std::string>& description() const { return description_; }
  const std::optional<std::string>& termsOfService() const { return termsOfService_; }
  const Contact* contact() const { return contact_.get(); }
  Contact* contact() { return contact_.get(); }
  const License* license() const { return license_.get(); }
  License* license() { return license_.get(); }
  const std::string& version() const { return version_; }

  void setTitle(std::string title) { title_ = std::move(title); }
  void setVersion(std::string version) { version_ = std::move(version); }
  void setSummary(std::string summary) { summary_ = std::move(summary); }
  void setDescription(std::string description) { description_ = std::move(description); }
  void setTermsOfService(std::string terms) { termsOfService_ = std::move(terms); }
  /// std::logic_error "Contact already exists".
  Contact* addContact();
  /// std::logic_error "License already exists".
  License* addLicense();

private:
  std::string title_ = "New API";
  std::optional<std::string> summary_;
  std::optional<std::string> description_;
  std::optional<std::string> termsOfService_;
  std::unique_ptr<Contact> contact_;
  std::unique_ptr<License> license_;
  std::string version_ = "0.1.0";
};

/// The root of a document model; it keeps the operationId index current
/// through the events of its operations.
class OpenAPI final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::OpenAPI;

  /// Each id a view of the text of the operation it names, which the
  /// operation keeps until the event of its change or removal has been
  /// delivered; the tree's nodes come from the pool.
  using OperationIdIndex = std::map<std::string_view, Operation*, std::less<>,
                                    foundation::PoolAllocator<std::pair<const std::string_view, Operation*>>>;

  OpenAPI();
  ~OpenAPI() override;

  void onEvent(const NodeEvent& event) override;

  const OperationIdIndex& operationIds() const { return operationIds_; }
  const Components* components() const { return components_.get(); }
  Components* components() { return components_.get(); }
  const std::string& openapi() const { return openapi_; }
  const Info* info() const { return info_.get(); }
  Info* info() { return info_.get(); }
  const std::optional<std::string>& jsonSchemaDialect() const { return jsonSchemaDialect_; }
  const std::vector<std::unique_ptr<Server>>& servers() const { return servers_; }
  const Paths* paths() const { return paths_.get(); }
  Paths* paths() { return paths_.get(); }
  const NodeMap& webhooks() const { return webhooks_; }
  const std::vector<std::unique_ptr<SecurityRequirement>>& security() const { return security_; }
  const std::vector<std::unique_ptr<Tag>>& tags() const { return tags_; }
  std::size_t tagCount() const { return tags_.size(); }
  /// std::out_of_range "invalid vector subscript" past the end.
  const Tag* tagAt(std::size_t index) const;
  const ExternalDocumentation* externalDocs() const { return externalDocs_.get(); }
  ExternalDocumentation* externalDocs() { return externalDocs_.get(); }

  void setOpenapi(std::string version) { openapi_ = std::move(version); }
  void setJsonSchemaDialect(std::string dialect) { jsonSchemaDialect_ = std::move(dialect); }
  Server* addServer(std::string url);
  SecurityRequirement* addSecurityRequirement();
  /// Appends a tag; a name already listed is accepted again.
  Tag* addTag(std::string name);
  /// std::runtime_error "ExternalDocs already exists".
  ExternalDocumentation* addExternalDocs(std::string url);
  /// std::runtime_error "Webhook already exists".
  PathItem* addWebhook(std::string_view name);
  Reference* addWebhookReference(std::string_view name, Node* target);

  /// The first tag of that name, or null.
  const Tag* tag(std::string_view name) const;
  Tag* tag(std::string_view name);
  /// The webhook's path item, reference followed, or null.
  const PathItem* webhook(std::string_view name) const;
  /// Reorders the tags by the comparison; tags neither before the other keep
  /// their order.
  void sortTags(const std::function<bool(const Tag*, const Tag*)>& before);

  /// The tags operations use that the top-level list does not declare, in
  /// order of first use: a name and nothing else. The writer leaves them out
  /// of the top-level list.
  const std::vector<std::unique_ptr<Tag>>& undeclaredTags() const { return undeclaredTags_; }
  /// The undeclared tag of that name, made on first use.
  Tag* undeclaredTag(std::string_view name);
  /// The declared tags in list order, then the undeclared ones in order of
  /// first use.
  std::vector<const Tag*> allTags() const;

  /// Objects read where references point, at places the model does not read
  /// as the kind the references expect (an extension, a schema keyword the
  /// model leaves alone): each is read once and shared by those references.
  /// Its parent is the nearest model node above that place.
  const std::vector<std::unique_ptr<Node>>& referencedValues() const { return referencedValues_; }
  Node* addReferencedValue(std::unique_ptr<Node> node);

private:
  void indexTags();

  // Declared first so that operations destroyed with the root still find it.
  OperationIdIndex operationIds_;
  std::unique_ptr<Components> components_;
  std::string openapi_ = "3.1.0";
  std::unique_ptr<Info> info_;
  std::optional<std::string> jsonSchemaDialect_;
  std::vector<std::unique_ptr<Server>> servers_;
  std::unique_ptr<Paths> paths_;
  NodeMap webhooks_;
  std::vector<std::unique_ptr<SecurityRequirement>> security_;
  std::vector<std::unique_ptr<Tag>> tags_;
  std::unordered_map<std::string_view, Tag*> firstTagByName_;
  std::vector<std::unique_ptr<Tag>> undeclaredTags_;
  std::unordered_map<std::string_view, Tag*> undeclaredTagByName_;
  std::unique_ptr<ExternalDocumentation> externalDocs_;
  // Last, so that they go first, while the nodes they hang below are there.
  std::vector<std::unique_ptr<Node>> referencedValues_;
};

}  // namespace oxbeam::openapi
