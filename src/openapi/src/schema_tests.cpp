// The always-true and always-false tests and the constraint summary. Each
// top-level call keeps the schemas under test and the finished answers, so a
// schema reached again through references is answered at once: false while
// it is still under test (conservative for both tests), its answer otherwise.
// Shared subschemas are therefore looked at once per call.

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

#include "oxbeam/openapi/schema.hpp"
#include "pattern.hpp"

namespace oxbeam::openapi {

namespace {

// Reference chains are not bounded by the document's nesting; past this depth
// a subschema is answered "not recognised".
constexpr std::size_t maxTestDepth = 1000;

// A value per schema met by one test. Most tests meet a handful of schemas:
// those are kept in place, without an allocation, and only a larger set goes
// to a hash map.
template <class Value>
class SchemaMemo {
public:
  /// The value kept for the schema, or null.
  Value* find(const Schema* schema) {
    if (!overflow_.empty()) {
      const auto found = overflow_.find(schema);
      return found == overflow_.end() ? nullptr : &found->second;
    }
    for (std::size_t i = 0; i < count_; ++i) {
      if (entries_[i].first == schema) return &entries_[i].second;
    }
    return nullptr;
  }
  /// Keeps the value for a schema that has none.
  void add(const Schema* schema, Value value) {
    if (overflow_.empty() && count_ < entries_.size()) {
      entries_[count_++] = {schema, value};
      return;
    }
    if (overflow_.empty()) {
      overflow_.reserve(2 * entries_.size());
      for (std::size_t i = 0; i < count_; ++i) overflow_.emplace(entries_[i].first, entries_[i].second);
    }
    overflow_.emplace(schema, value);
  }

private:
  std::array<std::pair<const Schema*, Value>, 16> entries_{};
  std::size_t count_ = 0;
  std::unordered_map<const Schema*, Value> overflow_;
};

class AlwaysTests {
public:
  bool alwaysTrue(const Schema* schema) { return memoised(trueAnswers_, schema, &AlwaysTests::computeTrue); }
  bool alwaysFalse(const Schema* schema) { return memoised(falseAnswers_, schema, &AlwaysTests::computeFalse); }

private:
  enum class Answer : unsigned char { Active, Yes, No };
  using Answers = SchemaMemo<Answer>;

  bool memoised(Answers& answers, const Schema* schema, bool (AlwaysTests::*compute)(const Schema&)) {
    // A slot that does not resolve to a schema is recognised as neither.
    if (schema == nullptr) return false;
    if (const Answer* known = answers.find(schema)) return *known == Answer::Yes;
    if (depth_ >= maxTestDepth) return false;
    answers.add(schema, Answer::Active);
    ++depth_;
    const bool answer = (this->*compute)(*schema);
    --depth_;
    *answers.find(schema) = answer ? Answer::Yes : Answer::No;
    return answer;
  }

  // An empty slot counts as always-true.
  bool slotTrue(const Node* stored, const Schema* resolved) { return stored == nullptr || alwaysTrue(resolved); }
  bool slotFalse(const Node* stored, const Schema* resolved) { return stored != nullptr && alwaysFalse(resolved); }

  bool computeTrue(const Schema& s);
  bool computeFalse(const Schema& s);

  Answers trueAnswers_;
  Answers falseAnswers_;
  std::size_t depth_ = 0;
};

bool AlwaysTests::computeTrue(const Schema& s) {
  if (s.typeCount() != 0 && s.typeCount() != 7) return false;
  if (s.format() != nullptr || s.unknownFormat()) return false;
  if (!s.enumValues().empty()) return false;
  if (s.multipleOf()) return false;
  if (s.lowerBound() || s.upperBound()) return false;
  if (s.minLength() || s.maxLength()) return false;
  if (s.pattern() && *s.pattern() != ".*") return false;
  if (s.contentEncoding() || s.contentMediaType()) return false;
  if (!slotTrue(s.contentSchemaNode(), s.contentSchema())) return false;
  if ((s.minItems() && *s.minItems() != 0) || s.maxItems() || s.uniqueItems()) return false;
  // "items" constrains every element; a schema holding a non-trivial one must
  // not be taken (and written back) as the schema true.
  if (!slotTrue(s.itemsNode(), s.items())) return false;
  if (!slotTrue(s.additionalItemsNode(), s.additionalItems())) return false;
  for (std::size_t i = 0; i < s.prefixItemCount(); ++i) {
    if (!alwaysTrue(s.prefixItemAt(i))) return false;
  }
  // "contains" asks for at least one matching element unless minContains is 0.
  if (s.containsNode() != nullptr && (!s.minContains() || *s.minContains() != 0 || s.maxContains())) return false;
  if (!slotTrue(s.unevaluatedItemsNode(), s.unevaluatedItems())) return false;
  if ((s.minProperties() && *s.minProperties() != 0) || s.maxProperties()) return false;
  if (!s.required().empty()) return false;
  for (const auto& [name, node] : s.properties()) {
    if (!alwaysTrue(asSchema(node.get()))) return false;
  }
  for (const auto& [pattern, node] : s.patternProperties()) {
    if (!alwaysTrue(asSchema(node.get()))) return false;
  }
  if (!slotTrue(s.additionalPropertiesNode(), s.additionalProperties())) return false;
  if (!slotTrue(s.propertyNamesNode(), s.propertyNames())) return false;
  if (s.hasDependentRequired()) return false;
  for (const auto& [name, node] : s.dependentSchemas()) {
    if (!alwaysTrue(asSchema(node.get()))) return false;
  }
  if (!slotTrue(s.unevaluatedPropertiesNode(), s.unevaluatedProperties())) return false;
  if (s.notSchemaNode() != nullptr && !alwaysFalse(s.notSchema())) return false;
  for (std::size_t i = 0; i < s.allOfCount(); ++i) {
    if (!alwaysTrue(s.allOfAt(i))) return false;
  }
  const auto someTrue = [this](const Schema& owner, std::size_t count, auto at) {
    for (std::size_t i = 0; i < count; ++i) {
      if (alwaysTrue((owner.*at)(i))) return true;
    }
    return false;
  };
  using ElementAt = const Schema* (Schema::*)(std::size_t) const;
  if (s.anyOfCount() != 0 && !someTrue(s, s.anyOfCount(), static_cast<ElementAt>(&Schema::anyOfAt))) return false;
  // Two always-true branches of a oneOf fail every value.
  if (s.oneOfCount() != 0) {
    std::size_t trueCount = 0;
    for (std::size_t i = 0; i < s.oneOfCount(); ++i) {
      const Schema* branch = s.oneOfAt(i);
      if (alwaysTrue(branch)) {
        ++trueCount;
      } else if (!alwaysFalse(branch)) {
        return false;
      }
    }
    if (trueCount != 1) return false;
  }
  if (s.ifSchemaNode() != nullptr) {
    if (!slotTrue(s.thenSchemaNode(), s.thenSchema())) return false;
    if (!slotTrue(s.elseSchemaNode(), s.elseSchema())) return false;
  }
  return true;
}

bool AlwaysTests::computeFalse(const Schema& s) {
  if (s.notSchemaNode() != nullptr && alwaysTrue(s.notSchema())) return true;

  const std::size_t typeCount = s.typeCount();
  bool onlyNumeric = typeCount != 0;
  for (std::size_t i = 0; i < typeCount; ++i) {
    const SchemaType type = s.typeAt(i);
    if (type != SchemaType::Number && type != SchemaType::Integer) onlyNumeric = false;
  }
  if (onlyNumeric) {
    const auto lower = s.lowerBound();
    const auto upper = s.upperBound();
    if (lower && upper) {
      const int order = upper->value.compare(lower->value);
      if (order == -1 || (order == 0 && upper->exclusive && !lower->exclusive)) return true;
    }
  }
  // Keywords of one value kind constrain only values of that kind: they make
  // the schema fail everything only when that kind is the one type allowed.
  // Item and name schemas are left out, since [] and {} pass them.
  const auto onlyType = [&s, typeCount](SchemaType type) { return typeCount == 1 && s.typeAt(0) == type; };

  if (onlyType(SchemaType::String)) {
    if (s.minLength() && s.maxLength() && *s.minLength() > *s.maxLength()) return true;
  }
  if (onlyType(SchemaType::Array)) {
    if (s.minItems() && s.maxItems() && *s.minItems() > *s.maxItems()) return true;
    if (s.containsNode() != nullptr) {
      const bool needsOne = !s.minContains() || *s.minContains() != 0;
      if (needsOne && alwaysFalse(s.contains())) return true;
      if (s.minContains() && s.maxContains() && *s.minContains() > *s.maxContains()) return true;
    }
  }
  if (onlyType(SchemaType::Object)) {
    if (s.minProperties() && s.maxProperties() && *s.minProperties() > *s.maxProperties()) return true;
    for (const auto& [name, node] : s.properties()) {
      if (s.required().count(name) != 0 && alwaysFalse(asSchema(node.get()))) return true;
    }
    if (!s.patternProperties().empty() && !s.required().empty()) {
      for (const auto& [pattern, node] : s.patternProperties()) {
        if (!alwaysFalse(asSchema(node.get()))) continue;
        for (std::string_view name : s.required()) {
          // A match limit reached proves nothing, so the search goes on.
          if (detail::matchesWhole(pattern, name) == detail::PatternMatch::Match) return true;
        }
      }
    }
    for (const auto& [name, node] : s.dependentSchemas()) {
      if (s.required().count(name) != 0 && alwaysFalse(asSchema(node.get()))) return true;
    }
  }
  for (std::size_t i = 0; i < s.allOfCount(); ++i) {
    if (alwaysFalse(s.allOfAt(i))) return true;
  }
  const auto allFalse = [this](const NodeList& list) {
    if (list.empty()) return false;
    for (const auto& node : list) {
      if (!alwaysFalse(asSchema(node.get()))) return false;
    }
    return true;
  };
  if (allFalse(s.anyOf()) || allFalse(s.oneOf())) return true;
  if (s.ifSchemaNode() != nullptr) {
    const Schema* condition = s.ifSchema();
    if (alwaysTrue(condition)) return slotFalse(s.thenSchemaNode(), s.thenSchema());
    if (alwaysFalse(condition)) return slotFalse(s.elseSchemaNode(), s.elseSchema());
    return slotFalse(s.thenSchemaNode(), s.thenSchema()) && slotFalse(s.elseSchemaNode(), s.elseSchema());
  }
  return false;
}

// Constraint summary over a schema and its allOf members, depth first. Merging
// a member twice changes nothing, so a member met again (shared, or on an
// allOf cycle) is skipped.
class SummaryWalk {
public:
  explicit SummaryWalk(ConstraintSummary& summary) : summary_(summary) {}

  void merge(const Schema& s) {
    if (depth_ >= maxTestDepth || seen_.find(&s) != nullptr) return;
    seen_.add(&s, true);
    takeLarger(summary_.minLength, s.minLength());
    takeSmaller(summary_.maxLength, s.maxLength());
    if (s.pattern()) {
      if (!summary_.patterns) summary_.patterns.emplace();
      auto& patterns = *summary_.patterns;
      if (std::find(patterns.begin(), patterns.end(), *s.pattern()) == patterns.end()) {
        patterns.push_back(*s.pattern());
      }
    }
    mergeLower(s.lowerBound());
    mergeUpper(s.upperBound());
    takeLarger(summary_.minItems, s.minItems());
    takeSmaller(summary_.maxItems, s.maxItems());
    takeLarger(summary_.minProperties, s.minProperties());
    takeSmaller(summary_.maxProperties, s.maxProperties());
    ++depth_;
    for (std::size_t i = 0; i < s.allOfCount(); ++i) {
      if (const Schema* member = s.allOfAt(i)) merge(*member);
    }
    --depth_;
  }

private:
  static void takeLarger(std::optional<std::uint64_t>& current, const std::optional<std::uint64_t>& candidate) {
    if (candidate && (!current || *candidate > *current)) current = candidate;
  }
  static void takeSmaller(std::optional<std::uint64_t>& current, const std::optional<std::uint64_t>& candidate) {
    if (candidate && (!current || *candidate < *current)) current = candidate;
  }
  void mergeLower(const std::optional<NumericBound>& bound) {
    if (!bound) return;
    if (!summary_.lowerBound) {
      summary_.lowerBound = bound;
      return;
    }
    const int order = summary_.lowerBound->value.compare(bound->value);
    if (order == -1 || (order == 0 && !bound->exclusive)) summary_.lowerBound = bound;
  }
  void mergeUpper(const std::optional<NumericBound>& bound) {
    if (!bound) return;
    if (!summary_.upperBound) {
      summary_.upperBound = bound;
      return;
    }
    const int order = summary_.upperBound->value.compare(bound->value);
    if (order == 1 || order == 2 || (order == 0 && !bound->exclusive)) summary_.upperBound = bound;
  }

  ConstraintSummary& summary_;
  SchemaMemo<bool> seen_;
  std::size_t depth_ = 0;
};

// A schema without "type", or listing null, may be null unless an allOf
// member may not. A member met again while under test does not decide.
class NullWalk {
public:
  bool mayBeNull(const Schema& s) {
    if (s.typeCount() != 0 && !s.hasType(SchemaType::Null)) return false;
    if (const Answer* known = answers_.find(&s)) return *known != Answer::No;
    answers_.add(&s, Answer::Active);
    bool result = true;
    if (depth_ < maxTestDepth) {
      ++depth_;
      for (std::size_t i = 0; i < s.allOfCount() && result; ++i) {
        const Schema* member = s.allOfAt(i);
        if (member != nullptr && !mayBeNull(*member)) result = false;
      }
      // Null passes a oneOf or anyOf only through an alternative that admits it.
      const auto someAdmitsNull = [this](std::size_t count, auto at) {
        for (std::size_t i = 0; i < count; ++i) {
          const Schema* alternative = at(i);
          if (alternative == nullptr || mayBeNull(*alternative)) return true;
        }
        return false;
      };
      if (result && s.oneOfCount() > 0)
        result = someAdmitsNull(s.oneOfCount(), [&s](std::size_t i) { return s.oneOfAt(i); });
      if (result && s.anyOfCount() > 0)
        result = someAdmitsNull(s.anyOfCount(), [&s](std::size_t i) { return s.anyOfAt(i); });
      --depth_;
    }
    *answers_.find(&s) = result ? Answer::Yes : Answer::No;
    return result;
  }

private:
  enum class Answer : unsigned char { Active, Yes, No };
  SchemaMemo<Answer> answers_;
  std::size_t depth_ = 0;
};

}  // namespace

bool Schema::isAlwaysTrue() const { return AlwaysTests().alwaysTrue(this); }

bool Schema::isAlwaysFalse() const { return AlwaysTests().alwaysFalse(this); }

bool Schema::mayBeNull() const { return NullWalk().mayBeNull(*this); }

ConstraintSummary Schema::constraintSummary() const {
  ConstraintSummary summary;
  summary.nullable = mayBeNull();
  SummaryWalk(summary).merge(*this);
  return summary;
}

}  // namespace oxbeam::openapi
