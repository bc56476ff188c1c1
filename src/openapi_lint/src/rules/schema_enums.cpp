#include <fmt/format.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "rules/rule_support.hpp"
#include "rules/schemas.hpp"

namespace oxbeam::openapi_lint {

namespace {

using openapi::SchemaType;

class SchemaEnumNamingHandler final : public RuleHandler {
public:
  SchemaEnumNamingHandler(const SchemaEnumNaming& rule, LintResult& result)
      : RuleHandler(rule, result), convention_(rule.convention()) {}

  void visitSchema(const openapi::Schema* schema) override {
    if (disabled(schema)) return;
    for (const auto& value : schema->enumValues()) {
      if (value->kind() != jv::JVKind::String) continue;
      const std::string_view text = value->asString();
      if (foundation::convertCase(text, convention_) == text) continue;
      report(fmt::format("Schema enum value '{}' is not in the '{}' convention", text,
                         foundation::caseStyleName(convention_)),
             schema);
    }
  }

private:
  foundation::CaseStyle convention_;
};

// Equal numbers of different kinds (1, 1.0, a long decimal of the same value)
// meet in one bucket through their nearest double, and distinct fractions do
// not share one as they would by the value layer's truncating number hash.
std::uint64_t bucketOf(const jv::JV& value) {
  if (value.kind() != jv::JVKind::Number) return value.hash();
  const double nearest = value.asNumber().toDouble();
  return std::bit_cast<std::uint64_t>(nearest == 0.0 ? 0.0 : nearest);
}

// The indices of the values equal to an earlier one, ascending. A bucket hit
// counts only when the value equals one of the bucket's earlier values, so a
// collision of unequal values never passes for a duplicate.
std::vector<std::size_t> duplicateIndices(const openapi::ValueList& values) {
  std::vector<std::size_t> duplicates;
  if (values.size() < 2) return duplicates;
  // Most enums are short: comparing each value with those before it costs
  // less than the buckets.
  constexpr std::size_t shortList = 16;
  if (values.size() <= shortList) {
    for (std::size_t i = 1; i < values.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (values[j]->equals(*values[i])) {
          duplicates.push_back(i);
          break;
        }
      }
    }
    return duplicates;
  }
  constexpr std::size_t end = std::numeric_limits<std::size_t>::max();
  // The first distinct value of each bucket, and per value the next distinct
  // one of its bucket.
  std::unordered_map<std::uint64_t, std::size_t> first;
  first.reserve(values.size());
  std::vector<std::size_t> next(values.size(), end);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto [found, added] = first.try_emplace(bucketOf(*values[i]), i);
    if (added) continue;
    std::size_t last = found->second;
    bool duplicate = false;
    for (std::size_t j = last; j != end; j = next[j]) {
      if (values[j]->equals(*values[i])) {
        duplicate = true;
        break;
      }
      last = j;
    }
    if (duplicate) {
      duplicates.push_back(i);
    } else {
      next[last] = i;
    }
  }
  return duplicates;
}

class SchemaEnumNoDuplicatesHandler final : public RuleHandler {
public:
  SchemaEnumNoDuplicatesHandler(const Rule& rule, LintResult& result, bool fixMode)
      : RuleHandler(rule, result), fixMode_(fixMode) {}

  void visitSchema(const openapi::Schema* schema) override {
    if (disabled(schema)) return;
    const std::vector<std::size_t> duplicates = duplicateIndices(schema->enumValues());
    if (duplicates.empty()) return;
    if (!fixMode_) {
      for (std::size_t i = 0; i < duplicates.size(); ++i) report("Duplicate enum value", schema);
      return;
    }
    // The walk hands out read-only views of the result's document, which the
    // fix may edit; enum values are no nodes, so the walk is not disturbed.
    const_cast<openapi::Schema*>(schema)->removeEnumValues(duplicates);
    result_.markDocumentChanged();
  }

private:
  bool fixMode_;
};

SchemaType typeNeeded(const jv::JV& value) {
  switch (value.kind()) {
    case jv::JVKind::Null: return SchemaType::Null;
    case jv::JVKind::Boolean: return SchemaType::Boolean;
    case jv::JVKind::Number: return value.isInteger() ? SchemaType::Integer : SchemaType::Number;
    case jv::JVKind::String: return SchemaType::String;
    case jv::JVKind::Array: return SchemaType::Array;
    case jv::JVKind::Object: return SchemaType::Object;
  }
  foundation::unreachable();
}

class SchemaEnumTypesHandler final : public RuleHandler {
public:
  using RuleHandler::RuleHandler;

  void visitSchema(const openapi::Schema* schema) override {
    // A schema without a type of its own admits values of every type: a
    // `oneOf` branch {const: x} under a typed schema, an untyped enum.
    if (disabled(schema) || schema->enumValues().empty() || schema->typeCount() == 0) return;
    for (const auto& value : schema->enumValues()) {
      const SchemaType needed = typeNeeded(*value);
      // An integral number fits a number schema as well.
      if (schema->hasType(needed) || (needed == SchemaType::Integer && schema->hasType(SchemaType::Number))) continue;
      // One issue however many values fail.
      report("Enum value type is not in the schema type", schema);
      return;
    }
  }
};

}  // namespace

void SchemaEnumNaming::configure(const jv::JV& options) { convention_ = namingConventionOption(*this, options); }

std::unique_ptr<RuleHandler> SchemaEnumNaming::checkHandler(LintResult& result) {
  return makeHandler<SchemaEnumNamingHandler>(*this, result);
}

std::unique_ptr<RuleHandler> SchemaEnumNoDuplicates::checkHandler(LintResult& result) {
  return makeHandler<SchemaEnumNoDuplicatesHandler>(*this, result, false);
}

void SchemaEnumNoDuplicates::fix(LintResult& result) { walk<SchemaEnumNoDuplicatesHandler>(*this, result, true); }

std::unique_ptr<RuleHandler> SchemaEnumTypes::checkHandler(LintResult& result) {
  return makeHandler<SchemaEnumTypesHandler>(*this, result);
}

}  // namespace oxbeam::openapi_lint
