#include "fields.hpp"

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/markdown/to_html.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

using openapi::Schema;
using openapi::SchemaType;

// Arrays of arrays deeper than this are summarised without their items' name.
constexpr std::size_t kMaxArrayLevels = 32;

bool isArrayWithItems(const Schema* schema) {
  return schema->hasType(SchemaType::Array) && schema->items() != nullptr && !schema->isAlwaysTrue();
}

/// The type text and link of a schema that a component schema names,
/// directly or as the items of arrays ("array of Pet").
std::optional<std::pair<std::string, std::string>> namedType(Context& context, const Schema* schema,
                                                             const Locale& locale) {
  std::size_t arrays = 0;
  const Schema* at = schema;
  while (at != nullptr && arrays <= kMaxArrayLevels) {
    if (const std::string* key = namedSchemaKey(context, at)) {
      std::string text;
      for (std::size_t i = 0; i < arrays; ++i) text += i == 0 ? "array of " : "arrays of ";
      text += *key;
      if (schema->nullFromNullable() || (arrays > 0 && schema->hasType(SchemaType::Null))) text += " or null";
      return std::pair{std::move(text), context.resourceUrl(at, *key, locale)};
    }
    if (!isArrayWithItems(at)) break;
    at = at->items();
    ++arrays;
  }
  return std::nullopt;
}

void describeAlternative(Context& context, const Schema* schema, const Locale& locale, nlohmann::json& target) {
  if (schema == nullptr) {
    target["type"] = "<any>";
  } else if (auto named = namedType(context, schema, locale)) {
    target["type"] = std::move(named->first);
    target["typeHref"] = std::move(named->second);
  } else if (schema->title() && !schema->title()->empty()) {
    target["type"] = *schema->title();
  } else {
    target["type"] = context.typeSummaries().of(schema);
  }
}

void describeType(Context& context, const Schema* schema, const Locale& locale, bool byName, nlohmann::json& target) {
  if (auto named = byName ? namedType(context, schema, locale) : std::nullopt) {
    target["type"] = std::move(named->first);
    target["typeHref"] = std::move(named->second);
    return;
  }
  target["type"] = context.typeSummaries().of(schema);
  const bool oneOf = schema->oneOfCount() > 0;
  const std::size_t count = oneOf ? schema->oneOfCount() : schema->anyOfCount();
  if (count == 0) return;
  nlohmann::json alternatives = nlohmann::json::array();
  for (std::size_t i = 0; i < count; ++i) {
    nlohmann::json alternative = nlohmann::json::object();
    describeAlternative(context, oneOf ? schema->oneOfAt(i) : schema->anyOfAt(i), locale, alternative);
    alternatives.push_back(std::move(alternative));
  }
  // A schema without a type of its own is what its alternatives are.
  if (target["type"] == "<any>") target["type"] = oneOf ? "one of" : "any of";
  target["alternativesKind"] = oneOf ? "one of" : "any of";
  target["alternatives"] = std::move(alternatives);
}

/// The inline object whose properties a property's row is followed by, and
/// the text between the property's name and theirs: "." for its own
/// properties, "[]." for those of its items.
std::optional<std::pair<ObjectView, std::string>> nestedObject(Context& context, const Schema* schema) {
  std::string path;
  std::size_t arrays = 0;
  while (schema != nullptr && namedSchemaKey(context, schema) == nullptr && isArrayWithItems(schema) &&
         arrays < kMaxArrayLevels) {
    schema = schema->items();
    path += "[]";
    ++arrays;
  }
  if (schema == nullptr || namedSchemaKey(context, schema) != nullptr) return std::nullopt;
  auto view = objectView(schema, [&context](const Schema* each) { return context.propertyOrder(each); });
  if (!view || view->properties.empty()) return std::nullopt;
  return std::pair{std::move(*view), path + "."};
}

void appendRows(Context& context, const ObjectView& view, const Locale& locale, const RowOptions& options,
                const std::string& parent, std::size_t depth, PropertyRows& out) {
  for (const auto& [name, property] : view.properties) {
    if (out.rows.size() >= kMaxTableRows) {
      ++out.omitted;
      continue;
    }
    nlohmann::json field = {{"name", name}, {"required", view.required.contains(name)}};
    if (!parent.empty()) field["parent"] = parent;
    if (depth > 0) field["depth"] = depth;
    describeSchema(context, property, locale, field);
    nlohmann::json row = nlohmann::json::object();
    if (property != nullptr) {
      if (auto description = context.translateOptional(locale, property, "description", property->description())) {
        row["description"] = options.form == DescriptionForm::TrimmedHtml ? renderedTrimmed(*description)
                                                                          : markdown::toHtml(*description);
      }
    }
    std::optional<std::pair<ObjectView, std::string>> nested;
    if (property != nullptr) nested = nestedObject(context, property);
    if (nested && depth >= options.inlineDepth && options.deeperHref) field["more"] = *options.deeperHref;
    row["field"] = expressionJson(field);
    out.rows.push_back(std::move(row));
    if (nested && depth < options.inlineDepth) {
      appendRows(context, nested->first, locale, options, parent + name + nested->second, depth + 1, out);
    }
  }
}

}  // namespace

std::string renderedTrimmed(const std::string& markdown) { return foundation::trim(markdown::toHtml(markdown)); }

const std::string* namedSchemaKey(Context& context, const Schema* schema) {
  if (schema == nullptr) return nullptr;
  if (const std::string* key = context.componentKey(schema)) return key;
  // "allOf: [{$ref: ...}]" beside a description or "nullable" names the
  // schema it wraps.
  if (schema->allOfCount() == 1 && schema->typeCount() == 0 && schema->properties().empty() &&
      schema->oneOfCount() == 0 && schema->anyOfCount() == 0) {
    return context.componentKey(schema->allOfAt(0));
  }
  return nullptr;
}

void describeSchema(Context& context, const Schema* schema, const Locale& locale, nlohmann::json& target, bool byName) {
  if (schema == nullptr) {
    target["type"] = "<any>";
    return;
  }
  describeType(context, schema, locale, byName, target);
  schemaConstraints(schema, target);
  if (target.contains("enum")) {
    target["allowedValues"] = std::move(target["enum"]);
    target.erase("enum");
  }
}

std::string expressionJson(const nlohmann::json& value) {
  const std::string text = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString && !escaped) {
      const char* replacement = nullptr;
      switch (c) {
        case '<': replacement = "\\u003c"; break;
        case '>': replacement = "\\u003e"; break;
        case '&': replacement = "\\u0026"; break;
        case '{': replacement = "\\u007b"; break;
        case '}': replacement = "\\u007d"; break;
        case '`': replacement = "\\u0060"; break;
        default: break;
      }
      if (replacement != nullptr) {
        out += replacement;
        continue;
      }
    }
    out += c;
    if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = inString;
    } else if (c == '"') {
      inString = !inString;
    }
  }
  return out;
}

PropertyRows propertyRows(Context& context, const ObjectView& view, const Locale& locale, const RowOptions& options) {
  PropertyRows rows;
  appendRows(context, view, locale, options, std::string(), 0, rows);
  return rows;
}

}  // namespace oxbeam::openapi_generator::doc_html
