/*
 * Models the descriptive nodes of an OpenAPI document: servers with their url variables, tags,
 * external documentation, contact and license. A Server derives its variables from the braces in
 * its url during construction, and callers then look each one up by name to fill in its default,
 * allowed values and description. The other nodes are plain holders, with optional members for
 * values that may be absent.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/openapi/node.hpp"

namespace oxbeam::openapi {

/// One "{name}" variable of a server url.
class ServerVariable final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::ServerVariable;

  explicit ServerVariable(Node* parent) : Node(parent, NodeType::ServerVariable) {}
  ~ServerVariable() override;

  const std::vector<std::string>& enumValues() const { return enumValues_; }
  // Hands out the list itself, so callers append to it directly; a reference or iterator to an
  // element may dangle after such an append.
  std::vector<std::string>& enumValues() { return enumValues_; }
  const std::string& defaultValue() const { return defaultValue_; }
  const std::optional<std::string>& description() const { return description_; }
  // Stores the value without comparing it with enumValues(), so the two can be filled in either
  // order. Use hasEnumValue to test membership once both are set.
  void setDefaultValue(std::string value) { defaultValue_ = std::move(value); }
  void setDescription(std::string description) { description_ = std::move(description); }
  bool hasEnumValue(std::string_view value) const;

private:
  std::vector<std::string> enumValues_;
  // Not optional, so a default never set and one set to an empty string look the same.
  std::string defaultValue_;
  std::optional<std::string> description_;
};

/// A server; its variables are the brace names of its url.
class Server final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Server;

  using VariableMap = std::map<std::string, std::unique_ptr<ServerVariable>, std::less<>>;

  /// Throws std::runtime_error "Empty variable name" or "Duplicate server
  /// variable name: " + name for a url with such braces.
  Server(Node* parent, std::string url);
  ~Server() override;

  const std::string& url() const { return url_; }
  const std::optional<std::string>& description() const { return description_; }
  void setDescription(std::string description) { description_ = std::move(description); }
  // The map cannot be changed through this reference, so names stay in step with the url, which
  // has no setter either. The variables themselves can still be edited, since a const unique_ptr
  // gives a non-const ServerVariable.
  const VariableMap& variables() const { return variables_; }
  // On a const Server this overload yields a pointer to const, unlike the entries of variables().
  const ServerVariable* variable(std::string_view name) const;
  ServerVariable* variable(std::string_view name);

private:
  // Names follow serverVariableNames, but the map sorts them: "/{b}/{a}" is scanned as b, a and
  // iterated as a, b. In "{a{b}" the name runs to the first closing brace and is "a{b"; "{}" gives
  // an empty name and "{a}/{a}" a duplicate, both of which make construction throw.
  void extractVariables(std::string_view url);

  std::string url_;
  std::optional<std::string> description_;
  VariableMap variables_;
};

/// The brace names of a server url in url order: each runs from an opening
/// brace to the first closing brace after it; an unclosed brace ends the scan.
std::vector<std::string_view> serverVariableNames(std::string_view url);

class ExternalDocumentation final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::ExternalDocumentation;

  // The type passed to Node must agree with kind above, as in the other constructors here.
  ExternalDocumentation(Node* parent, std::string url)
      : Node(parent, NodeType::ExternalDocumentation), url_(std::move(url)) {}
  ~ExternalDocumentation() override;

  const std::optional<std::string>& description() const { return description_; }
  const std::string& url() const { return url_; }
  void setDescription(std::string description) { description_ = std::move(description); }

private:
  std::optional<std::string> description_;
  std::string url_;
};

class Tag final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Tag;

  Tag(Node* parent, std::string name) : Node(parent, NodeType::Tag), name_(std::move(name)) {}
  ~Tag() override;

  const std::string& name() const { return name_; }
  const std::optional<std::string>& description() const { return description_; }
  const ExternalDocumentation* externalDocs() const { return externalDocs_.get(); }
  ExternalDocumentation* externalDocs() { return externalDocs_.get(); }
  void setDescription(std::string description) { description_ = std::move(description); }
  /// std::logic_error "External docs already exist" when the tag has them.
  ExternalDocumentation* addExternalDocs(std::string url);

private:
  std::string name_;
  std::optional<std::string> description_;
  // Null until addExternalDocs is called. As a second call throws, test externalDocs() first and
  // edit the existing node if there is one.
  std::unique_ptr<ExternalDocumentation> externalDocs_;
};

// All three values are optional and independent; setting one leaves the others as they were.
class Contact final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Contact;

  explicit Contact(Node* parent) : Node(parent, NodeType::Contact) {}
  ~Contact() override;

  const std::optional<std::string>& name() const { return name_; }
  const std::optional<std::string>& url() const { return url_; }
  const std::optional<std::string>& email() const { return email_; }
  void setName(std::string name) { name_ = std::move(name); }
  void setUrl(std::string url) { url_ = std::move(url); }
  void setEmail(std::string email) { email_ = std::move(email); }

private:
  std::optional<std::string> name_;
  std::optional<std::string> url_;
  std::optional<std::string> email_;
};

class License final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::License;

  explicit License(Node* parent) : Node(parent, NodeType::License) {}
  ~License() override;

  const std::string& name() const { return name_; }
  const std::optional<std::string>& identifier() const { return identifier_; }
  const std::optional<std::string>& url() const { return url_; }
  void setName(std::string name) { name_ = std::move(name); }
  // Leaves url_ alone, just as setUrl leaves the identifier, so both can be present at once.
  void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
  void setUrl(std::string url) { url_ = std::move(url); }

private:
  // Unlike the other two values this is a plain string, empty until setName is called.
  std::string name_;
  std::optional<std::string> identifier_;
  std::optional<std::string> url_;
};

}  // namespace oxbeam::openapi
