// The YAML reader: libyaml events to a value tree.

#include <yaml.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "location_arena.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/foundation/word_bytes.hpp"
#include "oxbeam/jv/parse_error.hpp"
#include "oxbeam/jv/yaml.hpp"
#include "oxbeam/number/number.hpp"
#include "value.hpp"
#include "yaml_text.hpp"

namespace oxbeam::jv {

namespace {

// Deeper nesting is refused: everything downstream walks trees recursively.
constexpr size_t kMaxDepth = 1000;
// Nodes that aliases may create beyond those written out in the text: at least
// this many, or ten times the nodes parsed so far.
constexpr uint64_t kMinAliasBudget = 1'000'000;
constexpr uint64_t kAliasBudgetFactor = 10;
// Text that aliases may copy (keys and scalars): at least this many bytes, or
// ten times the input. Few nodes can still hold long strings.
constexpr uint64_t kMinAliasBytes = uint64_t{64} << 20;

[[noreturn]] void fail(std::optional<Position> position = std::nullopt) {
  throw ParseError("Failed to parse YAML", position);
}

struct Parser {
  yaml_parser_t parser;
  Parser() {
    std::memset(&parser, 0, sizeof parser);
    if (!yaml_parser_initialize(&parser)) fail();
  }
  ~Parser() { yaml_parser_delete(&parser); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
};

struct Event {
  yaml_event_t event;
  Event() { std::memset(&event, 0, sizeof event); }
  ~Event() { yaml_event_delete(&event); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
};

// Lines and columns counted from 1, as the JSON reader counts them; the
// parser's marks count from 0.
Position positionOf(const yaml_mark_t& mark) {
  return {static_cast<int32_t>(mark.line) + 1, static_cast<int32_t>(mark.column) + 1};
}

std::string_view textOf(const yaml_char_t* text, size_t length) {
  return {reinterpret_cast<const char*>(text), length};
}

std::string_view anchorOf(const yaml_char_t* anchor) {
  return anchor ? std::string_view(reinterpret_cast<const char*>(anchor)) : std::string_view();
}

// What an anchor names: a scalar by its text (it resolves again the same way
// wherever an alias repeats it), or a completed collection.
struct Anchor {
  bool scalar = false;
  std::string text;
  bool quoted = false;
  const JV* node = nullptr;
  uint64_t nodes = 1;
  uint64_t bytes = 0;
  size_t height = 1;
};

struct Entry {
  std::unique_ptr<JV> node;
  std::string key;
  bool keyPending = false;
  std::string anchor;
  /// The object's members as their values come, a repeated key each time; its
  /// recorded order once it ends. Recording the members rather than the key
  /// texts spares a copy of every key and a lookup per member on every write.
  std::vector<const Members::value_type*> order;
  /// Where each key of order came, and the pending key.
  std::vector<Position> keyPositions;
  Position keyPosition;
  uint64_t nodes = 1;  // nodes of the subtree, for the alias budget
  uint64_t bytes = 0;  // key and scalar text of the subtree, likewise
  size_t height = 1;   // collections on the longest downward path
};

}  // namespace

namespace detail {

class YamlBuilder {
public:
  explicit YamlBuilder(std::string_view text, bool keyPositions = false) : text_(text), keyPositions_(keyPositions) {}

  std::unique_ptr<JVDocument> run() {
    Parser parser;
    yaml_parser_set_input_string(&parser.parser, reinterpret_cast<const unsigned char*>(text_.data()), text_.size());
    for (;;) {
      Event event;
      if (!yaml_parser_parse(&parser.parser, &event.event)) {
        throw ParseError(problemOf(parser.parser), stopOf(parser.parser));
      }
      if (event.event.type == YAML_STREAM_END_EVENT) break;
      try {
        handle(event.event);
      } catch (const ParseError& error) {
        // What the tree refuses (depth, aliases, keys) stands at the event.
        if (error.position()) throw;
        fail(positionOf(event.event.start_mark));
      }
    }
    return finish();
  }

private:
  friend class BlockYaml;

  // What the block reader needs of the tree's insides.
  static void place(JV& node, Position position) {
    node.line_ = position.line;
    node.column_ = position.column;
  }
  static Elements& elementsOf(JV& array) { return array.elements_; }
  static detail::ObjectData& objectOf(JV& object) { return *object.objectPart(); }
  static void locate(JV& node, std::string_view location) { node.setLocation(location); }
  static std::unique_ptr<JVDocument> documentOf(JV* root, std::unique_ptr<LocationArena> locations) {
    auto document = std::make_unique<JVDocument>();
    document->adoptRoot(root);
    document->locations_ = std::move(locations);
    document->setDocumentCount(1);
    return document;
  }
  static JV* resolved(std::string_view text, bool quoted) {
    std::optional<Number> number;
    switch (resolve(text, quoted, number)) {
      case Resolved::Null: return new JV();
      case Resolved::True: return new JV(true);
      case Resolved::False: return new JV(false);
      case Resolved::Number: {
        auto node = std::make_unique<JV>();
        node->setNumber(*number);
        return node.release();
      }
      case Resolved::String: return new JV(text);
    }
    return nullptr;
  }

  std::unique_ptr<JVDocument> finish() {
    closeAll();
    current_.reset();
    if (result_) result_->setDocumentCount(documents_);
    return std::move(result_);
  }

  // What the parser found wrong, as it words it ("mapping values are not
  // allowed in this context"), with what it was reading when it did.
  static std::string problemOf(const yaml_parser_t& parser) {
    if (parser.problem == nullptr) return "Failed to parse YAML";
    std::string message = parser.problem;
    if (parser.context != nullptr) {
      message += ' ';
      message += parser.context;
    }
    return message;
  }

  // The parser's marks are set for syntax errors; an undecodable byte is
  // known by its offset alone.
  std::optional<Position> stopOf(const yaml_parser_t& parser) const {
    switch (parser.error) {
      case YAML_READER_ERROR: return positionAt(text_, parser.problem_offset);
      case YAML_SCANNER_ERROR:
      case YAML_PARSER_ERROR: return positionOf(parser.problem_mark);
      default: return std::nullopt;
    }
  }

  void handle(const yaml_event_t& event) {
    switch (event.type) {
      case YAML_NO_EVENT:
      case YAML_STREAM_START_EVENT:
      case YAML_STREAM_END_EVENT: return;
      case YAML_DOCUMENT_START_EVENT: startDocument(); return;
      case YAML_DOCUMENT_END_EVENT: endDocument(); return;
      case YAML_ALIAS_EVENT: alias(anchorOf(event.data.alias.anchor), event.start_mark); return;
      case YAML_SCALAR_EVENT:
        scalar(textOf(event.data.scalar.value, event.data.scalar.length), event.data.scalar.quoted_implicit != 0,
               anchorOf(event.data.scalar.anchor), event.start_mark);
        return;
      case YAML_SEQUENCE_START_EVENT:
        startCollection(false, event.start_mark, anchorOf(event.data.sequence_start.anchor));
        return;
      case YAML_MAPPING_START_EVENT:
        startCollection(true, event.start_mark, anchorOf(event.data.mapping_start.anchor));
        return;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT: endCollection(); return;
    }
    foundation::unreachable("unknown YAML event");
  }

  void startDocument() {
    ++documents_;
    closeAll();
    anchors_.clear();
    parsed_ = 0;
    copied_ = 0;
    copiedBytes_ = 0;
    current_ = std::make_unique<JVDocument>();
  }

  void endDocument() {
    closeAll();
    anchors_.clear();
    if (current_) result_ = std::move(current_);
  }

  // A collection opened where a key is expected would have no key to be
  // stored under.
  bool keyExpected() const { return depth_ != 0 && top().node->kind() == JVKind::Object && !top().keyPending; }

  Entry& top() { return levels_[depth_ - 1]; }
  const Entry& top() const { return levels_[depth_ - 1]; }

  // Releases the collections still open.
  void closeAll() {
    for (size_t i = 0; i < depth_; ++i) levels_[i].node.reset();
    depth_ = 0;
  }

  void startCollection(bool object, const yaml_mark_t& mark, std::string_view anchor) {
    if (keyExpected() || !current_) fail();
    if (depth_ >= kMaxDepth) throw ParseError(kNestingTooDeep, positionOf(mark));
    ++parsed_;
    // The entry of each depth is used again by every collection at that
    // depth, its key, anchor and order keeping their memory.
    if (depth_ == levels_.size()) levels_.emplace_back();
    Entry& entry = levels_[depth_];
    entry.node.reset(object ? new JV(ObjectTag{}) : new JV(ArrayTag{}));
    entry.keyPending = false;
    entry.anchor.clear();
    entry.order.clear();
    entry.keyPositions.clear();
    entry.nodes = 1;
    entry.bytes = 0;
    entry.height = 1;
    ++depth_;
    current_->setPosition(entry.node.get(), positionOf(mark));
    if (!anchor.empty()) {
      // The anchor names this node only once it is complete: an alias inside
      // it would be recursive.
      forgetAnchor(anchor);
      entry.anchor = anchor;
    }
  }

  void endCollection() {
    if (depth_ == 0) fail();
    Entry& entry = levels_[--depth_];
    std::unique_ptr<JV> node = std::move(entry.node);
    if (node->kind() == JVKind::Object) node->objectPart()->members.sort();
    if (!entry.order.empty()) node->objectPart()->adoptOrder(entry.order);
    if (!entry.anchor.empty()) {
      forgetAnchor(entry.anchor);
      Anchor& a = anchors_[entry.anchor];
      a.node = node.get();
      a.nodes = entry.nodes;
      a.bytes = entry.bytes;
      a.height = entry.height;
    }
    attachCollection(std::move(node), entry.nodes, entry.bytes, entry.height);
  }

  void attachCollection(std::unique_ptr<JV> node, uint64_t nodes, uint64_t bytes, size_t height) {
    if (depth_ == 0) {
      current_->adoptRoot(node.release());
      return;
    }
    Entry& top = this->top();
    top.nodes += nodes;
    top.bytes += bytes;
    top.height = std::max(top.height, height + 1);
    if (top.node->kind() == JVKind::Object) {
      if (!top.keyPending) fail();
      putMember(top, node.release());
    } else {
      top.node->append(node.release());
    }
  }

  void scalar(std::string_view text, bool quoted, std::string_view anchor, const yaml_mark_t& mark) {
    if (!current_) fail();
    if (!anchor.empty()) {
      forgetAnchor(anchor);
      Anchor& a = anchors_[std::string(anchor)];
      a.scalar = true;
      a.text = text;
      a.quoted = quoted;
    }
    ++parsed_;
    attachScalar(text, quoted, mark);
  }

  void attachScalar(std::string_view text, bool quoted, const yaml_mark_t& mark) {
    if (depth_ == 0) {
      std::unique_ptr<JV> node(new JV());
      resolveInto(*node, text, quoted);
      current_->setPosition(node.get(), positionOf(mark));
      current_->adoptRoot(node.release());
      return;
    }
    Entry& top = this->top();
    JV& container = *top.node;
    top.bytes += text.size();
    if (container.kind() == JVKind::Object) {
      if (!top.keyPending) {
        top.key.assign(text);
        top.keyPending = true;
        top.keyPosition = positionOf(mark);
        return;
      }
      ++top.nodes;
      std::unique_ptr<JV> node(new JV());
      resolveInto(*node, text, quoted);
      current_->setPosition(node.get(), positionOf(mark));
      putMember(top, node.release());
      return;
    }
    ++top.nodes;
    current_->setPosition(appendResolved(container, text, quoted), positionOf(mark));
  }

  enum class Resolved { Null, True, False, Number, String };

  static Resolved resolve(std::string_view text, bool quoted, std::optional<Number>& number) {
    if (quoted) return Resolved::String;
    // Null and booleans as the YAML 1.2 core schema reads them, so that data
    // reaches every tool as the same value.
    switch (text.size()) {
      case 0: return Resolved::Null;
      case 1:
        if (text[0] == '~') return Resolved::Null;
        break;
      case 4:
        if (text == "null" || text == "Null" || text == "NULL") return Resolved::Null;
        if (text == "true" || text == "True" || text == "TRUE") return Resolved::True;
        break;
      case 5:
        if (text == "false" || text == "False" || text == "FALSE") return Resolved::False;
        break;
      default: break;
    }
    if (!text.empty()) {
      const char c = text.front();
      if ((c >= '0' && c <= '9') || c == '-' || c == '+') {
        number = Number::tryParse(text);
        if (number) return Resolved::Number;
      }
    }
    return Resolved::String;
  }

  static void resolveInto(JV& node, std::string_view text, bool quoted) {
    std::optional<Number> number;
    switch (resolve(text, quoted, number)) {
      case Resolved::Null: node.setNull(); return;
      case Resolved::True: node.setBoolean(true); return;
      case Resolved::False: node.setBoolean(false); return;
      case Resolved::Number: node.setNumber(*number); return;
      case Resolved::String: node.setString(text); return;
    }
  }

  static JV* appendResolved(JV& array, std::string_view text, bool quoted) {
    std::optional<Number> number;
    switch (resolve(text, quoted, number)) {
      case Resolved::Null: return array.appendNull();
      case Resolved::True: return array.appendBoolean(true);
      case Resolved::False: return array.appendBoolean(false);
      case Resolved::Number: return array.appendNumber(*number);
      case Resolved::String: return array.appendString(text);
    }
    return nullptr;
  }

  // Stores the value under the pending key and records the member in the
  // object's order. A key named twice is refused, as YAML requires.
  void putMember(Entry& top, JV* value) {
    std::unique_ptr<JV> owned(value);
    Members& members = top.node->objectPart()->members;
    const auto [it, added] = members.emplace(top.key, value);
    if (!added) {
      const auto first = std::find(top.order.begin(), top.order.end(), &*it);
      throw duplicateKeyError(top.key, top.keyPosition,
                              top.keyPositions[static_cast<size_t>(first - top.order.begin())]);
    }
    owned.release();
    top.order.push_back(&*it);
    top.keyPositions.push_back(top.keyPosition);
    top.keyPending = false;
    if (keyPositions_) current_->setKeyPosition(value, top.keyPosition);
  }

  void alias(std::string_view name, const yaml_mark_t& mark) {
    if (!current_) fail();
    auto found = anchors_.find(std::string(name));
    if (found == anchors_.end()) {
      for (size_t i = 0; i < depth_; ++i) {
        if (levels_[i].anchor == name) {
          throw ParseError("The alias '*" + std::string(name) + "' stands inside the node it names", positionOf(mark));
        }
      }
      throw ParseError("Unknown alias '*" + std::string(name) + "'", positionOf(mark));
    }
    const Anchor& anchor = found->second;
    if (anchor.scalar) {
      spend(1, anchor.text.size());
      attachScalar(anchor.text, anchor.quoted, mark);
      return;
    }
    if (keyExpected()) fail();
    if (depth_ + anchor.height > kMaxDepth) throw ParseError(kNestingTooDeep, positionOf(mark));
    spend(anchor.nodes, anchor.bytes);
    std::unique_ptr<JV> copy = copyWithKeyOrders(*anchor.node);
    current_->setPosition(copy.get(), positionOf(mark));
    attachCollection(std::move(copy), anchor.nodes, anchor.bytes, anchor.height);
  }

  void spend(uint64_t nodes, uint64_t bytes) {
    copied_ += nodes;
    copiedBytes_ += bytes;
    if (copied_ > std::max(kMinAliasBudget, kAliasBudgetFactor * parsed_) ||
        copiedBytes_ > std::max(kMinAliasBytes, kAliasBudgetFactor * uint64_t{text_.size()})) {
      fail();
    }
  }

  // A deep copy that also takes the recorded key orders along.
  std::unique_ptr<JV> copyWithKeyOrders(const JV& source) {
    std::unique_ptr<JV> copy(source.clone());
    std::vector<std::pair<const JV*, JV*>> work{{&source, copy.get()}};
    std::vector<std::string_view> keys;
    while (!work.empty()) {
      auto [from, to] = work.back();
      work.pop_back();
      if (from->kind() == JVKind::Object) {
        KeyList order = current_->keyOrder(from);
        if (!order.empty()) {
          keys.assign(order.begin(), order.end());
          current_->recordKeys(to, KeyList(keys));
        }
        auto target = to->members().begin();
        for (const auto& member : from->members()) {
          if (member.second->kind() >= JVKind::Array) work.emplace_back(member.second, target->second);
          ++target;
        }
      } else if (from->kind() == JVKind::Array) {
        const Elements& sources = from->elements();
        const Elements& targets = to->elements();
        for (size_t i = 0; i < sources.size(); ++i) {
          if (sources[i]->kind() >= JVKind::Array) work.emplace_back(sources[i], targets[i]);
        }
      }
    }
    return copy;
  }

  void forgetAnchor(std::string_view name) { anchors_.erase(std::string(name)); }

  std::string_view text_;
  bool keyPositions_ = false;
  std::unique_ptr<JVDocument> result_;
  std::unique_ptr<JVDocument> current_;
  // The open collections: the first depth_ entries.
  std::vector<Entry> levels_;
  size_t depth_ = 0;
  std::unordered_map<std::string, Anchor> anchors_;
  uint64_t parsed_ = 0;
  uint64_t copied_ = 0;
  uint64_t copiedBytes_ = 0;
  uint32_t documents_ = 0;
};

namespace {

using foundation::kHighs;
using foundation::kOnes;

// A carriage return stands only before a line feed (see blockReadable): either
// starts a break.
bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r'; }

// Characters that may not start a plain scalar or key.
bool startsIndicator(const char* p, const char* end) {
  if (*p == '-' || *p == '?' || *p == ':') return p + 1 == end || isBlank(p[1]);
  return startsNoPlainScalar(*p);
}

// Whether the 64 bytes at p are all printable ASCII or breaks.
#if defined(__SSE2__)
bool plainBlock(const unsigned char* p, const unsigned char* end) {
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i ret = _mm_set1_epi8('\r');
  const __m128i del = _mm_set1_epi8(0x7F);
  // Compared as signed bytes, those from 0x80 count as below the blank too.
  const __m128i blank = _mm_set1_epi8(0x20);
  uint64_t odd = 0;
  uint64_t feeds = 0;
  uint64_t returns = 0;
  for (int i = 0; i < 64; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i f = _mm_cmpeq_epi8(chunk, feed);
    const __m128i r = _mm_cmpeq_epi8(chunk, ret);
    const __m128i bad =
        _mm_or_si128(_mm_andnot_si128(_mm_or_si128(f, r), _mm_cmplt_epi8(chunk, blank)), _mm_cmpeq_epi8(chunk, del));
    odd |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(bad))} << i;
    feeds |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(f))} << i;
    returns |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(r))} << i;
  }
  // A carriage return only before a line feed.
  if (odd != 0 || ((returns << 1) & ~feeds) != 0) return false;
  return (returns >> 63) == 0 || (end - p > 64 && p[64] == '\n');
}
#endif

// Text made only of what the block reader below takes: well-formed UTF-8 of
// the characters YAML allows, line feeds (alone or after a carriage return)
// as the only breaks, no tabs and no byte order mark. Anything else is left to libyaml, which also reports it.
bool blockReadable(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
#if defined(__SSE2__)
    while (end - p >= 64 && plainBlock(p, end)) p += 64;
#endif
    // Eight bytes at a time while all are printable ASCII or line feeds.
    uint64_t word;
    while (end - p >= 8) {
      std::memcpy(&word, p, 8);
      // A byte below 0x20, from 0x7F up, or a line feed stops the run.
      const uint64_t high = word & kHighs;
      const uint64_t low = (word - kOnes * 0x20) & ~word & kHighs;
      const uint64_t del = ((word ^ (kOnes * 0x7F)) - kOnes) & ~(word ^ (kOnes * 0x7F)) & kHighs;
      if ((high | low | del) != 0) break;
      p += 8;
    }
    if (p == end) break;
    const unsigned char b = *p;
    if (b < 0x80) {
      if (b == '\n' || (b >= 0x20 && b != 0x7F) || (b == '\r' && end - p >= 2 && p[1] == '\n')) {
        ++p;
        continue;
      }
      return false;
    }
    const size_t width = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (width == 0 || static_cast<size_t>(end - p) < width) return false;
    uint32_t value = b & (width == 2 ? 0x1F : width == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < width; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
      value = (value << 6) | (p[k] & 0x3F);
    }
    if ((width == 2 && value < 0xA0) || (width == 3 && value < 0x800) || (width == 4 && value < 0x10000)) return false;
    if ((value >= 0xD800 && value <= 0xDFFF) || value == 0x2028 || value == 0x2029 || value == 0xFEFF ||
        value == 0xFFFE || value == 0xFFFF || value > 0x10FFFF) {
      return false;
    }
    p += width;
  }
  return true;
}

}  // namespace

/// Reads the block YAML that emitters write (mappings and sequences by
/// indentation, one-line plain scalars, quoted scalars, flow collections that
/// close on their line), and the comments people add to it, straight from the text
/// into a tree, without libyaml's events: their copies and allocations cost
/// more than the rest of a load. It gives up at anything else (anchors, tags,
/// block scalars, plain scalars over several lines, document markers, whatever
/// would be an error), and the
/// stream is then read by libyaml from its start: those forms and every error
/// keep libyaml's answers. The tree, its key orders and its positions are the
/// ones the events give.
///
/// The children of an open collection wait in a list until it closes, so that
/// an object's members go into its map in one pass, their keys viewed in the
/// text rather than copied on the way.
class BlockYaml {
public:
  /// With locations: every node's location is written as the node is made.
  BlockYaml(std::string_view text, bool locations)
      : text_(text),
        p_(text.data()),
        end_(text.data() + text.size()),
        locations_(locations ? std::make_unique<LocationArena>() : nullptr) {}
  BlockYaml(const BlockYaml&) = delete;
  BlockYaml& operator=(const BlockYaml&) = delete;
  ~BlockYaml() {
    for (const Slot& slot : slots_) delete slot.value;
    for (const Open& open : stack_) delete open.node;
    delete root_;
  }

  /// Null when the text is not of that form, or names a key twice, which
  /// the event reader then reports with both places.
  std::unique_ptr<JVDocument> run() {
    if (p_ == end_ || !blockReadable(text_)) return nullptr;
    try {
      if (!read()) return nullptr;
    } catch (const RepeatedKey&) {
      return nullptr;
    }
    return YamlBuilder::documentOf(std::exchange(root_, nullptr), std::move(locations_));
  }

private:
  struct RepeatedKey {};
  /// A key: in the text, or in keys_ when it was quoted.
  struct Key {
    size_t start = 0;
    size_t length = 0;
    bool decoded = false;
  };
  struct Open {
    JV* node;
    int indent;
    bool map;
    // A sequence at its mapping's own indent, as the value of a key.
    bool indentless;
    size_t firstSlot;
    size_t keysMark;
    // The key of the member being read.
    Key key;
    std::string_view location;
  };
  /// A finished child of an open collection.
  struct Slot {
    JV* value;
    Key key;
  };

  bool read() {
    bool pending = false;  // a key or an entry that ends its line waits for a block
    bool started = false;
    while (p_ < end_) {
      lineStart_ = p_;
      scanLine();
      p_ = content_;
      if (p_ == end_) break;
      if (p_ == eol_) {
        nextLine();
        continue;
      }
      if (*p_ == '#') {
        // A comment line, at any indentation.
        p_ = eol_;
        if (p_ == end_) break;
        nextLine();
        continue;
      }
      const int indent = static_cast<int>(p_ - lineStart_);
      if (indent == 0 && end_ - p_ >= 3 &&
          ((p_[0] == '-' && p_[1] == '-' && p_[2] == '-') || (p_[0] == '.' && p_[1] == '.' && p_[2] == '.'))) {
        return false;
      }
      const bool dash = entryAt(p_);
      if (pending) {
        const Open& parent = stack_.back();
        if (indent > parent.indent) {
          if (!open(!dash, indent, false)) return false;
        } else if (indent == parent.indent && parent.map && dash) {
          if (!open(false, indent, true)) return false;
        } else {
          return false;
        }
        pending = false;
      } else if (!started) {
        if (indent != 0 || !open(!dash, 0, false)) return false;
        started = true;
      } else {
        while (!stack_.empty()) {
          const Open& top = stack_.back();
          if (indent > top.indent || (indent == top.indent && !(top.indentless && !dash))) break;
          close();
        }
        if (stack_.empty() || indent != stack_.back().indent) return false;
      }
      if (!entries(pending)) return false;
    }
    if (pending || !started) return false;
    while (!stack_.empty()) close();
    return true;
  }

  // A block sequence entry: a dash and a blank or the end.
  bool entryAt(const char* p) const { return *p == '-' && (p + 1 == end_ || isBlank(p[1])); }

  bool lineEnd(const char* p) const { return p == end_ || *p == '\n' || *p == '\r'; }

  // A '#' after a space starts a comment, which runs to the line's end.
  static bool startsComment(const char* p) { return *p == '#' && p[-1] == ' '; }

  // Whether nothing but a comment follows p, which is past a blank.
  bool restEmpty(const char* p) const { return lineEnd(p) || startsComment(p); }

  // The end of the line that p is on, found afresh.
  const char* endOfLine(const char* p) const {
    const void* found = std::memchr(p, '\n', static_cast<size_t>(end_ - p));
    return found != nullptr ? static_cast<const char*>(found) : end_;
  }

  // Reads the line at lineStart_ once: where its indentation ends, where the
  // line ends, the colons that a blank or the end follows (such a colon ends a
  // plain key, and a plain value may hold none) and the '#'s after a space
  // (which start comments).
  void scanLine() {
    colons_.clear();
    comments_.clear();
    const char* p = lineStart_;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i colon = _mm_set1_epi8(':');
    const __m128i hash = _mm_set1_epi8('#');
    const __m128i space = _mm_set1_epi8(' ');
    bool indented = true;
    while (end_ - p >= 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      if (indented) {
        const unsigned others = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, space))) ^ 0xFFFFu;
        if (others == 0) {
          p += 16;
          continue;
        }
        content_ = p + __builtin_ctz(others);
        indented = false;
      }
      auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, feed)));
      auto colons = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, colon)));
      auto hashes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, hash)));
      // Only what lies before the line's end counts.
      const unsigned before = feeds != 0 ? (feeds & (0u - feeds)) - 1 : 0xFFFFu;
      for (colons &= before; colons != 0; colons &= colons - 1) noteColon(p + __builtin_ctz(colons));
      for (hashes &= before; hashes != 0; hashes &= hashes - 1) noteHash(p + __builtin_ctz(hashes));
      if (feeds != 0) {
        endLineAt(p + __builtin_ctz(feeds));
        return;
      }
      p += 16;
    }
    if (indented) {
      while (p < end_ && *p == ' ') ++p;
      content_ = p;
    }
#else
    while (p < end_ && *p == ' ') ++p;
    content_ = p;
#endif
    for (; p < end_ && *p != '\n'; ++p) {
      if (*p == ':') noteColon(p);
      if (*p == '#') noteHash(p);
    }
    endLineAt(p);
  }

  // The line's text ends before its break, which is the line feed at p or
  // the carriage return before it.
  void endLineAt(const char* p) { eol_ = p != end_ && p > lineStart_ && p[-1] == '\r' ? p - 1 : p; }

  void noteColon(const char* colon) {
    if (colon + 1 == end_ || isBlank(colon[1])) colons_.push_back(colon);
  }

  void noteHash(const char* hash) {
    if (hash > lineStart_ && hash[-1] == ' ') comments_.push_back(hash);
  }

  // The first colon from p on this line that ends a plain key.
  const char* keyColon(const char* p) const {
    for (const char* colon : colons_) {
      if (colon >= p) return colon;
    }
    return nullptr;
  }

  // Whether a comment starts in (p, to) on this line.
  bool holdsComment(const char* p, const char* to) const {
    for (const char* hash : comments_) {
      if (hash > p && hash < to) return true;
    }
    return false;
  }

  // Past the break at p_.
  void nextLine() {
    p_ += *p_ == '\r' ? 2 : 1;
    ++line_;
  }

  static bool startsWord(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.';
  }

  // Lines and columns counted from 1, columns in characters. The places of a
  // line are asked for from left to right: the count goes on from the last,
  // so that a long line of flow entries is not counted over for each.
  Position positionOf(const char* at) const {
    size_t continuations = 0;
    const char* p = lineStart_;
    if (countedLine_ == lineStart_ && countedTo_ <= at) {
      p = countedTo_;
      continuations = counted_;
    }
    for (; at - p >= 8; p += 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      if ((word & kHighs) != 0)
        continuations += static_cast<size_t>(__builtin_popcountll(word & ~(word << 1) & kHighs));
    }
    for (; p < at; ++p) continuations += (static_cast<unsigned char>(*p) & 0xC0) == 0x80 ? 1 : 0;
    countedLine_ = lineStart_;
    countedTo_ = at;
    counted_ = continuations;
    return {static_cast<int32_t>(line_) + 1,
            static_cast<int32_t>(static_cast<size_t>(at - lineStart_) - continuations) + 1};
  }

  // Opens a collection at p_; false at the nesting limit.
  bool open(bool map, int indent, bool indentless) {
    if (stack_.size() >= kMaxDepth) return false;
    stack_.push_back(Open{nullptr, indent, map, indentless, slots_.size(), keys_.size(), {}, {}});
    JV* node = map ? new JV(ObjectTag{}) : new JV(ArrayTag{});
    Open& frame = stack_.back();
    frame.node = node;
    YamlBuilder::place(*node, positionOf(p_));
    if (locations_ != nullptr && stack_.size() > 1) {
      frame.location = locate(*node, stack_[stack_.size() - 2]);
    }
    return true;
  }

  // Writes the location of a new child of the open collection: its own, a
  // slash, and the child's key or the index its slot will have.
  std::string_view locate(JV& node, const Open& parent) {
    std::string_view token;
    char digits[24];
    if (parent.map) {
      token = keyText(parent.key);
    } else {
      auto result = std::to_chars(digits, digits + sizeof digits, slots_.size() - parent.firstSlot);
      token = std::string_view(digits, static_cast<size_t>(result.ptr - digits));
    }
    const std::string_view location = locations_->extend(parent.location, token);
    YamlBuilder::locate(node, location);
    return location;
  }

  std::string_view keyText(const Key& key) const {
    return {(key.decoded ? keys_.data() : text_.data()) + key.start, key.length};
  }

  // Closes the innermost collection; it joins its parent.
  void close() {
    Open& frame = stack_.back();
    JV* node = frame.node;
    const size_t first = frame.firstSlot;
    if (!frame.map) {
      Elements& elements = YamlBuilder::elementsOf(*node);
      elements.reserve(slots_.size() - first);
      for (size_t i = first; i < slots_.size(); ++i) elements.push_back(std::exchange(slots_[i].value, nullptr));
    } else if (first < slots_.size()) {
      detail::fillMembers(
          YamlBuilder::objectOf(*node), std::span<Slot>(slots_).subspan(first),
          [this](const Slot& child) { return keyText(child.key); }, [](const Slot&, const JV*) { throw RepeatedKey(); },
          order_);
    }
    slots_.resize(first);
    keys_.resize(frame.keysMark);
    if (stack_.size() == 1) {
      root_ = node;
    } else {
      slots_.push_back(Slot{node, stack_[stack_.size() - 2].key});
    }
    stack_.pop_back();
  }

  // A finished scalar joins the innermost collection.
  void attach(JV* node, Position at) {
    YamlBuilder::place(*node, at);
    try {
      if (locations_ != nullptr) locate(*node, stack_.back());
      slots_.push_back(Slot{node, stack_.back().key});
    } catch (...) {
      delete node;
      throw;
    }
  }

  // The entries that start on this line: "- - key: value" opens collections
  // on the way to its value.
  bool entries(bool& pending) {
    for (;;) {
      const Open& top = stack_.back();
      if (!top.map) {
        if (!entryAt(p_)) return false;
        ++p_;
        skipSpaces();
        if (restEmpty(p_)) {
          pending = true;
          return endLine();
        }
        const int column = static_cast<int>(p_ - lineStart_);
        if (entryAt(p_)) {
          if (!open(false, column, false)) return false;
          continue;
        }
        // The colons of "- {a: b}" are the flow mapping's own.
        if (*p_ == '[' || *p_ == '{') return value();
        if (keyAhead()) {
          if (!open(true, column, false)) return false;
          continue;
        }
        return value();
      }
      if (!key()) return false;
      skipSpaces();
      if (restEmpty(p_)) {
        pending = true;
        return endLine();
      }
      if (entryAt(p_)) return false;
      return value();
    }
  }

  void skipSpaces() {
    while (p_ < end_ && *p_ == ' ') ++p_;
  }

  bool endLine() {
    skipSpaces();
    if (p_ == end_) return true;
    // The line may have ended a quoted scalar after the scan: found afresh.
    if (startsComment(p_)) p_ = endOfLine(p_);
    if (p_ == end_) return true;
    if (!lineEnd(p_)) return false;
    nextLine();
    return true;
  }

  // Whether a key and its colon stand at p_, judged on this line.
  bool keyAhead() const {
    const char* p = p_;
    if (*p == '\'' || *p == '"') {
      const char quote = *p++;
      while (!lineEnd(p)) {
        if (*p == '\\' && quote == '"' && !lineEnd(p + 1)) {
          p += 2;
          continue;
        }
        if (*p == quote) {
          if (quote == '\'' && p + 1 < end_ && p[1] == '\'') {
            p += 2;
            continue;
          }
          ++p;
          return p < end_ && *p == ':' && (p + 1 == end_ || isBlank(p[1]));
        }
        ++p;
      }
      return false;
    }
    return keyColon(p) != nullptr;
  }

  // A quoted key's text, unescaped, kept beside the others.
  bool quotedKey(Key& key) {
    if (!quoted(false)) return false;
    key = Key{keys_.size(), scratch_.size(), true};
    keys_.append(scratch_);
    return true;
  }

  // A key, its colon and the blank after it.
  bool key() {
    const char* start = p_;
    Key& key = stack_.back().key;
    if (*p_ == '\'' || *p_ == '"') {
      if (!quotedKey(key)) return false;
    } else {
      if (startsIndicator(p_, end_)) return false;
      const char* p = keyColon(p_);
      if (p == nullptr || holdsComment(p_, p) || p[-1] == ' ') return false;
      key = Key{static_cast<size_t>(p_ - text_.data()), static_cast<size_t>(p - p_), false};
      p_ = p;
    }
    // libyaml looks no further than this for a key's colon.
    if (p_ - start > 1000) return false;
    if (p_ == end_ || *p_ != ':' || !(p_ + 1 == end_ || isBlank(p_[1]))) return false;
    ++p_;
    return true;
  }

  // A scalar or a flow collection, then the end of the line.
  bool value() {
    if (*p_ == '[' || *p_ == '{') return flow() && endLine();
    // Taken first: a quoted scalar may end on a later line.
    const Position at = positionOf(p_);
    if (*p_ == '\'' || *p_ == '"') {
      if (!quoted(true)) return false;
      attach(new JV(std::string_view(scratch_)), at);
      return endLine();
    }
    if (*p_ == '|' || *p_ == '>') {
      if (!blockScalar()) return false;
      attach(new JV(std::string_view(scratch_)), at);
      return true;
    }
    if (startsIndicator(p_, end_)) return false;
    // The value ends at a comment, and holds no colon before it that would
    // end a key.
    const char* p = eol_;
    for (const char* hash : comments_) {
      if (hash > p_) {
        p = hash;
        break;
      }
    }
    if (const char* colon = keyColon(p_); colon != nullptr && colon < p) return false;
    const char* last = p;  // past the last character that is not a space
    while (last > p_ && last[-1] == ' ') --last;
    attach(YamlBuilder::resolved(std::string_view(p_, static_cast<size_t>(last - p_)), false), at);
    p_ = p;
    return endLine();
  }

  // A flow collection that closes on its own line, p_ at its bracket: plain
  // and quoted scalars and such collections, as "[a, 'b c']" or
  // "{k: [1, 2], l: {m: n}}". Left to libyaml: one that goes on over lines,
  // an empty entry or a comma before the bracket, a key without a value or
  // without a blank after its colon, a pair in a sequence, anchors, tags and
  // aliases, and plain scalars holding ':', '?', '#' or a bracket, which flow
  // context reads otherwise or libyaml's versions read differently.
  bool flow() {
    const size_t outer = stack_.size();
    bool entryDue = true;  // after an opening bracket or a comma
    bool opened = false;   // right after an opening bracket
    for (;;) {
      if (entryDue && (*p_ == '[' || *p_ == '{')) {
        if (!open(*p_ == '{', 0, false)) return false;
        ++p_;
        opened = true;
      }
      while (p_ < eol_ && *p_ == ' ') ++p_;
      if (p_ >= eol_) return false;
      const char closing = stack_.back().map ? '}' : ']';
      if (*p_ == closing && (opened || !entryDue)) {
        ++p_;
        close();
        if (stack_.size() == outer) return true;
        entryDue = false;
        opened = false;
        continue;
      }
      opened = false;
      if (!entryDue) {
        if (*p_ != ',') return false;
        ++p_;
        entryDue = true;
        continue;
      }
      if (stack_.back().map) {
        if (!flowKey()) return false;
        while (p_ < eol_ && *p_ == ' ') ++p_;
        if (p_ >= eol_) return false;
      }
      if (*p_ == '[' || *p_ == '{') continue;
      if (!flowScalar()) return false;
      entryDue = false;
    }
  }

  // The end of a plain scalar in a flow collection that starts at p_, at the
  // ',', ']', '}' or ':' after it; null where libyaml may read it otherwise.
  const char* flowPlainEnd() const {
    const char first = *p_;
    if (startsNoPlainScalar(first) || first == '?' || first == ':' || first == ' ') return nullptr;
    if (first == '-' && (p_ + 1 >= eol_ || !startsWord(p_[1]))) return nullptr;
    for (const char* p = p_; p < eol_; ++p) {
      switch (*p) {
        case ',':
        case ']':
        case '}':
        case ':': return p;
        case '[':
        case '{':
        case '#':
        case '?': return nullptr;
        default: break;
      }
    }
    return nullptr;
  }

  // A key of a flow mapping, its colon and the blank after it.
  bool flowKey() {
    const char* start = p_;
    Key& key = stack_.back().key;
    if (*p_ == '\'' || *p_ == '"') {
      if (!quotedKey(key)) return false;
    } else {
      const char* colon = flowPlainEnd();
      if (colon == nullptr || *colon != ':' || colon[-1] == ' ') return false;
      key = Key{static_cast<size_t>(p_ - text_.data()), static_cast<size_t>(colon - p_), false};
      p_ = colon;
    }
    if (p_ - start > 1000) return false;
    if (p_ + 1 >= eol_ || *p_ != ':' || p_[1] != ' ') return false;
    p_ += 2;
    return true;
  }

  // A scalar entry or value of a flow collection.
  bool flowScalar() {
    const Position at = positionOf(p_);
    if (*p_ == '\'' || *p_ == '"') {
      if (!quoted(false)) return false;
      attach(new JV(std::string_view(scratch_)), at);
      return true;
    }
    const char* stop = flowPlainEnd();
    if (stop == nullptr || *stop == ':') return false;
    const char* last = stop;
    while (last[-1] == ' ') --last;
    attach(YamlBuilder::resolved(std::string_view(p_, static_cast<size_t>(last - p_)), false), at);
    p_ = stop;
    return true;
  }

  // A literal or folded block scalar into scratch_, p_ at its indicator, as
  // libyaml's scanner reads it; p_ then starts the line after it. Left to
  // libyaml: an indentation indicator, a comment not after a blank, and
  // leading blank lines longer than the first line of text.
  bool blockScalar() {
    const bool literal = *p_++ == '|';
    int chomping = 0;  // -1 strips the final break, 1 keeps the trailing ones
    if (p_ < end_ && (*p_ == '-' || *p_ == '+')) chomping = *p_++ == '-' ? -1 : 1;
    if (p_ < end_ && !isBlank(*p_)) return false;
    skipSpaces();
    if (p_ < end_ && startsComment(p_)) p_ = endOfLine(p_);
    if (!lineEnd(p_)) return false;
    if (p_ != end_) nextLine();
    scratch_.clear();
    // The blank lines before the text, and the indentation of its first line.
    size_t trailingBreaks = 0;
    int longestBlank = 0;
    for (;;) {
      lineStart_ = p_;
      skipSpaces();
      if (p_ == end_) return false;
      if (!lineEnd(p_)) break;
      longestBlank = std::max(longestBlank, static_cast<int>(p_ - lineStart_));
      ++trailingBreaks;
      nextLine();
    }
    const int indent = static_cast<int>(p_ - lineStart_);
    if (longestBlank > indent || indent <= stack_.back().indent) return false;
    bool leadingBreak = false;
    bool leadingBlank = false;
    int column = indent;
    while (column == indent && p_ != end_) {
      // A single break between two lines of text folds into a space, unless
      // either is indented further.
      const bool trailingBlank = *p_ == ' ';
      if (!literal && leadingBreak && !leadingBlank && !trailingBlank) {
        if (trailingBreaks == 0) scratch_.push_back(' ');
      } else if (leadingBreak) {
        scratch_.push_back('\n');
      }
      leadingBreak = false;
      scratch_.append(trailingBreaks, '\n');
      trailingBreaks = 0;
      leadingBlank = trailingBlank;
      const char* stop = endOfLine(p_);
      if (stop != end_ && stop[-1] == '\r') --stop;
      scratch_.append(p_, stop);
      p_ = stop;
      if (p_ == end_) break;
      leadingBreak = true;
      nextLine();
      // Blank lines, their spaces up to the indentation.
      for (;;) {
        lineStart_ = p_;
        while (p_ < end_ && *p_ == ' ' && p_ - lineStart_ < indent) ++p_;
        if (p_ == end_ || !lineEnd(p_)) break;
        ++trailingBreaks;
        nextLine();
      }
      column = static_cast<int>(p_ - lineStart_);
    }
    if (chomping != -1 && leadingBreak) scratch_.push_back('\n');
    if (chomping == 1) scratch_.append(trailingBreaks, '\n');
    // The line that ended the scalar is read afresh.
    if (p_ != end_) p_ = lineStart_;
    return true;
  }

  // A quoted scalar into scratch_. A value may go on over lines indented
  // deeper than its collection; a key ends on its line.
  bool quoted(bool value) {
    const char quote = *p_++;
    scratch_.clear();
    const char* run = p_;
    for (;;) {
      if (p_ == end_) return false;
      const char c = *p_;
      if (c == '\n' || c == '\r') {
        if (!value) return false;
        // Blanks before a break are dropped; a single break folds into a
        // space, and the blank lines after a break are kept as breaks.
        const char* kept = p_;
        while (kept > run && kept[-1] == ' ') --kept;
        scratch_.append(run, kept);
        size_t blankLines = 0;
        for (;;) {
          nextLine();
          lineStart_ = p_;
          skipSpaces();
          if (p_ == end_) return false;
          if (!lineEnd(p_)) break;
          ++blankLines;
        }
        if (p_ - lineStart_ <= stack_.back().indent) return false;
        if (blankLines == 0) {
          scratch_.push_back(' ');
        } else {
          scratch_.append(blankLines, '\n');
        }
        run = p_;
        continue;
      }
      if (c == quote) {
        scratch_.append(run, p_);
        if (quote == '\'' && p_ + 1 < end_ && p_[1] == '\'') {
          scratch_.push_back('\'');
          p_ += 2;
          run = p_;
          continue;
        }
        ++p_;
        return true;
      }
      if (c == '\\' && quote == '"') {
        scratch_.append(run, p_);
        if (!escape()) return false;
        run = p_;
        continue;
      }
      // On to the next quote, backslash or break of the line at once.
      const char* stop = endOfLine(p_);
      if (stop != end_ && stop[-1] == '\r') --stop;
      if (const void* found = std::memchr(p_, quote, static_cast<size_t>(stop - p_))) {
        stop = static_cast<const char*>(found);
      }
      if (quote == '"') {
        if (const void* found = std::memchr(p_, '\\', static_cast<size_t>(stop - p_))) {
          stop = static_cast<const char*>(found);
        }
      }
      p_ = stop;
    }
  }

  // One escape of a double-quoted scalar, p_ at its backslash.
  bool escape() {
    ++p_;
    if (lineEnd(p_)) return false;
    const char c = *p_++;
    switch (c) {
      case '0': scratch_.push_back('\0'); return true;
      case 'a': scratch_.push_back('\x07'); return true;
      case 'b': scratch_.push_back('\x08'); return true;
      case 't': scratch_.push_back('\t'); return true;
      case 'n': scratch_.push_back('\n'); return true;
      case 'v': scratch_.push_back('\x0B'); return true;
      case 'f': scratch_.push_back('\x0C'); return true;
      case 'r': scratch_.push_back('\r'); return true;
      case 'e': scratch_.push_back('\x1B'); return true;
      case ' ': scratch_.push_back(' '); return true;
      case '"': scratch_.push_back('"'); return true;
      case '\\': scratch_.push_back('\\'); return true;
      case 'N': appendUtf8(scratch_, 0x85); return true;
      case '_': appendUtf8(scratch_, 0xA0); return true;
      case 'L': appendUtf8(scratch_, 0x2028); return true;
      case 'P': appendUtf8(scratch_, 0x2029); return true;
      case 'x':
      case 'u':
      case 'U': {
        const int digits = c == 'x' ? 2 : c == 'u' ? 4 : 8;
        if (end_ - p_ < digits) return false;
        uint32_t value = 0;
        for (int k = 0; k < digits; ++k) {
          const char h = *p_++;
          const int digit = h >= '0' && h <= '9'   ? h - '0'
                            : h >= 'a' && h <= 'f' ? h - 'a' + 10
                            : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                   : -1;
          if (digit < 0) return false;
          value = (value << 4) | static_cast<uint32_t>(digit);
        }
        // A lone low surrogate is how a JSON string's escape of one is
        // written; a high one never comes from a reader.
        if ((value >= 0xD800 && value <= 0xDBFF) || value > 0x10FFFF) return false;
        appendUtf8(scratch_, value);
        return true;
      }
      default: return false;
    }
  }

  std::string_view text_;
  const char* p_;
  const char* end_;
  const char* lineStart_ = nullptr;
  size_t line_ = 0;
  // How far positionOf counted on which line, and the continuation bytes
  // found up to there.
  mutable const char* countedLine_ = nullptr;
  mutable const char* countedTo_ = nullptr;
  mutable size_t counted_ = 0;
  // What scanLine found on the current line.
  const char* content_ = nullptr;
  const char* eol_ = nullptr;
  std::vector<const char*> colons_;
  std::vector<const char*> comments_;
  std::vector<Open> stack_;
  std::vector<Slot> slots_;
  std::vector<const Members::value_type*> order_;
  // Quoted keys of the open objects, decoded.
  std::string keys_;
  std::string scratch_;
  JV* root_ = nullptr;
  std::unique_ptr<LocationArena> locations_;
};

std::unique_ptr<JVDocument> readYamlUnindexed(std::string_view text) {
  if (std::unique_ptr<JVDocument> document = BlockYaml(text, false).run()) return document;
  return YamlBuilder(text).run();
}

std::unique_ptr<JVDocument> readYamlThroughEvents(std::string_view text) { return YamlBuilder(text).run(); }

std::unique_ptr<JVDocument> readYamlWithKeyPositions(std::string_view text) { return YamlBuilder(text, true).run(); }

std::unique_ptr<JVDocument> readYamlBlock(std::string_view text) { return BlockYaml(text, false).run(); }

}  // namespace detail

std::unique_ptr<JVDocument> readYaml(std::string_view text) {
  // Block text gets its locations as it is read, while the nodes are in the
  // cache; a tree from the events gets them in a pass of its own.
  if (std::unique_ptr<JVDocument> document = detail::BlockYaml(text, true).run()) return document;
  std::unique_ptr<JVDocument> document = detail::readYamlThroughEvents(text);
  if (document) document->rebuildLocations();
  return document;
}

std::unique_ptr<JVDocument> readYaml(std::istream& in) {
  if (in.fail()) fail();
  std::string text;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<size_t>(in.gcount()));
  if (in.bad()) fail();
  return readYaml(std::string_view(text));
}

}  // namespace oxbeam::jv
