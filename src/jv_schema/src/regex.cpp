#define PCRE2_CODE_UNIT_WIDTH 8
#include "regex.hpp"

#include <pcre2.h>

#include <cstring>
#include <stdexcept>

namespace oxbeam::jv::schema {

namespace {
constexpr uint32_t matchLimit = 10'000'000;
constexpr uint32_t depthLimit = 100'000;

pcre2_match_context* matchContext() {
  static pcre2_match_context* context = [] {
    auto* c = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(c, matchLimit);
    pcre2_set_depth_limit(c, depthLimit);
    return c;
  }();
  return context;
}

// A caret and literal characters, optionally closed by a dollar sign.
bool literalPattern(const std::string& pattern, std::string& literal, bool& exact) {
  if (pattern.empty() || pattern[0] != '^') return false;
  literal.clear();
  exact = false;
  for (std::size_t i = 1; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return false;
      char next = pattern[i + 1];
      if ((next >= '0' && next <= '9') || (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
          static_cast<unsigned char>(next) >= 0x80)
        return false;
      literal += next;
      ++i;
    } else if (c == '$' && i + 1 == pattern.size()) {
      exact = true;
    } else if (std::strchr(".[]()*+?{}|^$", c) != nullptr || static_cast<unsigned char>(c) >= 0x80) {
      return false;
    } else {
      literal += c;
    }
  }
  return true;
}
} // namespace

struct Regex::Compiled {
  pcre2_code* code = nullptr;
  ~Compiled() { pcre2_code_free(code); }
};

Regex::Regex(const std::string& pattern) : pattern_(pattern) {
  bool exact = false;
  if (literalPattern(pattern, literal_, exact)) {
    shortcut_ = exact ? Shortcut::Exact : Shortcut::Prefix;
    return;
  }
  int error = 0;
  PCRE2_SIZE offset = 0;
  auto* compileContext = pcre2_compile_context_create(nullptr);
  pcre2_set_compile_extra_options(compileContext, PCRE2_EXTRA_ALT_BSUX);
  pcre2_code* code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                    PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX | PCRE2_DOLLAR_ENDONLY, &error,
                    &offset, compileContext);
  pcre2_compile_context_free(compileContext);
  if (code == nullptr) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(error, buffer, sizeof buffer);
    throw std::runtime_error("invalid regular expression '" + pattern + "': " +
                             reinterpret_cast<const char*>(buffer));
  }
  auto compiled = std::make_shared<Compiled>();
  compiled->code = code;
  compiled_ = std::move(compiled);
}

Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

Regex::Match Regex::search(std::string_view subject) const {
  switch (shortcut_) {
  case Shortcut::Prefix:
    return subject.substr(0, literal_.size()) == literal_ ? Match::Yes : Match::No;
  case Shortcut::Exact:
    return subject == literal_ ? Match::Yes : Match::No;
  case Shortcut::None:
    break;
  }
  static pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
  int rc = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                       data, matchContext());
  if (rc >= 0) return Match::Yes;
  if (rc == PCRE2_ERROR_NOMATCH) return Match::No;
  return Match::LimitExceeded;
}

} // namespace oxbeam::jv::schema
