#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "oxbeam/jv_generator/generator.hpp"

namespace oxbeam::jv_generator {

/// The part for one set of schemas that must all hold; parts refer to each
/// other through entries, so a recursive schema is a cycle of entries. The part
/// is built when a sample first reaches the entry, so a sample pays only for
/// the schemas it uses.
struct Entry {
  mutable std::unique_ptr<GenBase> part;
  /// The schema that led here, named in errors.
  const openapi::Schema* origin = nullptr;
  /// The set the part is built from (the key of the generator's map).
  const void* key = nullptr;
};

/// A sample's JSON text as a chain of pieces, each held where it already
/// lies: an example's text made once, a key, the indentation, or the bytes
/// written for this sample alone. An object's values are written in the
/// order they are drawn and put in key order by relinking their pieces, so
/// that no byte moves until the whole sample is copied out once.
class JsonRope {
public:
  /// Empty, ready for a sample.
  void clear() {
    pieces_.resize(1);
    pieces_.front().next = kEnd;
    text_.clear();
    size_ = 0;
    tail_ = 0;
    joinable_ = false;
  }
  /// Bytes that stay in place until the sample is copied out.
  void addKept(std::string_view bytes) { add(Piece{bytes.data(), 0, bytes.size(), kEnd}); }
  /// Where a value writes the bytes it makes; addWritten(mark) then takes
  /// those written since `mark = text().size()`.
  std::string& text() { return text_; }
  void addWritten(std::size_t mark) {
    const std::size_t size = text_.size() - mark;
    Piece& last = pieces_[tail_];
    // Bytes written right after the last piece's own continue it.
    if (joinable_ && last.data == nullptr && last.at + last.size == mark) {
      last.size += size;
      size_ += size;
      return;
    }
    add(Piece{nullptr, mark, size, kEnd});
  }
  /// The start of a line `depth` containers deep: its indentation after a
  /// line break (lead 1), after a comma and a line break (lead 2), or alone.
  void addBreak(std::uint32_t depth, std::uint32_t lead) {
    if (depth <= kBreakDepth) {
      addKept(std::string_view(kBreaks + (2 - lead), std::size_t{2} * depth + lead));
    } else {
      addDeepBreak(depth, lead);
    }
  }

  /// Leaves out the first `count` bytes of a piece: an object's first member
  /// in key order needs no comma and line break before it.
  void dropLead(std::uint32_t piece, std::uint32_t count) {
    Piece& p = pieces_[piece];
    if (p.data != nullptr) {
      p.data += count;
    } else {
      p.at += count;
    }
    p.size -= count;
    size_ -= count;
  }

  /// The piece last added, which the next is linked after.
  std::uint32_t last() const { return tail_; }
  /// The index the next piece added takes.
  std::uint32_t next() const { return static_cast<std::uint32_t>(pieces_.size()); }
  /// Nothing added after this continues the piece last added: a value whose
  /// pieces are to be moved ends there.
  void seal() { joinable_ = false; }
  /// Makes `to` follow `from`.
  void link(std::uint32_t from, std::uint32_t to) { pieces_[from].next = to; }
  /// The chain ends at `piece` for now; what is added next follows it.
  void endAt(std::uint32_t piece) {
    pieces_[piece].next = kEnd;
    tail_ = piece;
    joinable_ = false;
  }
  /// The number of bytes in the chain.
  std::size_t size() const { return size_; }
  /// Writes the chain's size() bytes from `at`.
  void copyTo(char* at) const {
    for (std::uint32_t i = pieces_.front().next; i != kEnd; i = pieces_[i].next) {
      const Piece& p = pieces_[i];
      copyPiece(at, p.data != nullptr ? p.data : text_.data() + p.at, p.size);
      at += p.size;
    }
  }

private:
  static constexpr std::uint32_t kEnd = UINT32_MAX;
  static constexpr std::uint32_t kBreakDepth = 64;
  /// A comma, a line break and the indentation of 64 levels.
  static constexpr char kBreaks[] =
      ",\n                                                                "
      "                                                                ";
  struct Piece {
    /// The kept bytes, or null for those at `at` in the written text.
    const char* data;
    std::size_t at;
    std::size_t size;
    std::uint32_t next;
  };
  /// The first is empty and heads the chain.
  std::vector<Piece> pieces_{Piece{nullptr, 0, 0, kEnd}};
  std::string text_;
  std::size_t size_ = 0;
  std::uint32_t tail_ = 0;
  bool joinable_ = false;

  /// Most pieces are a key, an indentation or a short value, a few dozen
  /// bytes: copied in line, by two copies of a fixed size that overlap,
  /// rather than through a call for each.
  static void copyPiece(char* to, const char* from, std::size_t size) {
    if (size > 32) {
      std::memcpy(to, from, size);
    } else if (size >= 16) {
      std::memcpy(to, from, 16);
      std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
      for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
    }
  }

  [[gnu::noinline]] void addDeepBreak(std::uint32_t depth, std::uint32_t lead) {
    const std::size_t mark = text_.size();
    text_.append(",\n", 2 - lead, lead);
    text_.append(std::size_t{2} * depth, ' ');
    addWritten(mark);
  }

  void add(const Piece& piece) {
    const auto index = static_cast<std::uint32_t>(pieces_.size());
    pieces_.push_back(piece);
    pieces_[tail_].next = index;
    tail_ = index;
    size_ += piece.size;
    joinable_ = true;
  }
};

/// A value being written as JSON text. Its part tells what the value's size
/// counts, as the generator counts that of a made value.
struct JsonText {
  JsonRope& rope;
  /// How many containers deep the value stands.
  std::uint32_t depth;
  /// The size of the value written whole (no entry of its own below it).
  std::uint64_t whole = 0;
  /// A container's keys and their punctuation, beyond its brackets.
  std::uint64_t keys = 0;
};

/// A member of an object written as JSON text: its pieces, from the line
/// break before its key to the end of its value.
struct JsonMember {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  bool present = false;
};

/// An index drawn evenly below `count`, as std::uniform_int_distribution
/// draws it. Of one, the index is 0, but the engine still turns as the
/// distribution turns it (again only past its largest value), so that every
/// later draw stays the same; this spares the distribution's two divisions
/// where most values are a schema's own.
template <class Engine>
std::size_t drawIndex(Engine& engine, std::size_t count) {
  if (count == 1) {
    while (engine() == Engine::max()) {
    }
    return 0;
  }
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine);
}

/// The generator as the compound parts see it: children go through it so that
/// it can bound depth and size.
class Runner : public Context {
public:
  /// One sample of the entry (null: the default value).
  virtual void generateEntry(const Entry* entry, jv::JV& out) = 0;
  /// The same sample, appended to out as JSON text.
  virtual void generateEntryJson(const Entry* entry, JsonText& out) = 0;
  /// Appends the value the part makes, for a part that writes no text.
  virtual void writeMade(const GenBase& part, JsonText& out) = 0;
  /// Appends a copy of the value.
  virtual void writeCopy(const jv::JV& value, JsonText& out) = 0;
  /// Counts and draws for an entry whose value is always the same scalar,
  /// whose text the caller appends, as generateEntryJson would; false, having
  /// done nothing, where that would not write the value itself (past the
  /// size bound or the depth limit). In line: an object of a large API asks
  /// it for most of its members.
  bool writeFixed(std::uint64_t whole) {
    // The steps of generateEntryJson and of entering the entry, for one that
    // needs no building and throws nothing.
    const std::uint64_t bytes = bytes_ + 2 * depth_ + 2;
    if (cut_ || bytes > maxBytes_ || depth_ >= limits::maxDepth) return false;
    ++values_;
    drawIndex(engine_, 1);
    bytes_ = bytes + whole;
    return true;
  }
  /// The members of the objects being written, innermost last, each object's
  /// at the places of its keys in key order.
  virtual std::vector<JsonMember>& jsonMembers() = 0;
  /// True past the depth or size where optional content is left out.
  virtual bool shallow() const = 0;
  /// True once the sample has reached its size bound: every value still to
  /// be made is the cut note, and arrays take no more elements.
  virtual bool cut() const = 0;

protected:
  /// How deep the value being made stands, and how many values the sample
  /// holds so far.
  std::size_t depth_ = 0;
  std::size_t values_ = 0;
  /// About the size of the sample's JSON text so far, and its bound.
  std::uint64_t bytes_ = 0;
  std::uint64_t maxBytes_ = 0;
  bool cut_ = false;
};

inline Runner& runner(Context& context) { return static_cast<Runner&>(context); }

/// About the length of a scalar's JSON text, as a sample's size bound
/// counts it: a string by its unescaped length.
std::uint64_t scalarSize(const jv::JV& value);

/// A count drawn evenly from [min, max].
inline std::uint64_t drawUpTo(Context& context, std::uint64_t min, std::uint64_t max) {
  return min + std::uniform_int_distribution<std::uint64_t>(0, max - min)(context.engine());
}

class TruePart final : public GenBase {
public:
  void generate(Context& context, jv::JV& out) const override;
};

class FalsePart final : public GenBase {
public:
  void generate(Context& context, jv::JV& out) const override;
};

class BooleanPart final : public GenBase {
public:
  void generate(Context& context, jv::JV& out) const override;
};

class NullPart final : public GenBase {
public:
  void generate(Context& context, jv::JV& out) const override;
};

class TruthyPart final : public GenBase {
public:
  void generate(Context& context, jv::JV& out) const override;
};

/// The string formats that have a part of their own.
enum class FormatKind {
  Date,
  DateTime,
  Time,
  Duration,
  Email,
  Hostname,
  IPv4,
  IPv6,
  URI,
  URIReference,
  URITemplate,
  UUID,
  JsonPointer,
  RelativeJsonPointer,
  Regex,
  Byte
};

/// A text of the format, with a length in [minLength, maxLength].
class FormatPart final : public GenBase {
public:
  FormatPart(FormatKind kind, std::uint64_t minLength, std::uint64_t maxLength)
      : kind_(kind), minLength_(minLength), maxLength_(maxLength) {}
  /// NodeError when no text of the format found has a length in range.
  void generate(Context& context, jv::JV& out) const override;

private:
  FormatKind kind_;
  std::uint64_t minLength_;
  std::uint64_t maxLength_;
};

/// One of the listed values, each equally likely; the values belong to the schema.
class EnumPart final : public GenBase {
public:
  explicit EnumPart(std::vector<const jv::JV*> values);
  void generate(Context& context, jv::JV& out) const override;
  bool generateJson(Context& context, JsonText& out) const override;

private:
  std::vector<const jv::JV*> values_;
  /// The JSON text of each value that is a scalar, written when a sample
  /// is first written as text (empty for a container, whose text depends on
  /// its depth), and its counted size. They stay in place while samples
  /// refer to them.
  mutable std::vector<std::string> texts_;
  mutable std::vector<std::uint64_t> sizes_;

  void writeTexts() const;

public:
  /// The text of the one scalar value of the part, and the size it counts;
  /// false where there are several values or the value is a container.
  bool fixedText(std::string_view& text, std::uint64_t& size) const;
};

/// Multiples of step between min and max (step 1: every integer).
class IntegerPart final : public GenBase {
public:
  /// NodeError "Min must be less than or equal to max" when no multiple lies in range.
  IntegerPart(std::int64_t min, std::int64_t max, std::int64_t step);
  void generate(Context& context, jv::JV& out) const override;

private:
  std::int64_t minStep_;
  std::int64_t maxStep_;
  std::int64_t step_;
};

class NumberPart final : public GenBase {
public:
  NumberPart(double min, bool exclusiveMin, double max, bool exclusiveMax, double step);
  void generate(Context& context, jv::JV& out) const override;

private:
  double min_;
  double max_;
  bool exclusiveMin_;
  bool exclusiveMax_;
  /// 0: any number; otherwise values are step times an integer in [minStep_, maxStep_].
  double step_;
  std::int64_t minStep_ = 0;
  std::int64_t maxStep_ = 0;
};

class StringPart final : public GenBase {
public:
  StringPart(std::uint64_t minLength, std::uint64_t maxLength);
  void generate(Context& context, jv::JV& out) const override;

private:
  std::uint64_t minLength_;
  std::uint64_t maxLength_;
};

class ArrayPart final : public GenBase {
public:
  ArrayPart(const Entry* items, std::uint64_t minItems, std::uint64_t maxItems, bool unique);
  void generate(Context& context, jv::JV& out) const override;
  bool generateJson(Context& context, JsonText& out) const override;

private:
  const Entry* items_;
  std::uint64_t minItems_;
  std::uint64_t maxItems_;
  bool unique_;
};

/// Property names view the schemas' own texts, which outlive the generator.
using PropertyList = std::vector<std::pair<std::string_view, const Entry*>>;

/// Properties of names the schema does not declare, added where its
/// minProperties asks for more than it declares.
struct ExtraProperties {
  std::uint64_t min = 0;
  std::uint64_t max = 0;
  /// The values' schemas (those of additionalProperties); null: the default value.
  const Entry* values = nullptr;
  /// The names' schemas (those of propertyNames); null: "property1", "property2", ...
  const Entry* names = nullptr;
  /// The names the schema declares, sorted: never those of added properties.
  std::vector<std::string> reserved;
};

class ObjectPart final : public GenBase {
public:
  /// allOptional: every optional property in every sample (the schema bounds
  /// no property count); otherwise between minOptional and maxOptional of them.
  ObjectPart(PropertyList required, PropertyList optional, bool allOptional, std::uint64_t minOptional,
             std::uint64_t maxOptional, ExtraProperties extra = {});
  void generate(Context& context, jv::JV& out) const override;
  bool generateJson(Context& context, JsonText& out) const override;

private:
  PropertyList required_;
  PropertyList optional_;
  bool allOptional_;
  std::uint64_t minOptional_;
  std::uint64_t maxOptional_;
  ExtraProperties extra_;
  /// The names of the required properties, then the optional ones, as JSON
  /// text writes them before their values.
  std::vector<std::string> writtenKeys_;
  /// Where each of those keys stands in key order.
  std::vector<std::uint32_t> keyPlaces_;
  /// Where each of those keys starts in their concatenation, and where the
  /// last ends.
  std::vector<std::uint32_t> keyStarts_;
  /// The lines of the members `depth` containers deep, made when a sample
  /// first writes the object that deep. They stay in place while samples
  /// refer to them.
  struct Lines {
    /// Each key after a comma, a line break and the indentation: the one of
    /// key i starts at i * (2 * depth + 2) + keyStarts_[i].
    std::string keys;
    /// The key's line with its value, for a property whose value is always
    /// the same scalar (the schema's own), and the size the value counts;
    /// empty for the others.
    std::vector<std::string> fixed;
    std::vector<std::uint64_t> fixedSizes;
  };
  mutable std::vector<std::unique_ptr<Lines>> lines_;

  const Lines& linesAt(std::uint32_t depth) const;
  const Entry* entryOf(std::size_t index) const {
    return index < required_.size() ? required_[index].second : optional_[index - required_.size()].second;
  }

  void addExtra(Runner& run, std::uint64_t count, jv::JV& out) const;
  /// Calls add(name, entry, index in writtenKeys_) for the required
  /// properties and for the optional ones drawn, in that order.
  template <class Add>
  void drawMembers(Context& context, Add&& add) const;
};

/// One of several types, each equally likely.
class MultiTypePart final : public GenBase {
public:
  explicit MultiTypePart(std::vector<std::unique_ptr<GenBase>> alternatives);
  void generate(Context& context, jv::JV& out) const override;
  bool generateJson(Context& context, JsonText& out) const override;

private:
  std::vector<std::unique_ptr<GenBase>> alternatives_;
};

/// One branch of a oneOf or anyOf, merged with the rest of the schema.
class ChoicePart final : public GenBase {
public:
  /// The branch's entry makes the whole value.
  explicit ChoicePart(std::vector<const Entry*> branches) : GenBase(true), branches_(std::move(branches)) {}
  void generate(Context& context, jv::JV& out) const override;
  bool generateJson(Context& context, JsonText& out) const override;

private:
  std::vector<const Entry*> branches_;
};

}  // namespace oxbeam::jv_generator
