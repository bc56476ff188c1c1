#pragma once

#include <cstdint>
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

/// A value being written as JSON text. Its part tells what the value's size
/// counts, as the generator counts that of a made value.
struct JsonText {
  std::string& text;
  /// How many containers deep the value stands.
  std::uint32_t depth;
  /// The size of the value written whole (no entry of its own below it).
  std::uint64_t whole = 0;
  /// A container's keys and their punctuation, beyond its brackets.
  std::uint64_t keys = 0;
};

/// A member of an object written as JSON text: its value's text lies at
/// [begin, end) of the text until the object puts its members in key order.
struct JsonMember {
  std::string_view name;
  /// The name as written, with its colon.
  std::string_view key;
  std::size_t begin;
  std::size_t end;
};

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
  /// The members of the objects being written, innermost last.
  virtual std::vector<JsonMember>& jsonMembers() = 0;
  /// Where an object puts its members in order; free between two objects.
  virtual std::string& jsonScratch() = 0;
  /// True past the depth or size where optional content is left out.
  virtual bool shallow() const = 0;
  /// True once the sample has reached its size bound: every value still to
  /// be made is the cut note, and arrays take no more elements.
  virtual bool cut() const = 0;
};

inline Runner& runner(Context& context) { return static_cast<Runner&>(context); }

/// The indentation of a line `depth` containers deep in written JSON.
inline void appendIndent(std::string& text, std::uint32_t depth) { text.append(std::size_t{2} * depth, ' '); }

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
  explicit ChoicePart(std::vector<const Entry*> branches) : branches_(std::move(branches)) {}
  void generate(Context& context, jv::JV& out) const override;
  bool generateJson(Context& context, JsonText& out) const override;
  /// The branch's entry makes the whole value.
  bool delegates() const override { return true; }

private:
  std::vector<const Entry*> branches_;
};

}  // namespace oxbeam::jv_generator
