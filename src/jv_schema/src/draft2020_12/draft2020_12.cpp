// The 2020-12 dialect: 2019-09 with "$dynamicAnchor"/"$dynamicRef" and the
// "prefixItems"/"items" pair, whose judged positions feed "unevaluatedItems".

#include "../dialects.hpp"
#include "../draft2019_09/keywords.hpp"

namespace oxbeam::jv::schema::draft2020_12 {

using draft4::Context;
using draft6::TokenScope;

class DynamicAnchorKeyword : public JVKeyword {
public:
  explicit DynamicAnchorKeyword(const JV* value) : name(value->asString()) {}
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::string name;
};

/// Kept but never resolved: the reference always passes.
class DynamicRefKeyword : public JVKeyword {
public:
  explicit DynamicRefKeyword(const JV* value) : reference(value->asString()) {}
  bool evaluate(const JV*, EvaluationResult&) const override { return true; }
  Role role() const override { return Role::Inert; }
  std::string reference;
};

namespace {
void markEvaluated(const JV* array, std::size_t position, EvaluationResult& result) {
  if (auto* evaluated = draft2019_09::evaluatedIndices(array, result)) evaluated->indices.insert(position);
}
}  // namespace

class PrefixItemsKeyword : public JVKeyword {
public:
  PrefixItemsKeyword(const Context& context, const JV* value) {
    if (value->kind() != JVKind::Array && value->size() == 0) return;
    const auto& elements = value->elements();  // an object with members is the kind error
    for (std::size_t i = 0; i < elements.size(); ++i)
      schemas.push_back(draft4::compileUnder(context, std::to_string(i), elements[i]));
  }

  bool evaluate(const JV* value, EvaluationResult& result) const override {
    if (value->kind() != JVKind::Array) return true;
    const auto& elements = value->elements();
    std::size_t count = std::min(schemas.size(), elements.size());
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
      if (!schemas[i]->evaluate(elements[i], result)) {
        result.addError(draft4::itemMismatch, {}, {}, elements[i]);
        ok = false;
      }
      markEvaluated(value, i, result);
    }
    result.setAnnotation(value, "prefixItemsCount", std::make_unique<PrefixItemsCountAnnotation>(count));
    return ok;
  }

  draft4::SchemaList schemas;
};

class ItemsKeyword : public JVKeyword {
public:
  ItemsKeyword(const Context& context, const JV* value) {
    if (value->kind() != JVKind::Boolean && value->kind() != JVKind::Object)
      throw JVError(value, "items schema must be an object");
    schema = std::make_unique<JVSchema>(context, value);
  }

  bool evaluate(const JV* value, EvaluationResult& result) const override {
    if (value->kind() != JVKind::Array) return true;
    std::size_t start = 0;
    if (auto* count = dynamic_cast<PrefixItemsCountAnnotation*>(result.annotation(value, "prefixItemsCount")))
      start = count->count;
    const auto& elements = value->elements();
    bool ok = true;
    for (std::size_t i = start; i < elements.size(); ++i) {
      if (!schema->evaluate(elements[i], result)) {
        result.addError(draft4::itemMismatch, {}, {}, elements[i]);
        ok = false;
      }
      markEvaluated(value, i, result);
    }
    return ok;
  }

  std::unique_ptr<JVSchema> schema;
};

class ItemsKeywordGroup : public JVKeyword {
public:
  ItemsKeywordGroup(const Context& context, const JV* object) {
    if (const JV* value = object->findMember("prefixItems")) {
      TokenScope scope(*context, "prefixItems");
      prefixItems = std::make_unique<PrefixItemsKeyword>(context, value);
    }
    if (const JV* value = object->findMember("items")) {
      TokenScope scope(*context, "items");
      items = std::make_unique<ItemsKeyword>(context, value);
    }
  }

  bool evaluate(const JV* value, EvaluationResult& result) const override {
    if (value->kind() != JVKind::Array) return true;
    result.setAnnotation(value, "unevaluatedIndices", std::make_unique<EvaluatedIndicesAnnotation>());
    bool ok = true;
    if (prefixItems) {
      result.setAnnotation(value, "prefixItemsCount", std::make_unique<PrefixItemsCountAnnotation>(0));
      if (!prefixItems->evaluate(value, result)) {
        result.addError(draft4::itemMismatch, {}, {}, value);
        ok = false;
      }
    }
    if (items && !items->evaluate(value, result)) {
      result.addError(draft4::itemMismatch, {}, {}, value);
      ok = false;
    }
    if (prefixItems) result.removeAnnotation(value, "prefixItemsCount");
    return ok;
  }

  std::unique_ptr<PrefixItemsKeyword> prefixItems;
  std::unique_ptr<ItemsKeyword> items;
};

namespace {
template <typename Keyword>
void compileNamed(const Context& context, KeywordList& list, const JV* object, const char* name) {
  if (const JV* value = object->findMember(name)) {
    TokenScope scope(*context, name);
    list.push_back(std::make_unique<Keyword>(value));
  }
}
}  // namespace

void compileDynamicAnchor(const Context& c, KeywordList& l, const JV* o) {
  compileNamed<DynamicAnchorKeyword>(c, l, o, "$dynamicAnchor");
}
void compileDynamicRef(const Context& c, KeywordList& l, const JV* o) {
  compileNamed<DynamicRefKeyword>(c, l, o, "$dynamicRef");
}
void compileItemsGroup(const Context& context, KeywordList& list, const JV* object) {
  if (object->hasMember("prefixItems") || object->hasMember("items"))
    list.push_back(std::make_unique<ItemsKeywordGroup>(context, object));
}

class Draft202012Dialect : public JVSchemaDialect {
public:
  using JVSchemaDialect::JVSchemaDialect;

  void compile(const std::shared_ptr<SchemaContext>& context, JVSchema* target, const JV* object) override {
    using namespace draft4;
    namespace d19 = draft2019_09;
    KeywordList list;
    std::size_t bases = context->baseDepth();
    draft6::compileId(context, list, object);
    bool ownId = context->baseDepth() > bases;
    if (ownId) context->registerSchema(target);
    compileRef(context, list, object, ownId);
    for (Factory factory : {compileSchema, compileTitle, compileDescription, draft7::compileComment, compileDefault,
                            d19::compileDefs, compileDynamicAnchor, compileDynamicRef})
      factory(context, list, object);
    d19::compileAnchor(context, list, object, target);
    for (Factory factory : {d19::compileVocabulary, d19::compileDeprecated, draft6::compileExamples,
                            draft7::compileReadOnly, draft7::compileWriteOnly, compileAllOf, compileAnyOf, compileOneOf,
                            compileNot, draft7::compileConditionalGroup, compileType})
      factory(context, list, object);
    compileFormat(context, list, object, formatAssertion);
    for (Factory factory : {draft6::compileConst,
                            compileEnum,
                            draft6::compileMinimum,
                            draft6::compileMaximum,
                            draft6::compileExclusiveMinimum,
                            draft6::compileExclusiveMaximum,
                            compileMultipleOf,
                            compileMinLength,
                            compileMaxLength,
                            compilePattern,
                            d19::compileContentGroup,
                            draft2020_12::compileItemsGroup,
                            compileMinItems,
                            compileMaxItems,
                            compileUniqueItems,
                            draft6::compileContainsGroup,
                            compilePropertiesGroup,
                            compileMinProperties,
                            compileMaxProperties,
                            compileRequired,
                            draft6::compilePropertyNames,
                            d19::compileDependentSchemas,
                            d19::compileDependentRequired,
                            compileDependencies,
                            d19::compileUnevaluatedItems,
                            d19::compileUnevaluatedProperties})
      factory(context, list, object);
    setKeywords(target, std::move(list));
    if (ownId) context->popBase();
  }
};

}  // namespace oxbeam::jv::schema::draft2020_12

namespace oxbeam::jv::schema::detail {
std::unique_ptr<JVSchemaDialect> makeDraft202012Dialect(bool formatAssertion) {
  return std::make_unique<draft2020_12::Draft202012Dialect>(formatAssertion);
}
}  // namespace oxbeam::jv::schema::detail
