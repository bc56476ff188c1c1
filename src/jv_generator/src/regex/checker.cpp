/*
 * Examines the paths through a regex for patterns that often signal a mistake and raises alerts,
 * many with an example string that shows the effect. RegexChecker::run() compares anchors across
 * the paths, then applies one check after another to each path. The path checks walk the edges in
 * order, several as small state machines that recognise a loop around a single character or set.
 * Examples are made by replaying the edges with some of their text replaced. Findings go to the
 * shared settings, whose list of reported types keeps most checks from repeating an alert.
 */
#include "oxbeam/jv_generator/regex/checker.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "oxbeam/jv_generator/regex/settings.hpp"

namespace oxbeam::jv_generator {

namespace {

// Most checks ask this before building an alert, so the first path that shows a problem supplies
// the example.
bool reported(const char* type) { return EgretSettings::instance().reportedTypes.contains(type); }

bool isLoopOrEpsilon(const NfaEdge& edge) {
  return edge.kind == EdgeKind::BeginLoop || edge.kind == EdgeKind::EndLoop || edge.kind == EdgeKind::Epsilon;
}

// startsWithCaret() and endsWithDollar() look past these edges, so a $ followed only by the end of
// a loop still counts as the end of the path.
bool isSkippedByAnchors(const NfaEdge& edge) { return isLoopOrEpsilon(edge) || edge.kind == EdgeKind::Backreference; }

RegexSpan spanOf(const NfaEdge& edge) { return {edge.start, edge.end}; }

// The path's string with some edges' text replaced: `contribute` returns the
// replacement, or nothing to keep the edge's own text. Every edge is still
// processed with the string built so far, so that a loop repeats a replaced
// character and a backreference repeats its group as replaced.
template <typename Contribute>
std::string buildExample(const NfaPath& path, Contribute&& contribute) {
  std::string out;
  for (NfaEdge* edge : path.edges) {
    // The edge is processed before its text is added, so it sees the string without its own
    // contribution.
    edge->process(out, path);
    if (std::optional<std::string> text = contribute(*edge)) {
      out += *text;
    } else {
      edge->appendText(out);
    }
    // Checked after every edge, because a loop can multiply the text built so far; only the
    // finished length is charged to the budget.
    TextBudget::checkLength(out.size());
  }
  EgretSettings::instance().budget.charge(out.size());
  return out;
}

std::optional<std::string> one(char c) { return std::string(1, c); }

// Where the set that an edge starts ends: at the closing bracket, not at a
// quantifier of a letter run.
RegexSpan setSpan(const std::vector<RegexToken>& tokens, const NfaEdge& edge) {
  // The binary search needs the tokens sorted by start. If no token starts where the edge does,
  // the edge's own span is the answer.
  auto token = std::lower_bound(tokens.begin(), tokens.end(), edge.start,
                                [](const RegexToken& t, std::int32_t start) { return t.start < start; });
  if (token == tokens.end() || token->start != edge.start) return spanOf(edge);
  if (token->type != RegexTokenType::LeftBracket) return {token->start, token->end};
  for (; token != tokens.end(); ++token) {
    // In [a-z]+ the edge can reach the plus sign, but the span ends at the bracket, so
    // CharSet::check() sees only the set's text.
    if (token->type == RegexTokenType::RightBracket) return {edge.start, token->end};
  }
  return spanOf(edge);
}

std::string repeated(char c, std::int32_t lower, std::int32_t upper) {
  // Shows a repetition the bounds allow without making it long: + gives three characters, {1,2}
  // gives two and {5,9} gives five.
  const std::int32_t times = lower >= 4 ? lower : upper == 2 ? 2 : 3;
  std::string text;
  appendRepeated(text, std::string_view(&c, 1), static_cast<std::uint64_t>(times));
  return text;
}

}  // namespace

// Edges without bounds report 0, both here and in upperBound(), so 0 does not prove that an edge
// is a loop.
std::int32_t NfaEdge::lowerBound() const {
  if (kind == EdgeKind::String) return stringInfo->lower;
  return loopInfo ? loopInfo->lower : 0;
}

std::int32_t NfaEdge::upperBound() const {
  if (kind == EdgeKind::String) return stringInfo->upper;
  return loopInfo ? loopInfo->upper : 0;
}

const CharSet* NfaEdge::set() const {
  if (kind == EdgeKind::CharSet) return charSet.get();
  if (kind == EdgeKind::String) return stringInfo->charSet.get();
  return nullptr;
}

// For a set this is the character from punctuationChar(), which can be the fallback X. Edges with
// neither a character nor a set give 0.
char NfaEdge::representativeChar() const {
  if (kind == EdgeKind::Character) return ch;
  const CharSet* s = set();
  return s != nullptr ? s->punctuationChar() : 0;
}

bool NfaEdge::isDigitSet() const { return kind == EdgeKind::CharSet && charSet->isDigitSet(); }

// The loop tests below read loopInfo without checking it, so every loop edge must carry one.
bool NfaEdge::isOptionalLoopBegin() const {
  return kind == EdgeKind::BeginLoop && loopInfo->lower == 0 && loopInfo->upper == 1;
}

bool NfaEdge::isOptionalLoopEnd() const {
  return kind == EdgeKind::EndLoop && loopInfo->lower == 0 && loopInfo->upper == 1;
}

// An upper bound of -1 means that there is no limit, so it has to be tested apart from the
// comparison with 1.
bool NfaEdge::isRepeatingLoopBegin() const {
  return kind == EdgeKind::BeginLoop && (loopInfo->upper == -1 || loopInfo->upper > 1);
}

bool NfaEdge::isRepeatingLoopEnd() const {
  return kind == EdgeKind::EndLoop && (loopInfo->upper == -1 || loopInfo->upper > 1);
}

bool NfaEdge::isZeroMinimumLoopBegin() const { return kind == EdgeKind::BeginLoop && loopInfo->lower == 0; }

bool NfaEdge::isZeroMinimumLoopEnd() const { return kind == EdgeKind::EndLoop && loopInfo->lower == 0; }

// A set counts by the loose rule of isPunctuationOnly(), so [0-9.] is taken as punctuation here
// and in isPunctuationRun().
bool NfaEdge::isPunctuation() const {
  return (kind == EdgeKind::Character && jv_generator::isPunctuation(ch)) ||
         (kind == EdgeKind::CharSet && charSet->isPunctuationOnly());
}

bool NfaEdge::isPunctuationRun() const { return kind == EdgeKind::String && stringInfo->charSet->isPunctuationOnly(); }

// For a letter run this asks about a single character of the run, not about the whole text.
bool NfaEdge::canProduce(char c) const {
  if (kind == EdgeKind::Character) return ch == c;
  const CharSet* s = set();
  return s != nullptr && (s->isWildcard() || s->contains(c));
}

// A negated set counts as a wildcard like the dot, as it usually matches far more than its author
// lists.
bool NfaEdge::isWildcard() const {
  const CharSet* s = set();
  return s != nullptr && (s->isWildcard() || s->negated);
}

// Proposes the wildcard's source text with one more character excluded. For a comma, .* becomes
// [^,]* and [^a]+ becomes [^a,]+.
std::string NfaEdge::excludePunctuationFix(char c) const {
  std::string mark(1, c);
  // These characters have a meaning of their own inside a set and need a backslash to stand for
  // themselves.
  if (std::string_view("-[\\]^").find(c) != std::string_view::npos) mark.insert(0, 1, '\\');
  const std::string& regex = EgretSettings::instance().regex;
  std::string text;
  if (start >= 0 && end >= start && static_cast<std::size_t>(end) < regex.size()) {
    text = regex.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start + 1));
  }
  // What follows the dot (the quantifier of a letter run) stays.
  if (text.empty() || text.front() == '.')
    return "[^" + mark + "]" + text.substr(std::min<std::size_t>(1, text.size()));
  // The last bracket is the one that closes the set: an escaped one inside it comes earlier, and a
  // quantifier may follow it.
  const std::size_t bracket = text.rfind(']');
  if (bracket == std::string::npos) return "[^" + mark + "]";
  return text.insert(bracket, mark);
}

// Edges are recognised by their start position in the regex, so p must be the start of the edge to
// replace.
std::string NfaPath::exampleWithChar(std::int32_t p, char c) const {
  return buildExample(*this, [&](const NfaEdge& e) { return e.start == p ? one(c) : std::nullopt; });
}

std::string NfaPath::exampleWithTwoChars(std::int32_t p1, char c1, std::int32_t p2, char c2) const {
  return buildExample(*this, [&](const NfaEdge& e) {
    return e.start == p1 ? one(c1) : e.start == p2 ? one(c2) : std::nullopt;
  });
}

// The second edge contributes an empty string, which differs from returning nothing: nothing would
// keep the edge's own text.
std::string NfaPath::exampleDropping(std::int32_t p1, char c, std::int32_t p2) const {
  return buildExample(*this, [&](const NfaEdge& e) {
    return e.start == p1 ? one(c) : e.start == p2 ? std::optional<std::string>("") : std::nullopt;
  });
}

// Puts c at p and moves other sets away from the partner. With [(x] and [)x], where the second
// would give a closing parenthesis, the example has ( and then x, which leaves the bracket
// unbalanced.
std::string NfaPath::exampleAvoiding(std::int32_t p, char c, char partner) const {
  return buildExample(*this, [&](const NfaEdge& e) -> std::optional<std::string> {
    if (e.start == p) return one(c);
    if (e.kind == EdgeKind::CharSet && e.text() == std::string(1, partner)) return one(e.charSet->validChar(partner));
    return std::nullopt;
  });
}

// Replaces everything from the edge that starts the span to the edge that ends it. The first
// contributes the new text and the others an empty string, so the text appears once even when the
// span covers a character and the end of its loop.
std::string NfaPath::exampleReplacingSpan(RegexSpan span, const std::string& text) const {
  bool skipping = false;
  return buildExample(*this, [&](const NfaEdge& e) -> std::optional<std::string> {
    if (skipping) {
      skipping = e.end != span.end;
      return "";
    }
    if (e.start == span.start) {
      // An edge that covers the whole span by itself ends the replacement at once; otherwise
      // skipping lasts until an edge ends where the span does.
      skipping = e.end != span.end;
      return text;
    }
    if (e.end == span.end) return "";
    return std::nullopt;
  });
}

// Joins the shortest text of each edge and charges its length to the budget, so a caller should
// ask for it only when needed.
std::string NfaPath::minimalString() const {
  std::string out;
  for (const NfaEdge* edge : edges) edge->appendMinimal(out);
  EgretSettings::instance().budget.charge(out.size());
  return out;
}

bool NfaPath::startsWithCaret() const {
  const auto edge = std::find_if(edges.begin(), edges.end(), [](const NfaEdge* e) { return !isSkippedByAnchors(*e); });
  return edge != edges.end() && (*edge)->kind == EdgeKind::Caret;
}

bool NfaPath::endsWithDollar() const {
  const auto edge =
      std::find_if(edges.rbegin(), edges.rend(), [](const NfaEdge* e) { return !isSkippedByAnchors(*e); });
  return edge != edges.rend() && (*edge)->kind == EdgeKind::Dollar;
}

// Remembers the latest text edge and the latest $. Text after a $, or a ^ after text as in a^b, is
// reported. Backreferences and loop edges do not count as text. Returns true at the first finding,
// so that run() can stop.
bool NfaPath::checkAnchorInMiddle() const {
  EgretSettings& settings = EgretSettings::instance();
  std::optional<RegexSpan> text;
  std::optional<RegexSpan> dollar;
  for (const NfaEdge* edge : edges) {
    switch (edge->kind) {
      case EdgeKind::Character:
      case EdgeKind::CharSet:
      case EdgeKind::String:
        text = spanOf(*edge);
        if (dollar) {
          settings.addAlert(RegexAlert("anchor middle", "Generated string has $ anchor in the middle: " + testString,
                                       *dollar, *text));
          return true;
        }
        break;
      case EdgeKind::Caret:
        if (text) {
          settings.addAlert(RegexAlert("anchor middle", "Generated string has ^ anchor in the middle: " + testString,
                                       *text, spanOf(*edge)));
          return true;
        }
        break;
      case EdgeKind::Dollar: dollar = spanOf(*edge); break;
      default: break;
    }
  }
  return false;
}

// Also the place where CharSet::check() is started for each set on the path. After that it looks
// for two punctuation sets with the same characters, which would accept mixed separators such as
// 1/2-3 for [/-].
void NfaPath::checkDuplicatePunctuationSets(const std::vector<RegexToken>& tokens) const {
  std::vector<std::pair<std::string, RegexSpan>> seen;
  for (const NfaEdge* edge : edges) {
    if (edge->kind != EdgeKind::CharSet && edge->kind != EdgeKind::String) continue;
    CharSet& set = edge->kind == EdgeKind::CharSet ? *edge->charSet : *edge->stringInfo->charSet;
    // This comes before the filters below, since sets of letters or digits need their own check as
    // well.
    set.check(*this, setSpan(tokens, *edge));
    if (!set.isSpaceOrPunctuation()) continue;
    std::string key = set.sortedChars();
    // One element leaves no choice to mix up, and the sign set [+-] is exempt, so a pattern with
    // two signs raises nothing.
    if (key.size() < 2 || key == "+-" || key == "-+") continue;
    const auto listed = std::find_if(seen.begin(), seen.end(), [&](const auto& entry) { return entry.first == key; });
    if (listed == seen.end()) {
      seen.emplace_back(std::move(key), spanOf(*edge));
      continue;
    }
    if (reported("duplicate punc charset")) continue;
    RegexAlert alert("duplicate punc charset",
                     "Duplicate character set of punctuation marks can lead to mismatched punctuation usage",
                     listed->second, spanOf(*edge));
    const char m = set.validChar(0);
    alert.hasExample = true;
    // Passing m as the excluded character makes the second set choose a different mark where it
    // has one, so the example shows the mismatch.
    alert.example = exampleWithTwoChars(listed->second.start, m, edge->start, set.validChar(m));
    EgretSettings::instance().addAlert(alert);
  }
}

// Finds brackets that are optional one by one, as in \(?x\)?, which also accepts (x. The walk
// looks for the start of an optional loop, one character and the end of the loop with nothing
// between them; any other edge resets it.
void NfaPath::checkOptionalBrackets() const {
  struct Found {
    char ch;
    std::optional<RegexSpan> span;
  };
  // Opening brackets stand at even places and their partners right behind them, which the loop
  // over pairs below depends on.
  Found found[] = {{'(', {}}, {')', {}}, {'{', {}}, {'}', {}}, {'[', {}}, {']', {}}};
  bool inOptional = false;
  bool charSeen = false;
  char remembered = 0;
  RegexSpan rememberedSpan;
  for (const NfaEdge* edge : edges) {
    if (edge->isOptionalLoopBegin()) {
      inOptional = true;
      charSeen = false;
    } else if (inOptional && edge->kind == EdgeKind::Character) {
      remembered = edge->ch;
      rememberedSpan = spanOf(*edge);
      inOptional = false;
      charSeen = true;
    } else if (charSeen && edge->isOptionalLoopEnd()) {
      for (Found& f : found) {
        // Only the first place of each bracket is kept. The span runs to the end of the loop, so
        // it includes the quantifier.
        if (f.ch == remembered && !f.span) f.span = RegexSpan{rememberedSpan.start, edge->end};
      }
      inOptional = charSeen = false;
    } else {
      inOptional = charSeen = false;
    }
  }
  static constexpr const char* kTail = " found - accepts strings that have one but not the other";
  for (std::size_t i = 0; i < std::size(found) && !reported("optional brace"); i += 2) {
    const Found& open = found[i];
    const Found& close = found[i + 1];
    if (!open.span && !close.span) continue;
    std::string message = "Optional ";
    std::optional<RegexAlert> alert;
    if (open.span && close.span) {
      message += std::string(1, open.ch) + " and " + close.ch + kTail;
      alert.emplace("optional brace", message, *open.span, *close.span);
      // Keeps the opening bracket and drops the closing one, which gives an unbalanced string that
      // the regex accepts.
      alert->example = exampleDropping(open.span->start, open.ch, close.span->start);
    } else {
      const Found& single = open.span ? open : close;
      message += std::string(1, single.ch) + kTail;
      alert.emplace("optional brace", message, *single.span);
      alert->example = exampleWithChar(single.span->start, single.ch);
    }
    alert->hasExample = true;
    EgretSettings::instance().addAlert(*alert);
  }
}

// A wildcard beside a punctuation mark can run over that mark. For a .* between double quotes, the
// proposal is [^"]*.
void NfaPath::checkWildcardPunctuation() const {
  const auto consider = [&](const NfaEdge& wildcard, const NfaEdge* neighbour) {
    if (neighbour == nullptr || neighbour->kind != EdgeKind::Character) return;
    const char c = neighbour->ch;
    // A negated set that already excludes the mark cannot produce it, so nothing is raised for it.
    if (!jv_generator::isPunctuation(c) || !wildcard.canProduce(c) || reported("wild punctuation")) return;
    RegexAlert alert("wild punctuation", std::string("Wildcard may wish to exclude adjacent punctuation mark ") + c,
                     wildcard.excludePunctuationFix(c), spanOf(wildcard), spanOf(*neighbour));
    alert.hasExample = true;
    alert.example = exampleWithChar(wildcard.start, c);
    EgretSettings::instance().addAlert(alert);
  };
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (!edges[i]->isWildcard()) continue;
    const NfaEdge* before = nullptr;
    // The test comes before the decrement, so the unsigned index does not wrap when the wildcard
    // is the first edge.
    for (std::size_t j = i; j-- > 0;) {
      if (!isLoopOrEpsilon(*edges[j])) {
        before = edges[j];
        break;
      }
    }
    consider(*edges[i], before);
    const NfaEdge* after = nullptr;
    // Loop and epsilon edges produce no text of their own, so the neighbour is the nearest edge
    // beyond them.
    for (std::size_t j = i + 1; j < edges.size(); ++j) {
      if (!isLoopOrEpsilon(*edges[j])) {
        after = edges[j];
        break;
      }
    }
    consider(*edges[i], after);
  }
}

// Two shapes lead here: a run held in a single edge, and a loop around exactly one punctuation
// edge. As in checkOptionalBrackets(), any other edge between the start and end of the loop clears
// the state.
void NfaPath::checkRepeatedPunctuation() const {
  static constexpr const char* kMessage = "Punctuation mark may be repeated two or more times: ";
  const auto record = [&](char c, RegexSpan span1, RegexSpan span2, RegexSpan replaced, std::int32_t lower,
                          std::int32_t upper) {
    if (reported("repeat punctuation")) return;
    RegexAlert alert("repeat punctuation", kMessage + std::string(1, c), span1, span2);
    alert.hasExample = true;
    alert.example = exampleReplacingSpan(replaced, repeated(c, lower, upper));
    EgretSettings::instance().addAlert(alert);
  };
  bool beginSeen = false;
  bool charSeen = false;
  char remembered = 0;
  RegexSpan rememberedSpan;
  for (const NfaEdge* edge : edges) {
    if (edge->isPunctuationRun()) {
      // Equal bounds, as in {3}, ask for an exact count, so the repetition is taken as intended.
      if (edge->lowerBound() != edge->upperBound()) {
        record(edge->representativeChar(), spanOf(*edge), {}, spanOf(*edge), edge->lowerBound(), edge->upperBound());
      }
    } else if (edge->isRepeatingLoopBegin()) {
      beginSeen = true;
      charSeen = false;
    } else if (beginSeen && edge->isPunctuation()) {
      remembered = edge->representativeChar();
      rememberedSpan = spanOf(*edge);
      beginSeen = false;
      charSeen = true;
    } else if (charSeen && edge->isRepeatingLoopEnd()) {
      if (edge->lowerBound() != edge->upperBound()) {
        // The two spans for the alert are the character and the end of the loop, while the
        // replacement covers everything between them, so the example does not repeat the character
        // twice over.
        record(remembered, rememberedSpan, spanOf(*edge), {rememberedSpan.start, edge->end}, edge->lowerBound(),
               edge->upperBound());
      }
      beginSeen = charSeen = false;
    } else {
      beginSeen = charSeen = false;
    }
  }
}

// Looks for a digit set alone in a loop that may run zero times, and reports it only if the path's
// shortest string has no digit at all. \d*\.\d* shortens to a lone full stop and is reported;
// \d*\.\d+ still needs a digit and is not.
void NfaPath::checkOptionalDigits() const {
  bool beginSeen = false;
  bool digitSeen = false;
  std::int32_t digitStart = 0;
  for (const NfaEdge* edge : edges) {
    if (edge->isZeroMinimumLoopBegin()) {
      beginSeen = true;
      digitSeen = false;
    } else if (beginSeen && edge->isDigitSet()) {
      digitStart = edge->start;
      beginSeen = false;
      digitSeen = true;
    } else if (digitSeen && edge->isZeroMinimumLoopEnd()) {
      beginSeen = digitSeen = false;
      // Asked before minimalString(), which would charge the budget for a string nobody uses.
      if (reported("digit too optional")) continue;
      std::string minimal = minimalString();
      if (std::any_of(minimal.begin(), minimal.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
      RegexAlert alert("digit too optional",
                       "Digit range allows for zero digits casuing a string with no digits to be accepted",
                       RegexSpan{digitStart, edge->end});
      alert.hasExample = true;
      alert.example = std::move(minimal);
      EgretSettings::instance().addAlert(alert);
    } else {
      beginSeen = digitSeen = false;
    }
  }
}

// Copies the regex token by token without its anchors and wraps the rest in one anchored group, so
// ^a|b$ becomes ^(a|b)$. The group is needed because a bare ^ or $ would bind only to the nearest
// alternative.
std::string RegexChecker::anchoredFix() const {
  const std::string& regex = EgretSettings::instance().regex;
  std::string fix = "^(";
  bool inSet = false;
  for (const RegexToken& token : tokens_) {
    if (token.type == RegexTokenType::End) continue;
    if (token.type == RegexTokenType::LeftBracket) inSet = true;
    if (token.type == RegexTokenType::RightBracket) inSet = false;
    // An anchor character inside a set is a literal or the set's negation.
    if (!inSet && (token.type == RegexTokenType::Caret || token.type == RegexTokenType::Dollar)) continue;
    // Tokens whose span does not lie within the regex have no text to copy and are left out.
    if (token.start < 0 || token.end < token.start || static_cast<std::size_t>(token.end) >= regex.size()) continue;
    fix.append(regex, static_cast<std::size_t>(token.start), static_cast<std::size_t>(token.end - token.start + 1));
  }
  return fix + ")$";
}

// Compares every path with the first. One that differs is enough to show that an anchor is missing
// somewhere, so each of the two anchors is reported once at most, and the loop ends when both are
// done.
void RegexChecker::checkAnchorUsage() const {
  if (paths_.empty()) return;
  EgretSettings& settings = EgretSettings::instance();
  const std::string_view lineBreak = settings.webMode ? "<br>" : "\n";
  // In web mode the message contains line break tags, so the strings put into it must be escaped
  // here.
  const auto quoted = [&](const std::string& text) {
    std::string out;
    if (settings.webMode) {
      appendEscapedHtml(out, text);
    } else {
      out = text;
    }
    return out;
  };
  const NfaPath& reference = paths_.front();
  const bool referenceCaret = reference.startsWithCaret();
  const bool referenceDollar = reference.endsWithDollar();
  bool caretDone = false;
  bool dollarDone = false;
  const auto record = [&](const char* what, const char* anchor, const std::string& with, const std::string& without) {
    std::string message = std::string("Some but not all strings ") + what + " a " + anchor + " anchor";
    message.append(lineBreak).append("...String with ").append(anchor).append(" anchor: ").append(quoted(with));
    message.append(lineBreak).append("...String with no ").append(anchor).append(" anchor: ").append(quoted(without));
    RegexAlert alert("anchor usage", std::move(message), anchoredFix());
    // Marks the message as ready for output, since its line breaks and quoted strings already suit
    // the current mode.
    alert.messageIsFormatted = true;
    settings.addAlert(alert);
  };
  for (const NfaPath& path : paths_) {
    if (caretDone && dollarDone) break;
    if (!caretDone) {
      const bool caret = path.startsWithCaret();
      if (referenceCaret != caret) {
        caretDone = true;
        // The string with the anchor goes first, whichever of the two paths it comes from, to
        // match the order in record.
        record("start with", "^", referenceCaret ? reference.testString : path.testString,
               referenceCaret ? path.testString : reference.testString);
      }
    }
    if (!dollarDone) {
      const bool dollar = path.endsWithDollar();
      if (referenceDollar != dollar) {
        dollarDone = true;
        record("end with", "$", referenceDollar ? reference.testString : path.testString,
               referenceDollar ? path.testString : reference.testString);
      }
    }
  }
}

// Each check covers all paths before the next one starts, so alerts come grouped by check and
// earlier paths take precedence in supplying examples. An anchor in the middle is reported for the
// first such path only.
void RegexChecker::run() {
  checkAnchorUsage();
  for (const NfaPath& path : paths_) {
    if (path.checkAnchorInMiddle()) break;
  }
  for (const NfaPath& path : paths_) path.checkDuplicatePunctuationSets(tokens_);
  for (const NfaPath& path : paths_) path.checkOptionalBrackets();
  for (const NfaPath& path : paths_) path.checkWildcardPunctuation();
  for (const NfaPath& path : paths_) path.checkRepeatedPunctuation();
  for (const NfaPath& path : paths_) path.checkOptionalDigits();
}

}  // namespace oxbeam::jv_generator
