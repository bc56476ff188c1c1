/*
 * Declares the keyword objects that a schema compiles into and the functions that add them to a
 * KeywordList. Those with Role::Inert answer true for every value and only carry what the schema
 * said. The array keywords work together through the shared EvaluationResult: evaluatedIndices
 * looks up a set of positions kept for one array, so whatever fills that set has to be evaluated
 * before whatever reads it.
 */
#pragma once

// 2019-09 keyword classes; 2020-12 reuses all but the items group and the
// recursive keywords.

#include "../draft7/keywords.hpp"

namespace oxbeam::jv::schema::draft2019_09 {

using draft4::Context;

// Holds the subschemas by name without applying them: evaluate ignores the value, so a schema in
// here matters only when something else refers to it.
class DefsKeyword : public JVKeyword {
public:
  DefsKeyword(const Context& context, const JV* value);
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  draft4::SchemaMap schemas;
};

// The constructor takes the enclosing schema as target, because the name stands for that schema
// and not for the anchor's own value.
class AnchorKeyword : public JVKeyword {
public:
  AnchorKeyword(SchemaContext& context, JVSchema* target, const JV* value);
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::string name;
};

class RecursiveAnchorKeyword : public JVKeyword {
public:
  explicit RecursiveAnchorKeyword(const JV* value);
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  // Holds either a bool or a string, so a reader has to check which alternative is active before
  // std::get, which throws on the wrong one.
  std::variant<bool, std::string> value;
};

/// Kept but never resolved: the reference always passes.
class RecursiveRefKeyword : public JVKeyword {
public:
  explicit RecursiveRefKeyword(const JV* value) : reference(value->asString()) {}
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::string reference;
};

class VocabularyKeyword : public JVKeyword {
public:
  explicit VocabularyKeyword(const JV* value);
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::map<std::string, bool> vocabularies;
};

class DeprecatedKeyword : public JVKeyword {
public:
  explicit DeprecatedKeyword(const JV* value);
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  bool value = false;
};

// Adds contentSchema to the draft7 group but overrides no evaluate, so judging stays with the base
// class, which does not know contentSchema.
class ContentKeywordGroup : public draft7::ContentKeywordGroup {
public:
  ContentKeywordGroup(const Context& context, const JV* object);
  std::unique_ptr<JVSchema> contentSchema;
};

// Combines the draft4 items classes under an evaluate of its own. Each pointer starts out null, so
// test it before use.
class ItemsKeywordGroup : public JVKeyword {
public:
  ItemsKeywordGroup(const Context& context, const JV* object);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  std::unique_ptr<draft4::ItemsKeyword> items;
  std::unique_ptr<draft4::AdditionalItemsKeyword> additionalItems;
};

class DependentSchemasKeyword : public JVKeyword {
public:
  DependentSchemasKeyword(const Context& context, const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  draft4::SchemaMap schemas;
};

class DependentRequiredKeyword : public JVKeyword {
public:
  explicit DependentRequiredKeyword(const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  // The names are kept in sets, so a name listed twice counts once.
  std::map<std::string, std::set<std::string>> required;
};

class UnevaluatedItemsKeyword : public JVKeyword {
public:
  // Adds no location token itself, unlike draft4::compileUnder; the caller sets one if the path is
  // to name this keyword.
  UnevaluatedItemsKeyword(const Context& context, const JV* value)
      : schema(std::make_unique<JVSchema>(context, value)) {}
  bool evaluate(const JV* value, EvaluationResult& result) const override;
  std::unique_ptr<JVSchema> schema;
};

/// Its value is neither read nor compiled: it never fails.
class UnevaluatedPropertiesKeyword : public JVKeyword {
public:
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::unique_ptr<JVSchema> schema;
};

/// The array's evaluated-position set, or null.
EvaluatedIndicesAnnotation* evaluatedIndices(const JV* array, EvaluationResult& result);

void compileDefs(const Context&, KeywordList&, const JV*);
// Takes target as well, so it does not fit the three-argument shape the others share and cannot go
// in a table of such factories; a dialect calls it directly.
void compileAnchor(const Context&, KeywordList&, const JV*, JVSchema* target);
void compileRecursiveAnchor(const Context&, KeywordList&, const JV*);
void compileRecursiveRef(const Context&, KeywordList&, const JV*);
void compileVocabulary(const Context&, KeywordList&, const JV*);
void compileDeprecated(const Context&, KeywordList&, const JV*);
void compileContentGroup(const Context&, KeywordList&, const JV*);
void compileItemsGroup(const Context&, KeywordList&, const JV*);
void compileDependentSchemas(const Context&, KeywordList&, const JV*);
void compileDependentRequired(const Context&, KeywordList&, const JV*);
void compileUnevaluatedItems(const Context&, KeywordList&, const JV*);
void compileUnevaluatedProperties(const Context&, KeywordList&, const JV*);

class Draft201909Dialect : public JVSchemaDialect {
public:
  using JVSchemaDialect::JVSchemaDialect;
  void compile(const std::shared_ptr<SchemaContext>& context, JVSchema* target, const JV* object) override;
};

}  // namespace oxbeam::jv::schema::draft2019_09
