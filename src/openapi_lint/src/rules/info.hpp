#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::foundation {
class Regex;
}

namespace oxbeam::openapi_lint {

/// "audience-defined": the info object's "x-audience" names one of the known
/// audiences.
class AudienceDefined final : public Rule {
public:
  static constexpr std::string_view id = "audience-defined";
  static constexpr bool fixable = false;
  explicit AudienceDefined(Severity severity) : Rule(id, fixable, severity) {}
  void check(LintResult& result) override;
};

/// "contact-defined": a contact with name, email and URL.
class ContactDefined final : public Rule {
public:
  static constexpr std::string_view id = "contact-defined";
  static constexpr bool fixable = false;
  explicit ContactDefined(Severity severity) : Rule(id, fixable, severity) {}
  void check(LintResult& result) override;
};

/// "id-defined": the info object carries an API identifier; the fix writes a
/// generated UUID.
class IDDefined final : public Rule {
public:
  static constexpr std::string_view id = "id-defined";
  static constexpr bool fixable = true;
  /// The members of the options object.
  static constexpr std::array<std::string_view, 2> optionKeys = {"attribute", "pattern"};
  explicit IDDefined(Severity severity);
  ~IDDefined() override;

  void configure(const oxbeam::jv::JV& options) override;
  void check(LintResult& result) override;
  void fix(LintResult& result) override;

  const std::string& attribute() const { return attribute_; }
  const std::string& pattern() const { return pattern_; }

private:
  bool matches(const oxbeam::jv::JV* value) const;

  std::string attribute_ = "x-id";
  std::string pattern_ = "uuid";
  // Null while the pattern is "uuid".
  std::unique_ptr<foundation::Regex> expression_;
};

/// "info-defined": summary, description and version are given.
class InfoDefined final : public Rule {
public:
  static constexpr std::string_view id = "info-defined";
  static constexpr bool fixable = false;
  explicit InfoDefined(Severity severity) : Rule(id, fixable, severity) {}
  void check(LintResult& result) override;
};

/// "license-defined": a licence with a name and a URL or an SPDX identifier.
class LicenseDefined final : public Rule {
public:
  static constexpr std::string_view id = "license-defined";
  static constexpr bool fixable = false;
  explicit LicenseDefined(Severity severity) : Rule(id, fixable, severity) {}
  void check(LintResult& result) override;
};

/// A random version-4 UUID in lower case.
std::string generateUuid();
/// Whether the text has the 8-4-4-4-12 layout of hexadecimal digits, in either
/// letter case.
bool isUuidText(std::string_view text);
/// Whether the text is an SPDX licence or exception identifier (deprecated ones
/// included) or empty.
bool isSpdxIdentifier(std::string_view text);

}  // namespace oxbeam::openapi_lint
