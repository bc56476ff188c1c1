/*
 * Compiles schema objects of the 2019-09 dialect into keyword lists and implements the keywords in
 * which it differs from the earlier drafts. Draft201909Dialect::compile settles the base URI
 * first, then runs the factories in a fixed order; a factory appends a keyword when its member is
 * present. Constructors check the member's value and compile subschemas while a TokenScope holds
 * the member's name on the context's path. During evaluation the items group and
 * "unevaluatedItems" share a set of array positions, kept as an annotation on the array node, so
 * the group has to come first in the list.
 */
#include "../dialects.hpp"
#include "keywords.hpp"

namespace oxbeam::jv::schema::draft2019_09 {

using draft6::TokenScope;

DefsKeyword::DefsKeyword(const Context& context, const JV* value) {
  for (const auto& [name, member] : value->members())
    schemas.emplace(name, draft4::compileUnder(context, name, member));
}

namespace {
// The whole text matches [a-zA-Z][a-zA-Z0-9-_:.]*
bool isAnchorName(const std::string& text) {
  // Plain ASCII ranges keep the answer independent of the locale.
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  // The empty test comes first because text[0] is read next. The first character has a stricter
  // rule than the rest: "a1" passes, "1a" and "_a" do not.
  if (text.empty() || !letter(text[0])) return false;
  for (char c : text)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '_' && c != ':' && c != '.') return false;
  return true;
}
}  // namespace

AnchorKeyword::AnchorKeyword(SchemaContext& context, JVSchema* target, const JV* value) {
  const std::string text(value->asString());
  // A malformed name is no error: the keyword stays in the list, but no schema is registered for
  // it.
  if (!isAnchorName(text)) return;
  name = text;
  context.registerAnchor(target, name);
}

// The parameter hides the member of the same name, hence `this->value`. The member keeps whichever
// of the two kinds was written.
RecursiveAnchorKeyword::RecursiveAnchorKeyword(const JV* value) {
  if (value->kind() == JVKind::Boolean)
    this->value = value->asBoolean();
  else if (value->kind() == JVKind::String)
    this->value = std::string(value->asString());
  else
    throw JVError(value, "recursiveAnchor must be a boolean or a string");
}

VocabularyKeyword::VocabularyKeyword(const JV* value) {
  for (const auto& [uri, member] : value->members()) {
    if (member->kind() != JVKind::Boolean) throw JVError(member, "vocabulary must be a boolean");
    vocabularies.emplace(uri, member->asBoolean());
  }
}

DeprecatedKeyword::DeprecatedKeyword(const JV* value) {
  if (value->kind() != JVKind::Boolean) throw JVError(value, "deprecated must be a boolean");
  this->value = value->asBoolean();
}

ContentKeywordGroup::ContentKeywordGroup(const Context& context, const JV* object)
    : draft7::ContentKeywordGroup(object, true) {
  if (const JV* value = object->findMember("contentSchema")) {
    // The scope must outlive the JVSchema constructor, which compiles the value and takes its key
    // from the current path.
    TokenScope scope(*context, "contentSchema");
    contentSchema = std::make_unique<JVSchema>(context, value);
  }
}

// Gives null when the annotation is of another type as well as when there is none, so callers have
// to test the result.
EvaluatedIndicesAnnotation* evaluatedIndices(const JV* array, EvaluationResult& result) {
  return dynamic_cast<EvaluatedIndicesAnnotation*>(result.annotation(array, "unevaluatedIndices"));
}

ItemsKeywordGroup::ItemsKeywordGroup(const Context& context, const JV* object) {
  if (const JV* value = object->findMember("items")) {
    TokenScope scope(*context, "items");
    items = std::make_unique<draft4::ItemsKeyword>(context, value);
  }
  // The scope of "items" has ended by now, so this path lies beside it, not below it.
  if (const JV* value = object->findMember("additionalItems")) {
    TokenScope scope(*context, "additionalItems");
    additionalItems = std::make_unique<draft4::AdditionalItemsKeyword>(context, value);
  }
}

bool ItemsKeywordGroup::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Array) return true;
  auto owned = std::make_unique<EvaluatedIndicesAnnotation>();
  // Ownership moves to the result on the next line. The raw pointer serves later to check that the
  // array still carries this very set before positions are written into it.
  EvaluatedIndicesAnnotation* evaluated = owned.get();
  result.setAnnotation(value, "unevaluatedIndices", std::move(owned));
  // The empty set is already stored at this point. Without "items", "additionalItems" has no
  // effect.
  if (!items) return true;
  bool ok = true;
  std::size_t covered = 0;
  if (!items->evaluate(value, result, covered)) {
    result.addError(draft4::itemMismatch, {}, {}, value);
    ok = false;
  }
  // Runs even after "items" failed, so that the errors of both are reported. `covered` tells it
  // where the positions handled by "items" end.
  if (additionalItems) {
    if (!additionalItems->evaluate(value, result, covered)) {
      result.addError(draft4::itemMismatch, {}, {}, value);
      ok = false;
    }
    // The remaining elements count as evaluated whatever the verdict. If "items" covered 2 of 5
    // elements, positions 0 and 1 are recorded without "additionalItems", and 0 to 4 with it.
    covered = value->size();
  }
  // The subschemas may have replaced the set on this very array.
  if (evaluatedIndices(value, result) == evaluated)
    for (std::size_t i = 0; i < covered; ++i) evaluated->indices.insert(evaluated->indices.end(), i);
  return ok;
}

DependentSchemasKeyword::DependentSchemasKeyword(const Context& context, const JV* value) {
  for (const auto& [name, member] : value->members())
    schemas.emplace(name, draft4::compileUnder(context, name, member));
}

bool DependentSchemasKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Object) return true;
  bool ok = true;
  for (const auto& [name, schema] : schemas) {
    // The schema is applied to the whole object, not to the member that triggers it. The loop goes
    // on after a failure so that each failing dependency gets its error.
    if (value->hasMember(name) && !schema->evaluate(value, result)) {
      result.addError("property ", name, " is invalid", value);
      ok = false;
    }
  }
  return ok;
}

DependentRequiredKeyword::DependentRequiredKeyword(const JV* value) {
  for (const auto& [name, member] : value->members()) {
    if (member->kind() != JVKind::Array) throw JVError(member, "dependentRequired must be an array");
    for (const JV* element : member->elements()) {
      if (element->kind() != JVKind::String)
        throw JVError(element, "dependentRequired array must contain only strings");
      // The entry is created with its first string, so an empty array leaves no requirement
      // behind, and repeated names collapse into one.
      required[name].insert(std::string(element->asString()));
    }
  }
}

bool DependentRequiredKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Object) return true;
  bool ok = true;
  // With {"a": ["b", "c"]}, the instance {"a": 1, "b": 2} gets one error, for "c", while {"b": 2}
  // passes because "a" is absent.
  for (const auto& [name, names] : required) {
    if (!value->hasMember(name)) continue;
    for (const auto& needed : names) {
      if (!value->hasMember(needed)) {
        result.addError("property ", needed, " is required", value);
        ok = false;
      }
    }
  }
  return ok;
}

bool UnevaluatedItemsKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Array) return true;
  const EvaluatedIndicesAnnotation* evaluated = evaluatedIndices(value, result);
  const auto& elements = value->elements();
  bool ok = true;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    // Without a set no position counts as evaluated and every element is checked. With positions 0
    // and 1 recorded for three elements, only the last one is.
    if (evaluated != nullptr && evaluated->indices.count(i) != 0) continue;
    if (!schema->evaluate(elements[i], result)) {
      result.addError(draft4::itemMismatch, {}, {}, elements[i]);
      ok = false;
    }
  }
  return ok;
}

namespace {
// The member's value is passed last, after the extra arguments, so keyword constructors must take
// it in that place. The scope covers the construction, which puts `name` on the path of any
// subschema compiled there.
template <typename Keyword, typename... Args>
void compileNamed(const Context& context, KeywordList& list, const JV* object, const char* name, Args&&... args) {
  if (const JV* value = object->findMember(name)) {
    TokenScope scope(*context, name);
    list.push_back(std::make_unique<Keyword>(std::forward<Args>(args)..., value));
  }
}
}  // namespace

// The context appears twice: the first opens the scope, the last is forwarded to the constructor,
// which compiles subschemas.
void compileDefs(const Context& c, KeywordList& l, const JV* o) { compileNamed<DefsKeyword>(c, l, o, "$defs", c); }
void compileAnchor(const Context& c, KeywordList& l, const JV* o, JVSchema* target) {
  compileNamed<AnchorKeyword>(c, l, o, "$anchor", *c, target);
}
void compileRecursiveAnchor(const Context& c, KeywordList& l, const JV* o) {
  compileNamed<RecursiveAnchorKeyword>(c, l, o, "$recursiveAnchor");
}
void compileRecursiveRef(const Context& c, KeywordList& l, const JV* o) {
  compileNamed<RecursiveRefKeyword>(c, l, o, "$recursiveRef");
}
void compileVocabulary(const Context& c, KeywordList& l, const JV* o) {
  compileNamed<VocabularyKeyword>(c, l, o, "$vocabulary");
}
void compileDeprecated(const Context& c, KeywordList& l, const JV* o) {
  compileNamed<DeprecatedKeyword>(c, l, o, "deprecated");
}
void compileDependentSchemas(const Context& c, KeywordList& l, const JV* o) {
  compileNamed<DependentSchemasKeyword>(c, l, o, "dependentSchemas", c);
}
void compileDependentRequired(const Context& c, KeywordList& l, const JV* o) {
  compileNamed<DependentRequiredKeyword>(c, l, o, "dependentRequired");
}
void compileUnevaluatedItems(const Context& c, KeywordList& l, const JV* o) {
  compileNamed<UnevaluatedItemsKeyword>(c, l, o, "unevaluatedItems", c);
}
void compileUnevaluatedProperties(const Context&, KeywordList& list, const JV* object) {
  if (object->hasMember("unevaluatedProperties")) list.push_back(std::make_unique<UnevaluatedPropertiesKeyword>());
}

void compileContentGroup(const Context& context, KeywordList& list, const JV* object) {
  if (object->hasMember("contentMediaType") || object->hasMember("contentEncoding") ||
      object->hasMember("contentSchema"))
    list.push_back(std::make_unique<ContentKeywordGroup>(context, object));
}

// Both members form one keyword because "additionalItems" needs the count that "items" produces.
void compileItemsGroup(const Context& context, KeywordList& list, const JV* object) {
  if (object->hasMember("items") || object->hasMember("additionalItems"))
    list.push_back(std::make_unique<ItemsKeywordGroup>(context, object));
}

void Draft201909Dialect::compile(const std::shared_ptr<SchemaContext>& context, JVSchema* target, const JV* object) {
  using namespace draft4;
  KeywordList list;
  // compileId may push a base; comparing depths shows whether it did.
  std::size_t bases = context->baseDepth();
  draft6::compileId(context, list, object);
  bool ownId = context->baseDepth() > bases;
  // With the new base the path is empty, so the schema is also found under its identifier alone.
  // This must precede any subschema, since the first registration under a base takes its pending
  // anchor.
  if (ownId) context->registerSchema(target);
  // The flag matters to refTargetUri: beside an own identifier, a reference not starting with "#"
  // is read against the enclosing base.
  compileRef(context, list, object, ownId);
  for (Factory factory : {compileSchema, compileTitle, compileDescription, draft7::compileComment, compileDefault,
                          compileDefs, compileRecursiveAnchor, compileRecursiveRef})
    factory(context, list, object);
  // Called apart from the loops because it also needs the schema to register.
  compileAnchor(context, list, object, target);
  for (Factory factory : {compileVocabulary, compileDeprecated, draft6::compileExamples, draft7::compileReadOnly,
                          draft7::compileWriteOnly, compileAllOf, compileAnyOf, compileOneOf, compileNot,
                          draft7::compileConditionalGroup, compileType})
    factory(context, list, object);
  compileFormat(context, list, object, formatAssertion);
  // "unevaluatedItems" stays behind the items group and the combining keywords, as it reads what
  // they leave on the array.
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
                          draft2019_09::compileContentGroup,
                          compileMinItems,
                          compileMaxItems,
                          compileUniqueItems,
                          draft2019_09::compileItemsGroup,
                          draft6::compileContainsGroup,
                          compilePropertiesGroup,
                          compileMinProperties,
                          compileMaxProperties,
                          compileRequired,
                          draft6::compilePropertyNames,
                          compileDependentSchemas,
                          compileDependentRequired,
                          compileDependencies,
                          compileUnevaluatedItems,
                          compileUnevaluatedProperties})
    factory(context, list, object);
  setKeywords(target, std::move(list));
  // Popped only now, because subschemas compiled above resolve their identifiers against this
  // base.
  if (ownId) context->popBase();
}

}  // namespace oxbeam::jv::schema::draft2019_09

namespace oxbeam::jv::schema::detail {
std::unique_ptr<JVSchemaDialect> makeDraft201909Dialect(bool formatAssertion) {
  return std::make_unique<draft2019_09::Draft201909Dialect>(formatAssertion);
}
}  // namespace oxbeam::jv::schema::detail
