/*
 * Turns a draft-04 schema object into a list of keyword objects and hands that list to the target
 * schema. Draft4Dialect::compile scans the member names into a bit set, handles id first and $ref
 * next, and runs the remaining factories only when no $ref was compiled. A factory looks up its
 * own member and appends one keyword, or leaves the list alone when the member is absent. Keywords
 * with subschemas compile them through the shared context, so the bases and pointer tokens pushed
 * on it must be in place before a keyword is built and removed afterwards.
 */
#include <cstdint>
#include <string_view>

#include "../dialects.hpp"
#include "keywords.hpp"

namespace oxbeam::jv::schema::draft4 {

namespace {
// The keyword is fully built before the list is touched, so a constructor that throws adds no
// entry.
template <typename Keyword, typename... Args>
void append(KeywordList& list, Args&&... args) {
  list.push_back(std::make_unique<Keyword>(std::forward<Args>(args)...));
}
}  // namespace

// Must run before the other factories, because the IdKeyword constructor pushes the base that the
// rest of the object is compiled under.
void compileId(const Context& context, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("id")) append<IdKeyword>(list, *context, value);
}

// Appends exactly when "$ref" is present; compile relies on that growth of the list to decide
// whether to skip the sibling keywords. ownId says whether this same object pushed a base.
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
    // The scope has to be alive while the keyword is constructed, since that is when the
    // subschemas are compiled; its destructor removes the token at the end of the block, also when
    // the constructor throws.
    TokenScope scope(*context, "definitions");
    append<DefinitionsKeyword>(list, context, value);
  }
}

void compileAllOf(const Context& context, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("allOf")) {
    // Elements add their index below this token, so the first one is compiled under "allOf" and
    // then 0.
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
    // The value is a single schema, so no index token follows this one.
    TokenScope scope(*context, "not");
    append<NotKeyword>(list, context, value);
  }
}

void compileType(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("type")) append<TypeKeyword>(list, value);
}

// The extra parameter keeps this function from fitting the Factory pointer type, so compile calls
// it directly.
void compileFormat(const Context&, KeywordList& list, const JV* object, bool assertFormat) {
  if (const JV* value = object->findMember("format")) append<FormatKeyword>(list, value, assertFormat);
}

void compileEnum(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("enum")) append<EnumKeyword>(list, value);
}

// exclusiveMinimum is read only together with minimum: {"minimum": 5, "exclusiveMinimum": true}
// rejects 5, while exclusiveMinimum alone adds no keyword. findMember gives null for an absent
// member, which leaves the bound inclusive.
void compileMinimum(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("minimum"))
    append<MinimumKeyword>(list, value, object->findMember("exclusiveMinimum"));
}

// Pairs maximum with exclusiveMaximum in the same way; a lone exclusiveMaximum has no effect.
void compileMaximum(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("maximum"))
    append<MaximumKeyword>(list, value, object->findMember("exclusiveMaximum"));
}

void compileMultipleOf(const Context&, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("multipleOf")) append<MultipleOfKeyword>(list, value);
}

// The boolean passed to CountLimitKeyword sets the direction: true makes the limit a lower bound,
// false an upper one. Lengths are counted in code points, not bytes.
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

// Both members go into one keyword, because additionalItems starts where the schemas of items end.
// The group gets the whole object and no token is pushed here, as there are two possible member
// names.
void compileItemsGroup(const Context& context, KeywordList& list, const JV* object) {
  if (object->hasMember("items") || object->hasMember("additionalItems"))
    append<ItemsKeywordGroup>(list, context, object);
}

// One keyword covers the three members, since additionalProperties applies to the names that the
// other two did not take. Any one of them is enough to create the group.
void compilePropertiesGroup(const Context& context, KeywordList& list, const JV* object) {
  if (object->hasMember("properties") || object->hasMember("patternProperties") ||
      object->hasMember("additionalProperties"))
    append<PropertiesKeywordGroup>(list, context, object);
}

// Counts members through the same class as the length and item limits; a value that is not an
// object passes.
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

// The token is pushed because a dependency may be a schema as well as a list of names.
void compileDependencies(const Context& context, KeywordList& list, const JV* object) {
  if (const JV* value = object->findMember("dependencies")) {
    TokenScope scope(*context, "dependencies");
    append<DependenciesKeyword>(list, context, value);
  }
}

namespace {
// The keywords a factory below looks for, one bit each.
enum Keyword : std::uint32_t {
  // All 32 bits of the underlying type are taken, so a further keyword needs a wider type here, in
  // KeywordName, in FactoryEntry and in presentKeywords.
  Id = 1u << 0,
  Ref = 1u << 1,
  Schema = 1u << 2,
  Title = 1u << 3,
  Description = 1u << 4,
  Default = 1u << 5,
  Definitions = 1u << 6,
  AllOf = 1u << 7,
  AnyOf = 1u << 8,
  OneOf = 1u << 9,
  Not = 1u << 10,
  Type = 1u << 11,
  Format = 1u << 12,
  Enum = 1u << 13,
  Minimum = 1u << 14,
  Maximum = 1u << 15,
  MultipleOf = 1u << 16,
  MinLength = 1u << 17,
  MaxLength = 1u << 18,
  Pattern = 1u << 19,
  MinItems = 1u << 20,
  MaxItems = 1u << 21,
  UniqueItems = 1u << 22,
  Items = 1u << 23,
  AdditionalItems = 1u << 24,
  Properties = 1u << 25,
  PatternProperties = 1u << 26,
  AdditionalProperties = 1u << 27,
  MinProperties = 1u << 28,
  MaxProperties = 1u << 29,
  Required = 1u << 30,
  Dependencies = 1u << 31,
};

struct KeywordName {
  std::string_view name;
  std::uint32_t bit;
};

// A keyword missing from this table never gets its bit, and compile then skips its factory without
// any error. exclusiveMinimum and exclusiveMaximum need no entry, as the factories of minimum and
// maximum read them.
constexpr KeywordName keywordNames[] = {
    {"id", Id},
    {"$ref", Ref},
    {"$schema", Schema},
    {"title", Title},
    {"description", Description},
    {"default", Default},
    {"definitions", Definitions},
    {"allOf", AllOf},
    {"anyOf", AnyOf},
    {"oneOf", OneOf},
    {"not", Not},
    {"type", Type},
    {"format", Format},
    {"enum", Enum},
    {"minimum", Minimum},
    {"maximum", Maximum},
    {"multipleOf", MultipleOf},
    {"minLength", MinLength},
    {"maxLength", MaxLength},
    {"pattern", Pattern},
    {"minItems", MinItems},
    {"maxItems", MaxItems},
    {"uniqueItems", UniqueItems},
    {"items", Items},
    {"additionalItems", AdditionalItems},
    {"properties", Properties},
    {"patternProperties", PatternProperties},
    {"additionalProperties", AdditionalProperties},
    {"minProperties", MinProperties},
    {"maxProperties", MaxProperties},
    {"required", Required},
    {"dependencies", Dependencies},
};

// The keywords among the object's members, found in one walk of them; a
// schema object holds a handful of the thirty keywords the factories would
// otherwise each look up.
std::uint32_t presentKeywords(const JV* object) {
  std::uint32_t present = 0;
  // Members with other names set nothing: {"type": ..., "foo": ..., "items": ...} gives Type |
  // Items.
  for (const auto& [name, member] : object->members()) {
    // The bounds are the shortest and longest names in the table, "id" with 2 characters and
    // "additionalProperties" with 20. A keyword outside them would be dropped here unless the
    // bounds move too.
    if (name.size() < 2 || name.size() > 20) continue;
    for (const KeywordName& keyword : keywordNames) {
      if (keyword.name.size() == name.size() && keyword.name == name) {
        present |= keyword.bit;
        break;
      }
    }
  }
  return present;
}

// Links a factory to the bits that call for it; a group factory lists several and runs when at
// least one is set.
struct FactoryEntry {
  Factory factory;  // null: format, which takes the dialect's setting
  std::uint32_t keywords;
};
}  // namespace

// Compiles one schema object into target. The order matters: id sets the base, $ref may replace
// all the other keywords, and the base is popped only after the nested schemas are done.
void Draft4Dialect::compile(const std::shared_ptr<SchemaContext>& context, JVSchema* target, const JV* object) {
  KeywordList list;
  const std::uint32_t present = presentKeywords(object);
  std::size_t bases = context->baseDepth();
  if (present & Id) compileId(context, list, object);
  // Judged by the stack depth rather than by the presence of "id", so that popBase below matches a
  // push that really happened.
  bool ownId = context->baseDepth() > bases;
  // Done while the object's own base is on the stack, before subschemas can push theirs.
  if (ownId) context->registerSchema(target);
  // Taken after the id keyword was added, so that it does not count as a compiled $ref.
  std::size_t before = list.size();
  if (present & Ref) compileRef(context, list, object, ownId);
  // In draft-04 a $ref overrides its siblings, so {"$ref": ..., "type": "string"} keeps the
  // reference and drops the type. An id next to it is still in the list.
  if (list.size() == before) {
    // The order of the entries is the order of the keywords in the list, whatever order the
    // document has.
    static constexpr FactoryEntry factories[] = {
        {compileSchema, Schema},
        {compileTitle, Title},
        {compileDescription, Description},
        {compileDefault, Default},
        {compileDefinitions, Definitions},
        {compileAllOf, AllOf},
        {compileAnyOf, AnyOf},
        {compileOneOf, OneOf},
        {compileNot, Not},
        {compileType, Type},
        {nullptr, Format},
        {compileEnum, Enum},
        {compileMinimum, Minimum},
        {compileMaximum, Maximum},
        {compileMultipleOf, MultipleOf},
        {compileMinLength, MinLength},
        {compileMaxLength, MaxLength},
        {compilePattern, Pattern},
        {compileMinItems, MinItems},
        {compileMaxItems, MaxItems},
        {compileUniqueItems, UniqueItems},
        {compileItemsGroup, Items | AdditionalItems},
        {compilePropertiesGroup, Properties | PatternProperties | AdditionalProperties},
        {compileMinProperties, MinProperties},
        {compileMaxProperties, MaxProperties},
        {compileRequired, Required},
        {compileDependencies, Dependencies},
    };
    for (const FactoryEntry& entry : factories) {
      // Only saves lookups, because the factories test for their members themselves. A group with
      // several bits still runs once: additionalItems alone matches Items | AdditionalItems.
      if ((present & entry.keywords) == 0) continue;
      if (entry.factory == nullptr)
        compileFormat(context, list, object, formatAssertion);
      else
        entry.factory(context, list, object);
    }
  }
  setKeywords(target, std::move(list));
  // Restores the depth the caller had, so sibling schemas do not resolve against this object's id.
  if (ownId) context->popBase();
}

}  // namespace oxbeam::jv::schema::draft4

namespace oxbeam::jv::schema::detail {
// Returns the dialect through its base type, so callers need not know Draft4Dialect. The flag goes
// to the inherited constructor and decides whether "format" can reject a value.
std::unique_ptr<JVSchemaDialect> makeDraft4Dialect(bool formatAssertion) {
  return std::make_unique<draft4::Draft4Dialect>(formatAssertion);
}
}  // namespace oxbeam::jv::schema::detail
