#include "pattern.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace oxbeam::openapi::detail {

namespace {

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextDeleter {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

using Code = std::unique_ptr<pcre2_code, CodeDeleter>;

// Backtracking work allowed per match; hitting it answers "not known".
constexpr std::uint32_t matchLimit = 1'000'000;
constexpr std::uint32_t depthLimit = 10'000;

const pcre2_code* compiled(const std::string& pattern) {
  static std::unordered_map<std::string, Code> cache;
  const auto found = cache.find(pattern);
  if (found != cache.end()) return found->second.get();
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                          PCRE2_UTF | PCRE2_ANCHORED | PCRE2_ENDANCHORED, &errorCode, &errorOffset, nullptr));
  if (!code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(errorCode, message, sizeof message);
    throw std::runtime_error(reinterpret_cast<const char*>(message));
  }
  return cache.emplace(pattern, std::move(code)).first->second.get();
}

}  // namespace

PatternMatch matchesWhole(const std::string& pattern, std::string_view text) {
  const pcre2_code* code = compiled(pattern);
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(pcre2_match_data_create_from_pattern(code, nullptr));
  std::unique_ptr<pcre2_match_context, MatchContextDeleter> context(pcre2_match_context_create(nullptr));
  pcre2_set_match_limit(context.get(), matchLimit);
  pcre2_set_depth_limit(context.get(), depthLimit);
  const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data.get(),
                                 context.get());
  if (result >= 0) return PatternMatch::Match;
  if (result == PCRE2_ERROR_NOMATCH) return PatternMatch::NoMatch;
  return PatternMatch::LimitReached;
}

}  // namespace oxbeam::openapi::detail
