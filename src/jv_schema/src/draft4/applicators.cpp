#include "keywords.hpp"
#include "oxbeam/foundation/text.hpp"

namespace oxbeam::jv::schema::draft4 {

namespace {
struct TokenScope {
  SchemaContext& context;
  TokenScope(SchemaContext& c, std::string token) : context(c) { context.pushToken(std::move(token)); }
  ~TokenScope() { context.popToken(); }
};
}  // namespace

std::unique_ptr<JVSchema> compileUnder(const Context& context, const std::string& token, const JV* value) {
  TokenScope scope(*context, token);
  return std::make_unique<JVSchema>(context, value);
}

RefKeyword::RefKeyword(const Context& context, const JV* value, bool ownId)
    : target(refTargetUri(value->asString(), *context, ownId)), context(context.get()) {}

// Looked up on first use, when the whole tree is registered; the answer does
// not change afterwards.
const JVSchema* RefKeyword::resolvedTarget() const {
  if (!looked_) {
    looked_ = true;
    if (!target.empty()) {
      resolved_ = lookupSchema(target);
      if (resolved_ == nullptr) resolved_ = context->find(target);
    }
  }
  return resolved_;
}

bool RefKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  const JVSchema* schema = resolvedTarget();
  if (schema == nullptr) return false;
  if (!result.enterReference(schema, value)) {
    result.addError("infinite $ref recursion", {}, {}, value);
    return false;
  }
  struct Leave {
    EvaluationResult& result;
    const JVSchema* schema;
    const JV* value;
    ~Leave() { result.leaveReference(schema, value); }
  } leave{result, schema, value};
  return schema->evaluate(value, result);
}

DefinitionsKeyword::DefinitionsKeyword(const Context& context, const JV* value) {
  for (const auto& [name, member] : value->members()) schemas.emplace(name, compileUnder(context, name, member));
}

SchemaList compileSchemaArray(const Context& context, const JV* value) {
  SchemaList list;
  if (value->kind() != JVKind::Array && value->size() == 0) return list;
  const auto& elements = value->elements();  // an object with members is the kind error
  for (std::size_t i = 0; i < elements.size(); ++i)
    list.push_back(compileUnder(context, std::to_string(i), elements[i]));
  return list;
}

bool AllOfKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  for (const auto& schema : schemas)
    if (!schema->evaluate(value, result)) return false;
  return true;
}

bool AnyOfKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  for (const auto& schema : schemas)
    if (schema->evaluate(value, result)) return true;
  return false;
}

bool OneOfKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  std::size_t passed = 0;
  for (const auto& schema : schemas)
    if (schema->evaluate(value, result)) ++passed;
  return passed == 1;
}

bool NotKeyword::evaluate(const JV* value, EvaluationResult& result) const { return !schema->evaluate(value, result); }

ItemsKeyword::ItemsKeyword(const Context& context, const JV* value) {
  if (value->kind() == JVKind::Boolean || value->kind() == JVKind::Object) {
    single = true;
    schemas.push_back(std::make_unique<JVSchema>(context, value));
  } else if (value->kind() == JVKind::Array) {
    const auto& elements = value->elements();
    for (std::size_t i = 0; i < elements.size(); ++i)
      schemas.push_back(compileUnder(context, std::to_string(i), elements[i]));
  } else {
    throw JVError(value, "items must be an object or an array");
  }
}

bool ItemsKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Array) return true;
  const auto& elements = value->elements();
  bool ok = true;
  std::size_t count = single ? elements.size() : std::min(schemas.size(), elements.size());
  for (std::size_t i = 0; i < count; ++i) {
    const JVSchema& schema = single ? *schemas[0] : *schemas[i];
    if (!schema.evaluate(elements[i], result)) {
      result.addError(itemMismatch, {}, {}, elements[i]);
      ok = false;
    }
  }
  result.setAnnotation(value, "itemsCount", std::make_unique<ItemsCountAnnotation>(count));
  return ok;
}

bool AdditionalItemsKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  std::size_t start = 0;
  if (auto* count = dynamic_cast<ItemsCountAnnotation*>(result.annotation(value, "itemsCount"))) start = count->count;
  const auto& elements = value->elements();
  bool ok = true;
  for (std::size_t i = start; i < elements.size(); ++i) {
    if (!schema->evaluate(elements[i], result)) {
      result.addError(itemMismatch, {}, {}, elements[i]);
      ok = false;
    }
  }
  return ok;
}

ItemsKeywordGroup::ItemsKeywordGroup(const Context& context, const JV* object) {
  if (const JV* value = object->findMember("items")) {
    TokenScope scope(*context, "items");
    items = std::make_unique<ItemsKeyword>(context, value);
  }
  if (const JV* value = object->findMember("additionalItems")) {
    TokenScope scope(*context, "additionalItems");
    additionalItems = std::make_unique<AdditionalItemsKeyword>(context, value);
  }
}

bool ItemsKeywordGroup::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Array || !items) return true;
  bool ok = true;
  if (!items->evaluate(value, result)) {
    result.addError(itemMismatch, {}, {}, value);
    ok = false;
  }
  if (additionalItems && !additionalItems->evaluate(value, result)) {
    result.addError(itemMismatch, {}, {}, value);
    ok = false;
  }
  return ok;
}

PropertiesKeyword::PropertiesKeyword(const Context& context, const JV* value) {
  for (const auto& [name, member] : value->members()) schemas.emplace(name, compileUnder(context, name, member));
}

bool PropertiesKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Object) return true;
  // Both sides are in byte order of names, so the matches come in that order
  // whichever side is walked: walk the shorter and look names up in the other.
  // The matches are gathered first, their values fetched into the cache
  // together rather than one miss after another.
  struct Match {
    const std::string* name;
    const JVSchema* schema;
    const JV* member;
  };
  constexpr std::size_t batch = 32;
  Match matches[batch];
  std::size_t count = 0;
  bool ok = true;
  const auto flush = [&] {
    for (std::size_t i = 0; i < count; ++i) {
      if (!matches[i].schema->evaluate(matches[i].member, result)) {
        result.addError("property ", *matches[i].name, " is invalid", value);
        ok = false;
      }
    }
    count = 0;
  };
  const auto add = [&](const std::string& name, const JVSchema& schema, const JV* member) {
    __builtin_prefetch(member);
    matches[count++] = Match{&name, &schema, member};
    if (count == batch) flush();
  };
  const auto& members = value->members();
  if (members.size() < schemas.size()) {
    for (const auto& [name, member] : members) {
      const auto found = schemas.find(name);
      if (found != schemas.end()) add(found->first, *found->second, member);
    }
  } else {
    for (const auto& [name, schema] : schemas) {
      const auto found = members.find(name);
      if (found != members.end()) add(name, *schema, found->second);
    }
  }
  flush();
  return ok;
}

Regex patternRegex(const std::string& pattern) {
  std::string rewritten = pattern;
  foundation::replaceAll(rewritten, "\\p{Letter}", "[A-Za-z]");
  foundation::replaceAll(rewritten, "\\p{digit}", "[0-9]");
  return Regex(rewritten);
}

PatternPropertiesKeyword::PatternPropertiesKeyword(const Context& context, const JV* value) {
  for (const auto& [name, member] : value->members()) {
    Regex regex = patternRegex(name);
    patterns.emplace_back(std::move(regex), compileUnder(context, name, member));
  }
}

bool PatternPropertiesKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Object) return true;
  bool ok = true;
  for (const auto& [regex, schema] : patterns) {
    for (const auto& [name, member] : value->members()) {
      auto match = regex.search(name);
      if (match == Regex::Match::No) continue;
      if (match == Regex::Match::LimitExceeded) {
        result.addError(regexLimitMessage, {}, {}, value);
        ok = false;
        continue;
      }
      if (!schema->evaluate(member, result)) {
        result.addError("property ", name, " is invalid", value);
        ok = false;
      }
    }
  }
  return ok;
}

PropertiesKeywordGroup::PropertiesKeywordGroup(const Context& context, const JV* object) {
  if (const JV* value = object->findMember("properties")) {
    TokenScope scope(*context, "properties");
    properties = std::make_unique<PropertiesKeyword>(context, value);
  }
  if (const JV* value = object->findMember("patternProperties")) {
    TokenScope scope(*context, "patternProperties");
    patternProperties = std::make_unique<PatternPropertiesKeyword>(context, value);
  }
  if (const JV* value = object->findMember("additionalProperties")) {
    TokenScope scope(*context, "additionalProperties");
    additionalProperties = std::make_unique<AdditionalPropertiesKeyword>(context, value);
  }
}

bool PropertiesKeywordGroup::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Object) return true;
  bool ok = properties ? properties->evaluate(value, result) : true;
  if (patternProperties) ok = patternProperties->evaluate(value, result) && ok;
  if (additionalProperties) {
    for (const auto& [name, member] : value->members()) {
      if (properties && properties->schemas.find(name) != properties->schemas.end()) continue;
      bool matched = false;
      if (patternProperties) {
        for (const auto& pattern : patternProperties->patterns) {
          if (pattern.first.search(name) != Regex::Match::No) {
            matched = true;
            break;
          }
        }
      }
      if (matched) continue;
      ok = additionalProperties->evaluate(member, result) && ok;
    }
  }
  return ok;
}

DependenciesKeyword::DependenciesKeyword(const Context& context, const JV* value) {
  for (const auto& [name, member] : value->members()) {
    if (member->kind() == JVKind::Array) {
      auto& names = required[name];
      for (const JV* element : member->elements()) {
        if (element->kind() != JVKind::String) throw JVError(element, "dependency array must contain only strings");
        names.push_back(element->asString());
      }
    } else {
      schemas.emplace(name, compileUnder(context, name, member));
    }
  }
}

bool DependenciesKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Object) return true;
  bool ok = true;
  for (const auto& [name, schema] : schemas) {
    if (!value->hasMember(name)) continue;
    if (!schema->evaluate(value, result)) {
      result.addError("property ", name, " is invalid", value);
      ok = false;
    }
  }
  for (const auto& [name, names] : required) {
    if (!value->hasMember(name)) continue;
    for (const auto& needed : names) {
      if (!value->hasMember(needed)) {
        result.addError("required property ", needed, " is missing", value);
        ok = false;
      }
    }
  }
  return ok;
}

}  // namespace oxbeam::jv::schema::draft4
