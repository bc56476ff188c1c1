#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "context.hpp"
#include "utils.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// Markdown as HTML, without the white space around it.
std::string renderedTrimmed(const std::string& markdown);

/// "type", the schema's type words, and the constraints that apply to its
/// types; a parameter with neither schema nor content, or a body or entry
/// without schema, admits anything: "<any>".
void describeSchema(Context& context, const openapi::Schema* schema, nlohmann::json& target);

/// How a property row shows its description.
enum class DescriptionForm { Html, TrimmedHtml };

/// The rows of an object's properties, in the view's order: "name",
/// "required", describeSchema and, where the property has one, its
/// "description" in the locale.
nlohmann::json propertyRows(Context& context, const ObjectView& view, const Locale& locale, DescriptionForm form);

}  // namespace oxbeam::openapi_generator::doc_html
