/*
 * Turns a regex parse tree into an automaton without cycles, walks paths through it and derives
 * test strings from them. Nfa::build places edges between numbered states, and findPaths returns
 * paths that point at those edges, so the automaton must outlive its paths. Paths share edges, and
 * NfaPath::process leaves notes in them, such as prefixes and loop bodies, while it builds a
 * path's test string. TestStringGenerator::generate reads those notes to make minimal strings and
 * variations, so the paths have to be processed before it runs.
 */
#include "oxbeam/jv_generator/regex/nfa.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace oxbeam::jv_generator {

namespace {

using Kind = RegexNodeKind;

[[noreturn]] void internal(const std::string& what) { throw EgretException("ERROR (internal): " + what); }

void charge(std::size_t bytes) { EgretSettings::instance().budget.charge(bytes); }

// Returns a view into the caller's string, which must outlive it. An offset equal to the size
// gives an empty view; a larger one means the stored lengths belong to some other string.
std::string_view rest(const std::string& text, std::size_t from) {
  if (from > text.size()) internal("edge lies outside its test string");
  return std::string_view(text).substr(from);
}

// Prefix "x", body "ab", 2 times and suffix "y" give "xababy"; 0 times leaves the body out. Only
// the finished text is charged.
std::string joined(std::string_view prefix, std::string_view body, std::uint64_t times, std::string_view suffix) {
  std::string text(prefix);
  appendRepeated(text, body, times);
  TextBudget::checkLength(text.size() + suffix.size());
  text.append(suffix);
  charge(text.size());
  return text;
}

// An upper bound of -1 means no limit: 2 and -1 print as {2,}, 3 and 3 as {3}.
void printQuantifier(std::ostream& out, std::int32_t lower, std::int32_t upper) {
  if (lower == 0 && upper == -1) {
    out << '*';
  } else if (lower == 0 && upper == 1) {
    out << '?';
  } else if (lower == 1 && upper == -1) {
    out << '+';
  } else if (upper == -1) {
    out << '{' << lower << ",}";
  } else if (lower == upper) {
    out << '{' << lower << '}';
  } else {
    out << '{' << lower << ',' << upper << '}';
  }
}

// Decides whether a repeat becomes a single String edge instead of a loop. An upper bound over
// kMaxBoundedRepeat counts as unbounded, as it does in build. Both passes of build ask this
// function, because the state numbers fit only if they decide alike.
bool isStringRepeat(const RegexParseNode& node) {
  const RegexParseNode* item = node.child1;
  const std::int32_t upper = node.repeatUpper > kMaxBoundedRepeat ? -1 : node.repeatUpper;
  return item->kind == Kind::CharSet && upper == -1 && (node.repeatLower == 0 || node.repeatLower == 1) &&
         item->charSet->acceptsWords();
}

}  // namespace

// The text of the edges of the path that lie within the referenced group.
static std::string capturedText(const NfaPath& path, const BackrefInfo& backref) {
  // Both ends are excluded: in (ab)\1 the group runs from 0 to 3, the places of its parentheses,
  // so the edges starting at 1 and 2 count and give "ab".
  std::string text;
  for (const NfaEdge* edge : path.edges) {
    if (edge->start > backref.groupSpan.first && edge->start < backref.groupSpan.second) {
      edge->appendText(text);
      TextBudget::checkLength(text.size());
    }
  }
  return text;
}

// Returns true if the path should try substitutions on this edge. Notes about the current path are
// refreshed on each call, but the first* fields are filled once, so an edge shared by several
// paths is reported by the first of them only. Must run before appendText, which reads the string
// text and loop body set here.
bool NfaEdge::process(const std::string& prefix, const NfaPath& path) {
  switch (kind) {
    case EdgeKind::BeginLoop: loopInfo->currentPrefixLength = prefix.size(); break;
    // The prefix now ends with one pass through the loop, so the body is what follows the length
    // noted at BeginLoop: prefix "xab" and length 1 give "ab".
    case EdgeKind::EndLoop: loopInfo->currentBody = rest(prefix, loopInfo->currentPrefixLength); break;
    case EdgeKind::Backreference: backref->currentCapture = capturedText(path, *backref); break;
    default: break;
  }
  if (processed) return false;
  processed = true;
  switch (kind) {
    case EdgeKind::CharSet:
      charSet->prefix = prefix;
      charge(prefix.size());
      return true;
    case EdgeKind::String:
      stringInfo->firstPrefix = prefix;
      stringInfo->text = EgretSettings::instance().baseSubstring;
      charge(prefix.size());
      return true;
    case EdgeKind::BeginLoop:
      loopInfo->firstPrefix = prefix;
      charge(prefix.size());
      return false;
    case EdgeKind::EndLoop:
      loopInfo->firstBody = loopInfo->currentBody;
      charge(loopInfo->firstBody.size());
      return true;
    case EdgeKind::Backreference:
      backref->currentPrefix = prefix;
      backref->firstPrefix = prefix;
      backref->firstCapture = backref->currentCapture;
      charge(2 * prefix.size() + backref->firstCapture.size());
      return true;
    default: return false;
  }
}

void NfaEdge::appendText(std::string& out) const {
  switch (kind) {
    case EdgeKind::Character: out += ch; break;
    case EdgeKind::CharSet: out += charSet->validChar(0); break;
    case EdgeKind::String: out += stringInfo->text; break;
    // The edges inside the loop have already added the body once, so lower - 1 copies are missing:
    // (ab){3} adds "ab" twice more. A lower bound of 0 or 1 adds nothing and leaves one pass in
    // the text.
    case EdgeKind::EndLoop:
      if (loopInfo->lower > 1) {
        appendRepeated(out, loopInfo->currentBody, static_cast<std::uint64_t>(loopInfo->lower - 1));
      }
      break;
    case EdgeKind::Backreference: out += backref->firstCapture; break;
    default: break;
  }
}

std::string NfaEdge::text() const {
  std::string out;
  appendText(out);
  return out;
}

// Leaves out strings and loops that may occur zero times. Although const, it writes
// currentPrefixLength through loopInfo, so the edges must be called in path order with the same
// output string.
void NfaEdge::appendMinimal(std::string& out) const {
  switch (kind) {
    case EdgeKind::Character: out += ch; break;
    case EdgeKind::CharSet: out += charSet->validChar(0); break;
    case EdgeKind::String:
      if (stringInfo->lower != 0) out += stringInfo->text;
      break;
    case EdgeKind::BeginLoop: loopInfo->currentPrefixLength = out.size(); break;
    case EdgeKind::EndLoop:
      // The body is already in the output, so zero iterations means cutting back to where the loop
      // began: x(ab)* goes from "xab" back to "x".
      if (loopInfo->lower == 0) {
        out.resize(std::min(out.size(), loopInfo->currentPrefixLength));
      } else {
        appendRepeated(out, loopInfo->currentBody, static_cast<std::uint64_t>(loopInfo->lower - 1));
      }
      break;
    case EdgeKind::Backreference: out += backref->firstCapture; break;
    default: break;
  }
  TextBudget::checkLength(out.size());
}

// Varies only this edge's part of the string. pathString must come from the path that processed
// the edge first, because the sizes of the first prefix and text serve as offsets into it.
// appendMinimal leaves those fields alone, so it may run in between.
std::vector<std::string> NfaEdge::alternatives(const std::string& pathString,
                                               const PunctuationMarks& punctuation) const {
  std::vector<std::string> result;
  if (kind == EdgeKind::CharSet) {
    result = charSet->substitutionStrings(pathString, punctuation);
    for (const std::string& text : result) charge(text.size());
  } else if (kind == EdgeKind::String) {
    const StringInfo& info = *stringInfo;
    const std::string_view suffix = rest(pathString, info.firstPrefix.size() + info.text.size());
    const std::string& text = info.text;
    const std::size_t half = text.size() / 2;
    const auto split = [&](std::string_view middle) {
      return text.substr(0, half) + std::string(middle) + text.substr(half);
    };
    std::string upper = text;
    std::string lower = text;
    for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    // "abcd" gives "aBcd". A text shorter than two characters stays unchanged, and generate drops
    // the duplicate.
    std::string mixed = text;
    if (mixed.size() >= 2) {
      mixed[0] = lower[0];
      mixed[1] = upper[1];
    }
    std::vector<std::string> variants = {"",         "_",   "6",   " ",  text.substr(0, 1), split("4"), split(" "),
                                         split("_"), upper, lower, mixed};
    if (info.charSet->hasPunctuation()) {
      for (const unsigned char c : punctuation) variants.emplace_back(1, static_cast<char>(c));
    }
    for (const std::string& variant : variants) result.push_back(joined(info.firstPrefix, variant, 1, suffix));
  } else if (kind == EdgeKind::EndLoop) {
    const LoopInfo& info = *loopInfo;
    // For a lower bound above 1 the suffix still holds the lower - 1 copies that appendText added
    // after the first body. With {3,5}, leaving out the first body therefore gives 2 iterations,
    // one below the minimum.
    const std::string_view suffix = rest(pathString, info.firstPrefix.size() + info.firstBody.size());
    result.push_back(joined(info.firstPrefix, {}, 0, suffix));
    if (info.upper == -1 && info.lower >= 2) return result;
    // Two bodies plus the copies in the suffix: * and + get 2 iterations, while {3} gets 4, one
    // too many.
    if (info.upper == -1 || info.upper == info.lower) {
      result.push_back(joined(info.firstPrefix, info.firstBody, 2, suffix));
      return result;
    }
    // The suffix holds max(lower, 1) - 1 copies, so k bodies bring the total to exactly upper:
    // {2,5} has k = 4 plus 1 in the suffix, {0,5} has k = 5 plus none. One more body exceeds the
    // limit.
    const auto k = static_cast<std::uint64_t>(info.upper - std::max(info.lower, 1) + 1);
    result.push_back(joined(info.firstPrefix, info.firstBody, k, suffix));
    result.push_back(joined(info.firstPrefix, info.firstBody, k + 1, suffix));
  }
  return result;
}

void NfaEdge::print(std::ostream& out) const {
  switch (kind) {
    case EdgeKind::Character: out << "CHARACTER " << ch; break;
    case EdgeKind::CharSet:
      out << "CHAR_SET ";
      charSet->print(out);
      break;
    case EdgeKind::String:
      out << "STRING ";
      stringInfo->charSet->print(out);
      printQuantifier(out, stringInfo->lower, stringInfo->upper);
      break;
    case EdgeKind::BeginLoop:
    case EdgeKind::EndLoop:
      out << (kind == EdgeKind::BeginLoop ? "BEGIN_LOOP " : "END_LOOP ");
      printQuantifier(out, loopInfo->lower, loopInfo->upper);
      break;
    case EdgeKind::Caret: out << "CARET"; break;
    case EdgeKind::Dollar: out << "DOLLAR"; break;
    case EdgeKind::Backreference:
      out << "BACKREFERENCE ";
      backref->print(out);
      break;
    case EdgeKind::Epsilon: out << "EPSILON"; break;
  }
  out << " @ (" << start << ',' << end << ")\n";
}

// Each edge sees the text of the edges before it and only then adds its own, since loops measure
// their body by it. Edges stay marked as processed, so a second run would find no substitution
// edges.
void NfaPath::process() {
  testString.clear();
  substitutionEdges.clear();
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (edges[i]->process(testString, *this)) substitutionEdges.push_back(static_cast<std::int32_t>(i));
    edges[i]->appendText(testString);
    TextBudget::checkLength(testString.size());
  }
  charge(testString.size());
}

// Epsilon entries share the one epsilon_ edge and drop their span, so nothing may be written
// through the pointer returned for them. The table keeps raw pointers into edges_, which must
// therefore not move its elements as it grows.
NfaEdge* Nfa::addEdge(std::int32_t from, std::int32_t to, EdgeKind kind, RegexSpan span) {
  NfaEdge* edge = &epsilon_;
  if (kind != EdgeKind::Epsilon) {
    edge = &edges_.emplace_back();
    edge->kind = kind;
    edge->start = span.start;
    edge->end = span.end;
  }
  out_[static_cast<std::size_t>(from)].emplace_back(to, edge);
  return edge;
}

// The states of every sub-automaton are numbered as if it were built alone
// and then shifted into place; the numbering is computed in two passes over
// the nodes instead of by building and shifting tables.
void Nfa::build(const RegexParseTree& tree) {
  // The states a node's sub-automaton takes, with entry and exit counted from 0. The defaults
  // describe a single edge from 0 to 1, which fits leaves and String repeats.
  struct Shape {
    std::int32_t size = 2;
    std::int32_t initial = 0;
    std::int32_t final = 1;
  };
  std::unordered_map<const RegexParseNode*, Shape> shapes;
  shapes.reserve(tree.nodes().size());
  // Children are made before their parents, so this order sees every child's
  // shape before its parent's.
  for (const RegexParseNode& node : tree.nodes()) {
    Shape shape;
    const auto of = [&](const RegexParseNode* child) { return shapes.at(child); };
    switch (node.kind) {
      case Kind::Group: shape = of(node.child1); break;
      // A new entry and exit surround both branches: a|b takes 6 states, with a on 1 to 2, b on 3
      // to 4 and 5 as the exit.
      case Kind::Alternation: {
        const std::int32_t inner = of(node.child1).size + of(node.child2).size;
        shape = {inner + 2, 0, inner + 1};
        break;
      }
      case Kind::Concat: {
        const Shape a = of(node.child1);
        const Shape b = of(node.child2);
        shape = {a.size + b.size, a.initial, a.size + b.final};
        break;
      }
      case Kind::Repeat:
        if (!isStringRepeat(node)) {
          const std::int32_t inner = of(node.child1).size;
          shape = {inner + 2, 0, inner + 1};
        }
        break;
      default: break;
    }
    shapes.emplace(&node, shape);
  }
  const Shape whole = shapes.at(tree.root());
  out_.assign(static_cast<std::size_t>(whole.size), {});
  initialState_ = whole.initial;
  finalState_ = whole.final;

  // The second pass pairs each node with the offset of its first state. It starts at the root, so
  // nodes parsed inside ignored groups have shapes but get no edges.
  std::vector<std::pair<const RegexParseNode*, std::int32_t>> stack{{tree.root(), 0}};
  while (!stack.empty()) {
    const auto [node, o] = stack.back();
    stack.pop_back();
    const RegexSpan span{node->start, node->end};
    switch (node->kind) {
      case Kind::Character: addEdge(o, o + 1, EdgeKind::Character, span)->ch = node->ch; break;
      case Kind::CharSet: addEdge(o, o + 1, EdgeKind::CharSet, span)->charSet = node->charSet; break;
      case Kind::Caret: addEdge(o, o + 1, EdgeKind::Caret, span); break;
      case Kind::Dollar: addEdge(o, o + 1, EdgeKind::Dollar, span); break;
      case Kind::Backreference: addEdge(o, o + 1, EdgeKind::Backreference, span)->backref = node->backref; break;
      case Kind::Ignored: addEdge(o, o + 1, EdgeKind::Epsilon, span); break;
      case Kind::Group: stack.emplace_back(node->child1, o); break;
      case Kind::Alternation: {
        const Shape l = shapes.at(node->child1);
        const Shape r = shapes.at(node->child2);
        const std::int32_t last = o + l.size + r.size + 1;
        addEdge(o, o + 1 + l.initial, EdgeKind::Epsilon, span);
        addEdge(o, o + 1 + l.size + r.initial, EdgeKind::Epsilon, span);
        addEdge(o + 1 + l.final, last, EdgeKind::Epsilon, span);
        addEdge(o + 1 + l.size + r.final, last, EdgeKind::Epsilon, span);
        stack.emplace_back(node->child2, o + 1 + l.size);
        stack.emplace_back(node->child1, o + 1);
        break;
      }
      case Kind::Concat: {
        const Shape a = shapes.at(node->child1);
        const Shape b = shapes.at(node->child2);
        addEdge(o + a.final, o + a.size + b.initial, EdgeKind::Epsilon, span);
        stack.emplace_back(node->child2, o + a.size);
        stack.emplace_back(node->child1, o);
        break;
      }
      case Kind::Repeat: {
        const std::int32_t upper = node->repeatUpper > kMaxBoundedRepeat ? -1 : node->repeatUpper;
        if (isStringRepeat(*node)) {
          NfaEdge* edge = addEdge(o, o + 1, EdgeKind::String, {node->child1->start, node->end});
          edge->stringInfo = std::make_unique<StringInfo>();
          edge->stringInfo->charSet = node->child1->charSet;
          edge->stringInfo->lower = node->repeatLower;
          edge->stringInfo->upper = upper;
          break;
        }
        const Shape x = shapes.at(node->child1);
        // Both edges share one LoopInfo, which is how the length noted at BeginLoop reaches
        // EndLoop. No edge leads back: a{2,3} at offset 0 is BeginLoop 0 to 1, a on 1 to 2 and
        // EndLoop 2 to 3.
        auto loop = std::make_shared<LoopInfo>();
        loop->lower = node->repeatLower;
        loop->upper = upper;
        addEdge(o, o + 1 + x.initial, EdgeKind::BeginLoop, span)->loopInfo = loop;
        addEdge(o + 1 + x.final, o + x.size + 1, EdgeKind::EndLoop, span)->loopInfo = std::move(loop);
        stack.emplace_back(node->child1, o + 1);
        break;
      }
    }
  }
  // Only the entry of an alternation has more than one edge. Sorting by target puts its left
  // branch first, the one findPaths takes when it follows a single branch.
  for (auto& edges : out_) {
    std::sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
}

// Walks depth first and returns enough paths to take every edge at least once without trying every
// combination. For (a|b)(c|d) they are ac, ad and bc: when b reaches the second choice, that state
// is already covered, so only c is followed.
std::vector<NfaPath> Nfa::findPaths() const {
  struct Frame {
    std::int32_t state;
    std::size_t next;
    // Noted on arrival, because paths finished while the frame is open mark its state as visited;
    // a later test would skip the remaining branches.
    bool visitedOnArrival;
  };
  std::vector<bool> visited(out_.size(), false);
  std::vector<NfaPath> paths;
  NfaPath current;
  std::vector<std::int32_t> states{initialState_};
  std::vector<Frame> stack;
  std::size_t steps = 0;
  // True when the walk goes on from the state, false when a path ended there.
  const auto arrive = [&](std::int32_t state) {
    const bool wasVisited = visited[static_cast<std::size_t>(state)];
    if (state != finalState_) {
      stack.push_back({state, 0, wasVisited});
      return true;
    }
    for (const std::int32_t s : states) visited[static_cast<std::size_t>(s)] = true;
    steps += current.edges.size();
    if (steps > kMaxPathSteps) {
      throw EgretException("ERROR (unsupported): the paths through the regex take more than " +
                           std::to_string(kMaxPathSteps) + " steps");
    }
    paths.push_back(current);
    return false;
  };
  arrive(initialState_);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const auto& edges = out_[static_cast<std::size_t>(frame.state)];
    // A state that a finished path already covers follows its first branch only.
    if (frame.next >= edges.size() || (frame.visitedOnArrival && frame.next >= 1)) {
      stack.pop_back();
      if (!stack.empty()) {
        // Undoes the step that led into the popped frame. No edge led into the first frame, so
        // states stays one entry longer than current.edges.
        states.pop_back();
        current.edges.pop_back();
      }
      continue;
    }
    // The entry is copied and next advanced before arrive runs, since arrive may grow the stack
    // and leave frame dangling.
    const auto [target, edge] = edges[frame.next++];
    states.push_back(target);
    current.edges.push_back(edge);
    if (!arrive(target)) {
      states.pop_back();
      current.edges.pop_back();
    }
  }
  return paths;
}

void Nfa::print(std::ostream& out) const {
  out << "NFA: \n";
  out << "Number of states: " << out_.size() << " Initial state: " << initialState_ << " Final state: " << finalState_
      << '\n';
  out << "Edge table: \n";
  for (std::size_t i = 0; i < out_.size(); ++i) {
    out << "State " << i << ": \n";
    for (const auto& [target, edge] : out_[i]) {
      out << "  To state " << target << " on ";
      edge->print(out);
    }
  }
  out << '\n';
}

// The numeric value of the edge kind is the index, so the labels must follow the order of
// EdgeKind. Table entries are counted rather than edges_, because epsilon entries share one
// object.
void Nfa::addStats(EgretStats& stats) const {
  std::array<std::int32_t, 9> counts{};
  std::int32_t all = 0;
  for (const auto& edges : out_) {
    for (const auto& entry : edges) {
      ++counts[static_cast<std::size_t>(entry.second->kind)];
      ++all;
    }
  }
  stats.add("NFA", "NFA states", static_cast<std::int32_t>(out_.size()));
  stats.add("NFA", "NFA edges", all);
  static constexpr std::array<std::string_view, 9> labels = {
      "NFA character edges",  "NFA char set edges",      "NFA string edges",
      "NFA begin loop edges", "NFA end loop edges",      "NFA caret edges",
      "NFA dollar edges",     "NFA backreference edges", "NFA epsilon edges"};
  for (std::size_t i = 0; i < labels.size(); ++i) stats.add("NFA", std::string(labels[i]), counts[i]);
}

// Reads testString and substitutionEdges, so NfaPath::process must have run on the paths. Initial
// strings come first, then minimal ones, then variations.
std::vector<std::string> TestStringGenerator::generate(std::ostream& out) {
  std::vector<std::string> candidates;
  for (const NfaPath& path : paths_) {
    candidates.push_back(path.testString);
    charge(path.testString.size());
  }
  if (debug_) {
    out << "Initial Test Strings: \n";
    for (const std::string& text : candidates) out << text << '\n';
    out << "Minimum Iteration Test Strings: \n";
  }
  for (const NfaPath& path : paths_) {
    std::string minimal;
    for (const NfaEdge* edge : path.edges) edge->appendMinimal(minimal);
    charge(minimal.size());
    if (debug_) out << minimal << '\n';
    candidates.push_back(std::move(minimal));
  }
  for (const NfaPath& path : paths_) {
    for (const std::int32_t index : path.substitutionEdges) {
      for (std::string& text :
           path.edges[static_cast<std::size_t>(index)]->alternatives(path.testString, punctuation_)) {
        candidates.push_back(std::move(text));
      }
    }
  }
  std::vector<std::size_t> kept;
  {
    // The set holds views into candidates, so it has its own block and is gone before the strings
    // are moved out. Of equal strings the first is kept.
    std::unordered_set<std::string_view> seen;
    seen.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (seen.insert(candidates[i]).second) kept.push_back(i);
    }
  }
  std::vector<std::string> strings;
  strings.reserve(kept.size());
  // The result is in reverse order of first appearance: candidates a, b, a, c give c, b, a.
  for (auto i = kept.rbegin(); i != kept.rend(); ++i) strings.push_back(std::move(candidates[*i]));
  stringCount_ = static_cast<std::uint32_t>(strings.size());
  return strings;
}

// The count of strings is set by generate, so call this after it.
void TestStringGenerator::addStats(EgretStats& stats) const {
  stats.add("PATHS", "Paths", static_cast<std::int32_t>(paths_.size()));
  stats.add("PATHS", "Strings", static_cast<std::int32_t>(stringCount_));
}

}  // namespace oxbeam::jv_generator
