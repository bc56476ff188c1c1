#pragma once

// Draft-06 keyword classes; drafts 07, 2019-09 and 2020-12 reuse them.

#include "../draft4/keywords.hpp"

namespace oxbeam::jv::schema::draft6 {

using draft4::Context;

class IdKeyword : public JVKeyword {
public:
  IdKeyword(SchemaContext& context, const JV* value);
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::string id;
};

class ExamplesKeyword : public JVKeyword {
public:
  explicit ExamplesKeyword(const JV* value);
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::vector<std::unique_ptr<JV>> examples;
};

class ConstKeyword : public JVKeyword {
public:
  explicit ConstKeyword(const JV* value) : value(value->clone()) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Role role() const override { return Role::Assertion; }
  std::unique_ptr<JV> value;
};

/// "minimum", "maximum", "exclusiveMinimum" and "exclusiveMaximum": a plain
/// number bound that fails without a message.
class BoundKeyword : public JVKeyword {
public:
  enum class Accept { AtLeast, AtMost, Above, Below };
  BoundKeyword(const JV* value, Accept accept) : limit(value->asNumber()), accept_(accept) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Role role() const override { return Role::Assertion; }
  Number limit;

private:
  Accept accept_;
};

class MinimumKeyword : public BoundKeyword {
public:
  explicit MinimumKeyword(const JV* value) : BoundKeyword(value, Accept::AtLeast) {}
};
class MaximumKeyword : public BoundKeyword {
public:
  explicit MaximumKeyword(const JV* value) : BoundKeyword(value, Accept::AtMost) {}
};
class ExclusiveMinimumKeyword : public BoundKeyword {
public:
  explicit ExclusiveMinimumKeyword(const JV* value) : BoundKeyword(value, Accept::Above) {}
};
class ExclusiveMaximumKeyword : public BoundKeyword {
public:
  explicit ExclusiveMaximumKeyword(const JV* value) : BoundKeyword(value, Accept::Below) {}
};

class ContainsKeyword : public JVKeyword {
public:
  ContainsKeyword(const Context& context, const JV* value) : schema(std::make_unique<JVSchema>(context, value)) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  std::unique_ptr<JVSchema> schema;
};

class MinContainsKeyword : public JVKeyword {
public:
  explicit MinContainsKeyword(const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Number limit;
};

class MaxContainsKeyword : public JVKeyword {
public:
  explicit MaxContainsKeyword(const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  Number limit;
};

class ContainsKeywordGroup : public JVKeyword {
public:
  ContainsKeywordGroup(const Context& context, const JV* object);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  std::unique_ptr<ContainsKeyword> contains;
  std::unique_ptr<MinContainsKeyword> minContains;
  std::unique_ptr<MaxContainsKeyword> maxContains;
};

class PropertyNamesKeyword : public JVKeyword {
public:
  PropertyNamesKeyword(const Context& context, const JV* value) : schema(std::make_unique<JVSchema>(context, value)) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  std::unique_ptr<JVSchema> schema;
};

void compileId(const Context&, KeywordList&, const JV*);
void compileExamples(const Context&, KeywordList&, const JV*);
void compileConst(const Context&, KeywordList&, const JV*);
void compileMinimum(const Context&, KeywordList&, const JV*);
void compileMaximum(const Context&, KeywordList&, const JV*);
void compileExclusiveMinimum(const Context&, KeywordList&, const JV*);
void compileExclusiveMaximum(const Context&, KeywordList&, const JV*);
void compileContainsGroup(const Context&, KeywordList&, const JV*);
void compilePropertyNames(const Context&, KeywordList&, const JV*);

class Draft6Dialect : public JVSchemaDialect {
public:
  using JVSchemaDialect::JVSchemaDialect;
  void compile(const std::shared_ptr<SchemaContext>& context, JVSchema* target, const JV* object) override;
};

/// Pushes a pointer token for the life of the scope.
struct TokenScope {
  SchemaContext& context;
  TokenScope(SchemaContext& c, std::string_view token) : context(c) { context.pushToken(token); }
  ~TokenScope() { context.popToken(); }
};

}  // namespace oxbeam::jv::schema::draft6
