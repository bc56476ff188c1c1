/*
 * Splits a regular expression into typed tokens and lets a parser step through them with a cursor.
 * Scan walks the text once and fills the token vector that RegexScanner owns; RegexScanner then
 * checks the result and answers questions about the token under the cursor. Positions are
 * inclusive byte offsets, and the tokens cover the text without gaps. How a character is read
 * depends on the bracket flag and on the type of the last stored token. Malformed or unsupported
 * input ends in an EgretException, while ignored elements become warnings in the EgretSettings
 * singleton, whose modes must therefore be set before a scan.
 */
#include "oxbeam/jv_generator/regex/scanner.hpp"

#include <array>

namespace oxbeam::jv_generator {

namespace {

using Type = RegexTokenType;

constexpr std::string_view kPremature = "ERROR (parse error): Input string ended prematurely";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Both offsets are inclusive. isWarning has to be set before addAlert, which reads it to choose
// the label and to drop warnings in check mode. The callers share the type "ignored", so a run
// reports just the first ignored element it meets.
void warn(std::string message, std::size_t start, std::size_t end) {
  RegexAlert alert("ignored", std::move(message),
                   RegexSpan{static_cast<std::int32_t>(start), static_cast<std::int32_t>(end)});
  alert.isWarning = true;
  EgretSettings::instance().addAlert(alert);
}

// Holds the state of a single pass. It views the regex and appends to the caller's vector, so both
// must outlive it.
class Scan {
public:
  Scan(std::string_view regex, std::vector<RegexToken>& tokens) : regex_(regex), tokens_(tokens) {}

  void run() {
    while (pos_ < regex_.size()) {
      RegexToken token;
      token.start = static_cast<std::int32_t>(pos_);
      std::size_t end = pos_;
      // A token starts out as one literal character, and step changes what differs. A character
      // that has no case in step therefore needs no code of its own.
      token.type = Type::Character;
      token.ch = regex_[pos_];
      step(token, end);
      token.end = static_cast<std::int32_t>(end);
      tokens_.push_back(std::move(token));
      // end is the last byte the token uses, so a helper that reads further must move it, or those
      // bytes are scanned again as separate tokens. For a*?b the tokens span 0-0, 1-2 and 3-3.
      pos_ = end + 1;
    }
  }

private:
  // End stands for "no token yet" and matches none of the types that step compares against.
  Type previousType() const { return tokens_.empty() ? Type::End : tokens_.back().type; }

  // Used where the syntax needs another character, so running off the end is an error. Optional
  // lookahead tests the size itself instead.
  char at(std::size_t position) const {
    if (position >= regex_.size()) throw EgretException(std::string(kPremature));
    return regex_[position];
  }

  // A ? right after a quantifier becomes part of that quantifier's token. It shows up just as a
  // longer span; the token's type and bounds stay the same.
  bool lazyAfter(std::size_t position) const {
    return !inSet_ && position + 1 < regex_.size() && regex_[position + 1] == '?';
  }

  void step(RegexToken& token, std::size_t& end) {
    const char c = regex_[pos_];
    switch (c) {
      case '$':
        token.type = Type::Dollar;
        token.ch = 0;
        return;
      case '^':
        token.type = Type::Caret;
        token.ch = 0;
        return;
      case '(':
        if (!inSet_) token.type = Type::LeftParen, token.ch = 0;
        return;
      case ')':
        if (!inSet_) token.type = Type::RightParen, token.ch = 0;
        return;
      case '*':
      case '+':
        if (inSet_) return;
        token.type = c == '*' ? Type::Star : Type::Plus;
        token.ch = 0;
        if (lazyAfter(pos_)) end = pos_ + 1;
        return;
      case '?':
        // An opening parenthesis inside brackets stays a Character, so a previous LeftParen proves
        // that this ? starts an extension such as (?: and not a quantifier. That is why this test
        // can come before the one on inSet_.
        if (previousType() == Type::LeftParen) return extension(token, end);
        if (inSet_) return;
        token.type = Type::Question;
        token.ch = 0;
        if (lazyAfter(pos_)) end = pos_ + 1;
        return;
      case '-':
        // A hyphen marks a range when it has neighbours in the set. In [a-z] it becomes a Hyphen
        // token, while in [-a] and [a-] it stays a literal character.
        if (inSet_ && previousType() != Type::LeftBracket && !(pos_ + 1 < regex_.size() && regex_[pos_ + 1] == ']')) {
          token.type = Type::Hyphen;
          token.ch = 0;
        }
        return;
      case '.':
        if (!inSet_) token.type = Type::CharClass;
        return;
      case '[':
        if (!inSet_) {
          token.type = Type::LeftBracket;
          token.ch = 0;
          inSet_ = true;
        }
        return;
      case ']':
        // A closing bracket directly after the opening one is a literal member, so []a] is a set
        // holding ] and a.
        if (inSet_ && previousType() != Type::LeftBracket) {
          token.type = Type::RightBracket;
          token.ch = 0;
          inSet_ = false;
        }
        return;
      case '{':
        if (!inSet_) quantifier(token, end);
        return;
      case '|':
        if (!inSet_) token.type = Type::Alternation, token.ch = 0;
        return;
      case '\\': escape(token, end); return;
      default: return;
    }
  }

  // Covers the backslash and at least one more character. An escaped character without a case of
  // its own and that is no digit stays a Character, so \. yields a literal dot.
  void escape(RegexToken& token, std::size_t& end) {
    const char e = at(pos_ + 1);
    end = pos_ + 1;
    token.ch = e;
    switch (e) {
      case 'A':
        token.type = Type::Caret;
        token.ch = 0;
        return;
      case 'Z':
        token.type = Type::Dollar;
        token.ch = 0;
        return;
      case 'd':
      case 'D':
      case 's':
      case 'S':
      case 'w':
      case 'W': token.type = Type::CharClass; return;
      case 'b':
        // Inside brackets \b is the backspace character, code 8; outside it is a word boundary,
        // which is kept as a token but reported as ignored.
        if (inSet_) {
          token.ch = 8;
          return;
        }
        token.type = Type::WordBoundary;
        token.ch = 0;
        warn("Regex contains ignored element \\b", pos_, pos_ + 1);
        return;
      case 'B':
        token.type = Type::WordBoundary;
        token.ch = 0;
        warn("Regex contains ignored element \\B", pos_, pos_ + 1);
        return;
      case 'a':
      case 'f':
      case 'n':
      case 'r':
      case 't':
      case 'v': {
        if (!EgretSettings::instance().checkMode) {
          throw EgretException(std::string("ERROR (unsupported): contains unsupported character \\") + e);
        }
        static constexpr std::string_view letters = "afnrtv";
        static constexpr std::array<char, 6> codes = {7, 12, 10, 13, 9, 11};
        // The letters and the codes are parallel lists: n is at index 2 and gives 10. The case
        // labels admit just these six letters, so find succeeds; a new label needs an entry in
        // both lists.
        token.ch = codes[letters.find(e)];
        return;
      }
      case 'p': throw EgretException("ERROR (unsupported): contains unsupported character \\p");
      case 'x': return hex(token, end, 2);
      case 'u': return hex(token, end, 4);
      case 'U': return hex(token, end, 8);
      default: break;
    }
    if (!isDigit(e)) return;
    const bool checkMode = EgretSettings::instance().checkMode;
    // The number of digits decides the meaning: three give a character code, two a group number,
    // and one a group number unless it is 0.
    if (pos_ + 2 < regex_.size() && isDigit(regex_[pos_ + 2])) {
      const char d2 = regex_[pos_ + 2];
      if (pos_ + 3 < regex_.size() && isDigit(regex_[pos_ + 3])) {
        // Read as octal, so \101 is 64 + 0 + 1 = 65, the letter A. Codes above 126 are refused,
        // and codes below 32 are accepted in check mode alone.
        const int value = (e - '0') * 64 + (d2 - '0') * 8 + (regex_[pos_ + 3] - '0');
        if (value > 126 || (value < 32 && !checkMode)) {
          throw EgretException("ERROR (unsupported): contains unsupported octal value " + std::to_string(value));
        }
        token.ch = static_cast<char>(value);
        end = pos_ + 3;
        return;
      }
      token.type = Type::Backreference;
      token.ch = 0;
      // The same digits count as decimal here: \12 refers to group 12.
      token.groupNumber = (e - '0') * 10 + (d2 - '0');
      end = pos_ + 2;
      return;
    }
    if (e == '0') {
      if (!checkMode) throw EgretException("ERROR (unsupported): contains unsupported character \\0");
      token.ch = 0;
      return;
    }
    token.type = Type::Backreference;
    token.ch = 0;
    token.groupNumber = e - '0';
  }

  // Needs exactly the given number of digits after the letter; fewer raise a premature end or an
  // invalid digit error. For \x41 the value is 4 * 16 + 1 = 65, and end lands on pos_ + 3, the
  // last digit.
  void hex(RegexToken& token, std::size_t& end, int digits) {
    // Unsigned, and eight digits fit: no value can wrap.
    std::uint64_t value = 0;
    for (int i = 0; i < digits; ++i) {
      const char c = at(pos_ + 2 + static_cast<std::size_t>(i));
      const int digit = hexDigit(c);
      if (digit < 0) throw EgretException(std::string("ERROR (parse error): Invalid hex digit ") + c);
      value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    if (value > 126 || (value < 32 && !EgretSettings::instance().checkMode)) {
      throw EgretException("ERROR (unsupported): contains unsupported hex value " + std::to_string(value));
    }
    token.ch = static_cast<char>(value);
    end = pos_ + 1 + static_cast<std::size_t>(digits);
  }

  // Called with pos_ on the ? that follows an opening parenthesis, which is already stored as a
  // token of its own. An ignored extension consumes just its marker; what follows it is scanned as
  // ordinary tokens.
  void extension(RegexToken& token, std::size_t& end) {
    const char c = at(pos_ + 1);
    token.ch = 0;
    end = pos_ + 1;
    if (std::string_view("!#=Laimsux").find(c) != std::string_view::npos) {
      token.type = Type::IgnoredExt;
      warn(std::string("Regex contains ignored extension ?") + c, pos_, pos_ + 1);
      return;
    }
    switch (c) {
      case ':': token.type = Type::NoGroupExt; return;
      case '<': {
        const char c2 = at(pos_ + 2);
        token.type = Type::IgnoredExt;
        end = pos_ + 2;
        warn(std::string("Regex contains ignored extension ?<") + c2, pos_, pos_ + 2);
        return;
      }
      case 'P': {
        const char kind = at(pos_ + 2);
        if (kind != '=' && kind != '<') {
          throw EgretException("ERROR (parse error): Improperly specified named group - expected < after (?P");
        }
        const char close = kind == '=' ? ')' : '>';
        // The name starts after ?P and the kind character and runs up to the closing mark. With no
        // closing mark, at throws when p passes the end of the text.
        std::size_t p = pos_ + 3;
        while (at(p) != close) ++p;
        token.name = std::string(regex_.substr(pos_ + 3, p - (pos_ + 3)));
        if (kind == '=') {
          token.type = Type::Backreference;
          // The parenthesis that ends (?P=name) must remain for the next step, which turns it into
          // the RightParen matching the earlier LeftParen. The > of (?P<name> belongs to this
          // token instead.
          end = p - 1;
        } else {
          token.type = Type::NamedGroupExt;
          end = p;
        }
        return;
      }
      default: throw EgretException(std::string("ERROR (internal): Unexpected extension ?") + c);
    }
  }

  // Reads {m}, {m,}, {,n} or {m,n}; anything else leaves a literal brace.
  void quantifier(RegexToken& token, std::size_t& end) {
    // Works on a local position and leaves token and end alone until the form is known to be
    // complete, so a{x stays three literal characters. Text that stops inside the braces throws
    // through at.
    std::size_t p = pos_ + 1;
    char c = at(p);
    bool overflow = false;
    const auto digits = [&](std::uint64_t& value) {
      bool any = false;
      while (isDigit(c)) {
        any = true;
        // Growth stops once the value passes the limit, so a long run of digits cannot wrap it.
        // The remaining digits are still consumed in order to find the closing brace.
        if (value <= kMaxRepeatCount) value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > kMaxRepeatCount) overflow = true;
        c = at(++p);
      }
      return any;
    };
    std::uint64_t lowerValue = 0;
    const bool hasLower = digits(lowerValue);
    std::int64_t lower = 0;
    std::int64_t upper = 0;
    if (c == ',') {
      c = at(++p);
      std::uint64_t upperValue = 0;
      const bool hasUpper = digits(upperValue);
      // The form {,} and a missing closing brace are literal text. The range errors come after
      // this test, so they concern complete quantifiers.
      if (c != '}' || (!hasLower && !hasUpper)) return;
      if (overflow) tooLarge();
      lower = hasLower ? static_cast<std::int64_t>(lowerValue) : 0;
      // An upper bound of -1 means unbounded: {2,} gives 2 and -1, and {,5} gives 0 and 5.
      upper = hasUpper ? static_cast<std::int64_t>(upperValue) : -1;
      if (upper != -1 && upper < lower) {
        throw EgretException("ERROR (parse error): Invalid repeat quantifier: lower bound " + std::to_string(lower) +
                             " is greater than upper bound " + std::to_string(upper) + "\n");
      }
      // The lower bound cannot exceed the upper one here, so an upper bound of 0 means that both
      // are 0.
      if (upper == 0) throw EgretException("ERROR (pointless repeat): pointless repeat quantifier {0,0}");
    } else if (c == '}') {
      if (!hasLower) return;
      if (overflow) tooLarge();
      if (lowerValue == 0) throw EgretException("ERROR (pointless repeat): pointless repeat quantifier {0}");
      lower = upper = static_cast<std::int64_t>(lowerValue);
    } else {
      return;
    }
    token.type = Type::Repeat;
    token.ch = 0;
    token.repeatLower = static_cast<std::int32_t>(lower);
    token.repeatUpper = static_cast<std::int32_t>(upper);
    end = p;
    if (lazyAfter(p)) end = p + 1;
  }

  [[noreturn]] static void tooLarge() {
    throw EgretException("ERROR (unsupported): repeat count above " + std::to_string(kMaxRepeatCount));
  }

  std::string_view regex_;
  std::vector<RegexToken>& tokens_;
  std::size_t pos_ = 0;
  bool inSet_ = false;
};

}  // namespace

// Replaces the tokens of an earlier scan and puts the cursor back on the first one.
void RegexScanner::scan(std::string_view regex) {
  tokens_.clear();
  Scan(regex, tokens_).run();
  cursor_ = 0;
  std::int32_t expected = 0;
  for (const RegexToken& token : tokens_) {
    // Checks that the tokens follow one another without gap or overlap, which the highlighting of
    // spans relies on. An empty regex yields no tokens and passes.
    if (token.start != expected || token.end < token.start) {
      throw EgretException("ERROR (internal): Token location not set properly");
    }
    expected = token.end + 1;
  }
}

RegexTokenType RegexScanner::currentType() const {
  return cursor_ < tokens_.size() ? tokens_[cursor_].type : Type::End;
}

// With the cursor past the last token, the result is the position just after the text, or 0 for an
// empty regex.
RegexSpan RegexScanner::currentLocation() const {
  if (cursor_ < tokens_.size()) return {tokens_[cursor_].start, tokens_[cursor_].end};
  const std::int32_t past = tokens_.empty() ? 0 : tokens_.back().end + 1;
  return {past, past};
}

// Looks at three tokens from the cursor without moving it. A class such as \d on either side is
// not a range, as its type is CharClass.
bool RegexScanner::atRange() const {
  return cursor_ + 2 < tokens_.size() && tokens_[cursor_].type == Type::Character &&
         tokens_[cursor_ + 1].type == Type::Hyphen && tokens_[cursor_ + 2].type == Type::Character;
}

// True when the previous token can end an element and the current one can start another, which is
// where two elements stand side by side. In a(b it holds at the parenthesis but not at b, since an
// open parenthesis ends nothing; in ab* it fails at the star.
bool RegexScanner::continuesConcat() const {
  if (cursor_ == 0 || cursor_ >= tokens_.size()) return false;
  switch (tokens_[cursor_ - 1].type) {
    case Type::Star:
    case Type::Plus:
    case Type::Question:
    case Type::Repeat:
    case Type::RightParen:
    case Type::Character:
    case Type::CharClass:
    case Type::RightBracket:
    case Type::Caret:
    case Type::Dollar:
    case Type::WordBoundary:
    case Type::Backreference: break;
    default: return false;
  }
  switch (tokens_[cursor_].type) {
    case Type::Alternation:
    case Type::Star:
    case Type::Plus:
    case Type::Question:
    case Type::Repeat:
    case Type::RightParen:
    case Type::RightBracket: return false;
    default: return true;
  }
}

// The type's numeric value is the index, so the order of the names must follow the enumerators,
// and a new token type needs a name at its place.
std::string RegexScanner::typeName(RegexTokenType type) {
  static constexpr std::array<std::string_view, 20> names = {
      "ALTERNATION",     "STAR",         "PLUS",          "QUESTION",
      "REPEAT",          "LEFT_PAREN",   "RIGHT_PAREN",   "CHARACTER",
      "CHAR_CLASS",      "LEFT_BRACKET", "RIGHT_BRACKET", "CARET",
      "DOLLAR",          "HYPHEN",       "WORD_BOUNDARY", "NO_GROUP_EXT",
      "NAMED_GROUP_EXT", "IGNORED_EXT",  "BACKREFERENCE", "<ERROR> (or end of regex)"};
  const auto index = static_cast<std::uint32_t>(type);
  if (index >= names.size()) throw EgretException("ERROR (internal): unexpected token type");
  return std::string(names[index]);
}

void RegexScanner::print(std::ostream& out) const {
  out << "Scanner: \n";
  for (const RegexToken& token : tokens_) {
    out << token.start << '-' << token.end << ": " << typeName(token.type);
    // An open upper bound prints as -1: for a{2,} the second line reads 1-4: REPEAT:2,-1.
    if (token.type == Type::Repeat) out << ':' << token.repeatLower << ',' << token.repeatUpper;
    if (token.type == Type::Character || token.type == Type::CharClass) out << ':' << token.ch;
    out << '\n';
  }
  out << '\n';
}

void RegexScanner::addStats(EgretStats& stats) const {
  stats.add("SCANNER", "Tokens", static_cast<std::int32_t>(tokens_.size()));
}

}  // namespace oxbeam::jv_generator
