#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace oxbeam::foundation {

/// A pattern that does not compile, or a match that hit a resource limit.
class RegexError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// A match that gave up after too much backtracking or memory.
class RegexLimitError : public RegexError {
public:
  using RegexError::RegexError;
};

/// A regular expression from a document or configuration (ECMAScript-like
/// syntax over UTF-8, matched by PCRE2 under match, depth and memory limits).
class Regex {
public:
  /// Compiles the pattern. Throws RegexError when it does not compile.
  explicit Regex(std::string_view pattern);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  /// The compiled pattern for this text, compiled on first use and kept for
  /// the life of the process. A pattern that does not compile throws
  /// RegexError on every call, without compiling again.
  static const Regex& cached(std::string_view pattern);

  /// True when the pattern matches somewhere in the subject. Throws
  /// RegexLimitError when a limit is hit.
  bool search(std::string_view subject) const;

  /// True when the pattern matches the whole subject. Throws RegexLimitError
  /// when a limit is hit.
  bool matchesWhole(std::string_view subject) const;

  const std::string& pattern() const { return pattern_; }

private:
  bool run(std::string_view subject, bool whole) const;

  std::string pattern_;
  struct Code;
  std::unique_ptr<Code> code_;
};

}  // namespace oxbeam::foundation
