/*
 * Implements the draft-04 keywords that judge a value without descending into subschemas, plus the
 * id and title keywords, which reject nothing. Constructors turn the schema value into a form that
 * is quick to test, such as a bit mask, a number or a hash index, and evaluate then reads that
 * state without changing it. The numeric, count, pattern, uniqueItems and required checks pass
 * values of a kind they do not apply to, so a string satisfies "minimum". A malformed schema value
 * that a constructor checks for throws, while a failed evaluation returns false, in some keywords
 * with an error added to the result.
 */
#include <unordered_set>

#include "../format.hpp"
#include "keywords.hpp"

namespace oxbeam::jv::schema::draft4 {

// Construction has a side effect: it pushes the id as a base on the context.
// Draft4Dialect::compile compares the base depth before and after to learn whether it must pop one
// again.
IdKeyword::IdKeyword(SchemaContext& context, const JV* value) : id(value->asString()) { context.pushBase(id); }

// Passes every value and records the title for it. Unlike the description keyword, this class does
// not declare Role::Inert, since evaluating it leaves an annotation in the result.
bool TitleKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  result.setAnnotation(value, "title", std::make_unique<TitleAnnotation>(title));
  return true;
}

namespace {
// Powers of two, so that a list of type names folds into one mask and a test against it is a
// single AND.
enum TypeBit : unsigned {
  NullBit = 1,
  BooleanBit = 2,
  IntegerBit = 4,
  NumberBit = 8,
  StringBit = 16,
  ArrayBit = 32,
  ObjectBit = 64
};

unsigned typeBit(const std::string& name) {
  if (name == "null") return NullBit;
  if (name == "boolean") return BooleanBit;
  if (name == "integer") return IntegerBit;
  if (name == "number") return NumberBit;
  if (name == "string") return StringBit;
  if (name == "array") return ArrayBit;
  if (name == "object") return ObjectBit;
  throw std::runtime_error("Unknown type: " + name);
}

// Code points of UTF-8 text: every byte that does not continue a sequence.
// Invalid text is counted the same way rather than failing the evaluation.
std::uint64_t codePoints(const std::string& text) {
  std::uint64_t count = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}
}  // namespace

// Accepts one name or an array of names; the set drops duplicates. An empty array leaves the mask
// at 0, which no value can match.
TypeKeyword::TypeKeyword(const JV* value) {
  if (value->kind() == JVKind::String) {
    types.insert(std::string(value->asString()));
  } else if (value->kind() == JVKind::Array) {
    for (const JV* element : value->elements()) {
      if (element->kind() != JVKind::String) throw JVError(element, "type array must contain only strings");
      types.insert(std::string(element->asString()));
    }
  } else {
    throw JVError(value, "type must be a string or an array");
  }
  // An unknown name throws std::runtime_error from typeBit, not the JVError used above, so it
  // carries no schema element.
  for (const auto& name : types) mask_ |= typeBit(name);
}

bool TypeKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  unsigned accepted = 0;
  switch (value->kind()) {
    case JVKind::Null: accepted = NullBit; break;
    case JVKind::Boolean: accepted = BooleanBit; break;
    // A whole number counts as both types: 3 gives 4 | 8 = 12 and so meets "number" (8) as well as
    // "integer" (4). 3.5 gives 8 alone and fails "integer".
    case JVKind::Number: accepted = value->asNumber().isInteger() ? (IntegerBit | NumberBit) : NumberBit; break;
    case JVKind::String: accepted = StringBit; break;
    case JVKind::Array: accepted = ArrayBit; break;
    case JVKind::Object: accepted = ObjectBit; break;
  }
  if ((mask_ & accepted) != 0) return true;
  result.addError("type mismatch", {}, {}, value);
  return false;
}

FormatKeyword::FormatKeyword(const JV* value, bool assertFormat) : assertFormat(assertFormat) {
  const std::string_view name = value->asString();
  // A name without a known check leaves format empty, and evaluate then passes everything rather
  // than failing the schema.
  if (findFormat(name) != nullptr) format = name;
}

bool FormatKeyword::evaluate(const JV* value, EvaluationResult&) const {
  if (!assertFormat || format.empty()) return true;
  // The lookup also takes the kind of the value; when it finds no check for that kind, the value
  // passes.
  const FormatCheck* check = findFormat(format, value->kind());
  return check == nullptr || check->check(value);
}

EnumKeyword::EnumKeyword(const JV* value) {
  for (const JV* element : value->elements()) {
    // The clones in values own the data that the three lookup structures point into. Holding them
    // by unique_ptr keeps their addresses fixed while the vector grows.
    values.emplace_back(element->clone());
    const JV* copy = values.back().get();
    // Numbers stay out of the hash index and are found by a linear scan, so matching them does not
    // depend on how instanceHash treats equal numbers.
    if (copy->kind() == JVKind::Number)
      numbers_.push_back(copy);
    else
      index_.emplace(instanceHash(copy), copy);
    // Strings are in index_ as well, which serves them once there are more than shortList of them.
    if (copy->kind() == JVKind::String) strings_.push_back(copy->asString());
  }
}

namespace {
constexpr std::size_t shortList = 16;
}  // namespace

bool EnumKeyword::evaluate(const JV* value, EvaluationResult&) const {
  if (value->kind() == JVKind::Number) {
    for (const JV* candidate : numbers_)
      if (candidate->schemaEquals(*value)) return true;
    // No other member can match, because a number is never put into index_.
    return false;
  }
  // A string equals only a string member of the same text.
  if (value->kind() == JVKind::String && strings_.size() <= shortList) {
    for (const std::string_view text : strings_)
      if (text == value->asString()) return true;
    return false;
  }
  // Different values may share a hash, so each candidate in the range still needs the full
  // comparison.
  auto [first, last] = index_.equal_range(instanceHash(value));
  for (auto it = first; it != last; ++it)
    if (it->second->schemaEquals(*value)) return true;
  return false;
}

MinimumKeyword::MinimumKeyword(const JV* value, const JV* exclusiveValue) : bound(value->asNumber()) {
  // Draft-04 gives exclusiveMinimum as a boolean that modifies minimum. Without it the bound
  // itself is allowed.
  if (exclusiveValue != nullptr) exclusive = exclusiveValue->asBoolean();
}

bool MinimumKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Number) return true;
  int c = value->asNumber().compare(bound);
  // The value stands on the left of the comparison, so 1 means above the bound. With bound 5, the
  // value 5 gives 0 and passes unless exclusive is set.
  if (exclusive ? c == 1 : (c == 0 || c == 1)) return true;
  result.addError("value is less than minimum", {}, {}, value);
  return false;
}

MaximumKeyword::MaximumKeyword(const JV* value, const JV* exclusiveValue) : bound(value->asNumber()) {
  if (exclusiveValue != nullptr) exclusive = exclusiveValue->asBoolean();
}

// Mirrors MinimumKeyword::evaluate, with -1 (value below the bound) as the passing side.
bool MaximumKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Number) return true;
  int c = value->asNumber().compare(bound);
  if (exclusive ? c == -1 : (c == 0 || c == -1)) return true;
  result.addError("value is greater than maximum", {}, {}, value);
  return false;
}

MultipleOfKeyword::MultipleOfKeyword(const JV* value) {
  if (value->kind() != JVKind::Number) throw JVError(value, "multipleOf value must be a number");
  divisor = value->asNumber();
}

bool MultipleOfKeyword::evaluate(const JV* value, EvaluationResult&) const {
  if (value->kind() != JVKind::Number) return true;
  // Answers before isMultipleOf is reached, so that call never gets a zero divisor; even 0 is
  // rejected here.
  if (divisor.compare(std::int64_t{0}) == 0) return false;  // nothing is a multiple of zero
  return value->asNumber().isMultipleOf(divisor);
}

// Serves six keywords. The messages are kept as bare pointers, so callers must pass strings that
// outlive the keyword, as the literals in the factories do.
CountLimitKeyword::CountLimitKeyword(const JV* value, CountOf what, bool minimum, const char* negativeMessage,
                                     const char* failureMessage)
    : limit(value->asNumber()), what_(what), minimum_(minimum), failureMessage_(failureMessage) {
  if (limit.compare(std::int64_t{0}) < 0) throw JVError(value, negativeMessage);
}

bool CountLimitKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  std::uint64_t count = 0;
  switch (what_) {
    case CountOf::StringLength:
      if (value->kind() != JVKind::String) return true;
      count = codePoints(std::string(value->asString()));
      break;
    case CountOf::Items:
      if (value->kind() != JVKind::Array) return true;
      count = value->size();
      break;
    case CountOf::Properties:
      if (value->kind() != JVKind::Object) return true;
      count = value->size();
      break;
  }
  // Here the limit is on the left, the reverse of the minimum and maximum checks. minLength 3 with
  // a text of 2 code points compares 3 to 2, gives 1 and fails; a maxLength of 3 passes on that
  // same 1.
  int c = limit.compare(count);
  if (minimum_ ? (c == -1 || c == 0) : (c == 1 || c == 0)) return true;
  result.addError(failureMessage_, {}, {}, value);
  return false;
}

PatternKeyword::PatternKeyword(const JV* value) : regex(std::string(value->asString())) {}

bool PatternKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::String) return true;
  switch (regex.search(value->asString())) {
    case Regex::Match::Yes: return true;
    case Regex::Match::No: result.addError("string does not match pattern", {}, {}, value); return false;
    // A search that hits its limit has no verdict; it fails the value, under a message of its own
    // so that it can be told from a mismatch.
    case Regex::Match::LimitExceeded: result.addError(regexLimitMessage, {}, {}, value); return false;
  }
  return false;
}

UniqueItemsKeyword::UniqueItemsKeyword(const JV* value) {
  if (value->kind() != JVKind::Boolean) throw JVError(value, "uniqueItems value must be a boolean");
  unique = value->asBoolean();
}

bool UniqueItemsKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (!unique || value->kind() != JVKind::Array) return true;
  const auto& elements = value->elements();
  if (elements.size() < 2) return true;
  // Values that are equal hash alike, so the hashes only narrow the pairs to
  // compare. The shortest arrays compare their pairs directly; most pairs
  // differ at once, and hashing would read every element whole.
  constexpr std::size_t pairwise = 8;
  // At most 8 * 7 / 2 = 28 comparisons.
  if (elements.size() <= pairwise) {
    for (std::size_t i = 1; i < elements.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (elements[j]->equals(*elements[i])) {
          result.addError("array has duplicate items", {}, {}, value);
          return false;
        }
      }
    }
    return true;
  }
  // Short arrays compare hashes pairwise without a table.
  constexpr std::size_t shortArray = 16;
  if (elements.size() <= shortArray) {
    // The buffer is sized by the same constant as the test above, which keeps the index in range.
    std::uint64_t hashes[shortArray];
    for (std::size_t i = 0; i < elements.size(); ++i) {
      hashes[i] = instanceHash(elements[i]);
      for (std::size_t j = 0; j < i; ++j) {
        if (hashes[j] == hashes[i] && elements[j]->equals(*elements[i])) {
          result.addError("array has duplicate items", {}, {}, value);
          return false;
        }
      }
    }
    return true;
  }
  // A multimap, because unequal elements with the same hash must all stay available for
  // comparison.
  std::unordered_multimap<std::uint64_t, const JV*> seen;
  seen.reserve(elements.size());
  for (const JV* element : elements) {
    std::uint64_t h = instanceHash(element);
    auto [first, last] = seen.equal_range(h);
    for (auto it = first; it != last; ++it) {
      if (it->second->equals(*element)) {
        result.addError("array has duplicate items", {}, {}, value);
        return false;
      }
    }
    // Stored after the search, so an element is not compared with itself.
    seen.emplace(h, element);
  }
  return true;
}

RequiredKeyword::RequiredKeyword(const JV* value) {
  for (const JV* element : value->elements()) {
    if (element->kind() != JVKind::String) throw JVError(element, "required array must contain only strings");
    names.insert(std::string(element->asString()));
  }
}

bool RequiredKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Object) return true;
  bool ok = true;
  // Goes on after a miss so that every absent name is reported. The set gives them sorted and once
  // each: ["b", "a", "a"] against {} reports a, then b.
  for (const auto& name : names) {
    if (!value->hasMember(name)) {
      result.addError("Required property '", name, "' is missing", value);
      ok = false;
    }
  }
  return ok;
}

}  // namespace oxbeam::jv::schema::draft4
