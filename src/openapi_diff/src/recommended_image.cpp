#include "oxbeam/openapi_diff/configuration.hpp"

namespace oxbeam::openapi_diff {

namespace detail {
// Taken from the ruleset's texts when the program is built.
extern const RulesetImage recommendedRulesetImage;
}  // namespace detail

// Reading the texts at every run was most of a small comparison's work.
void Configuration::readRecommended() { apply(detail::recommendedRulesetImage); }

}  // namespace oxbeam::openapi_diff
