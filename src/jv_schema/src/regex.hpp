#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace oxbeam::jv::schema {

/// A schema pattern: searched (not anchored) in a subject, with the match
/// limits of the regular-expression engine. Patterns that are a caret and a
/// literal text (such as "^x-") are answered without the engine.
class Regex {
public:
  enum class Match { Yes, No, LimitExceeded };

  /// Throws std::runtime_error for a pattern that does not compile.
  explicit Regex(const std::string& pattern);
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  ~Regex();

  Match search(std::string_view subject) const;
  const std::string& pattern() const { return pattern_; }

private:
  enum class Shortcut { None, Prefix, Exact };
  struct Compiled;

  std::string pattern_;
  Shortcut shortcut_ = Shortcut::None;
  std::string literal_;
  std::shared_ptr<const Compiled> compiled_;
};

inline constexpr const char* regexLimitMessage = "regular expression match limit exceeded";

}  // namespace oxbeam::jv::schema
