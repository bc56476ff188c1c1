/*
 * Checks the server and tag lists of the root object. Each check or fix first asks for the root
 * and stops if the rule is disabled there, so a disable list on a single server or tag is not
 * consulted here. Server URLs are judged after their variables are replaced by defaults. Of these
 * rules only the tag order has a fix, which sorts the list in place.
 */
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/server.hpp"
#include "rules/document_rules.hpp"
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

namespace {

// The root, or null when the rule is disabled on it: the server and tag rules
// read its lists and ask nothing of the list entries.
openapi::OpenAPI* enabledRoot(const Rule& rule, LintResult& result) {
  openapi::OpenAPI* root = result.document()->openapi();
  return isRuleDisabled(rule, root) ? nullptr : root;
}

// The URL the server names by default: each "{name}" replaced by the default
// of its variable. A variable the server does not declare has none and keeps
// its braces.
std::string defaultURL(const openapi::Server& server, const openapi::Document& document) {
  // `done` is the end of the part of the URL already handled. With "{env}.a/{v}", where "env"
  // defaults to "dev" and "v" is undeclared, the first round appends "dev" and sets it to 5, the
  // second appends ".a/" and then "{v}", giving "dev.a/{v}". The search runs over the original
  // URL, so braces inside a default are not expanded again.
  const std::string& url = server.url();
  std::string expanded;
  std::size_t done = 0;
  for (std::size_t open = url.find('{'); open != std::string::npos; open = url.find('{', done)) {
    const std::size_t close = url.find('}', open);
    // An opening brace that is never closed ends the scan; the text from `done` on is kept as
    // written.
    if (close == std::string::npos) break;
    const openapi::ServerVariable* variable = server.variable(std::string_view(url).substr(open + 1, close - open - 1));
    expanded.append(url, done, open - done);
    // A variable counts as declared only if the document has a source for it, so a non-null
    // pointer alone is not enough.
    if (variable != nullptr && document.source(variable) != nullptr) {
      expanded += variable->defaultValue();
    } else {
      expanded.append(url, open, close + 1 - open);
    }
    done = close + 1;
  }
  if (done == 0) return url;
  return expanded.append(url, done);
}

}  // namespace

void ServerURLs::check(LintResult& result) {
  const openapi::OpenAPI* root = enabledRoot(*this, result);
  if (root == nullptr) return;
  for (const auto& server : root->servers()) {
    const std::string url = defaultURL(*server, *result.document());
    const bool secureOrLocal =
        foundation::startsWith(url, "https://") || foundation::startsWith(url, "http://localhost");
    // The case test covers the whole expanded URL, so an upper-case letter in a variable's default
    // counts as well. A server that fails both tests still gets one finding.
    if (!secureOrLocal || foundation::toLower(url) != url) {
      report(result, "Server URL is not lower case or uses http protocol", server.get());
    }
  }
}

void ServersDefined::check(LintResult& result) {
  const openapi::OpenAPI* root = enabledRoot(*this, result);
  if (root != nullptr && root->servers().empty()) report(result, "No servers defined", root);
}

void TagDescriptionDefined::configure(const jv::JV& options) {
  minLength_ = positiveNumberOption(*this, options, "Minimal description length must be a positive number");
}

void TagDescriptionDefined::check(LintResult& result) {
  const openapi::OpenAPI* root = enabledRoot(*this, result);
  if (root == nullptr) return;
  for (const auto& tag : root->tags()) {
    if (!isMeaningfulText(tag->description(), minLength_)) {
      report(result, fmt::format("Tag '{}' has no meaningful description defined", tag->name()), tag.get());
    }
  }
}

void TagsSorted::check(LintResult& result) {
  const openapi::OpenAPI* root = enabledRoot(*this, result);
  if (root == nullptr) return;
  std::string_view previous;
  for (const auto& tag : root->tags()) {
    // Equal names are in order here; repeated names are the concern of the uniqueness check. As
    // `previous` always moves on, "c", "a", "b" gives one finding, on "a".
    if (!previous.empty() && std::string_view(tag->name()) < previous) {
      report(result, "Tags are not sorted: " + tag->name(), tag.get());
    }
    previous = tag->name();
  }
}

void TagsSorted::fix(LintResult& result) {
  openapi::OpenAPI* root = enabledRoot(*this, result);
  if (root == nullptr) return;
  const auto& tags = root->tags();
  const auto outOfOrder = [](const auto& a, const auto& b) { return b->name() < a->name(); };
  // A list with no neighbours out of order is sorted throughout, so looking at adjacent pairs is
  // enough. Returning here keeps an already sorted document from being marked as changed.
  if (std::adjacent_find(tags.begin(), tags.end(), outOfOrder) == tags.end()) return;
  root->sortTags([](const openapi::Tag* a, const openapi::Tag* b) { return a->name() < b->name(); });
  result.markDocumentChanged();
}

void TagsUnique::check(LintResult& result) {
  const openapi::OpenAPI* root = enabledRoot(*this, result);
  if (root == nullptr) return;
  std::unordered_set<std::string_view> seen;
  seen.reserve(root->tags().size());
  for (const auto& tag : root->tags()) {
    // Names are compared exactly, so "Pets" and "pets" are distinct. Three tags with one name give
    // two findings, on the second and the third.
    if (!seen.insert(tag->name()).second)
      report(result, fmt::format("Tag name is not unique ({})", tag->name()), tag.get());
  }
}

}  // namespace oxbeam::openapi_lint
