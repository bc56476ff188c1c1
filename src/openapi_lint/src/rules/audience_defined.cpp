/*
 * Checks that the info object names its audience in an extension and that the value is one of a
 * fixed list, reporting a missing and an invalid value differently.
 */
#include <fmt/format.h>

#include <array>
#include <string_view>

#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "rules/info.hpp"

namespace oxbeam::openapi_lint {

namespace {

constexpr const char* extensionName = "x-audience";
// The count must match the entries: a larger one would leave an empty text at the end, and an
// empty audience would then be accepted.
constexpr std::array<std::string_view, 4> audiences = {"internal-team", "internal-company", "partner", "public"};

// How a value that is not a string shows in the message: its JSON text.
std::string shown(const jv::JV& value) {
  if (value.kind() == jv::JVKind::String) return std::string(value.asString());
  try {
    jv::JSONWriter writer;
    writer.setIndent(0);
    writer.writeValue(value);
    return writer.output();
  } catch (const std::exception&) {
    return jv::kindName(value.kind());
  }
}

}  // namespace

void AudienceDefined::check(LintResult& result) {
  const openapi::OpenAPI* root = result.document()->openapi();
  const openapi::Info* info = root->info();
  if (isRuleDisabled(*this, info, root)) return;
  const jv::JV* value = info->extension(extensionName);
  if (value == nullptr) {
    report(result, fmt::format("API audience ({}) is missing", extensionName), info);
    return;
  }
  // The comparison is exact, so "Public" is reported. A value of another kind skips it and is
  // reported through shown: the number 5 appears as (5).
  if (value->kind() == jv::JVKind::String) {
    for (std::string_view audience : audiences) {
      if (value->asString() == audience) return;
    }
  }
  report(result, fmt::format("API audience ({}) has invalid value ({})", extensionName, shown(*value)), info);
}

}  // namespace oxbeam::openapi_lint
