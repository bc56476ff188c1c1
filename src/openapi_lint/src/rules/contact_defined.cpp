/*
 * Checks that the info object has a contact and that its name, email and URL are filled in, with a
 * separate report for each gap.
 */
#include "oxbeam/openapi/openapi.hpp"
#include "rules/info.hpp"

namespace oxbeam::openapi_lint {

namespace {

bool missing(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

void ContactDefined::check(LintResult& result) {
  const openapi::OpenAPI* root = result.document()->openapi();
  const openapi::Info* info = root->info();
  const openapi::Contact* contact = info->contact();
  // This comes before the null test because a missing contact simply counts as not disabled,
  // leaving info and root to decide.
  if (isRuleDisabled(*this, contact, info, root)) return;
  if (contact == nullptr) {
    report(result, "Contact object is missing", info);
    return;
  }
  if (missing(contact->name())) report(result, "Contact name is missing or empty", contact);
  if (missing(contact->email())) report(result, "Contact email is missing", contact);
  if (missing(contact->url())) report(result, "Contact URL is missing", contact);
}

}  // namespace oxbeam::openapi_lint
