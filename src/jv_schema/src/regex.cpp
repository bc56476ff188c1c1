/*
 * Answers pattern searches, comparing text directly when the pattern is only an anchored literal
 * and asking the engine otherwise. The constructor makes that choice once, and search follows it.
 */
#include "regex.hpp"

#include <cstring>

#include "oxbeam/foundation/regex.hpp"

namespace oxbeam::jv::schema {

namespace {
// A caret and literal characters, optionally closed by a dollar sign.
bool literalPattern(const std::string& pattern, std::string& literal, bool& exact) {
  if (pattern.empty() || pattern[0] != '^') return false;
  literal.clear();
  exact = false;
  // "^a\.b$" yields the literal "a.b" with exact set, and "^x-" yields "x-" without it. On a false
  // return the literal may be half filled, which does no harm as search then ignores it.
  for (std::size_t i = 1; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return false;
      char next = pattern[i + 1];
      // An escaped letter or digit can have a meaning of its own, as in \d, so the engine must
      // read it.
      if ((next >= '0' && next <= '9') || (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
          static_cast<unsigned char>(next) >= 0x80)
        return false;
      literal += next;
      ++i;
    } else if (c == '$' && i + 1 == pattern.size()) {
      // Only a final dollar sign closes the pattern; an earlier one falls to the next branch and
      // is refused.
      exact = true;
    } else if (std::strchr(".[]()*+?{}|^$", c) != nullptr || static_cast<unsigned char>(c) >= 0x80) {
      return false;
    } else {
      literal += c;
    }
  }
  return true;
}
}  // namespace

struct Regex::Compiled {
  const foundation::Regex* regex;
};

Regex::Regex(const std::string& pattern) : pattern_(pattern) {
  bool exact = false;
  if (literalPattern(pattern, literal_, exact)) {
    shortcut_ = exact ? Shortcut::Exact : Shortcut::Prefix;
    return;
  }
  compiled_ = std::make_shared<Compiled>(Compiled{&foundation::Regex::cached(pattern)});
}

Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

Regex::Match Regex::search(std::string_view subject) const {
  switch (shortcut_) {
    case Shortcut::Prefix: return subject.substr(0, literal_.size()) == literal_ ? Match::Yes : Match::No;
    case Shortcut::Exact: return subject == literal_ ? Match::Yes : Match::No;
    case Shortcut::None: break;
  }
  try {
    return compiled_->regex->search(subject) ? Match::Yes : Match::No;
  } catch (const foundation::RegexLimitError&) {
    return Match::LimitExceeded;
  }
}

}  // namespace oxbeam::jv::schema
