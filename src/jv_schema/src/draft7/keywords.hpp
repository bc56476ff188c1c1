#pragma once

// Draft-07 keyword classes; 2019-09 and 2020-12 reuse the conditional group.

#include <optional>

#include "../draft6/keywords.hpp"

namespace oxbeam::jv::schema::draft7 {

using draft4::Context;

class CommentKeyword : public JVKeyword {
public:
  explicit CommentKeyword(const JV* value) : comment(value->asString()) {}
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::string comment;
};

class ReadOnlyKeyword : public JVKeyword {
public:
  explicit ReadOnlyKeyword(const JV* value) : value(value->asBoolean()) {}
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  bool value;
};

class WriteOnlyKeyword : public JVKeyword {
public:
  explicit WriteOnlyKeyword(const JV* value) : value(value->asBoolean()) {}
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  bool value;
};

/// "if", "then" and "else": the verdict of their subschema.
class SubschemaKeyword : public JVKeyword {
public:
  SubschemaKeyword(const Context& context, const JV* value) : schema(std::make_unique<JVSchema>(context, value)) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override { return schema->evaluate(value, result); }
  std::unique_ptr<JVSchema> schema;
};
class IfKeyword : public SubschemaKeyword {
  using SubschemaKeyword::SubschemaKeyword;
};
class ThenKeyword : public SubschemaKeyword {
  using SubschemaKeyword::SubschemaKeyword;
};
class ElseKeyword : public SubschemaKeyword {
  using SubschemaKeyword::SubschemaKeyword;
};

class ConditionalKeywordGroup : public JVKeyword {
public:
  ConditionalKeywordGroup(const Context& context, const JV* object);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  std::unique_ptr<IfKeyword> ifKeyword;
  std::unique_ptr<ThenKeyword> thenKeyword;
  std::unique_ptr<ElseKeyword> elseKeyword;
};

class ContentKeywordGroup : public JVKeyword {
public:
  ContentKeywordGroup(const JV* object, bool annotationOnly);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  std::optional<std::string> contentEncoding;
  std::optional<std::string> contentMediaType;
  bool annotationOnly;
};

void compileComment(const Context&, KeywordList&, const JV*);
void compileReadOnly(const Context&, KeywordList&, const JV*);
void compileWriteOnly(const Context&, KeywordList&, const JV*);
void compileConditionalGroup(const Context&, KeywordList&, const JV*);
void compileContentGroup(const Context&, KeywordList&, const JV*);

class Draft7Dialect : public JVSchemaDialect {
public:
  using JVSchemaDialect::JVSchemaDialect;
  void compile(const std::shared_ptr<SchemaContext>& context, JVSchema* target, const JV* object) override;
};

}  // namespace oxbeam::jv::schema::draft7
