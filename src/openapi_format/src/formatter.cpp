/*
 * Reads a "format" section into settings and turns these into options for the document writers.
 * Loading fills a map from node kind to either an order shortcut or a list of keys, with a default
 * for kinds not in the map. When a document is written, the writer asks a callback for the key
 * order of an object; the callback finds the object's kind and looks up the order for it. Loads
 * add to what is already set, so a configuration meant to start fresh has to be reset first.
 */
#include "oxbeam/openapi_format/formatter.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <stdexcept>
#include <string>

#include "oxbeam/jv/jv.hpp"

namespace oxbeam::openapi_format {

namespace {

// These tables serve both load, which names its keys through them, and configurationSections,
// which reports them. A key that load is to read belongs here as well.
constexpr std::array<std::string_view, 2> kSectionKeys = {"extends", "openapi"};
constexpr std::array<std::string_view, 3> kOpenAPIKeys = {"format", "indent", "property_order"};

using jv::JV;
using jv::JVError;
using jv::JVKind;

// The "recommended" preset, a format section of its own.
constexpr const char* kRecommendedPreset =
    "openapi:\r\n"
    "  indent: 2\r\n"
    "  property_order:\r\n"
    "    default: original\r\n"
    "    openapi:\r\n"
    "      - openapi\r\n"
    "      - info\r\n"
    "      - jsonSchemaDialect\r\n"
    "      - servers\r\n"
    "      - paths\r\n"
    "      - webhooks\r\n"
    "      - components\r\n"
    "      - security\r\n"
    "      - tags\r\n"
    "      - externalDocs\r\n"
    "    info:\r\n"
    "      - title\r\n"
    "      - summary\r\n"
    "      - description\r\n"
    "      - version\r\n"
    "      - termsOfService\r\n"
    "      - contact\r\n"
    "      - license\r\n"
    "    contact:\r\n"
    "      - name\r\n"
    "      - url\r\n"
    "      - email\r\n"
    "    license:\r\n"
    "      - name\r\n"
    "      - identifier\r\n"
    "      - url\r\n"
    "    server:\r\n"
    "      - url\r\n"
    "      - description\r\n"
    "      - variables\r\n"
    "    serverVariable:\r\n"
    "      - description\r\n"
    "      - default\r\n"
    "      - enum\r\n"
    "    paths: sorted\r\n"
    "    pathItem:\r\n"
    "      - summary\r\n"
    "      - description\r\n"
    "      - parameters\r\n"
    "      - get\r\n"
    "      - post\r\n"
    "      - put\r\n"
    "      - patch\r\n"
    "      - delete\r\n"
    "      - options\r\n"
    "      - head\r\n"
    "      - trace\r\n"
    "      - servers\r\n"
    "    operation:\r\n"
    "      - tags\r\n"
    "      - summary\r\n"
    "      - operationId\r\n"
    "      - description\r\n"
    "      - externalDocs\r\n"
    "      - deprecated\r\n"
    "      - parameters\r\n"
    "      - requestBody\r\n"
    "      - responses\r\n"
    "      - callbacks\r\n"
    "      - security\r\n"
    "      - servers\r\n"
    "    components:\r\n"
    "      - schemas\r\n"
    "      - responses\r\n"
    "      - parameters\r\n"
    "      - requestBodies\r\n"
    "      - headers\r\n"
    "      - pathItems\r\n"
    "      - securitySchemes\r\n"
    "      - links\r\n"
    "      - callbacks\r\n"
    "      - examples\r\n"
    "    externalDocumentation:\r\n"
    "      - description\r\n"
    "      - url\r\n"
    "    parameter:\r\n"
    "      - name\r\n"
    "      - in\r\n"
    "      - description\r\n"
    "      - required\r\n"
    "      - deprecated\r\n"
    "      - style\r\n"
    "      - allowEmptyValue\r\n"
    "      - explode\r\n"
    "      - allowReserved\r\n"
    "      - schema\r\n"
    "      - content\r\n"
    "      - example\r\n"
    "      - examples\r\n"
    "    requestBody:\r\n"
    "      - description\r\n"
    "      - required\r\n"
    "      - content\r\n"
    "    mediaType:\r\n"
    "      - schema\r\n"
    "      - encoding\r\n"
    "      - example\r\n"
    "      - examples\r\n"
    "    encoding:\r\n"
    "      - contentType\r\n"
    "      - style\r\n"
    "      - headers\r\n"
    "      - explode\r\n"
    "      - allowReserved\r\n"
    "    responses: sorted\r\n"
    "    response:\r\n"
    "      - description\r\n"
    "      - headers\r\n"
    "      - content\r\n"
    "      - links\r\n"
    "    example:\r\n"
    "      - summary\r\n"
    "      - description\r\n"
    "      - value\r\n"
    "      - externalValue\r\n"
    "    link:\r\n"
    "      - description\r\n"
    "      - server\r\n"
    "      - operationRef\r\n"
    "      - operationId\r\n"
    "      - parameters\r\n"
    "      - requestBody\r\n"
    "    header:\r\n"
    "      - name\r\n"
    "      - description\r\n"
    "      - required\r\n"
    "      - deprecated\r\n"
    "      - allowEmptyValue\r\n"
    "      - explode\r\n"
    "      - allowReserved\r\n"
    "      - schema\r\n"
    "      - content\r\n"
    "      - example\r\n"
    "      - examples\r\n"
    "    tag:\r\n"
    "      - name\r\n"
    "      - description\r\n"
    "      - externalDocs\r\n"
    "    reference:\r\n"
    "      - $ref\r\n"
    "      - summary\r\n"
    "      - description\r\n"
    "    schema:\r\n"
    "      - title\r\n"
    "      - description\r\n"
    "      - type\r\n"
    "      - format\r\n"
    "      - const\r\n"
    "      - enum\r\n"
    "      - minimum\r\n"
    "      - exclusiveMinimum\r\n"
    "      - maximum\r\n"
    "      - exclusiveMaximum\r\n"
    "      - multipleOf\r\n"
    "      - minLength\r\n"
    "      - maxLength\r\n"
    "      - pattern\r\n"
    "      - items\r\n"
    "      - prefixItems\r\n"
    "      - minItems\r\n"
    "      - maxItems\r\n"
    "      - uniqueItems\r\n"
    "      - required\r\n"
    "      - properties\r\n"
    "      - patternProperties\r\n"
    "      - propertyNames\r\n"
    "      - additionalProperties\r\n"
    "      - minProperties\r\n"
    "      - maxProperties\r\n"
    "      - allOf\r\n"
    "      - oneOf\r\n"
    "      - anyOf\r\n"
    "      - not\r\n"
    "      - discriminator\r\n"
    "      - xml\r\n"
    "      - externalDocs\r\n"
    "    discriminator:\r\n"
    "      - propertyName\r\n"
    "      - mapping\r\n"
    "    xml:\r\n"
    "      - name\r\n"
    "      - namespace\r\n"
    "      - prefix\r\n"
    "      - attribute\r\n"
    "      - wrapped\r\n"
    "    securityScheme:\r\n"
    "      - name\r\n"
    "      - description\r\n"
    "      - type\r\n"
    "      - in\r\n"
    "      - scheme\r\n"
    "      - bearerFormat\r\n"
    "      - flows\r\n"
    "      - openIdConnectUrl\r\n"
    "    oauthFlows:\r\n"
    "      - implicit\r\n"
    "      - password\r\n"
    "      - clientCredentials\r\n"
    "      - authorizationCode\r\n";

// The largest indent accepted; the messages in load spell the number out and must change with it.
constexpr int64_t kMaxIndent = 16;

}  // namespace

std::vector<jv::ConfigSection> configurationSections() {
  return {{"", jv::keyList(kSectionKeys)}, {"openapi", jv::keyList(kOpenAPIKeys)}};
}

// Differs from a newly constructed configuration in one point: the output format is set to YAML
// here, while construction leaves it empty.
void FormatterConfig::reset() {
  format_ = DocumentFormat::Yaml;
  indent_ = 2;
  defaultOrder_ = PropertyOrder::Recorded;
  orders_.clear();
}

// Presets named by "extends" are applied before the section's own "openapi" keys, so the section
// overrides them key by key. With "recommended" and "schema: sorted", only the schema list of the
// preset is replaced and its other orders stay. Several presets apply in the order they are
// listed.
void FormatterConfig::load(const JV* section) {
  if (section == nullptr) return;
  if (const JV* extends = section->findArray(jv::listedKey(kSectionKeys, "extends"))) {
    for (const JV* element : extends->elements()) {
      if (element->kind() != JVKind::String) throw JVError(element, "Extends must be a string");
      const std::string_view name = element->asString();
      if (name == "recommended") {
        std::unique_ptr<jv::JVDocument> preset = jv::parse(kRecommendedPreset, DocumentFormat::Yaml);
        // The preset holds no "extends", so this recursion goes one level deep. Its document may
        // be freed right afterwards, since the orders are stored as strings of their own.
        load(preset->root());
      } else if (name != "original") {
        // "original" is accepted and does nothing; it does not take back a preset listed before
        // it.
        throw JVError(element, fmt::format("Unknown extends value: {}", name));
      }
    }
  }

  const JV* openapi = section->requireObject(jv::listedKey(kSectionKeys, "openapi"));
  // The keys from here on are optional: a null result leaves the setting as a preset or an earlier
  // load made it.
  if (const JV* format = openapi->findString(jv::listedKey(kOpenAPIKeys, "format"))) {
    const std::string name(format->asString());
    // The names are matched exactly, so "YAML" is refused.
    if (name == "yaml") {
      format_ = DocumentFormat::Yaml;
    } else if (name == "json") {
      format_ = DocumentFormat::Json;
    } else {
      throw std::runtime_error("Unknown file format: " + name);
    }
  }
  if (const JV* indent = openapi->findNumber(jv::listedKey(kOpenAPIKeys, "indent"))) {
    // The writers take the indent as a count of spaces: a negative or huge
    // value would ask for gigabytes of them.
    const jv::Number& number = indent->asNumber();
    // The range is tested on the number itself, before toInt64 narrows it to 64 bits; -1 and 17
    // both stop here, 0 and 16 pass.
    if (number.isInteger() && (number.compare(int64_t{0}) < 0 || number.compare(kMaxIndent) > 0)) {
      throw JVError(indent, "Indent must be between 0 and 16");
    }
    if (!number.isInteger()) throw JVError(indent, "Indent must be a whole number of spaces between 0 and 16");
    int64_t value = number.toInt64();
    if (value < 0 || value > kMaxIndent) throw JVError(indent, "Indent must be between 0 and 16");
    // The value lies between 0 and 16 by now, so the narrowing keeps it intact.
    indent_ = static_cast<int32_t>(value);
  }
  if (const JV* orders = openapi->findObject(jv::listedKey(kOpenAPIKeys, "property_order"))) loadOrders(*orders);
}

// Stores one entry per member, in the order the object yields them. An entry that fails throws at
// once, with the entries before it already in place.
void FormatterConfig::loadOrders(const JV& orders) {
  // Only two words are known. Listed has none, as it follows from giving an array instead.
  auto shortcut = [](const JV* value) {
    const std::string_view text = value->asString();
    if (text == "original") return PropertyOrder::Recorded;
    if (text == "sorted") return PropertyOrder::Sorted;
    throw JVError(value, fmt::format("Unsupported order shortcut: {}", text));
  };
  for (const auto& [key, value] : orders.members()) {
    // The default must be a shortcut, never a list: orderFor returns it for kinds without an
    // entry, and Listed would then send callers to orderList, which throws for such kinds.
    if (key == "default") {
      if (value->kind() != JVKind::String) throw JVError(value, "Default order must be a string");
      defaultOrder_ = shortcut(value);
      continue;
    }
    if (value->kind() == JVKind::String) {
      // Replaces what an earlier load or preset set for this kind, be it a shortcut or a list.
      orders_.insert_or_assign(key, OrderEntry(shortcut(value)));
    } else if (value->kind() == JVKind::Array) {
      // The list is built in full before it is stored, so a bad element leaves the kind's former
      // entry untouched. An empty array is stored as an empty list and still counts as Listed.
      std::vector<std::string> keys;
      keys.reserve(value->elements().size());
      for (const JV* element : value->elements()) {
        if (element->kind() != JVKind::String) throw JVError(element, "Element is not a string");
        keys.push_back(std::string(element->asString()));
      }
      // A list takes the place of the former one as a whole; the two are not merged.
      orders_.insert_or_assign(key, OrderEntry(std::move(keys)));
    } else {
      throw JVError(value, "Property order block must be a string or an array");
    }
  }
}

// Returns the shortcut stored for the kind, the default when the kind has no entry, and Listed
// when it has a list. Listed is thus the sign that orderList may be called for the same kind.
PropertyOrder FormatterConfig::orderFor(std::string_view kind) const {
  // The map's std::less<> comparator lets a string_view be looked up without building a string.
  auto it = orders_.find(kind);
  if (it == orders_.end()) return defaultOrder_;
  if (const auto* order = std::get_if<PropertyOrder>(&it->second)) return *order;
  return PropertyOrder::Listed;
}

// Meant to be called after orderFor has answered Listed. The two errors tell a kind without an
// entry from one that has a shortcut. The reference points into the map, so a later load or reset
// may change the list or end its life.
const std::vector<std::string>& FormatterConfig::orderList(std::string_view kind) const {
  auto it = orders_.find(kind);
  if (it == orders_.end()) throw std::logic_error("Property order is not set");
  const auto* keys = std::get_if<std::vector<std::string>>(&it->second);
  if (keys == nullptr) throw std::logic_error("Property order is not fixed");
  return *keys;
}

// Joins the three sources of an order: the index gives the object's kind, the configuration the
// rule for that kind, and the document the order in which the keys were read.
jv::SortedProperties propertyOrderFor(const FormatterConfig& config, const jv::JVDocument& document,
                                      const NodeKindIndex& kinds, const JV* object) {
  std::string_view kind = kinds.kindOf(object);
  // An object without a kind keeps its source order even when the default is sorted, because the
  // default applies only to kinds.
  if (kind.empty()) return document.sortedProperties(object);
  switch (config.orderFor(kind)) {
    case PropertyOrder::Recorded: return document.sortedProperties(object);
    case PropertyOrder::Sorted: return jv::SortedProperties(object);
    // orderFor has just answered Listed for this kind, so orderList finds its list and does not
    // throw.
    case PropertyOrder::Listed: return jv::SortedProperties(object, config.orderList(kind));
  }
  // The switch covers all three orders; this return serves a value outside them.
  return document.sortedProperties(object);
}

jv::WriteOptions FormatterConfig::writeOptions(const jv::JVDocument& document, DocumentFormat format) const {
  // Holds when neither the default nor an entry asks for anything but source order. Entries
  // spelled "original" do not matter, while a single list or "sorted" entry, or a sorted default,
  // makes it false; so the recommended preset, with its lists, takes the longer way below.
  const bool recordedOnly =
      defaultOrder_ == PropertyOrder::Recorded && std::all_of(orders_.begin(), orders_.end(), [](const auto& entry) {
        const auto* order = std::get_if<PropertyOrder>(&entry.second);
        return order != nullptr && *order == PropertyOrder::Recorded;
      });
  if (recordedOnly) {
    // Every object keeps the order it was read in, whatever its kind: the
    // index of kinds, which looks at every object, is not needed.
    jv::WriteOptions options;
    options.format = format;
    options.indent = indent_;
    // Captures the document by reference and nothing of this configuration, which may therefore
    // change or go away before the options are used.
    options.keyOrder = [&document](const JV* object) { return document.sortedProperties(object); };
    return options;
  }
  // What the callback needs for as long as the options live. The configuration is copied, so that
  // later loads do not change options already handed out; the document is only referred to.
  struct Bound {
    Bound(const FormatterConfig& config, const jv::JVDocument& document)
        : config(config), document(document), kinds(document) {}
    FormatterConfig config;
    const jv::JVDocument& document;
    NodeKindIndex kinds;
  };
  // The index is built once here and then used for each object asked about. It cannot be copied,
  // so a shared pointer holds it: copies of the callback share one index, which is freed with the
  // last of them.
  auto bound = std::make_shared<const Bound>(*this, document);
  jv::WriteOptions options;
  options.format = format;
  options.indent = indent_;
  // Capturing the pointer by value is what keeps the copied configuration and the index alive
  // after this method returns.
  options.keyOrder = [bound](const JV* object) {
    return propertyOrderFor(bound->config, bound->document, bound->kinds, object);
  };
  return options;
}

// Writes in the format passed in and does not consult the configured one, so a caller who wants
// that must take it from outputFormat, which may be empty. The options are temporary, and the
// document has to live only until the call returns.
void FormatterConfig::format(const jv::JVDocument& document, std::ostream& output, DocumentFormat format) const {
  jv::write(document, output, writeOptions(document, format));
}

}  // namespace oxbeam::openapi_format
