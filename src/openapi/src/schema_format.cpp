/*
 * Maps schema type names to their enum values and back, and looks up formats and dialect ids.
 * Built-in formats live in one table shared by the process, and a registry adds custom ones on
 * top, consulting the built-in table first. Custom formats come from configuration through
 * loadCustomFormats, which parses each entry's type, passes it to addFormat and ties failures to
 * the entry at fault. The pointers returned by format lookups refer to table or registry storage,
 * so a registry must outlive the users of its custom formats.
 */
#include "oxbeam/openapi/schema_format.hpp"

#include <array>
#include <cstring>
#include <stdexcept>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/jv/dialect_ids.hpp"
#include "oxbeam/jv/jv.hpp"

namespace oxbeam::openapi {

namespace {

// The order must follow the enum values, since schemaTypeName uses the value as the index: 6 gives
// "integer".
constexpr std::array<std::string_view, 7> typeNames = {"null",   "boolean", "object", "array",
                                                       "number", "string",  "integer"};

// byName points into formats of the same object, so a table must not be copied or moved: the
// copy's map would still lead to the source.
struct BuiltinFormats {
  // The size must equal the number of entries. A larger one would leave blank formats at the end,
  // and the constructor would index them as well.
  std::array<SchemaFormat, 26> formats{{
      {"date", SchemaType::String},
      {"date-time", SchemaType::String},
      {"time", SchemaType::String},
      {"duration", SchemaType::String},
      {"email", SchemaType::String},
      {"idn-email", SchemaType::String},
      {"hostname", SchemaType::String},
      {"idn-hostname", SchemaType::String},
      {"ipv4", SchemaType::String},
      {"ipv6", SchemaType::String},
      {"uri", SchemaType::String},
      {"uri-reference", SchemaType::String},
      {"iri", SchemaType::String},
      {"iri-reference", SchemaType::String},
      {"uri-template", SchemaType::String},
      {"uuid", SchemaType::String},
      {"json-pointer", SchemaType::String},
      {"relative-json-pointer", SchemaType::String},
      {"regex", SchemaType::String},
      {"int32", SchemaType::Integer},
      {"int64", SchemaType::Integer},
      {"float", SchemaType::Number},
      {"double", SchemaType::Number},
      {"password", SchemaType::String},
      // OpenAPI's own: base64 text and file content.
      {"byte", SchemaType::String},
      {"binary", SchemaType::String},
  }};
  std::unordered_map<std::string_view, const SchemaFormat*> byName;

  BuiltinFormats() {
    for (const SchemaFormat& format : formats) byName.emplace(format.name, &format);
  }
};

// Built on first use, thread-safely, and kept for the whole process.
const BuiltinFormats& builtins() {
  static const BuiltinFormats table;
  return table;
}

}  // namespace

// Exact and case-sensitive: "String" reaches the throw at the end. Each memcmp reads just as many
// bytes as the length case has established, so the text needs no terminator.
SchemaType parseSchemaType(std::string_view text) {
  // By length and first byte to the one name that may match, compared in
  // place: a large document names a type some forty thousand times.
  switch (text.size()) {
    case 4:
      if (std::memcmp(text.data(), "null", 4) == 0) return SchemaType::Null;
      break;
    case 5:
      if (std::memcmp(text.data(), "array", 5) == 0) return SchemaType::Array;
      break;
    case 6:
      switch (text[0]) {
        case 's':
          if (std::memcmp(text.data(), "string", 6) == 0) return SchemaType::String;
          break;
        case 'o':
          if (std::memcmp(text.data(), "object", 6) == 0) return SchemaType::Object;
          break;
        case 'n':
          if (std::memcmp(text.data(), "number", 6) == 0) return SchemaType::Number;
          break;
        default: break;
      }
      break;
    // Both seven-letter names are tried in turn, as there are just two.
    case 7:
      if (std::memcmp(text.data(), "integer", 7) == 0) return SchemaType::Integer;
      if (std::memcmp(text.data(), "boolean", 7) == 0) return SchemaType::Boolean;
      break;
    default: break;
  }
  throw std::invalid_argument("Invalid schema type: " + std::string(text));
}

// The signed index lets the check reject negative values too. The view returned refers to a
// literal and stays valid.
std::string_view schemaTypeName(SchemaType type) {
  const auto index = static_cast<std::int32_t>(type);
  if (index < 0 || index >= static_cast<std::int32_t>(typeNames.size())) {
    throw std::invalid_argument("Invalid schema type");
  }
  return typeNames[static_cast<std::size_t>(index)];
}

const SchemaFormat* builtinFormat(std::string_view name) {
  const auto& table = builtins().byName;
  const auto found = table.find(name);
  return found == table.end() ? nullptr : found->second;
}

// Builds the shared table before the registry is complete, so a registry with static lifetime is
// destroyed before the table.
SchemaFormatRegistry::SchemaFormatRegistry() { builtins(); }

SchemaFormatRegistry::~SchemaFormatRegistry() = default;

// Declaring "int32" as integer returns quietly, while declaring it as string throws. The same
// holds for a custom name added earlier.
void SchemaFormatRegistry::addFormat(const std::string& name, SchemaType type) {
  // Declaring a format again with its own type changes nothing, so that
  // configurations written before a format became built in keep working.
  if (const SchemaFormat* existing = find(name)) {
    if (existing->type == type) return;
    throw std::runtime_error("Schema format already exists: " + name);
  }
  // Each format has its own allocation, so its address stays the same while the map grows and
  // schemas can keep the pointer.
  custom_.emplace(name, std::make_unique<SchemaFormat>(SchemaFormat{name, type}));
}

// A null value means nothing is configured. Entries are added one by one, so those before a faulty
// entry remain registered when it throws.
void SchemaFormatRegistry::loadCustomFormats(const jv::JV* value) {
  if (value == nullptr) return;
  if (value->kind() != jv::JVKind::Array) throw jv::JVError(value, "An array is expected for 'openapi.custom_formats'");
  for (const auto& element : value->elements()) {
    if (element->kind() != jv::JVKind::Object) throw jv::JVError(element, "An object is expected for a custom format.");
    const std::string_view typeName = element->requireStringValue(jv::listedKey(customFormatKeys, "type"));
    const std::string name(element->requireStringValue(jv::listedKey(customFormatKeys, "name")));
    // The entry's own place goes with what is wrong with it.
    try {
      // A bad type name or a clash in addFormat throws a plain exception without a position; the
      // last handler turns it into a JVError on this entry. A JVError already has its place and is
      // passed on as it is.
      addFormat(name, parseSchemaType(typeName));
    } catch (const jv::JVError&) {
      throw;
    } catch (const std::exception& error) {
      throw jv::JVError(element, error.what());
    }
  }
}

// Built-in names come first, so a custom format cannot hide one.
const SchemaFormat* SchemaFormatRegistry::find(std::string_view name) const {
  if (const SchemaFormat* builtin = builtinFormat(name)) return builtin;
  const auto found = custom_.find(name);
  return found == custom_.end() ? nullptr : found->second.get();
}

// Returns the address of the id string registered for the text, or null when the dialect is
// unknown.
const std::string* SchemaDialectRegistry::find(std::string_view text) const {
  const auto found = dialects_.find(text);
  return found == dialects_.end() ? nullptr : found->second;
}

// The map's values are the addresses of jv's own id strings, not of copies, so a pointer from find
// does not depend on the registry's lifetime.
SchemaDialectRegistry makeSchemaDialectRegistry() {
  SchemaDialectRegistry registry;
  for (const std::string* id :
       {&jv::schema::dialectIdDraft4, &jv::schema::dialectIdDraft6, &jv::schema::dialectIdDraft7,
        &jv::schema::dialectId201909, &jv::schema::dialectId202012}) {
    registry.dialects_.emplace(*id, id);
  }
  return registry;
}

}  // namespace oxbeam::openapi
