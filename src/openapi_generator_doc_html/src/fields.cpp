#include "fields.hpp"

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/markdown/to_html.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_generator::doc_html {

std::string renderedTrimmed(const std::string& markdown) { return foundation::trim(markdown::toHtml(markdown)); }

void describeSchema(Context& context, const openapi::Schema* schema, nlohmann::json& target) {
  if (schema == nullptr) {
    target["type"] = "<any>";
    return;
  }
  target["type"] = context.typeSummaries().of(schema);
  schemaConstraints(schema, target);
}

nlohmann::json propertyRows(Context& context, const ObjectView& view, const Locale& locale, DescriptionForm form) {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& [name, property] : view.properties) {
    nlohmann::json row = {{"name", name}, {"required", view.required.contains(name)}};
    describeSchema(context, property, row);
    if (property != nullptr) {
      if (auto description = context.translateOptional(locale, property, "description", property->description())) {
        row["description"] =
            form == DescriptionForm::TrimmedHtml ? renderedTrimmed(*description) : markdown::toHtml(*description);
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace oxbeam::openapi_generator::doc_html
