#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "oxbeam/openapi/fwd.hpp"

namespace oxbeam::openapi {

/// The JSON Schema "type" names.
enum class SchemaType : std::int32_t {
  Null = 0,
  Boolean = 1,
  Object = 2,
  Array = 3,
  Number = 4,
  String = 5,
  Integer = 6,
};

/// The type whose name equals the text exactly; std::invalid_argument
/// "Invalid schema type: " + text otherwise.
oxbeam::openapi::SchemaType parseSchemaType(std::string_view text);
/// std::invalid_argument "Invalid schema type" for a value outside the seven.
std::string_view schemaTypeName(oxbeam::openapi::SchemaType type);

/// A schema "format": its name and the JSON type it applies to.
struct SchemaFormat {
  std::string name;
  oxbeam::openapi::SchemaType type;
};

/// The built-in descriptor of that name, null when the name is no built-in.
const SchemaFormat* builtinFormat(std::string_view name);

struct TransparentStringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

/// Resolves format names: the 26 built-ins first, then this registry's
/// custom formats. Documents keep pointers to the custom descriptors, so the
/// registry must outlive them.
class SchemaFormatRegistry {
public:
  SchemaFormatRegistry();
  ~SchemaFormatRegistry();
  SchemaFormatRegistry(const SchemaFormatRegistry&) = delete;
  SchemaFormatRegistry& operator=(const SchemaFormatRegistry&) = delete;

  /// std::runtime_error "Schema format already exists: " + name for a built-in
  /// name or a name this registry holds.
  void addFormat(const std::string& name, oxbeam::openapi::SchemaType type);
  /// The members of an entry of "/openapi/custom_formats".
  static constexpr std::array<std::string_view, 2> customFormatKeys = {"name", "type"};
  /// Registers the custom formats of a configuration's "/openapi/custom_formats"
  /// array; null registers nothing. An entry that is not an object, or lacks
  /// a string "name" or "type", is a JVError at the entry.
  void loadCustomFormats(const oxbeam::jv::JV* value);
  const SchemaFormat* find(std::string_view name) const;

private:
  std::unordered_map<std::string, std::unique_ptr<SchemaFormat>, TransparentStringHash, std::equal_to<>> custom_;
};

/// The five JSON Schema dialect identifiers a "$schema" may name.
class SchemaDialectRegistry {
public:
  /// The process-wide identifier text equal to the text, or null.
  const std::string* find(std::string_view text) const;

private:
  friend SchemaDialectRegistry makeSchemaDialectRegistry();
  std::unordered_map<std::string_view, const std::string*> dialects_;
};

SchemaDialectRegistry makeSchemaDialectRegistry();

}  // namespace oxbeam::openapi
