#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "context.hpp"
#include "utils.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// Markdown as HTML, without the white space around it.
std::string renderedTrimmed(const std::string& markdown);

/// The entries of a map of the document in the order it writes them
/// (`written`, as Context::memberOrder gives it), then any it does not
/// name, in byte order.
template <class Map>
std::vector<typename Map::const_iterator> inWrittenOrder(const Map& map, std::span<const std::string_view> written) {
  std::vector<typename Map::const_iterator> ordered;
  ordered.reserve(map.size());
  std::unordered_set<std::string_view> taken;
  for (const std::string_view name : written) {
    const auto found = map.find(name);
    if (found != map.end() && taken.insert(found->first).second) ordered.push_back(found);
  }
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (!taken.contains(it->first)) ordered.push_back(it);
  }
  return ordered;
}

/// "type", the schema's type words, and the constraints that apply to its
/// types, under "allowedValues" the enum values; "typeHref" where the type
/// names one component schema ("Pet", "array of Pet"), whose page it links;
/// "alternativesKind" ("one of", "any of") and "alternatives" (each with
/// "type" and, for a component schema, "typeHref") for oneOf and anyOf. A
/// parameter with neither schema nor content, or a body or entry without
/// schema, admits anything: "<any>". Without `byName` a component schema is
/// described by what it is, as its own page does.
void describeSchema(Context& context, const openapi::Schema* schema, const Locale& locale, nlohmann::json& target,
                    bool byName = true);

/// The key of the component schema the schema is, or of the one component
/// schema it only wraps (an allOf of it alone, with annotations); null for
/// any other.
const std::string* namedSchemaKey(Context& context, const openapi::Schema* schema);

/// How a property row shows its description.
enum class DescriptionForm { Html, TrimmedHtml };

/// How deep a table of properties goes.
struct RowOptions {
  DescriptionForm form = DescriptionForm::TrimmedHtml;
  /// Levels of inline objects shown below the top properties (their
  /// properties as rows named "parent.name", "parent[].name").
  std::size_t inlineDepth = 1;
  /// The ids of the tables of the inline objects below that depth are this,
  /// "-" and a number counted from `firstTable`.
  std::string anchorPrefix;
  std::size_t firstTable = 0;
};

/// The rows of a table of properties.
struct PropertyRows {
  /// Each row: "field" (name, "parent" text before it, "depth",
  /// describeSchema, "required", "more") and, where the property has one,
  /// its "description" in the locale.
  nlohmann::json rows = nlohmann::json::array();
  /// The tables of the inline objects nested deeper than `inlineDepth`,
  /// each "id", "title" (the path of the object: "address.geo") and "rows"
  /// of its own, reached from the "more" of the row above them.
  nlohmann::json tables = nlohmann::json::array();
  /// Rows left out past the limit of one table (of all its tables).
  std::size_t omitted = 0;
};

/// The rows of an object's properties, in the view's order, each followed by
/// the rows of its inline object (or of the inline objects of its items) to
/// the depth of `options`; an inline object deeper still gets a table of its
/// own, which its row links, and that table follows the same rule. So every
/// property shows once, in tables that stay shallow. Component schemas are
/// never expanded, their names link their pages.
PropertyRows propertyRows(Context& context, const ObjectView& view, const Locale& locale, const RowOptions& options);

/// A field's first members: its name and whether it is required.
nlohmann::json namedField(const std::string& name, bool required);

/// The value as JSON text to write into an Astro expression ("field={ … }"):
/// every character that could end or open markup or an expression there
/// ("<", ">", "&", "{", "}", "`") and everything beyond ASCII is written as
/// a \u escape inside strings.
std::string expressionJson(const nlohmann::json& value);

/// A table holds at most this many rows.
inline constexpr std::size_t kMaxTableRows = 2000;

}  // namespace oxbeam::openapi_generator::doc_html
