/*
 * Two model nodes store what their setters are given and check none of it. Getters for texts and
 * the mapping return references into the node, so they must not outlive it and they show later
 * changes. Each class hands its own kind to Node, which is how resolveAs recognises it before
 * casting.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

#include "oxbeam/openapi/node.hpp"

namespace oxbeam::openapi {

/// Names the property that selects among alternative schemas.
class Discriminator final : public Node {
public:
  // Must match the type given to Node below: resolveAs compares the two and then casts statically,
  // without a runtime check.
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Discriminator;

  using Mapping = std::map<std::string, std::string, std::less<>>;

  Discriminator(Node* parent, std::string propertyName)
      : Node(parent, NodeType::Discriminator), propertyName_(std::move(propertyName)) {}
  ~Discriminator() override;

  const std::string& propertyName() const { return propertyName_; }
  /// Property value to schema reference text, exactly as written.
  const Mapping& mapping() const { return mapping_; }
  // A repeated value replaces its target: "cat" set to "A" and then to "B" leaves one entry, "B".
  void setMapping(std::string value, std::string target) { mapping_[std::move(value)] = std::move(target); }

private:
  std::string propertyName_;
  Mapping mapping_;
};

/// How a schema's value is written in XML.
class XML final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::XML;

  explicit XML(Node* parent) : Node(parent, NodeType::XML) {}
  ~XML() override;

  const std::optional<std::string>& name() const { return name_; }
  const std::optional<std::string>& xmlNamespace() const { return xmlNamespace_; }
  const std::optional<std::string>& prefix() const { return prefix_; }
  bool attribute() const { return attribute_; }
  bool wrapped() const { return wrapped_; }
  void setName(std::string name) { name_ = std::move(name); }
  void setXmlNamespace(std::string xmlNamespace) { xmlNamespace_ = std::move(xmlNamespace); }
  void setPrefix(std::string prefix) { prefix_ = std::move(prefix); }
  void setAttribute(bool attribute) { attribute_ = attribute; }
  void setWrapped(bool wrapped) { wrapped_ = wrapped; }

private:
  // Unset and empty differ: setName("") leaves a present, empty text, and no setter returns it to
  // unset.
  std::optional<std::string> name_;
  std::optional<std::string> xmlNamespace_;
  std::optional<std::string> prefix_;
  bool attribute_ = false;
  bool wrapped_ = false;
};

}  // namespace oxbeam::openapi
