#include "../dialects.hpp"
#include "keywords.hpp"
#include "oxbeam/foundation/base64.hpp"
#include "oxbeam/foundation/validators.hpp"
#include "oxbeam/jv/deser.hpp"

namespace oxbeam::jv::schema::draft7 {

using draft6::TokenScope;

ConditionalKeywordGroup::ConditionalKeywordGroup(const Context& context, const JV* object) {
  if (const JV* value = object->findMember("if")) {
    TokenScope scope(*context, "if");
    ifKeyword = std::make_unique<IfKeyword>(context, value);
  }
  if (const JV* value = object->findMember("then")) {
    TokenScope scope(*context, "then");
    thenKeyword = std::make_unique<ThenKeyword>(context, value);
  }
  if (const JV* value = object->findMember("else")) {
    TokenScope scope(*context, "else");
    elseKeyword = std::make_unique<ElseKeyword>(context, value);
  }
}

bool ConditionalKeywordGroup::evaluate(const JV* value, EvaluationResult& result) const {
  if (!ifKeyword) return true;
  if (ifKeyword->evaluate(value, result)) {
    if (!thenKeyword || thenKeyword->evaluate(value, result)) return true;
    result.addError("values does not match the then schema", {}, {}, value);
    return false;
  }
  if (!elseKeyword || elseKeyword->evaluate(value, result)) return true;
  result.addError("values does not match the else schema", {}, {}, value);
  return false;
}

ContentKeywordGroup::ContentKeywordGroup(const JV* object, bool annotationOnly) : annotationOnly(annotationOnly) {
  if (const JV* value = object->findString("contentEncoding")) {
    if (!foundation::isContentEncoding(value->asString()))
      throw JVError(value, "Invalid encoding: " + std::string(value->asString()));
    contentEncoding = value->asString();
  }
  if (const JV* value = object->findString("contentMediaType")) {
    if (!foundation::isMediaType(std::string(value->asString())))
      throw JVError(value, "Invalid media type: " + std::string(value->asString()));
    contentMediaType = value->asString();
  }
}

bool ContentKeywordGroup::evaluate(const JV* value, EvaluationResult& result) const {
  if (annotationOnly || value->kind() != JVKind::String) return true;
  bool ok = true;
  bool base64 = contentEncoding == "base64";
  if (base64 && !foundation::isBase64(value->asString())) {
    result.addError("invalid base64 string", {}, {}, value);
    ok = false;
  }
  if (contentMediaType == "application/json") {
    try {
      if (base64)
        jv::parse(oxbeam::base64::decode(value->asString()), DocumentFormat::Json);
      else
        jv::parse(value->asString(), DocumentFormat::Json);
    } catch (const std::exception&) {
      result.addError("invalid JSON string", {}, {}, value);
      ok = false;
    }
  }
  return ok;
}

namespace {
template <typename Keyword>
void compilePlain(const Context& context, KeywordList& list, const JV* object, const char* name) {
  if (const JV* value = object->findMember(name)) {
    TokenScope scope(*context, name);
    list.push_back(std::make_unique<Keyword>(value));
  }
}
}  // namespace

void compileComment(const Context& c, KeywordList& l, const JV* o) {
  compilePlain<CommentKeyword>(c, l, o, "$comment");
}
void compileReadOnly(const Context& c, KeywordList& l, const JV* o) {
  compilePlain<ReadOnlyKeyword>(c, l, o, "readOnly");
}
void compileWriteOnly(const Context& c, KeywordList& l, const JV* o) {
  compilePlain<WriteOnlyKeyword>(c, l, o, "writeOnly");
}

void compileConditionalGroup(const Context& context, KeywordList& list, const JV* object) {
  if (object->hasMember("if") || object->hasMember("then") || object->hasMember("else"))
    list.push_back(std::make_unique<ConditionalKeywordGroup>(context, object));
}

void compileContentGroup(const Context&, KeywordList& list, const JV* object) {
  if (object->hasMember("contentMediaType") || object->hasMember("contentEncoding"))
    list.push_back(std::make_unique<ContentKeywordGroup>(object, false));
}

void Draft7Dialect::compile(const std::shared_ptr<SchemaContext>& context, JVSchema* target, const JV* object) {
  using namespace draft4;
  KeywordList list;
  std::size_t bases = context->baseDepth();
  draft6::compileId(context, list, object);
  bool ownId = context->baseDepth() > bases;
  if (ownId) context->registerSchema(target);
  std::size_t before = list.size();
  compileRef(context, list, object, ownId);
  if (list.size() == before) {
    for (Factory factory :
         {compileSchema, compileTitle, compileDescription, draft7::compileComment, compileDefault, compileDefinitions,
          draft6::compileExamples, draft7::compileReadOnly, draft7::compileWriteOnly, compileAllOf, compileAnyOf,
          compileOneOf, compileNot, draft7::compileConditionalGroup, compileType})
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
                            draft7::compileContentGroup,
                            compileMinItems,
                            compileMaxItems,
                            compileUniqueItems,
                            draft6::compileContainsGroup,
                            compileItemsGroup,
                            compilePropertiesGroup,
                            compileMinProperties,
                            compileMaxProperties,
                            compileRequired,
                            draft6::compilePropertyNames,
                            compileDependencies})
      factory(context, list, object);
  }
  setKeywords(target, std::move(list));
  if (ownId) context->popBase();
}

}  // namespace oxbeam::jv::schema::draft7

namespace oxbeam::jv::schema::detail {
std::unique_ptr<JVSchemaDialect> makeDraft7Dialect(bool formatAssertion) {
  return std::make_unique<draft7::Draft7Dialect>(formatAssertion);
}
}  // namespace oxbeam::jv::schema::detail
