/*
 * Converts between severities and their text. Matching is exact and case-sensitive; the short
 * forms are only read, so "err" comes back as "error", and other text throws.
 */
#include "oxbeam/openapi_lint/types.hpp"

#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::openapi_lint {

Severity severityFromText(std::string_view text) {
  if (text == "error" || text == "err") return Severity::error;
  if (text == "warning" || text == "warn") return Severity::warning;
  throw std::runtime_error("Invalid severity");
}

const char* severityText(Severity severity) {
  switch (severity) {
    case Severity::warning: return "warning";
    case Severity::error: return "error";
  }
  foundation::unreachable("Invalid severity");
}

}  // namespace oxbeam::openapi_lint
