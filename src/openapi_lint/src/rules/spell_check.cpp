/*
 * Spell-checks the title, summary and description of the info object and the descriptions of
 * servers and their variables. Each text is cut into words by spellCheckWords, and the handler
 * asks the checker about them in order until one fails. The rule owns the checker, which configure
 * creates and loads; until then checkHandler returns no handler.
 */
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/server.hpp"
#include "rules/document_rules.hpp"
#include "rules/rule_support.hpp"

namespace oxbeam::openapi_lint {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool isWordByte(char c) {
  // Plain char may be signed, in which case a byte from 0x80 up would compare as negative. Such
  // bytes count as word bytes so that trimming does not cut into UTF-8 letters at the edges of a
  // word.
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// Tokens with these are addresses, identifiers, templates or markup, which
// no dictionary holds.
bool isSpellable(std::string_view token) {
  // Sees tokens after trimming, so "#tag" arrives as "tag" and passes, while "a/b" and "v2" are
  // refused.
  for (char c : token) {
    if ((c >= '0' && c <= '9') || c == '/' || c == '@' || c == '_' || c == '{' || c == '}' || c == '<' || c == '>' ||
        c == '=' || c == '#') {
      return false;
    }
  }
  return true;
}

// The texts are tested word by word: Hunspell judges a text with a blank as
// one token and rejects it.
class SpellCheckerHandler final : public RuleHandler {
public:
  SpellCheckerHandler(const Rule& rule, LintResult& result, const foundation::SpellChecker& checker)
      : RuleHandler(rule, result), checker_(checker) {}

  void visitInfo(const openapi::Info* info) override {
    // The explicit view selects the overload that does the work; the optional texts below go
    // through the other one, which skips absent values.
    test(std::string_view(info->title()), "Misspelled title", info);
    test(info->summary(), "Misspelled summary", info);
    test(info->description(), "Misspelled description", info);
  }
  void visitServer(const openapi::Server* server) override {
    test(server->description(), "Misspelled description", server);
  }
  void visitServerVariable(const openapi::ServerVariable* variable) override {
    test(variable->description(), "Misspelled description", variable);
  }

private:
  void test(const std::optional<std::string>& text, const char* message, const openapi::Node* node) {
    if (text) test(std::string_view(*text), message, node);
  }
  void test(std::string_view text, const char* message, const openapi::Node* node) {
    for (std::string_view word : spellCheckWords(text)) {
      // One buffer serves all words, so its storage is reused instead of allocated per word.
      word_.assign(word);
      if (!checker_.spell(word_)) {
        // The first unknown word ends the test, so a text gives at most one report however many
        // words fail.
        report(message, node);
        return;
      }
    }
  }

  // Owned by the rule, which must outlive the handler.
  const foundation::SpellChecker& checker_;
  std::string word_;
};

}  // namespace

// The words are views into the given text, which must outlive them. "See (docs), v2." gives "See"
// and "docs"; "v2" is dropped for its digit.
std::vector<std::string_view> spellCheckWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    std::size_t end = i;
    while (end < text.size() && !isBlank(text[end])) ++end;
    // Trimming works on the edges alone, so inner marks stay: "don't" and "well-known" remain
    // single words. A token of pure punctuation shrinks to nothing and is dropped below.
    std::size_t first = i;
    std::size_t last = end;
    while (first < last && !isWordByte(text[first])) ++first;
    while (last > first && !isWordByte(text[last - 1])) --last;
    const std::string_view token = text.substr(first, last - first);
    if (!token.empty() && isSpellable(token)) words.push_back(token);
    // Resumes at the end of the untrimmed token, so trimmed marks are not read again.
    i = end;
  }
  return words;
}

SpellCheck::SpellCheck(Severity severity) : Rule(id, fixable, severity) {}
SpellCheck::~SpellCheck() = default;

void SpellCheck::configure(const jv::JV& options) {
  if (options.kind() == jv::JVKind::Null) throw RuleConfigurationError(name(), "Options cannot be null");
  // Both paths are required and must be non-empty before a checker is created and loaded.
  dictionaryPath_ = options.requireStringValue(jv::listedKey(optionKeys, "dictionary"));
  if (dictionaryPath_.empty()) throw RuleConfigurationError(name(), "Dictionary path cannot be empty");
  affixPath_ = options.requireStringValue(jv::listedKey(optionKeys, "affix"));
  if (affixPath_.empty()) throw RuleConfigurationError(name(), "Affix path cannot be empty");
  spellChecker_ = std::make_unique<foundation::SpellChecker>();
  spellChecker_->load(dictionaryPath_, affixPath_);
}

std::unique_ptr<RuleHandler> SpellCheck::checkHandler(LintResult& result) {
  // An unconfigured rule has no dictionary to test against, and the checker is dereferenced just
  // below.
  if (dictionaryPath_.empty() || affixPath_.empty() || !spellChecker_) return nullptr;
  return makeHandler<SpellCheckerHandler>(*this, result, *spellChecker_);
}

}  // namespace oxbeam::openapi_lint
