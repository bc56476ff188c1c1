#define PCRE2_CODE_UNIT_WIDTH 8
#include "oxbeam/foundation/regex.hpp"

#include <fmt/format.h>
#include <pcre2.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <variant>

namespace oxbeam::foundation {

namespace {

// Bounds for one match: backtracking steps, nested backtracking frames, and
// the memory those frames take (in KiB). The step count restarts at every
// start position of an unanchored search, so the steps allowed per position
// shrink with the subject's length to keep the whole search within
// kSearchSteps (about a second); a position always gets kMinStepsPerStart.
constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint64_t kSearchSteps = 100'000'000;
constexpr std::uint32_t kMinStepsPerStart = 100;
constexpr std::uint32_t kDepthLimit = 100'000;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;

std::string pcreMessage(int code) {
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return fmt::format("error {}", code);
  return reinterpret_cast<const char*>(buffer);
}

pcre2_match_context* matchContext(std::uint32_t stepsPerStart) {
  struct Context {
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    Context() {
      pcre2_set_depth_limit(context, kDepthLimit);
      pcre2_set_heap_limit(context, kHeapLimitKiB);
    }
    ~Context() { pcre2_match_context_free(context); }
  };
  thread_local const Context holder;
  pcre2_set_match_limit(holder.context, stepsPerStart);
  return holder.context;
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

}  // namespace

struct Regex::Code {
  pcre2_code* code = nullptr;
  // Tried at the start of the subject only.
  bool anchored = false;
  ~Code() { pcre2_code_free(code); }
};

Regex::Regex(std::string_view pattern) : pattern_(pattern), code_(std::make_unique<Code>()) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Document texts are UTF-8 but may be malformed. As in ECMAScript, "$" means
  // the very end, \uXXXX escapes are understood, "[]" matches nothing and "[^]"
  // any character.
  const std::uint32_t options =
      PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS;
  code_->code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset, nullptr);
  if (code_->code == nullptr) {
    throw RegexError(
        fmt::format("Invalid regular expression '{}': {} at offset {}", pattern, pcreMessage(error), offset));
  }
  std::uint32_t allOptions = 0;
  pcre2_pattern_info(code_->code, PCRE2_INFO_ALLOPTIONS, &allOptions);
  code_->anchored = (allOptions & PCRE2_ANCHORED) != 0;
}

Regex::~Regex() = default;

const Regex& Regex::cached(std::string_view pattern) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::variant<std::unique_ptr<Regex>, std::string>> cache;
  const std::lock_guard lock(mutex);
  auto found = cache.find(std::string(pattern));
  if (found == cache.end()) {
    try {
      found = cache.emplace(std::string(pattern), std::make_unique<Regex>(pattern)).first;
    } catch (const RegexError& e) {
      found = cache.emplace(std::string(pattern), std::string(e.what())).first;
    }
  }
  if (const auto* message = std::get_if<std::string>(&found->second)) throw RegexError(*message);
  return *std::get<std::unique_ptr<Regex>>(found->second);
}

bool Regex::search(std::string_view subject) const { return run(subject, false); }

bool Regex::matchesWhole(std::string_view subject) const { return run(subject, true); }

bool Regex::run(std::string_view subject, bool whole) const {
  const std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(code_->code, nullptr));
  const std::uint32_t options = whole ? PCRE2_ANCHORED | PCRE2_ENDANCHORED : 0;
  const std::uint64_t starts = whole || code_->anchored ? 1 : subject.size() + 1;
  const auto stepsPerStart =
      static_cast<std::uint32_t>(std::clamp<std::uint64_t>(kSearchSteps / starts, kMinStepsPerStart, kMatchLimit));
  const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, options,
                             data.get(), matchContext(stepsPerStart));
  // With malformed UTF-8 in the subject an anchored match may start after it,
  // so the start is checked as well.
  if (rc >= 0) return !whole || pcre2_get_ovector_pointer(data.get())[0] == 0;
  switch (rc) {
    case PCRE2_ERROR_NOMATCH: return false;
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
      throw RegexLimitError(
          fmt::format("Regular expression '{}' is too complex to match against a text of {} bytes ({})", pattern_,
                      subject.size(), pcreMessage(rc)));
    default: throw RegexError(fmt::format("Regular expression '{}' failed to match: {}", pattern_, pcreMessage(rc)));
  }
}

}  // namespace oxbeam::foundation
