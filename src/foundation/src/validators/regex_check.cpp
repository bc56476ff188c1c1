// GCC 12 reports a false maybe-uninitialized inside <regex> instantiations,
// which are emitted at the end of this file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <regex>
#include <system_error>

#include "oxbeam/foundation/validators.hpp"

namespace oxbeam::foundation {

namespace {

// std::regex compiles recursively, one frame per group level and per term:
// 16 Ki terms already fill most of a sanitized 8 MiB stack.
constexpr std::size_t kMaxRegexLength = 8 * 1024;
constexpr int kMaxRegexNesting = 1000;

// A pattern of the longest length takes up to about 1 MiB of stack, and five
// times that under the sanitizers (a nesting level alone about 2.5 KiB there).
// Longer than this, it is compiled on a thread of its own with room to spare,
// so that the verdict does not depend on how deep the caller already is (the
// schema evaluator may be 1,000 levels down).
constexpr std::size_t kInlineRegexLength = 64;
constexpr std::size_t kCompileStackBytes = 32 * 1024 * 1024;

bool regexNestingWithinLimit(std::string_view pattern) {
  int depth = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      ++i;
    } else if (c == '(') {
      if (++depth > kMaxRegexNesting) return false;
    } else if (c == ')') {
      depth = std::max(0, depth - 1);
    }
  }
  return true;
}

bool compiles(std::string_view text) {
  try {
    std::regex compiled(text.begin(), text.end(), std::regex::ECMAScript);
    return true;
  } catch (const std::regex_error&) {
    return false;
  }
}

struct CompileJob {
  std::string_view text;
  bool result = false;
  std::exception_ptr error;
};

void* compileOnThread(void* argument) {
  auto* job = static_cast<CompileJob*>(argument);
  try {
    job->result = compiles(job->text);
  } catch (...) {
    job->error = std::current_exception();
  }
  return nullptr;
}

bool compilesWithOwnStack(std::string_view text) {
  CompileJob job{text};
  pthread_attr_t attributes;
  int rc = pthread_attr_init(&attributes);
  if (rc == 0) {
    rc = pthread_attr_setstacksize(&attributes, kCompileStackBytes);
    pthread_t thread;
    if (rc == 0) rc = pthread_create(&thread, &attributes, compileOnThread, &job);
    if (rc == 0) rc = pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
  }
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "Cannot check a regular expression");
  if (job.error) std::rethrow_exception(job.error);
  return job.result;
}

}  // namespace

bool isRegex(std::string_view text) {
  if (text.size() > kMaxRegexLength || !regexNestingWithinLimit(text)) return false;
  return text.size() <= kInlineRegexLength ? compiles(text) : compilesWithOwnStack(text);
}

}  // namespace oxbeam::foundation
