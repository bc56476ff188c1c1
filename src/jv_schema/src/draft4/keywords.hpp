#pragma once

// Draft-04 keyword classes and factories; the later dialects reuse them.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../instance_hash.hpp"
#include "../regex.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv_schema/context.hpp"
#include "oxbeam/jv_schema/schema.hpp"

namespace oxbeam::jv::schema::draft4 {

using Context = std::shared_ptr<SchemaContext>;
using Factory = void (*)(const Context&, KeywordList&, const JV*);

/// Pushes a pointer token for the life of the scope.
struct TokenScope {
  SchemaContext& context;
  TokenScope(SchemaContext& c, std::string_view token) : context(c) { context.pushToken(token); }
  ~TokenScope() { context.popToken(); }
};

// Keywords that only carry data.
class IdKeyword : public JVKeyword {
public:
  IdKeyword(SchemaContext& context, const JV* value);
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::string id;
};

class SchemaKeyword : public JVKeyword {
public:
  explicit SchemaKeyword(const JV* value) : uri(value->asString()) {}
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::string uri;
};

class TitleKeyword : public JVKeyword {
public:
  explicit TitleKeyword(const JV* value) : title(value->asString()) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  std::string title;
};

class DescriptionKeyword : public JVKeyword {
public:
  explicit DescriptionKeyword(const JV* value) : description(value->asString()) {}
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::string description;
};

class DefaultKeyword : public JVKeyword {
public:
  explicit DefaultKeyword(const JV* value) : value(value->clone()) {}
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::unique_ptr<JV> value;
};

// Assertions.
class TypeKeyword : public JVKeyword {
public:
  explicit TypeKeyword(const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Role role() const override { return Role::Assertion; }
  std::set<std::string> types;

private:
  unsigned mask_ = 0;
};

class FormatKeyword : public JVKeyword {
public:
  FormatKeyword(const JV* value, bool assertFormat);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Role role() const override { return Role::Assertion; }
  std::string format;
  bool assertFormat;
};

class EnumKeyword : public JVKeyword {
public:
  explicit EnumKeyword(const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Role role() const override { return Role::Assertion; }
  std::vector<std::unique_ptr<JV>> values;

private:
  std::unordered_multimap<std::uint64_t, const JV*> index_;  // members other than numbers
  std::vector<const JV*> numbers_;
  // The string members: a short list is compared directly, cheaper than
  // hashing the instance.
  std::vector<std::string_view> strings_;
};

class MinimumKeyword : public JVKeyword {
public:
  MinimumKeyword(const JV* value, const JV* exclusive);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Role role() const override { return Role::Assertion; }
  Number bound;
  bool exclusive = false;
};

class MaximumKeyword : public JVKeyword {
public:
  MaximumKeyword(const JV* value, const JV* exclusive);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Role role() const override { return Role::Assertion; }
  Number bound;
  bool exclusive = false;
};

class MultipleOfKeyword : public JVKeyword {
public:
  explicit MultipleOfKeyword(const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Role role() const override { return Role::Assertion; }
  Number divisor;
};

/// The count-limit keywords differ only in what they count, the direction
/// and their messages.
enum class CountOf { StringLength, Items, Properties };

class CountLimitKeyword : public JVKeyword {
public:
  CountLimitKeyword(const JV* value, CountOf what, bool minimum, const char* negativeMessage,
                    const char* failureMessage);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Role role() const override { return Role::Assertion; }
  Number limit;

private:
  CountOf what_;
  bool minimum_;
  const char* failureMessage_;
};

class PatternKeyword : public JVKeyword {
public:
  explicit PatternKeyword(const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Role role() const override { return Role::Assertion; }
  Regex regex;
};

class UniqueItemsKeyword : public JVKeyword {
public:
  explicit UniqueItemsKeyword(const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Role role() const override { return Role::Assertion; }
  bool unique = false;
};

class RequiredKeyword : public JVKeyword {
public:
  explicit RequiredKeyword(const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Role role() const override { return Role::Assertion; }
  std::set<std::string> names;
};

// Applicators.
class RefKeyword : public JVKeyword {
public:
  RefKeyword(const Context& context, const JV* value, bool ownId);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  const JVSchema* resolvedTarget() const;
  std::string target;
  SchemaContext* context;

private:
  mutable const JVSchema* resolved_ = nullptr;
  mutable bool looked_ = false;
};

using SchemaMap = std::map<std::string, std::unique_ptr<JVSchema>, std::less<>>;
using SchemaList = std::vector<std::unique_ptr<JVSchema>>;

class DefinitionsKeyword : public JVKeyword {
public:
  DefinitionsKeyword(const Context& context, const JV* value);
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  SchemaMap schemas;
};

/// Compiles an "allOf"-like value: element i under the token i.
SchemaList compileSchemaArray(const Context& context, const JV* value);

class AllOfKeyword : public JVKeyword {
public:
  AllOfKeyword(const Context& context, const JV* value) : schemas(compileSchemaArray(context, value)) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  SchemaList schemas;
};

class AnyOfKeyword : public JVKeyword {
public:
  AnyOfKeyword(const Context& context, const JV* value) : schemas(compileSchemaArray(context, value)) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  SchemaList schemas;
};

class OneOfKeyword : public JVKeyword {
public:
  OneOfKeyword(const Context& context, const JV* value) : schemas(compileSchemaArray(context, value)) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  SchemaList schemas;
};

class NotKeyword : public JVKeyword {
public:
  NotKeyword(const Context& context, const JV* value) : schema(std::make_unique<JVSchema>(context, value)) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  std::unique_ptr<JVSchema> schema;
};

class ItemsKeyword : public JVKeyword {
public:
  ItemsKeyword(const Context& context, const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  /// Also gives the number of leading elements the schemas covered, where
  /// "additionalItems" starts.
  bool evaluate(const JV* value, EvaluationResult& result, std::size_t& count) const;
  SchemaList schemas;
  bool single = false;
};

class AdditionalItemsKeyword : public JVKeyword {
public:
  AdditionalItemsKeyword(const Context& context, const JV* value)
      : schema(std::make_unique<JVSchema>(context, value)) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override { return evaluate(value, result, 0); }
  /// Evaluates the elements from `start` on.
  bool evaluate(const JV* value, EvaluationResult& result, std::size_t start) const;
  std::unique_ptr<JVSchema> schema;
};

class ItemsKeywordGroup : public JVKeyword {
public:
  ItemsKeywordGroup(const Context& context, const JV* object);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  std::unique_ptr<ItemsKeyword> items;
  std::unique_ptr<AdditionalItemsKeyword> additionalItems;
};

/// One object's members, walked once for the whole properties group, with a
/// mark on each that "properties" or "patternProperties" took, which tells
/// "additionalProperties" the rest. The entries live on a per-thread stack
/// that nested evaluations grow, so no object allocates its own, and they are
/// reached by position rather than by pointer. They come in the byte order of
/// the keys, or in the document's recorded order when the result reports no
/// order (members are separate instances, so their verdicts do not depend on
/// it), which is read from one array rather than by walking the map.
class MemberWalk {
public:
  MemberWalk(const JV* object, const EvaluationResult& result);
  ~MemberWalk();
  MemberWalk(const MemberWalk&) = delete;
  MemberWalk& operator=(const MemberWalk&) = delete;

  std::size_t size() const { return size_; }
  std::string_view name(std::size_t position) const;
  const JV* value(std::size_t position) const;
  void mark(std::size_t position);
  bool marked(std::size_t position) const;

private:
  std::size_t base_;
  std::size_t size_;
};

class PropertiesKeyword : public JVKeyword {
public:
  PropertiesKeyword(const Context& context, const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  /// Evaluates the object of the walk and marks the members it has a schema for.
  bool evaluate(const JV* object, MemberWalk& members, EvaluationResult& result) const;
  /// The schema of a member name, or null.
  const JVSchema* find(std::string_view name) const;
  SchemaMap schemas;

private:
  // The names hashed into a table of twice their number or more: a lookup
  // is one hash and, mostly, one comparison.
  struct Slot {
    const std::string* name = nullptr;
    const JVSchema* schema = nullptr;
  };
  std::vector<Slot> table_;
  std::size_t mask_ = 0;
};

/// The rewriting "patternProperties" applies before compiling a pattern.
Regex patternRegex(const std::string& pattern);

class PatternPropertiesKeyword : public JVKeyword {
public:
  PatternPropertiesKeyword(const Context& context, const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  /// Evaluates the object of the walk and marks the members a pattern matches.
  bool evaluate(const JV* object, MemberWalk& members, EvaluationResult& result) const;
  std::vector<std::pair<Regex, std::unique_ptr<JVSchema>>> patterns;
};

class AdditionalPropertiesKeyword : public JVKeyword {
public:
  AdditionalPropertiesKeyword(const Context& context, const JV* value)
      : schema(std::make_unique<JVSchema>(context, value)) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override { return schema->evaluate(value, result); }
  std::unique_ptr<JVSchema> schema;
};

class PropertiesKeywordGroup : public JVKeyword {
public:
  PropertiesKeywordGroup(const Context& context, const JV* object);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  std::unique_ptr<PropertiesKeyword> properties;
  std::unique_ptr<PatternPropertiesKeyword> patternProperties;
  std::unique_ptr<AdditionalPropertiesKeyword> additionalProperties;
};

class DependenciesKeyword : public JVKeyword {
public:
  DependenciesKeyword(const Context& context, const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  SchemaMap schemas;
  std::map<std::string, std::vector<std::string>> required;
};

/// Compiles one subschema under the given pointer token.
std::unique_ptr<JVSchema> compileUnder(const Context& context, const std::string& token, const JV* value);

// Factories, one per keyword, in the order the draft-04 dialect uses them.
void compileId(const Context&, KeywordList&, const JV*);
void compileRef(const Context&, KeywordList&, const JV*, bool ownId);
void compileSchema(const Context&, KeywordList&, const JV*);
void compileTitle(const Context&, KeywordList&, const JV*);
void compileDescription(const Context&, KeywordList&, const JV*);
void compileDefault(const Context&, KeywordList&, const JV*);
void compileDefinitions(const Context&, KeywordList&, const JV*);
void compileAllOf(const Context&, KeywordList&, const JV*);
void compileAnyOf(const Context&, KeywordList&, const JV*);
void compileOneOf(const Context&, KeywordList&, const JV*);
void compileNot(const Context&, KeywordList&, const JV*);
void compileType(const Context&, KeywordList&, const JV*);
void compileFormat(const Context&, KeywordList&, const JV*, bool assertFormat);
void compileEnum(const Context&, KeywordList&, const JV*);
void compileMinimum(const Context&, KeywordList&, const JV*);
void compileMaximum(const Context&, KeywordList&, const JV*);
void compileMultipleOf(const Context&, KeywordList&, const JV*);
void compileMinLength(const Context&, KeywordList&, const JV*);
void compileMaxLength(const Context&, KeywordList&, const JV*);
void compilePattern(const Context&, KeywordList&, const JV*);
void compileMinItems(const Context&, KeywordList&, const JV*);
void compileMaxItems(const Context&, KeywordList&, const JV*);
void compileUniqueItems(const Context&, KeywordList&, const JV*);
void compileItemsGroup(const Context&, KeywordList&, const JV*);
void compilePropertiesGroup(const Context&, KeywordList&, const JV*);
void compileMinProperties(const Context&, KeywordList&, const JV*);
void compileMaxProperties(const Context&, KeywordList&, const JV*);
void compileRequired(const Context&, KeywordList&, const JV*);
void compileDependencies(const Context&, KeywordList&, const JV*);

class Draft4Dialect : public JVSchemaDialect {
public:
  using JVSchemaDialect::JVSchemaDialect;
  void compile(const std::shared_ptr<SchemaContext>& context, JVSchema* target, const JV* object) override;
};

// Messages shared with the later dialects.
inline constexpr const char* itemMismatch = "array item does not match schema";

}  // namespace oxbeam::jv::schema::draft4
