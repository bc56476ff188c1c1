/*
 * Builds and evaluates the keywords that apply subschemas to a value: references, combinations,
 * array items, object properties and dependencies. Constructors compile the subschemas under
 * location tokens in the context; evaluate then recurses through them with one EvaluationResult
 * that gathers the errors. The group classes pass on what an earlier keyword covered, as a count
 * for arrays and as marks in a MemberWalk for objects. Nested walks share one stack per thread, so
 * an inner walk must end before the outer one.
 */
#include "keywords.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/document.hpp"

namespace oxbeam::jv::schema::draft4 {

std::unique_ptr<JVSchema> compileUnder(const Context& context, const std::string& token, const JV* value) {
  TokenScope scope(*context, token);
  return std::make_unique<JVSchema>(context, value);
}

// The target URI is worked out here rather than at evaluation, because it depends on the base in
// force at this point of the compile.
RefKeyword::RefKeyword(const Context& context, const JV* value, bool ownId)
    : target(refTargetUri(std::string(value->asString()), *context, ownId)), context(context.get()) {}

// Looked up on first use, when the whole tree is registered; the answer does
// not change afterwards.
const JVSchema* RefKeyword::resolvedTarget() const {
  // The flag is kept apart from resolved_ so that a failed lookup is remembered too and not
  // repeated. An empty target leaves the result null.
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
  // Stops a reference that comes back to the same schema for the same value, which would otherwise
  // recurse without end. A schema that is only a "$ref" to itself does so at once, while a tree
  // schema moves on to child values.
  if (!result.enterReference(schema, value)) {
    result.addError("infinite $ref recursion", {}, {}, value);
    return false;
  }
  // Made only after a successful enter, so each such enter is matched by one leave, even if
  // evaluate throws.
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

// Stops at the first match, so later schemas do not run; with no schemas it fails.
bool AnyOfKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  for (const auto& schema : schemas)
    if (schema->evaluate(value, result)) return true;
  return false;
}

// Counts the matches over all schemas without stopping early: 0 or 2 matches fail, exactly 1
// passes.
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
  std::size_t count = 0;
  return evaluate(value, result, count);
}

// On return, count says how many leading elements were covered, which the group hands on to
// additionalItems. A single schema covers the whole array; 2 schemas cover 2 of 5 elements, or 1
// of 1. A non-array gives 0.
bool ItemsKeyword::evaluate(const JV* value, EvaluationResult& result, std::size_t& count) const {
  count = 0;
  if (value->kind() != JVKind::Array) return true;
  const auto& elements = value->elements();
  bool ok = true;
  count = single ? elements.size() : std::min(schemas.size(), elements.size());
  for (std::size_t i = 0; i < count; ++i) {
    const JVSchema& schema = single ? *schemas[0] : *schemas[i];
    if (!schema.evaluate(elements[i], result)) {
      result.addError(itemMismatch, {}, {}, elements[i]);
      ok = false;
    }
  }
  return ok;
}

bool AdditionalItemsKeyword::evaluate(const JV* value, EvaluationResult& result, std::size_t start) const {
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
  // Without items, additionalItems is not evaluated at all.
  if (value->kind() != JVKind::Array || !items) return true;
  bool ok = true;
  std::size_t covered = 0;
  if (!items->evaluate(value, result, covered)) {
    result.addError(itemMismatch, {}, {}, value);
    ok = false;
  }
  // Starts after the covered elements whether or not they passed. After a single-schema items,
  // covered is the array's size and nothing remains.
  if (additionalItems && !additionalItems->evaluate(value, result, covered)) {
    result.addError(itemMismatch, {}, {}, value);
    ok = false;
  }
  return ok;
}

namespace {
// The cast keeps bytes above 127 from being sign-extended before the xor. The last shift mixes
// high bits into the low ones, the only ones the table mask keeps.
std::uint64_t nameHash(std::string_view name) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h ^ (h >> 29);
}

struct WalkEntry {
  std::string_view name;
  const JV* value;
  bool marked;
};

// The walks of the objects being evaluated, innermost last.
thread_local std::vector<WalkEntry> walkEntries;
}  // namespace

// Appends this object's members above those of the enclosing walks and remembers where they begin.
// They come from the document's sorted properties when the result supplies a document, otherwise
// from members(). Positions run from 0 to size_ - 1, so either source must yield size() entries.
MemberWalk::MemberWalk(const JV* object, const EvaluationResult& result)
    : base_(walkEntries.size()), size_(object->size()) {
  if (const JVDocument* document = result.memberOrderSource()) {
    document->sortedProperties(object).forEach([](std::string_view name, const JV* member) {
      walkEntries.push_back(WalkEntry{name, member, false});
    });
    return;
  }
  for (const auto& [name, member] : object->members()) walkEntries.push_back(WalkEntry{name, member, false});
}
// Cuts the stack back to where this walk began, so walks on a thread must end in reverse order of
// their start; keeping them as local variables ensures that.
MemberWalk::~MemberWalk() { walkEntries.resize(base_); }
// Entries are reached by index each time. A nested walk may grow the vector and move its storage,
// so a reference to an entry must not be held across an evaluate.
std::string_view MemberWalk::name(std::size_t position) const { return walkEntries[base_ + position].name; }
const JV* MemberWalk::value(std::size_t position) const { return walkEntries[base_ + position].value; }
void MemberWalk::mark(std::size_t position) { walkEntries[base_ + position].marked = true; }
bool MemberWalk::marked(std::size_t position) const { return walkEntries[base_ + position].marked; }

PropertiesKeyword::PropertiesKeyword(const Context& context, const JV* value) {
  for (const auto& [name, member] : value->members()) schemas.emplace(name, compileUnder(context, name, member));
  // The size is a power of two, so a mask can replace a modulo, and at least twice the number of
  // schemas: 3 schemas give 8 slots, 5 give 16, none gives 4. At least half the slots stay empty.
  std::size_t size = 4;
  while (size < 2 * schemas.size()) size *= 2;
  table_.resize(size);
  mask_ = size - 1;
  // Slots point at the keys and schemas that the map owns, so the map must not change once the
  // table is filled. A taken slot sends the entry to the next one, wrapping at the end.
  for (const auto& [name, schema] : schemas) {
    std::size_t at = nameHash(name) & mask_;
    while (table_[at].name != nullptr) at = (at + 1) & mask_;
    table_[at] = Slot{&name, schema.get()};
  }
}

// Probes in the same order as the constructor did. The loop has no bound of its own: an empty slot
// ends it, and the table's size guarantees one.
const JVSchema* PropertiesKeyword::find(std::string_view name) const {
  for (std::size_t at = nameHash(name) & mask_;; at = (at + 1) & mask_) {
    const Slot& slot = table_[at];
    if (slot.name == nullptr) return nullptr;
    if (*slot.name == name) return slot.schema;
  }
}

bool PropertiesKeyword::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Object) return true;
  MemberWalk members(value, result);
  return evaluate(value, members, result);
}

bool PropertiesKeyword::evaluate(const JV* object, MemberWalk& members, EvaluationResult& result) const {
  // Members come in byte order of names, the order of the schemas as well, so
  // the matches come in name order (the order an error report shows). They
  // are gathered first, their values
  // fetched into the cache together rather than one miss after another.
  struct Match {
    std::string_view name;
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
        result.addError("property ", matches[i].name, " is invalid", object);
        ok = false;
      }
    }
    count = 0;
  };
  for (std::size_t position = 0; position < members.size(); ++position) {
    const std::string_view name = members.name(position);
    if (const JVSchema* schema = find(name)) {
      // Marks before judging, so a member that fails its schema still counts as covered for
      // additionalProperties.
      members.mark(position);
      const JV* member = members.value(position);
      __builtin_prefetch(member);
      matches[count++] = Match{name, schema, member};
      // Keeps count within the array: 70 matches go out as 32, 32 and 6, the last by the flush
      // after the loop.
      if (count == batch) flush();
    }
  }
  flush();
  return ok;
}

// Replaces two spellings with ASCII classes before compiling: ^\p{Letter}+$ becomes ^[A-Za-z]+$.
// Other \p classes go to Regex unchanged.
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
  MemberWalk members(value, result);
  return evaluate(value, members, result);
}

bool PatternPropertiesKeyword::evaluate(const JV* object, MemberWalk& members, EvaluationResult& result) const {
  bool ok = true;
  for (const auto& [regex, schema] : patterns) {
    for (std::size_t position = 0; position < members.size(); ++position) {
      const std::string_view name = members.name(position);
      auto match = regex.search(name);
      if (match == Regex::Match::No) continue;
      members.mark(position);
      // A search that hit its limit counts as a failure, but the member is already marked, so
      // additionalProperties leaves it alone.
      if (match == Regex::Match::LimitExceeded) {
        result.addError(regexLimitMessage, {}, {}, object);
        ok = false;
        continue;
      }
      if (!schema->evaluate(members.value(position), result)) {
        result.addError("property ", name, " is invalid", object);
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

// Uses one walk for the three keywords so that the marks carry over. With properties naming a, a
// pattern ^x and members a, b and x1, only b reaches additionalProperties.
bool PropertiesKeywordGroup::evaluate(const JV* value, EvaluationResult& result) const {
  if (value->kind() != JVKind::Object) return true;
  MemberWalk members(value, result);
  bool ok = properties ? properties->evaluate(value, members, result) : true;
  // The call stands before "&& ok", so it runs even after a failure and its errors and marks are
  // not lost.
  if (patternProperties) ok = patternProperties->evaluate(value, members, result) && ok;
  if (additionalProperties) {
    for (std::size_t position = 0; position < members.size(); ++position)
      if (!members.marked(position)) ok = additionalProperties->evaluate(members.value(position), result) && ok;
  }
  return ok;
}

DependenciesKeyword::DependenciesKeyword(const Context& context, const JV* value) {
  for (const auto& [name, member] : value->members()) {
    if (member->kind() == JVKind::Array) {
      auto& names = required[name];
      for (const JV* element : member->elements()) {
        if (element->kind() != JVKind::String) throw JVError(element, "dependency array must contain only strings");
        names.push_back(std::string(element->asString()));
      }
    } else {
      schemas.emplace(name, compileUnder(context, name, member));
    }
  }
}

// A dependency applies only if its own name is a member. Its schema judges the whole object, not
// that member's value, and each missing required name adds an error of its own.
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
