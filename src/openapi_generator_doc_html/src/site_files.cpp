/*
 * Derives the data of the site's package.json and i18n middleware, and copies the input document
 * into the site. PackageJson prefers the configured name and version and otherwise derives them
 * from the document through packageNameOf and packageVersionOf. The version helpers first test for
 * a semantic version, then try to complete a short one, and last turn the text into a pre-release.
 * The checks read plain ASCII, independent of the process's locale.
 */
#include "site_files.hpp"

#include <algorithm>
#include <vector>

#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi_generator/document_copy.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlphanumeric(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// The dot-separated parts of the text, as a version's numbers: digits
/// without a leading zero.
bool areVersionNumbers(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  std::size_t start = 0;
  while (true) {
    // With no further dot this is the text's size, so the last part takes the same path as the
    // others. An empty text or a trailing dot, as in "1.2.", yields an empty part and fails.
    const std::size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view part = text.substr(start, dot - start);
    if (part.empty() || (part.size() > 1 && part[0] == '0')) return false;
    for (char c : part) {
      if (!isDigit(c)) return false;
    }
    ++seen;
    if (dot == text.size()) return seen == count;
    start = dot + 1;
  }
}

/// Pre-release or build identifiers: dot-separated, of letters, digits and
/// '-'; numeric pre-release identifiers without a leading zero.
bool areIdentifiers(std::string_view text, bool numbersWithoutLeadingZero) {
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view part = text.substr(start, dot - start);
    if (part.empty()) return false;
    bool numeric = true;
    for (char c : part) {
      if (!isAlphanumeric(c) && c != '-') return false;
      numeric = numeric && isDigit(c);
    }
    if (numbersWithoutLeadingZero && numeric && part.size() > 1 && part[0] == '0') return false;
    if (dot == text.size()) return true;
    start = dot + 1;
  }
}

bool isSemanticVersion(std::string_view text) {
  // The build part is cut off first because it may hold dashes itself: in "1.0.0+a-b" the dash
  // starts no pre-release.
  const std::size_t plus = std::min(text.find('+'), text.size());
  if (plus < text.size() && !areIdentifiers(text.substr(plus + 1), false)) return false;
  const std::string_view release = text.substr(0, plus);
  const std::size_t dash = std::min(release.find('-'), release.size());
  if (dash < release.size() && !areIdentifiers(release.substr(dash + 1), true)) return false;
  return areVersionNumbers(release.substr(0, dash), 3);
}

}  // namespace

std::string packageNameOf(std::string_view title) {
  // npm's rules: lower case, no blanks, nothing but URL-safe characters, no
  // leading '.' or '_', at most 214 characters.
  std::string name;
  for (char c : title) {
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (isAlphanumeric(lower) || lower == '.' || lower == '_' || lower == '~') {
      name += lower;
    } else if (!name.empty() && name.back() != '-') {
      // A run of other characters, dashes included, becomes one dash: "A & B" gives "a-b". The
      // bytes of a non-ASCII letter fall here too.
      name += '-';
    }
  }
  while (!name.empty() && (name.front() == '.' || name.front() == '_' || name.front() == '-' || name.front() == '~')) {
    name.erase(0, 1);
  }
  // Cut before trailing dashes are dropped, so a dash left at the end by the cut goes as well.
  if (name.size() > 214) name.resize(214);
  while (!name.empty() && name.back() == '-') name.pop_back();
  return name.empty() ? "api-documentation" : name;
}

std::string packageVersionOf(std::string_view version) {
  // npm refuses to install a project whose version is no semantic version.
  if (isSemanticVersion(version)) return std::string(version);
  std::string_view bare = version;
  if (!bare.empty() && (bare[0] == 'v' || bare[0] == 'V')) bare.remove_prefix(1);
  if (isSemanticVersion(bare)) return std::string(bare);
  // "v3" arrives here as "3" and gives "3.0.0".
  if (areVersionNumbers(bare, 1)) return std::string(bare) + ".0.0";
  if (areVersionNumbers(bare, 2)) return std::string(bare) + ".0";
  // Anything else ("2024-06-20", "beta") follows 0.0.0 as its pre-release.
  std::vector<std::string> identifiers(1);
  // Starts again from the full text, so a leading "v" is kept: "v1 beta" gives "0.0.0-v1-beta".
  for (char c : version) {
    if (c == '.') {
      identifiers.emplace_back();
    } else {
      identifiers.back() += isAlphanumeric(c) || c == '-' ? c : '-';
    }
  }
  std::string release;
  for (std::string& identifier : identifiers) {
    const bool numeric = !identifier.empty() && identifier.find_first_not_of("0123456789") == std::string::npos;
    // Numeric identifiers may have no leading zero: "007" becomes "7". For "000" the search finds
    // nothing, and the bound of size minus one leaves a single "0".
    if (numeric) identifier.erase(0, std::min(identifier.find_first_not_of('0'), identifier.size() - 1));
    // Empty identifiers are skipped, so "1..2" gives "0.0.0-1.2".
    if (identifier.empty()) continue;
    if (!release.empty()) release += '.';
    release += identifier;
  }
  return release.empty() ? "0.0.0" : "0.0.0-" + release;
}

void PackageJson::collectData() {
  const Configuration& configuration = context->configuration();
  const openapi::Info* info = context->document()->info();
  // A configured name is taken as it stands, without packageNameOf. A document without info counts
  // as an empty title, which gives the fallback name.
  data_["name"] = !configuration.packageName.empty() ? configuration.packageName
                                                     : packageNameOf(info != nullptr ? info->title() : "");
  data_["version"] = !configuration.packageVersion.empty() ? configuration.packageVersion
                                                           : packageVersionOf(info != nullptr ? info->version() : "");
}

void I18nMiddleware::collectData() {
  if (const auto& locale = context->configuration().defaultLocale) data_["defaultLocale"] = *locale;
}

OpenAPISchemaFile::OpenAPISchemaFile(Context& context, code_morph::astro::SourceFile* file, std::string sourcePath)
    : Part(context, file, Locale()), sourcePath_(std::move(sourcePath)) {}

// Overrides the generation itself, as the copy has no template and collects no data.
void OpenAPISchemaFile::generateCode() { copyDocumentInto(*file, sourcePath_); }

}  // namespace oxbeam::openapi_generator::doc_html
