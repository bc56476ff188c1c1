#pragma once

#include <string>
#include <string_view>

namespace oxbeam::foundation {

/// The pages of the project's documentation, Markdown files in its docs/
/// folder that ship with the source.
inline constexpr std::string_view lintRulesPage = "docs/lint-rules.md";
inline constexpr std::string_view configurationPage = "docs/configuration.md";

/// How output points to a part of the documentation: the page's place in the
/// project and the section's heading, e.g. "docs/lint-rules.md, section
/// paths-sorted". It reads right wherever the output is read, which an address
/// would not where it serves nothing.
inline std::string documentationReference(std::string_view page, std::string_view section) {
  std::string reference(page);
  reference += ", section ";
  reference += section;
  return reference;
}

}  // namespace oxbeam::foundation
