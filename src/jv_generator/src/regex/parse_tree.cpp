/*
 * Parses the tokens of a regex into a tree of nodes, then prints or counts that tree.
 * RegexParseTree::parse copies the scanner into the tree, and a RegexParser advances that copy
 * while it adds nodes, group spans and punctuation marks. The grammar runs from alternation
 * through concat and repeat down to atoms, and a group leads back to alternation. Children are
 * created before their parents, an order Nfa::build relies on. Nodes parsed inside ignored groups
 * stay in the node list but can't be reached from the root.
 */
#include "oxbeam/jv_generator/regex/parse_tree.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace oxbeam::jv_generator {

using Type = RegexTokenType;
using Kind = RegexNodeKind;

void BackrefInfo::print(std::ostream& out) const {
  out << "Group " << groupNumber;
  if (!name.empty()) out << '(' << name << ')';
  out << " @ (" << groupSpan.first << ',' << groupSpan.second << ')';
}

// Recursive descent, except that sequences, alternatives and the items of a
// set are read in loops: only nested groups recurse, and their depth is
// limited.
class RegexParser {
public:
  explicit RegexParser(RegexParseTree& tree) : tree_(tree), s_(tree.tokens_) {}

  // alternation returns when a token doesn't carry the expression on, so the test for End is what
  // rejects leftover input. Group numbers start at 1; non-capturing groups use 0 and store no
  // span.
  RegexParseNode* parse() {
    tree_.nextGroupNumber_ = 1;
    RegexParseNode* root = alternation();
    if (s_.currentType() != Type::End) expected("end of regex");
    return root;
  }

private:
  [[noreturn]] void expected(std::string_view what) const {
    throw EgretException("ERROR (parse error): expected " + std::string(what) + " but received " +
                         s_.currentTypeName());
  }

  // The tree owns the node and parents keep raw pointers to it, so nodes_ must not move its
  // elements as it grows. Make a node only after its children, to keep the list in the order
  // Nfa::build needs.
  RegexParseNode* make(Kind kind, RegexSpan location) {
    RegexParseNode& node = tree_.nodes_.emplace_back();
    node.kind = kind;
    node.start = location.start;
    node.end = location.end;
    return &node;
  }

  // Expresses an empty alternative as a repeat from 0 to 1, so a| and |a both become a?.
  RegexParseNode* optional(RegexParseNode* item, RegexSpan location) {
    RegexParseNode* node = make(Kind::Repeat, location);
    node->child1 = item;
    node->repeatLower = 0;
    node->repeatUpper = 1;
    return node;
  }

  // A null pointer stands for an empty clause while reading, but the result is not null: a lone
  // clause comes from concat, and the first folding step either yields a node or throws.
  // Nfa::build follows child1 without a test.
  RegexParseNode* alternation() {
    struct Side {
      RegexParseNode* left;
      RegexSpan bar;
    };
    std::vector<Side> sides;
    RegexParseNode* result = nullptr;
    while (true) {
      RegexParseNode* left = s_.currentType() != Type::Alternation ? concat() : nullptr;
      if (s_.currentType() != Type::Alternation) {
        result = left;
        break;
      }
      sides.push_back({left, s_.currentLocation()});
      s_.advance();
      // A bar right before the closing parenthesis or the end has an empty right side. Another
      // round would hand that token to concat, which throws on it.
      if (s_.currentType() == Type::RightParen || s_.currentType() == Type::End) break;
    }
    // Alternatives nest to the right: a|b|c is a|(b|c).
    for (auto side = sides.rbegin(); side != sides.rend(); ++side) {
      // In a||b the empty clause and b give b?, which a then joins as a|b?. In a|| the last two
      // clauses are both empty, so it throws.
      if (side->left != nullptr && result != nullptr) {
        RegexParseNode* node = make(Kind::Alternation, side->bar);
        node->child1 = side->left;
        node->child2 = result;
        result = node;
      } else if (side->left != nullptr || result != nullptr) {
        result = optional(side->left != nullptr ? side->left : result, side->bar);
      } else {
        throw EgretException("ERROR (pointless alternation): both clauses are empty");
      }
    }
    return result;
  }

  RegexParseNode* concat() {
    std::vector<RegexParseNode*> items{repeat()};
    while (s_.continuesConcat()) items.push_back(repeat());
    // Sequences lean to the right: abc is a(bc).
    RegexParseNode* result = items.back();
    // Folds leftwards from the last item but one, and a single item skips the loop. A sequence has
    // no token of its own, so its node gets a span one position wide where the left item ends.
    for (std::size_t i = items.size() - 1; i-- > 0;) {
      RegexParseNode* node = make(Kind::Concat, {items[i]->end, items[i]->end + 1});
      node->child1 = items[i];
      node->child2 = result;
      result = node;
    }
    return result;
  }

  // Reads one atom and at most one quantifier. The Repeat node carries the location of the
  // quantifier, not of the atom, and an upper bound of -1 means no limit.
  RegexParseNode* repeat() {
    RegexParseNode* atom = nullptr;
    switch (s_.currentType()) {
      case Type::LeftParen: atom = group(); break;
      case Type::LeftBracket: atom = charSet(); break;
      case Type::CharClass: {
        // A class outside brackets is wrapped in a set of one element, so later steps meet classes
        // only inside sets.
        atom = make(Kind::CharSet, s_.currentLocation());
        atom->charSet = std::make_shared<CharSet>();
        atom->charSet->elements.push_back({CharSetElementKind::Class, s_.currentChar(), 0, 0});
        s_.advance();
        break;
      }
      default: atom = simpleAtom(); break;
    }
    std::int32_t lower = 0;
    std::int32_t upper = 0;
    switch (s_.currentType()) {
      case Type::Star: lower = 0, upper = -1; break;
      case Type::Plus: lower = 1, upper = -1; break;
      case Type::Question: lower = 0, upper = 1; break;
      case Type::Repeat: lower = s_.currentRepeatLower(), upper = s_.currentRepeatUpper(); break;
      default: return atom;
    }
    RegexParseNode* node = make(Kind::Repeat, s_.currentLocation());
    s_.advance();
    node->child1 = atom;
    node->repeatLower = lower;
    node->repeatUpper = upper;
    return node;
  }

  void addPunctuation(char c) {
    if (isPunctuation(c)) tree_.punctuationMarks_.insert(static_cast<unsigned char>(c));
  }

  RegexParseNode* simpleAtom() {
    RegexParseNode* node = nullptr;
    const RegexSpan location = s_.currentLocation();
    switch (s_.currentType()) {
      case Type::Character:
        node = make(Kind::Character, location);
        node->ch = s_.currentChar();
        addPunctuation(node->ch);
        break;
      case Type::Hyphen:
        node = make(Kind::Character, location);
        node->ch = '-';
        addPunctuation('-');
        break;
      case Type::Caret: node = make(Kind::Caret, location); break;
      case Type::Dollar: node = make(Kind::Dollar, location); break;
      case Type::WordBoundary: node = make(Kind::Ignored, location); break;
      case Type::Backreference: {
        node = make(Kind::Backreference, location);
        auto info = std::make_shared<BackrefInfo>();
        info->name = s_.currentName();
        info->groupNumber = s_.currentGroupNumber();
        // The span is looked up while parsing, and group stores it only after reading its content.
        // The referenced group must therefore be closed by now for its span to be found.
        info->groupSpan =
            info->name.empty() ? tree_.groupSpans_[info->groupNumber] : tree_.namedGroupSpans_[info->name];
        node->backref = std::move(info);
        break;
      }
      default: expected("character type");
    }
    s_.advance();
    return node;
  }

  // The span runs from the opening parenthesis to the start of the closing one, and capturedText
  // uses it to tell which edges lie inside. Only this method leads back to alternation, so the
  // depth check here bounds the recursion.
  RegexParseNode* group() {
    if (s_.currentType() != Type::LeftParen) expected("'('");
    if (++depth_ > kMaxGroupDepth) {
      throw EgretException("ERROR (unsupported): groups nested deeper than " + std::to_string(kMaxGroupDepth));
    }
    const std::int32_t start = s_.currentLocation().start;
    s_.advance();
    bool capturing = true;
    std::string name;
    RegexParseNode* node = nullptr;
    switch (s_.currentType()) {
      case Type::NoGroupExt:
        s_.advance();
        capturing = false;
        break;
      case Type::NamedGroupExt:
        name = s_.currentName();
        s_.advance();
        break;
      // The content is checked for syntax and its tree dropped, yet capturing groups in it still
      // take numbers and its punctuation is still collected. Unlike in other groups, the content
      // may be empty.
      case Type::IgnoredExt:
        s_.advance();
        if (s_.currentType() != Type::RightParen) alternation();
        node = make(Kind::Ignored, {start, s_.currentLocation().start});
        break;
      default: break;
    }
    if (node == nullptr) {
      // Taken before the content is parsed, so groups count by their opening parenthesis: in
      // ((a)b) the outer one is 1 and (a) is 2.
      const std::int32_t number = capturing ? tree_.nextGroupNumber_++ : 0;
      RegexParseNode* content = alternation();
      node = make(Kind::Group, {start, s_.currentLocation().start});
      node->child1 = content;
      node->groupName = name;
      if (capturing) {
        tree_.groupSpans_[number] = {node->start, node->end};
        if (!name.empty()) tree_.namedGroupSpans_[name] = {node->start, node->end};
      }
    }
    if (s_.currentType() != Type::RightParen) expected("')'");
    s_.advance();
    --depth_;
    return node;
  }

  // A set needs at least one element. Tokens that can't be an element, such as the end of the
  // regex, throw, so an unclosed set doesn't keep the loop running.
  RegexParseNode* charSet() {
    if (s_.currentType() != Type::LeftBracket) expected("'['");
    const std::int32_t start = s_.currentLocation().start;
    s_.advance();
    auto set = std::make_shared<CharSet>();
    if (s_.currentType() == Type::Caret) {
      set->negated = true;
      s_.advance();
    }
    do {
      CharSetElement element;
      if (s_.atRange()) {
        element.kind = CharSetElementKind::Range;
        // A range is three tokens, and the second advance skips the hyphen: a-f stores a and f.
        // Its ends are not added to the punctuation marks.
        element.from = s_.currentChar();
        s_.advance();
        s_.advance();
        element.to = s_.currentChar();
        s_.advance();
      } else if (s_.currentType() == Type::CharClass) {
        element.kind = CharSetElementKind::Class;
        element.ch = s_.currentChar();
        s_.advance();
      } else {
        switch (s_.currentType()) {
          case Type::Character: element.ch = s_.currentChar(); break;
          case Type::Caret: element.ch = '^'; break;
          case Type::Dollar: element.ch = '$'; break;
          case Type::Hyphen: element.ch = '-'; break;
          default: expected("character type");
        }
        s_.advance();
        addPunctuation(element.ch);
      }
      set->elements.push_back(element);
    } while (s_.currentType() != Type::RightBracket);
    // Stored in reverse order of appearance, as the set's users expect.
    std::reverse(set->elements.begin(), set->elements.end());
    const RegexSpan location{start, s_.currentLocation().start};
    s_.advance();
    // A set such as [.] becomes a plain Character node, so the automaton gives it no set
    // substitutions, and repeating it makes a loop instead of a String edge.
    if (!set->negated && set->isSingleChar()) {
      RegexParseNode* node = make(Kind::Character, location);
      node->ch = set->elements[0].ch;
      return node;
    }
    RegexParseNode* node = make(Kind::CharSet, location);
    node->charSet = std::move(set);
    return node;
  }

  RegexParseTree& tree_;
  RegexScanner& s_;
  int depth_ = 0;
};

// The copy comes first because the parser reads and advances tokens_, while the caller's scanner
// keeps its position. root_ changes only if the whole parse succeeds.
void RegexParseTree::parse(const RegexScanner& scanner) {
  tokens_ = scanner;
  root_ = RegexParser(*this).parse();
}

namespace {

void printNode(std::ostream& out, const RegexParseNode& node) {
  switch (node.kind) {
    case Kind::Alternation: out << "alternation |"; break;
    case Kind::Concat: out << "concat"; break;
    // No limit prints as an open end, {2,}. Bounds appear as parsed, before Nfa::build turns large
    // upper ones into no limit.
    case Kind::Repeat:
      out << "repeat {" << node.repeatLower << ',';
      if (node.repeatUpper != -1) out << node.repeatUpper;
      out << '}';
      break;
    case Kind::Group: out << "group"; break;
    case Kind::Backreference:
      out << "backreference ";
      node.backref->print(out);
      break;
    case Kind::Character: out << "character: " << node.ch; break;
    case Kind::CharSet:
      out << "charset [";
      node.charSet->print(out);
      out << ']';
      break;
    case Kind::Caret: out << "caret ^"; break;
    case Kind::Dollar: out << "dollar $"; break;
    case Kind::Ignored: out << "ignored"; break;
  }
}

// Visits the nodes reachable from the root, parents before children and first
// children before second ones, without recursion.
template <typename F>
void walk(const RegexParseNode* root, F&& visit) {
  // Sequences and alternatives nest to the right, so a long regex makes a deep tree. This stack
  // keeps that depth off the call stack.
  std::vector<std::pair<const RegexParseNode*, std::size_t>> stack;
  if (root != nullptr) stack.emplace_back(root, 0);
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    visit(*node, depth);
    if (node->child2 != nullptr) stack.emplace_back(node->child2, depth + 1);
    if (node->child1 != nullptr) stack.emplace_back(node->child1, depth + 1);
  }
}

}  // namespace

void RegexParseTree::print(std::ostream& out) const {
  out << "Tree:\n";
  walk(root_, [&](const RegexParseNode& node, std::size_t depth) {
    out << std::string(2 * depth, ' ') << '<';
    printNode(out, node);
    out << " @ (" << node.start << ',' << node.end << ")>\n";
  });
  out << '\n';
}

// Each index must match the label at the same position. Non-capturing groups count as unnamed, and
// the content of ignored groups is not counted.
void RegexParseTree::addStats(EgretStats& stats) const {
  std::array<std::int32_t, 12> counts{};
  walk(root_, [&](const RegexParseNode& node, std::size_t) {
    switch (node.kind) {
      case Kind::Alternation: ++counts[0]; break;
      case Kind::Concat: ++counts[1]; break;
      case Kind::Repeat: ++counts[2]; break;
      case Kind::Group: ++counts[node.groupName.empty() ? 3 : 4]; break;
      case Kind::Backreference: ++counts[5]; break;
      case Kind::Caret: ++counts[6]; break;
      case Kind::Dollar: ++counts[7]; break;
      case Kind::Character: ++counts[8]; break;
      case Kind::CharSet: ++counts[node.charSet->negated ? 10 : 9]; break;
      case Kind::Ignored: ++counts[11]; break;
    }
  });
  static constexpr std::array<std::string_view, 12> labels = {
      "Alternation nodes",       "Concat nodes", "Repeat nodes", "Group nodes (unnamed)", "Group nodes (named)",
      "Backreference nodes",     "Caret nodes",  "Dollar nodes", "Character nodes",       "Character set nodes (not ^)",
      "Character set nodes (^)", "Ignored nodes"};
  for (std::size_t i = 0; i < labels.size(); ++i) stats.add("PARSE_TREE", std::string(labels[i]), counts[i]);
}

}  // namespace oxbeam::jv_generator
