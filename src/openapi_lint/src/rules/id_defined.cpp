/*
 * Checks that the info object carries an API identifier in a configurable extension, and writes a
 * random UUID there as the fix. The options choose the extension's name and the pattern, and both
 * the check and the fix judge the value through matches(), so they agree on what counts as valid.
 * A null expression_ selects the built-in UUID test; with a custom pattern the fix leaves the
 * document alone.
 */
#include <fmt/format.h>

#include <random>

#include "oxbeam/foundation/regex.hpp"
#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "rules/info.hpp"

namespace oxbeam::openapi_lint {

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

// Tests the layout only: dashes at offsets 8, 13, 18 and 23, hexadecimal digits elsewhere. The
// version and variant digits are not looked at, so a UUID of another version passes too.
bool isUuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !isHexDigit(text[i])) return false;
  }
  return true;
}

// The engine is seeded once, on the first call, and later calls continue its sequence.
std::string generateUuid() {
  static std::mt19937 engine{std::random_device{}()};
  static constexpr char hex[] = "0123456789abcdef";
  std::uniform_int_distribution<int> digit(0, 15);
  // 8 to 11 pick one of the digits 8, 9, a and b, whose top two bits are 10, the variant a
  // version-4 UUID must have.
  std::uniform_int_distribution<int> variant(8, 11);
  std::string text;
  text.reserve(36);
  auto digits = [&](int count) {
    for (int i = 0; i < count; ++i) text += hex[digit(engine)];
  };
  digits(8);
  text += '-';
  digits(4);
  // The 4 is the version digit and opens the third group, so three random digits complete it.
  text += "-4";
  digits(3);
  text += '-';
  text += hex[variant(engine)];
  digits(3);
  text += '-';
  digits(12);
  return text;
}

IDDefined::IDDefined(Severity severity) : Rule(id, fixable, severity) {}
IDDefined::~IDDefined() = default;

// A member that is absent keeps the value already held, so an empty object leaves "x-id" and
// "uuid" in place.
void IDDefined::configure(const jv::JV& options) {
  if (options.kind() == jv::JVKind::Null) throw RuleConfigurationError(name(), "Options must not be null");
  if (options.kind() != jv::JVKind::Object) throw RuleConfigurationError(name(), "Options must be an object");
  if (const jv::JV* attribute = options.findString(jv::listedKey(optionKeys, "attribute"))) {
    const std::string_view text = attribute->asString();
    if (text.empty()) throw RuleConfigurationError(name(), "Attribute name must not be empty");
    if (!text.starts_with("x-")) throw RuleConfigurationError(name(), "Attribute name must start with 'x-'");
    attribute_ = text;
  }
  if (const jv::JV* pattern = options.findString(jv::listedKey(optionKeys, "pattern"))) {
    const std::string_view text = pattern->asString();
    if (text.empty()) throw RuleConfigurationError(name(), "Pattern must not be empty");
    if (text == "uuid") {
      // Without an expression, matches() goes back to isUuidText().
      expression_.reset();
    } else {
      try {
        expression_ = std::make_unique<foundation::Regex>(text);
      } catch (const foundation::RegexError&) {
        throw RuleConfigurationError(name(), fmt::format("Invalid pattern: {}", text));
      }
    }
    // Stored only once the expression has compiled, so a pattern that is refused never gets here
    // and pattern_ stays in step with expression_.
    pattern_ = text;
  }
}

// A missing value and one that is not a string both fail, whatever the pattern.
bool IDDefined::matches(const jv::JV* value) const {
  if (value == nullptr || value->kind() != jv::JVKind::String) return false;
  if (expression_ == nullptr) return isUuidText(value->asString());
  try {
    return expression_->matchesWhole(value->asString());
  } catch (const foundation::RegexError&) {
    // A value too costly to match is not shown to match.
    return false;
  }
}

void IDDefined::check(LintResult& result) {
  const openapi::OpenAPI* root = result.document()->openapi();
  const openapi::Info* info = root->info();
  if (isRuleDisabled(*this, info, root)) return;
  const jv::JV* value = info->extension(attribute_);
  if (value == nullptr) {
    report(result, fmt::format("API identifier ({}) is missing", attribute_), info);
  } else if (!matches(value)) {
    report(result, fmt::format("API identifier ({}) has invalid format", attribute_), info);
  }
}

void IDDefined::fix(LintResult& result) {
  openapi::OpenAPI* root = result.document()->openapi();
  openapi::Info* info = root->info();
  // Text can be generated only for the UUID format; for any other pattern the author has to supply
  // the identifier.
  if (isRuleDisabled(*this, info, root) || pattern_ != "uuid") return;
  // A valid identifier is kept, so running the fix again changes nothing.
  if (matches(info->extension(attribute_))) return;
  info->setExtension(attribute_, jv::JV(generateUuid()));
  result.markDocumentChanged();
}

}  // namespace oxbeam::openapi_lint
