#include "../dialects.hpp"
#include "keywords.hpp"

namespace oxbeam::jv::schema::draft4 {

namespace {
struct TokenScope {
  SchemaContext& context;
  TokenScope(SchemaContext& c, const char* token) : context(c) { context.pushToken(token); }
  ~TokenScope() { context.popToken(); }
};

template <typename Keyword, typename... Args>
void append(KeywordList& list, Args&&... args) {
  list.push_back(std::make_unique<Keyword>(std::forward<Args>(args)...));
}
}  // namespace

void compileId(const Context& context, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("id")) append<IdKeyword>(list, *context, value);
}

void compileRef(const Context& context, KeywordList& list, const JV* object, bool ownId) {
  if (const JV* value = object->findMember("$ref")) append<RefKeyword>(list, context, value, ownId);
}

void compileSchema(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("$schema")) append<SchemaKeyword>(list, value);
}

void compileTitle(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("title")) append<TitleKeyword>(list, value);
}

void compileDescription(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("description")) append<DescriptionKeyword>(list, value);
}

void compileDefault(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("default")) append<DefaultKeyword>(list, value);
}

void compileDefinitions(const Context& context, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("definitions")) {
    TokenScope scope(*context, "definitions");
    append<DefinitionsKeyword>(list, context, value);
  }
}

void compileAllOf(const Context& context, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("allOf")) {
    TokenScope scope(*context, "allOf");
    append<AllOfKeyword>(list, context, value);
  }
}

void compileAnyOf(const Context& context, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("anyOf")) {
    TokenScope scope(*context, "anyOf");
    append<AnyOfKeyword>(list, context, value);
  }
}

void compileOneOf(const Context& context, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("oneOf")) {
    TokenScope scope(*context, "oneOf");
    append<OneOfKeyword>(list, context, value);
  }
}

void compileNot(const Context& context, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("not")) {
    TokenScope scope(*context, "not");
    append<NotKeyword>(list, context, value);
  }
}

void compileType(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("type")) append<TypeKeyword>(list, value);
}

void compileFormat(const Context&, KeywordList& list, const JV* object, bool assertFormat) {
  if (const JV* value = object->findMember("format")) append<FormatKeyword>(list, value, assertFormat);
}

void compileEnum(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("enum")) append<EnumKeyword>(list, value);
}

void compileMinimum(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("minimum"))
    append<MinimumKeyword>(list, value, object->findMember("exclusiveMinimum"));
}

void compileMaximum(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("maximum"))
    append<MaximumKeyword>(list, value, object->findMember("exclusiveMaximum"));
}

void compileMultipleOf(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("multipleOf")) append<MultipleOfKeyword>(list, value);
}

void compileMinLength(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("minLength"))
    append<CountLimitKeyword>(list, value, CountOf::StringLength, true, "minLength value cannot be negative",
                              "string is too short");
}

void compileMaxLength(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("maxLength"))
    append<CountLimitKeyword>(list, value, CountOf::StringLength, false, "maxLength value cannot be negative",
                              "string is too long");
}

void compilePattern(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("pattern")) append<PatternKeyword>(list, value);
}

void compileMinItems(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("minItems"))
    append<CountLimitKeyword>(list, value, CountOf::Items, true, "minItems value cannot be negative",
                              "array is too short");
}

void compileMaxItems(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("maxItems"))
    append<CountLimitKeyword>(list, value, CountOf::Items, false, "maxItems cannot be negative", "array is too long");
}

void compileUniqueItems(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("uniqueItems")) append<UniqueItemsKeyword>(list, value);
}

void compileItemsGroup(const Context& context, KeywordList& list, const JV* object) {
  if (object->hasMember("items") || object->hasMember("additionalItems"))
    append<ItemsKeywordGroup>(list, context, object);
}

void compilePropertiesGroup(const Context& context, KeywordList& list, const JV* object) {
  if (object->hasMember("properties") || object->hasMember("patternProperties") ||
      object->hasMember("additionalProperties"))
    append<PropertiesKeywordGroup>(list, context, object);
}

void compileMinProperties(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("minProperties"))
    append<CountLimitKeyword>(list, value, CountOf::Properties, true, "minProperties value cannot be negative",
                              "object has too few properties");
}

void compileMaxProperties(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("maxProperties"))
    append<CountLimitKeyword>(list, value, CountOf::Properties, false, "maxProperties value cannot be negative",
                              "object has too many properties");
}

void compileRequired(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("required")) append<RequiredKeyword>(list, value);
}

void compileDependencies(const Context& context, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("dependencies")) {
    TokenScope scope(*context, "dependencies");
    append<DependenciesKeyword>(list, context, value);
  }
}

void Draft4Dialect::compile(const std::shared_ptr<SchemaContext>& context, JVSchema* target, const JV* object) {
  KeywordList list;
  std::size_t bases = context->baseDepth();
  compileId(context, list, object);
  bool ownId = context->baseDepth() > bases;
  if (ownId) context->registerSchema(target);
  std::size_t before = list.size();
  compileRef(context, list, object, ownId);
  if (list.size() == before) {
    static constexpr Factory factories[] = {
        compileSchema,
        compileTitle,
        compileDescription,
        compileDefault,
        compileDefinitions,
        compileAllOf,
        compileAnyOf,
        compileOneOf,
        compileNot,
        compileType,
        nullptr,  // format
        compileEnum,
        compileMinimum,
        compileMaximum,
        compileMultipleOf,
        compileMinLength,
        compileMaxLength,
        compilePattern,
        compileMinItems,
        compileMaxItems,
        compileUniqueItems,
        compileItemsGroup,
        compilePropertiesGroup,
        compileMinProperties,
        compileMaxProperties,
        compileRequired,
        compileDependencies,
    };
    for (Factory factory : factories) {
      if (factory == nullptr)
        compileFormat(context, list, object, formatAssertion);
      else
        factory(context, list, object);
    }
  }
  setKeywords(target, std::move(list));
  if (ownId) context->popBase();
}

}  // namespace oxbeam::jv::schema::draft4

namespace oxbeam::jv::schema::detail {
std::unique_ptr<JVSchemaDialect> makeDraft4Dialect(bool formatAssertion) {
  return std::make_unique<draft4::Draft4Dialect>(formatAssertion);
}
}  // namespace oxbeam::jv::schema::detail
