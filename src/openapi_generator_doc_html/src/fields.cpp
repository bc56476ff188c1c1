#include "fields.hpp"

#include <algorithm>
#include <array>
#include <deque>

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
struct NestedObject {
  ObjectView view;
  std::string path;
  const Schema* schema;
};

std::optional<NestedObject> nestedObject(Context& context, const Schema* schema) {
  std::string path;
  std::size_t arrays = 0;
  const std::string* named = namedSchemaKey(context, schema);
  while (schema != nullptr && named == nullptr && isArrayWithItems(schema) && arrays < kMaxArrayLevels) {
    schema = schema->items();
    path += "[]";
    ++arrays;
    named = namedSchemaKey(context, schema);
  }
  if (schema == nullptr || named != nullptr) return std::nullopt;
  auto view = objectView(schema, [&context](const Schema* each) { return context.propertyOrder(each); });
  if (!view || view->properties.empty()) return std::nullopt;
  return NestedObject{std::move(*view), path + ".", schema};
}

/// An inline object waiting for a table of its own.
struct DeeperObject {
  std::string id;
  std::string parent;  // "address.geo."
  ObjectView view;
};

struct RowWalk {
  Context& context;
  const Locale& locale;
  const RowOptions& options;
  PropertyRows& out;
  std::size_t count = 0;
  std::deque<DeeperObject> deeper;
  // The table each inline object got: one that contains itself through a
  // pointer links its table again instead of nesting without end.
  std::unordered_map<const Schema*, std::string> tableOf;
};

void appendRows(RowWalk& walk, const ObjectView& view, const std::string& parent, std::size_t depth,
                nlohmann::json& rows) {
  Context& context = walk.context;
  const Locale& locale = walk.locale;
  const RowOptions& options = walk.options;
  PropertyRows& out = walk.out;
  for (const auto& [name, property] : view.properties) {
    if (walk.count >= kMaxTableRows) {
      ++out.omitted;
      continue;
    }
    ++walk.count;
    nlohmann::json field = namedField(name, view.required.contains(name));
    if (!parent.empty()) field["parent"] = parent;
    if (depth > 0) field["depth"] = depth;
    describeSchema(context, property, locale, field);
    nlohmann::json row(nlohmann::json::value_t::object);
    if (property != nullptr) {
      if (auto description = context.translateOptional(locale, property, "description", property->description())) {
        row["description"] =
            expressionJson(options.form == DescriptionForm::TrimmedHtml ? renderedTrimmed(*description)
                                                                        : markdown::toHtml(*description));
      }
    }
    std::optional<NestedObject> nested;
    if (property != nullptr) nested = nestedObject(context, property);
    if (nested && depth >= options.inlineDepth) {
      auto [table, added] = walk.tableOf.try_emplace(nested->schema);
      if (added) {
        table->second =
            options.anchorPrefix + "-" + std::to_string(options.firstTable + out.tables.size() + walk.deeper.size());
        walk.deeper.push_back({table->second, parent + name + nested->path, std::move(nested->view)});
      }
      field["more"] = "#" + table->second;
    }
    row["field"] = expressionJson(field);
    rows.push_back(std::move(row));
    if (nested && depth < options.inlineDepth) {
      appendRows(walk, nested->view, parent + name + nested->path, depth + 1, rows);
    }
  }
}

// What a byte of a string needs in a field's text: nothing, a \\u escape of
// markup, or the library's JSON escaping (quotes, backslashes, control
// characters and everything beyond ASCII).
enum class ByteNeed : unsigned char { Nothing, Markup, Json };

constexpr std::array<ByteNeed, 256> kByteNeeds = [] {
  std::array<ByteNeed, 256> needs{};
  for (std::size_t c = 0; c < needs.size(); ++c) {
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') needs[c] = ByteNeed::Json;
  }
  for (const char c : std::string_view("<>&{}`")) needs[static_cast<unsigned char>(c)] = ByteNeed::Markup;
  return needs;
}();

ByteNeed needOf(char c) { return kByteNeeds[static_cast<unsigned char>(c)]; }

std::string_view markupEscape(char c) {
  switch (c) {
    case '<': return "\\u003c";
    case '>': return "\\u003e";
    case '&': return "\\u0026";
    case '{': return "\\u007b";
    case '}': return "\\u007d";
    default: return "\\u0060";
  }
}

/// Appends JSON text as dumped with every markup character inside its
/// strings escaped. The dump is ASCII, and a backslash escapes the one
/// character after it (in "\\uXXXX" the digits are no markup).
void appendMarkupEscaped(std::string& out, std::string_view text) {
  std::size_t copied = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (needOf(c) == ByteNeed::Nothing) continue;
    if (c == '"') {
      inString = !inString;
    } else if (c == '\\') {
      ++i;
    } else if (inString && needOf(c) == ByteNeed::Markup) {
      out.append(text, copied, i - copied);
      out += markupEscape(c);
      copied = i + 1;
    }
  }
  out.append(text, copied);
}

void appendDumped(std::string& out, const nlohmann::json& value) {
  appendMarkupEscaped(out, value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
}

/// A string of printable ASCII without quotes or backslashes is written as it
/// is (markup aside); any other goes through the library's escaping, whose
/// \\u escapes and replacement of broken UTF-8 the pages keep.
void appendString(std::string& out, const std::string& text) {
  const std::size_t start = out.size();
  out += '"';
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const ByteNeed need = needOf(text[i]);
    if (need == ByteNeed::Nothing) continue;
    if (need == ByteNeed::Json) {
      out.resize(start);
      appendDumped(out, nlohmann::json(text));
      return;
    }
    out.append(text, copied, i - copied);
    out += markupEscape(text[i]);
    copied = i + 1;
  }
  out.append(text, copied);
  out += '"';
}

// Fields nest a few levels; deeper values (enum values from the document) are
// dumped whole.
constexpr std::size_t kWrittenLevels = 8;

void appendExpression(std::string& out, const nlohmann::json& value, std::size_t level) {
  if (value.is_string()) {
    appendString(out, value.get_ref<const std::string&>());
  } else if (level >= kWrittenLevels || !value.is_structured()) {
    appendDumped(out, value);
  } else if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) out += ',';
      first = false;
      appendString(out, key);
      out += ':';
      appendExpression(out, member, level + 1);
    }
    out += '}';
  } else {
    out += '[';
    bool first = true;
    for (const nlohmann::json& element : value) {
      if (!first) out += ',';
      first = false;
      appendExpression(out, element, level + 1);
    }
    out += ']';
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
  std::string out;
  out.reserve(128);
  appendExpression(out, value, 0);
  return out;
}

nlohmann::json namedField(const std::string& name, bool required) {
  // Built member by member: a braced list makes and destroys a pair array
  // for each member, which a page of many rows pays for many times.
  nlohmann::json field(nlohmann::json::value_t::object);
  field["name"] = name;
  field["required"] = required;
  return field;
}

PropertyRows propertyRows(Context& context, const ObjectView& view, const Locale& locale, const RowOptions& options) {
  PropertyRows rows;
  RowWalk walk{context, locale, options, rows};
  appendRows(walk, view, std::string(), 0, rows.rows);
  // Breadth first: the ids were counted in this order. The row limit ends
  // the tables of objects that refer back to themselves through pointers.
  while (!walk.deeper.empty()) {
    DeeperObject object = std::move(walk.deeper.front());
    walk.deeper.pop_front();
    nlohmann::json table = {{"id", object.id}, {"title", object.parent.substr(0, object.parent.size() - 1)}};
    nlohmann::json tableRows = nlohmann::json::array();
    rows.tables.push_back(nullptr);
    appendRows(walk, object.view, object.parent, 0, tableRows);
    table["rows"] = std::move(tableRows);
    rows.tables.back() = std::move(table);
  }
  return rows;
}

}  // namespace oxbeam::openapi_generator::doc_html
