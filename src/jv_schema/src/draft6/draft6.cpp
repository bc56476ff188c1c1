#include "../dialects.hpp"
#include "keywords.hpp"

namespace oxbeam::jv::schema::draft6 {

IdKeyword::IdKeyword(SchemaContext& context, const JV* value) : id(value->asString()) { context.pushBase(id); }

ExamplesKeyword::ExamplesKeyword(const JV* value) {
  for (const JV* element : value->elements()) examples.emplace_back(element->clone());
}

bool ConstKeyword::evaluate(const JV* instance, EvaluationResult& result) const {
  if (value->schemaEquals(*instance)) return true;
  result.addError("value does not match const", {}, {}, instance);
  return false;
}

bool BoundKeyword::evaluate(const JV* value, EvaluationResult&) const {
  if (value->kind() != JVKind::Number) return true;
  int c = value->asNumber().compare(limit);  // 2 when unordered
  switch (accept_) {
    case Accept::AtLeast: return c >= 0;
    case Accept::AtMost: return c <= 0;
    case Accept::Above: return c > 0;
    case Accept::Below: return c < 0;
  }
  return false;
}

bool ContainsKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Array) return true;
  auto annotation = std::make_unique<ContainsAnnotation>();
  const auto& elements = value->elements();
  for (std::size_t i = 0; i < elements.size(); ++i)
    if (schema->evaluate(elements[i], result)) annotation->indices.push_back(i);
  bool ok = !annotation->indices.empty();
  if (!ok) result.addError(draft4::itemMismatch, {}, {}, value);
  result.setAnnotation(value, "contains", std::move(annotation));
  return ok;
}

namespace {
std::uint64_t containsCount(const JV* value, EvaluationResult& result) {
  auto* annotation = dynamic_cast<ContainsAnnotation*>(result.annotation(value, "contains"));
  return annotation == nullptr ? 0 : annotation->indices.size();
}

Number nonNegative(const JV* value, const char* message) {
  Number limit = value->asNumber();
  if (limit.compare(std::int64_t{0}) < 0) throw JVError(value, message);
  return limit;
}
}  // namespace

MinContainsKeyword::MinContainsKeyword(const JV* value)
    : limit(nonNegative(value, "minContains value cannot be negative")) {}

bool MinContainsKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Array) return true;
  int c = limit.compare(containsCount(value, result));
  if (c == -1 || c == 0) return true;
  result.addError("array does not contain enough items matching schema", {}, {}, value);
  return false;
}

MaxContainsKeyword::MaxContainsKeyword(const JV* value)
    : limit(nonNegative(value, "maxContains value cannot be negative")) {}

bool MaxContainsKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Array) return true;
  int c = limit.compare(containsCount(value, result));
  if (c == 1 || c == 0) return true;
  result.addError("array contains too many items matching schema", {}, {}, value);
  return false;
}

ContainsKeywordGroup::ContainsKeywordGroup(const Context& context, const JV* object) {
  if (const JV* value = object->findMember("contains")) {
    TokenScope scope(*context, "contains");
    contains = std::make_unique<ContainsKeyword>(context, value);
  }
  if (const JV* value = object->findMember("minContains")) {
    TokenScope scope(*context, "minContains");
    minContains = std::make_unique<MinContainsKeyword>(value);
  }
  if (const JV* value = object->findMember("maxContains")) {
    TokenScope scope(*context, "maxContains");
    maxContains = std::make_unique<MaxContainsKeyword>(value);
  }
}

bool ContainsKeywordGroup::evaluate(const JV* value, EvaluationResult& result) const {
  if (!contains) return true;
  bool ok = contains->evaluate(value, result);
  if (minContains) ok = minContains->evaluate(value, result);
  if (!ok) result.addError(draft4::itemMismatch, {}, {}, value);
  if (maxContains && !maxContains->evaluate(value, result)) {
    result.addError(draft4::itemMismatch, {}, {}, value);
    ok = false;
  }
  return ok;
}

bool PropertyNamesKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Object) return true;
  bool ok = true;
  for (const auto& [name, member] : value->members()) {
    JV nameValue(std::string_view{name});
    if (!schema->evaluate(&nameValue, result)) {
      result.addError("property name ", name, " is invalid", value);
      ok = false;
    }
  }
  return ok;
}

namespace {
template <typename Keyword, typename... Args>
void append(KeywordList& list, Args&&... args) {
  list.push_back(std::make_unique<Keyword>(std::forward<Args>(args)...));
}

template <typename Keyword>
void compilePlain(const Context& context, KeywordList& list, const JV* object, const char* name) {
  if (const JV* value = object->findMember(name)) {
    TokenScope scope(*context, name);
    append<Keyword>(list, value);
  }
}
}  // namespace

void compileId(const Context& context, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("$id")) append<IdKeyword>(list, *context, value);
}
void compileExamples(const Context& c, KeywordList& l, const JV* o) {
  compilePlain<ExamplesKeyword>(c, l, o, "examples");
}
void compileConst(const Context& c, KeywordList& l, const JV* o) { compilePlain<ConstKeyword>(c, l, o, "const"); }
void compileMinimum(const Context& c, KeywordList& l, const JV* o) { compilePlain<MinimumKeyword>(c, l, o, "minimum"); }
void compileMaximum(const Context& c, KeywordList& l, const JV* o) { compilePlain<MaximumKeyword>(c, l, o, "maximum"); }
void compileExclusiveMinimum(const Context& c, KeywordList& l, const JV* o) {
  compilePlain<ExclusiveMinimumKeyword>(c, l, o, "exclusiveMinimum");
}
void compileExclusiveMaximum(const Context& c, KeywordList& l, const JV* o) {
  compilePlain<ExclusiveMaximumKeyword>(c, l, o, "exclusiveMaximum");
}

void compileContainsGroup(const Context& context, KeywordList& list, const JV* object) {
  if (object->hasMember("contains") || object->hasMember("minContains") || object->hasMember("maxContains"))
    append<ContainsKeywordGroup>(list, context, object);
}

void compilePropertyNames(const Context& context, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("propertyNames")) {
    TokenScope scope(*context, "propertyNames");
    append<PropertyNamesKeyword>(list, context, value);
  }
}

void Draft6Dialect::compile(const std::shared_ptr<SchemaContext>& context, JVSchema* target, const JV* object) {
  using namespace draft4;
  KeywordList list;
  std::size_t bases = context->baseDepth();
  draft6::compileId(context, list, object);
  bool ownId = context->baseDepth() > bases;
  if (ownId) context->registerSchema(target);
  std::size_t before = list.size();
  compileRef(context, list, object, ownId);
  bool hasRef = list.size() != before;
  for (Factory factory :
       {compileSchema, compileTitle, compileDescription, compileDefault, compileDefinitions, draft6::compileExamples})
    factory(context, list, object);
  if (!hasRef) {
    for (Factory factory : {compileAllOf, compileAnyOf, compileOneOf, compileNot, compileType})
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
                            compileMinItems,
                            compileMaxItems,
                            compileUniqueItems,
                            draft6::compileContainsGroup,
                            compileItemsGroup,
                            compilePropertiesGroup,
                            draft6::compilePropertyNames,
                            compileMinProperties,
                            compileMaxProperties,
                            compileRequired,
                            compileDependencies})
      factory(context, list, object);
  }
  setKeywords(target, std::move(list));
  if (ownId) context->popBase();
}

}  // namespace oxbeam::jv::schema::draft6

namespace oxbeam::jv::schema::detail {
std::unique_ptr<JVSchemaDialect> makeDraft6Dialect(bool formatAssertion) {
  return std::make_unique<draft6::Draft6Dialect>(formatAssertion);
}
}  // namespace oxbeam::jv::schema::detail
