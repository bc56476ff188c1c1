/*
 * Reports an info object whose summary, description or version is missing or empty, with a
 * separate report for each, so one run can give up to three.
 */
#include "oxbeam/openapi/openapi.hpp"
#include "rules/info.hpp"

namespace oxbeam::openapi_lint {

void InfoDefined::check(LintResult& result) {
  const openapi::OpenAPI* root = result.document()->openapi();
  const openapi::Info* info = root->info();
  if (isRuleDisabled(*this, info, root)) return;
  // OpenAPI 3.0 has no info summary: its schema refuses one.
  const bool hasSummaryField = !root->openapi().starts_with("3.0");
  // An absent summary and an empty one are treated alike, as with the description below.
  if (hasSummaryField && (!info->summary() || info->summary()->empty())) {
    report(result, "Info summary is missing or empty", info);
  }
  if (!info->description() || info->description()->empty()) {
    report(result, "Info description is missing or empty", info);
  }
  if (info->version().empty()) report(result, "Info version is empty", info);
}

}  // namespace oxbeam::openapi_lint
