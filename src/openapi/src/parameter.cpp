/*
 * Builds parameters and headers and turns the words for locations and styles into enum values and
 * back. Each table of names is indexed by the value of its enum, so one table serves both
 * directions. The location given to the Parameter constructor also settles the node type, by which
 * other code tells the kinds of parameter apart.
 */
#include "oxbeam/openapi/parameter.hpp"

#include <array>
#include <stdexcept>

#include "enum_names.hpp"
#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::openapi {

namespace {

// The order of the names must follow the enum values, because positions are cast to enumerators:
// "header" at index 2 becomes the ParameterLocation with value 2.
constexpr std::array<std::string_view, 4> locationNames = {"path", "query", "header", "cookie"};
constexpr std::array<std::string_view, 3> pathStyleNames = {"matrix", "label", "simple"};
constexpr std::array<std::string_view, 4> queryStyleNames = {"form", "spaceDelimited", "pipeDelimited", "deepObject"};

using detail::nameOf;

template <std::size_t N>
std::optional<std::size_t> indexOf(const std::array<std::string_view, N>& names, std::string_view text) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return i;
  }
  return std::nullopt;
}

NodeType parameterNodeType(ParameterLocation location) {
  const auto value = static_cast<std::int32_t>(location);
  if (value < 0 || value > 3) return NodeType::Parameter;
  // Locations 0 to 3 map to node types 12 to 15, so path gives 12 and cookie 15. The four node
  // types must stay adjacent and in the order of the locations; any other value falls back to the
  // general type above.
  return static_cast<NodeType>(12 + value);
}

}  // namespace

std::string parameterLocationName(ParameterLocation location) { return nameOf(locationNames, location); }

// Matching is exact and case-sensitive: "Query" gives nullopt. Unlike the style setters, this
// leaves it to the caller to treat an unknown word as an error.
std::optional<ParameterLocation> parseParameterLocation(std::string_view text) {
  const auto index = indexOf(locationNames, text);
  if (!index) return std::nullopt;
  return static_cast<ParameterLocation>(*index);
}

std::string pathParameterStyleName(PathParameterStyle style) { return nameOf(pathStyleNames, style); }
std::string queryParameterStyleName(QueryParameterStyle style) { return nameOf(queryStyleNames, style); }

Parameter::Parameter(Node* parent, ParameterLocation location, std::string name, bool required)
    : Node(parent, parameterNodeType(location)),
      location_(location),
      name_(std::move(name)),
      required_(required),
      examples_(this),
      schemaOrMediaType_(this) {}

Parameter::~Parameter() = default;

PathParameter::PathParameter(Node* parent, std::string name)
    : Parameter(parent, ParameterLocation::Path, std::move(name), true) {}
// Path parameters are the only kind that starts out required.
PathParameter::~PathParameter() = default;

PathParameterStyle PathParameter::setStyleFromName(std::string_view text) {
  const auto index = indexOf(pathStyleNames, text);
  // Thrown before style_ is assigned, so a bad name leaves the earlier style in place. Query
  // styles such as "form" are unknown here, as each kind searches its own table.
  if (!index) throw std::runtime_error("Invalid parameter style: " + std::string(text));
  style_ = static_cast<PathParameterStyle>(*index);
  return style_;
}

QueryParameter::QueryParameter(Node* parent, std::string name)
    : Parameter(parent, ParameterLocation::Query, std::move(name), false) {
  // Of the four kinds, only this constructor turns explode on; whoever wants it off must set it
  // afterwards.
  setExplode(true);
}
QueryParameter::~QueryParameter() = default;

QueryParameterStyle QueryParameter::setStyleFromName(std::string_view text) {
  const auto index = indexOf(queryStyleNames, text);
  if (!index) throw std::runtime_error("Invalid parameter style: " + std::string(text));
  style_ = static_cast<QueryParameterStyle>(*index);
  return style_;
}

HeaderParameter::HeaderParameter(Node* parent, std::string name)
    : Parameter(parent, ParameterLocation::Header, std::move(name), false) {}
HeaderParameter::~HeaderParameter() = default;

CookieParameter::CookieParameter(Node* parent, std::string name)
    : Parameter(parent, ParameterLocation::Cookie, std::move(name), false) {}
CookieParameter::~CookieParameter() = default;

// A header is a node of its own and not a Parameter, so it is built without name or location, and
// asParameter does not serve for it.
Header::Header(Node* parent) : Node(parent, NodeType::Header), examples_(this), schemaOrMediaType_(this) {}
Header::~Header() = default;

}  // namespace oxbeam::openapi
