#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/node.hpp"

namespace oxbeam::openapi {

enum class ParameterLocation : std::int32_t { Path = 0, Query = 1, Header = 2, Cookie = 3 };
enum class PathParameterStyle : std::int32_t { Matrix = 0, Label = 1, Simple = 2 };
enum class QueryParameterStyle : std::int32_t { Form = 0, SpaceDelimited = 1, PipeDelimited = 2, DeepObject = 3 };

std::string parameterLocationName(oxbeam::openapi::ParameterLocation location);
/// The location named exactly by the text; empty for any other text.
std::optional<oxbeam::openapi::ParameterLocation> parseParameterLocation(std::string_view text);
std::string pathParameterStyleName(oxbeam::openapi::PathParameterStyle style);
std::string queryParameterStyleName(oxbeam::openapi::QueryParameterStyle style);

/// A parameter; its location is fixed by its class.
class Parameter : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Parameter;

  Parameter(Node* parent, oxbeam::openapi::ParameterLocation location, std::string name, bool required);
  ~Parameter() override;

  oxbeam::openapi::ParameterLocation location() const { return location_; }
  const std::string& name() const { return name_; }
  const std::optional<std::string>& description() const { return description_; }
  bool required() const { return required_; }
  bool deprecated() const { return deprecated_; }
  bool explode() const { return explode_; }
  const Examples& examples() const { return examples_; }
  Examples& examples() { return examples_; }
  const SchemaOrMediaType& schemaOrMediaType() const { return schemaOrMediaType_; }
  SchemaOrMediaType& schemaOrMediaType() { return schemaOrMediaType_; }

  void setDescription(std::string description) { description_ = std::move(description); }
  void setRequired(bool required) { required_ = required; }
  void setDeprecated(bool deprecated) { deprecated_ = deprecated; }
  void setExplode(bool explode) { explode_ = explode; }

private:
  oxbeam::openapi::ParameterLocation location_;
  std::string name_;
  std::optional<std::string> description_;
  bool required_;
  bool deprecated_ = false;
  bool explode_ = false;
  Examples examples_;
  SchemaOrMediaType schemaOrMediaType_;
};

class PathParameter final : public Parameter {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::PathParameter;

  PathParameter(Node* parent, std::string name);
  ~PathParameter() override;

  oxbeam::openapi::PathParameterStyle style() const { return style_; }
  /// std::runtime_error "Invalid parameter style: " + text for a name that is
  /// no path style.
  oxbeam::openapi::PathParameterStyle setStyleFromName(std::string_view text);

private:
  oxbeam::openapi::PathParameterStyle style_ = oxbeam::openapi::PathParameterStyle::Simple;
};

class QueryParameter final : public Parameter {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::QueryParameter;

  QueryParameter(Node* parent, std::string name);
  ~QueryParameter() override;

  bool allowEmptyValue() const { return allowEmptyValue_; }
  oxbeam::openapi::QueryParameterStyle style() const { return style_; }
  bool allowReserved() const { return allowReserved_; }
  void setAllowEmptyValue(bool value) { allowEmptyValue_ = value; }
  void setAllowReserved(bool value) { allowReserved_ = value; }
  /// std::runtime_error "Invalid parameter style: " + text for a name that is
  /// no query style.
  oxbeam::openapi::QueryParameterStyle setStyleFromName(std::string_view text);

private:
  bool allowEmptyValue_ = false;
  oxbeam::openapi::QueryParameterStyle style_ = oxbeam::openapi::QueryParameterStyle::Form;
  bool allowReserved_ = false;
};

class HeaderParameter final : public Parameter {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::HeaderParameter;

  HeaderParameter(Node* parent, std::string name);
  ~HeaderParameter() override;
};

class CookieParameter final : public Parameter {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::CookieParameter;

  CookieParameter(Node* parent, std::string name);
  ~CookieParameter() override;
};

/// A header object: like a parameter without name, location and style.
class Header final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Header;

  explicit Header(Node* parent);
  ~Header() override;

  const std::optional<std::string>& description() const { return description_; }
  bool required() const { return required_; }
  bool deprecated() const { return deprecated_; }
  bool explode() const { return explode_; }
  const Examples& examples() const { return examples_; }
  Examples& examples() { return examples_; }
  const SchemaOrMediaType& schemaOrMediaType() const { return schemaOrMediaType_; }
  SchemaOrMediaType& schemaOrMediaType() { return schemaOrMediaType_; }

  void setDescription(std::string description) { description_ = std::move(description); }
  void setRequired(bool required) { required_ = required; }
  void setDeprecated(bool deprecated) { deprecated_ = deprecated; }
  void setExplode(bool explode) { explode_ = explode; }

private:
  std::optional<std::string> description_;
  bool required_ = false;
  bool deprecated_ = false;
  bool explode_ = false;
  Examples examples_;
  SchemaOrMediaType schemaOrMediaType_;
};

}  // namespace oxbeam::openapi
