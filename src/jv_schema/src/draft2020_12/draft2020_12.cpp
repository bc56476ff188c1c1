// The 2020-12 dialect: 2019-09 with "$dynamicAnchor"/"$dynamicRef" and the
// "prefixItems"/"items" pair, whose judged positions feed "unevaluatedItems".

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "../dialects.hpp"
#include "../draft2019_09/keywords.hpp"
#include "../keyword_set.hpp"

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
// Records that a position was looked at, whether or not its element passed. Without a set for this
// array nothing is recorded; ItemsKeywordGroup::evaluate installs the set before its keywords run.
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
    // Extra schemas and extra elements are both left alone: 3 schemas against 2 elements judge
    // positions 0 and 1, while 2 schemas against 5 elements leave 2, 3 and 4 to ItemsKeyword.
    std::size_t count = std::min(schemas.size(), elements.size());
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
      if (!schemas[i]->evaluate(elements[i], result)) {
        result.addError(draft4::itemMismatch, {}, {}, elements[i]);
        ok = false;
      }
      markEvaluated(value, i, result);
    }
    // Tells ItemsKeyword where to start. It is written even when an element failed, so the failed
    // positions are not judged a second time by items.
    result.setAnnotation(value, "prefixItemsCount", std::make_unique<PrefixItemsCountAnnotation>(count));
    return ok;
  }

  draft4::SchemaList schemas;
};

// Judges the elements that prefixItems left over, or the whole array when there is no count
// annotation. It depends on ItemsKeywordGroup running PrefixItemsKeyword first on the same array
// and result.
class ItemsKeyword : public JVKeyword {
public:
  ItemsKeyword(const Context& context, const JV* value) {
    // An array is refused here, since lists of schemas belong to prefixItems in this dialect.
    if (value->kind() != JVKind::Boolean && value->kind() != JVKind::Object)
      throw JVError(value, "items schema must be an object");
    schema = std::make_unique<JVSchema>(context, value);
  }

  bool evaluate(const JV* value, EvaluationResult& result) const override {
    if (value->kind() != JVKind::Array) return true;
    // With no annotation the cast yields null and start stays 0. A count of 2 on five elements
    // judges positions 2 to 4; a count equal to the array's size judges none.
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

// Ties the two keywords together so that their order is fixed and the count passes between them
// through the result. Annotations are set per array, so arrays nested in its elements keep counts
// of their own.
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
    // Has to come before both keywords, because markEvaluated drops positions when the array has
    // no set.
    result.setAnnotation(value, "unevaluatedIndices", std::make_unique<EvaluatedIndicesAnnotation>());
    bool ok = true;
    if (prefixItems) {
      result.setAnnotation(value, "prefixItemsCount", std::make_unique<PrefixItemsCountAnnotation>(0));
      if (!prefixItems->evaluate(value, result)) {
        result.addError(draft4::itemMismatch, {}, {}, value);
        ok = false;
      }
    }
    // Runs even after prefixItems failed, so one pass reports errors from both. The array gets an
    // error of its own on top of those of its elements.
    if (items && !items->evaluate(value, result)) {
      result.addError(draft4::itemMismatch, {}, {}, value);
      ok = false;
    }
    // The count serves this one pass and is dropped, while the position set stays for
    // unevaluatedItems to read.
    if (prefixItems) result.removeAnnotation(value, "prefixItemsCount");
    return ok;
  }

  std::unique_ptr<PrefixItemsKeyword> prefixItems;
  std::unique_ptr<ItemsKeyword> items;
};

namespace {
// For keywords built from their value alone. A missing member adds nothing to the list.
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

namespace {
// One factory and the keywords that make it run.
struct Step {
  draft4::Factory factory;
  // Unused places stay empty. A schema with just "then" still runs the if/then/else factory, and
  // one with all three runs it once.
  std::array<std::string_view, 3> keywords;
};

using namespace draft4;
namespace d19 = draft2019_09;

// In the order the keywords are evaluated.
const Step stepsBeforeAnchor[] = {
    {compileSchema, {"$schema"}},
    {compileTitle, {"title"}},
    {compileDescription, {"description"}},
    {draft7::compileComment, {"$comment"}},
    {compileDefault, {"default"}},
    {d19::compileDefs, {"$defs"}},
    {compileDynamicAnchor, {"$dynamicAnchor"}},
    {compileDynamicRef, {"$dynamicRef"}},
};
// The tables are split where a factory needs more than the common arguments: compileAnchor takes
// target and compileFormat takes formatAssertion, so compile calls them between the runs.
const Step stepsBeforeFormat[] = {
    {d19::compileVocabulary, {"$vocabulary"}},
    {d19::compileDeprecated, {"deprecated"}},
    {draft6::compileExamples, {"examples"}},
    {draft7::compileReadOnly, {"readOnly"}},
    {draft7::compileWriteOnly, {"writeOnly"}},
    {compileAllOf, {"allOf"}},
    {compileAnyOf, {"anyOf"}},
    {compileOneOf, {"oneOf"}},
    {compileNot, {"not"}},
    {draft7::compileConditionalGroup, {"if", "then", "else"}},
    {compileType, {"type"}},
};
// Order matters at the end: unevaluatedItems has to follow the items group, whose evaluation
// builds the position set it draws on.
const Step stepsAfterFormat[] = {
    {draft6::compileConst, {"const"}},
    {compileEnum, {"enum"}},
    {draft6::compileMinimum, {"minimum"}},
    {draft6::compileMaximum, {"maximum"}},
    {draft6::compileExclusiveMinimum, {"exclusiveMinimum"}},
    {draft6::compileExclusiveMaximum, {"exclusiveMaximum"}},
    {compileMultipleOf, {"multipleOf"}},
    {compileMinLength, {"minLength"}},
    {compileMaxLength, {"maxLength"}},
    {compilePattern, {"pattern"}},
    {d19::compileContentGroup, {"contentMediaType", "contentEncoding", "contentSchema"}},
    {draft2020_12::compileItemsGroup, {"prefixItems", "items"}},
    {compileMinItems, {"minItems"}},
    {compileMaxItems, {"maxItems"}},
    {compileUniqueItems, {"uniqueItems"}},
    {draft6::compileContainsGroup, {"contains", "minContains", "maxContains"}},
    {compilePropertiesGroup, {"properties", "patternProperties", "additionalProperties"}},
    {compileMinProperties, {"minProperties"}},
    {compileMaxProperties, {"maxProperties"}},
    {compileRequired, {"required"}},
    {draft6::compilePropertyNames, {"propertyNames"}},
    {d19::compileDependentSchemas, {"dependentSchemas"}},
    {d19::compileDependentRequired, {"dependentRequired"}},
    {compileDependencies, {"dependencies"}},
    {d19::compileUnevaluatedItems, {"unevaluatedItems"}},
    {d19::compileUnevaluatedProperties, {"unevaluatedProperties"}},
};

// Turns the tables into bit masks once, so that compile can test a schema's members against them
// without a lookup per factory. Masks are pushed in table order, because runSteps pairs masks[i]
// with steps[i].
struct Keywords {
  detail::KeywordSet set;
  std::uint64_t id, ref, anchor, format;
  std::vector<std::uint64_t> beforeAnchor, beforeFormat, afterFormat;

  Keywords() {
    // Together with the tables below, 58 distinct names go into the set, and the masks are 64 bits
    // wide, so there is little space for more.
    for (std::string_view name : {"$id", "$ref", "$anchor", "format"}) set.add(name);
    const auto bitsOf = [&](const auto& steps, std::vector<std::uint64_t>& masks) {
      for (const Step& step : steps)
        for (std::string_view name : step.keywords)
          if (!name.empty()) set.add(name);
      for (const Step& step : steps) masks.push_back(set.bits({step.keywords[0], step.keywords[1], step.keywords[2]}));
    };
    bitsOf(stepsBeforeAnchor, beforeAnchor);
    bitsOf(stepsBeforeFormat, beforeFormat);
    bitsOf(stepsAfterFormat, afterFormat);
    id = set.bits({"$id"});
    ref = set.bits({"$ref"});
    anchor = set.bits({"$anchor"});
    format = set.bits({"format"});
  }
};

// The steps and masks must come from the same table: index i pairs them, and the length of masks
// is not checked.
template <std::size_t N>
void runSteps(const Step (&steps)[N], const std::vector<std::uint64_t>& masks, std::uint64_t present,
              const Context& context, KeywordList& list, const JV* object) {
  for (std::size_t i = 0; i < N; ++i)
    if ((present & masks[i]) != 0) steps[i].factory(context, list, object);
}
}  // namespace

class Draft202012Dialect : public JVSchemaDialect {
public:
  using JVSchemaDialect::JVSchemaDialect;

  void compile(const std::shared_ptr<SchemaContext>& context, JVSchema* target, const JV* object) override {
    // Built on the first compile and shared by later ones; the language makes this initialisation
    // thread-safe.
    static const Keywords keywords;
    const std::uint64_t present = keywords.set.present(object);
    KeywordList list;
    // Comparing depths shows whether compileId opened a new base; the presence of "$id" alone does
    // not decide it.
    std::size_t bases = context->baseDepth();
    if (present & keywords.id) draft6::compileId(context, list, object);
    bool ownId = context->baseDepth() > bases;
    if (ownId) context->registerSchema(target);
    // Does not end the compile: keywords beside "$ref" are still added, and come after it in the
    // list.
    if (present & keywords.ref) compileRef(context, list, object, ownId);
    runSteps(stepsBeforeAnchor, keywords.beforeAnchor, present, context, list, object);
    if (present & keywords.anchor) d19::compileAnchor(context, list, object, target);
    runSteps(stepsBeforeFormat, keywords.beforeFormat, present, context, list, object);
    if (present & keywords.format) compileFormat(context, list, object, formatAssertion);
    runSteps(stepsAfterFormat, keywords.afterFormat, present, context, list, object);
    setKeywords(target, std::move(list));
    // Must wait until the nested schemas are compiled, since they resolve against this base.
    if (ownId) context->popBase();
  }
};

}  // namespace oxbeam::jv::schema::draft2020_12

namespace oxbeam::jv::schema::detail {
// Gives out the dialect through its base type, so callers need no definition of
// Draft202012Dialect. The formatAssertion flag goes to the inherited constructor, and compile
// passes it on to compileFormat.
std::unique_ptr<JVSchemaDialect> makeDraft202012Dialect(bool formatAssertion) {
  return std::make_unique<draft2020_12::Draft202012Dialect>(formatAssertion);
}
}  // namespace oxbeam::jv::schema::detail
