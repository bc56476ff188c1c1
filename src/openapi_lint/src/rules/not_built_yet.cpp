/*
 * Keeps a constant table that pairs rule names with a flag and hands it out as a read-only view.
 * For names that also have a rule class, such as "tags-sorted" (true) and "tags-unique" (false),
 * the flag tells whether the rule is fixable. The names are in byte order. The array's size is
 * written out, so it has to change together with the rows: a row too many does not compile, while
 * a row too few leaves a value-initialised entry at the end.
 */
#include "rules/not_built_yet.hpp"

#include <array>

namespace oxbeam::openapi_lint {

namespace {

// Rules whose checks are not written yet. They are registered under their
// names so that the rulesets and configurations naming them load; each
// reports nothing until its checks replace its entry here.
constexpr std::array<PendingRule, 46> rulesNotBuilt = {{
    {"json-api/content-type", false},
    {"json-api/resource-type-unique", false},
    {"json-api/schema-validation", false},
    {"no-content-response-defined", false},
    {"operation-description-defined", false},
    {"operation-document-not-primitive", false},
    {"operation-id-defined", false},
    {"operation-id-unique", false},
    {"operation-rate-limiting-defined", false},
    {"operation-security-defined", false},
    {"operation-success-response", false},
    {"operation-tags-defined", false},
    {"parameter-description-defined", false},
    {"parameter-naming", false},
    {"parameters-unique", false},
    {"path-parameters-defined", false},
    {"path-parameters-on-items", true},
    {"paths-max-count", false},
    {"paths-max-depth", false},
    {"paths-sorted", true},
    {"paths-unique", false},
    {"paths-well-formed", true},
    {"safe-markdown", false},
    {"schema-constraints", false},
    {"schema-datetime-suffix", false},
    {"schema-discriminator-defined", false},
    {"schema-enum-naming", false},
    {"schema-enum-no-duplicates", true},
    {"schema-enum-types", false},
    {"schema-example-defined", false},
    {"schema-format-defined", false},
    {"schema-format-type-mismatch", false},
    {"schema-no-additional-properties", false},
    {"schema-property-naming", false},
    {"server-urls", false},
    {"servers-defined", false},
    {"spell-check", true},
    {"standard-media-types", false},
    {"standard-response-codes", false},
    {"standard-response-errors", false},
    {"tag-description-defined", false},
    {"tags-sorted", true},
    {"tags-unique", false},
    {"unambiguous-response-codes", false},
    {"unused-request-body", false},
    {"unused-shared-component", false},
}};

}  // namespace

// The view refers to a constant with static storage, so it stays valid for the whole run and the
// caller has nothing to free.
std::span<const PendingRule> pendingRules() { return rulesNotBuilt; }

}  // namespace oxbeam::openapi_lint
