#include "oxbeam/openapi/openapi.hpp"
#include "rules/info.hpp"

namespace oxbeam::openapi_lint {

void LicenseDefined::check(LintResult& result) {
  const openapi::OpenAPI* root = result.document()->openapi();
  const openapi::Info* info = root->info();
  const openapi::License* license = info->license();
  // The licence may still be null here; asking first lets a rule switched off at the info object
  // or root silence the missing-licence report too.
  if (isRuleDisabled(*this, license, info, root)) return;
  if (license == nullptr) {
    report(result, "License object is missing", info);
    return;
  }
  if (license->name().empty()) report(result, "License name is empty", license);
  const std::string_view identifier = license->identifier() ? std::string_view(*license->identifier()) : "";
  const std::string_view url = license->url() ? std::string_view(*license->url()) : "";
  if (identifier.empty() && url.empty()) {
    report(result, "Both the license URL and identifier are missing or empty", license);
  } else if (!isSpdxIdentifier(identifier)) {
    report(result, "License identifier is not a valid SPDX identifier", license);
  }
}

}  // namespace oxbeam::openapi_lint
