/*
 * Decides which Java type stands for a schema of an OpenAPI document and builds the records among
 * them. The visitor handler keeps the current operation, parameter, body or response as state,
 * derives a class name from it, and enters a type for the schemas it meets in the registry that
 * the context holds. Lists and maps whose element has no type yet wait in the registry and are
 * completed when the element gets one, or by resolveRemaining with Object. A schema that becomes a
 * record also gets a NamedType part, which later fills the data of its template. The cycle numbers
 * must be set by markCyclicRecords before collectData runs, since collectData compares them to
 * choose the default values.
 */
#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <ranges>
#include <unordered_set>

#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi_generator/operation_grouping.hpp"
#include "parts.hpp"
#include "templates.hpp"

namespace oxbeam::openapi_generator::server_spring {

namespace java = code_morph::java;

namespace {

// The element type stays empty here, while setList fills it. recordFields and collectData rely on
// that to tell a field that holds a record from a list or map of such records, as both carry the
// record's part.
JavaType plainType(const std::string& name, NamedType* part, const Annotations& annotations) {
  JavaType type{name, {}, part, annotations.text, {}, annotations.imports, java::simpleClassName(name), {name}};
  type.notNull = annotations.notNull;
  return type;
}

// True for a direct child of the document's components, not for a schema nested deeper inside one;
// without a document or components nothing counts as a component.
bool isComponent(const openapi::OpenAPI* document, const openapi::Node* node) {
  return document != nullptr && document->components() != nullptr && node->parent() == document->components();
}

using Type = openapi::SchemaType;

/// The schema's types but null, as bits.
unsigned typeBits(const openapi::Schema& schema) {
  // A schema of [string, null] gives just the bit of String. Zero has two meanings, no type at all
  // or null alone; onlyNull tells them apart by the type count.
  unsigned bits = 0;
  for (std::size_t i = 0; i < schema.typeCount(); ++i) {
    if (schema.typeAt(i) != Type::Null) bits |= 1u << static_cast<unsigned>(schema.typeAt(i));
  }
  return bits;
}

constexpr unsigned bit(Type type) { return 1u << static_cast<unsigned>(type); }

// Counts null-only members too: a oneOf of nothing but null is still a composition here.
bool hasComposition(const openapi::Schema& schema) {
  return schema.allOfCount() > 0 || schema.oneOfCount() > 0 || schema.anyOfCount() > 0;
}

/// Whether the untyped schema describes an object by its keywords.
bool describesObject(const openapi::Schema& schema) {
  return !schema.properties().empty() || !schema.required().empty() || schema.additionalPropertiesNode() != nullptr ||
         schema.minProperties() || schema.maxProperties();
}

/// A schema that admits only null.
bool onlyNull(const openapi::Schema& schema) { return schema.typeCount() > 0 && typeBits(schema) == 0; }

// Depth of the schemas a type decision looks through (allOf members,
// oneOf and anyOf alternatives).
constexpr std::size_t kMaxWrapDepth = 64;

/// The one type the typed members of an allOf agree on, looking through
/// untyped members that are allOfs themselves: the type of a schema that
/// only wraps others ({allOf: [{$ref: Name}], description: ...}). 0 when
/// they give none or several.
unsigned wrappedType(const openapi::Schema* schema, const openapi::Schema** typed) {
  // For {allOf: [{$ref: Name}]} with Name a string, the root is expanded, Name is popped, found
  // becomes the String bit and typed points to Name. With a second member of type integer the bits
  // differ and the result is 0.
  unsigned found = 0;
  std::unordered_set<const openapi::Schema*> seen;
  std::vector<std::pair<const openapi::Schema*, std::size_t>> stack{{schema, 0}};
  while (!stack.empty()) {
    const auto [at, depth] = stack.back();
    stack.pop_back();
    // The set ends circles of references, and a member more than kMaxWrapDepth levels down is
    // passed over without a say in the result.
    if (!seen.insert(at).second || depth > kMaxWrapDepth) continue;
    // The root is exempt from this check and the next, as the question is what its members say;
    // the caller has already seen that it has no type of its own.
    if (at != schema && at->typeCount() > 0) {
      const unsigned bits = typeBits(*at);
      // A member that admits only null names no type and so does not disagree with the others.
      if (bits == 0) continue;
      if (found != 0 && bits != found) return 0;
      found = bits;
      // The first typed member is kept for the caller, which reads the integer range or the items
      // from it. It may be set even where 0 is returned, so it counts only with a result other
      // than 0.
      if (*typed == nullptr) *typed = at;
      continue;
    }
    // An untyped member with object keywords or alternatives is more than a wrapper, so no single
    // type can be read off.
    if (at != schema && (describesObject(*at) || at->oneOfCount() > 0 || at->anyOfCount() > 0)) return 0;
    // Pushed from last to first, so that the stack yields the members in document order and typed
    // becomes the first of them.
    for (std::size_t i = at->allOfCount(); i-- > 0;) {
      if (const openapi::Schema* member = at->allOfAt(i)) stack.emplace_back(member, depth + 1);
    }
  }
  // Rejects both nothing found and members that agree on several types: [string, integer] in each
  // member leaves two bits and gives 0.
  return std::has_single_bit(found) ? found : 0;
}

/// Whether every alternative of the schema's oneOf and anyOf, null aside,
/// is an object: their union is then a record.
bool alternativesAreObjects(const openapi::Schema& schema) {
  // Stays false when there are no alternatives or only null ones; the union is then not taken for
  // a record.
  bool any = false;
  auto check = [&](const openapi::Schema* alternative) {
    if (alternative == nullptr || onlyNull(*alternative)) return true;
    any = true;
    const unsigned bits = typeBits(*alternative);
    if (bits == bit(Type::Object)) return true;
    if (bits != 0) return false;
    // An untyped alternative with a composition is accepted without a look inside. recordMembers
    // goes deeper later, and if it meets another type there, visitSchema falls back to Object.
    return describesObject(*alternative) || hasComposition(*alternative);
  };
  for (std::size_t i = 0; i < schema.oneOfCount(); ++i) {
    if (!check(schema.oneOfAt(i))) return false;
  }
  for (std::size_t i = 0; i < schema.anyOfCount(); ++i) {
    if (!check(schema.anyOfAt(i))) return false;
  }
  return any;
}

/// The Java integer type of the range the schema admits: int32 and ranges
/// within it Integer, int64, uint32 and ranges within 64 bits Long, uint64
/// and larger ranges BigInteger; without format or bounds Long.
const char* integerType(const openapi::Schema& schema) {
  // uint32 and uint64 are no formats of the registry, but their names say
  // the range as well.
  if (const std::optional<std::string_view> format = schema.formatName()) {
    // A known format wins over the bounds; any other name falls through to them.
    const std::string_view name = *format;
    if (name == "int32" || name == "int16" || name == "int8" || name == "uint16" || name == "uint8") return "Integer";
    if (name == "int64" || name == "uint32") return "Long";
    if (name == "uint64") return "java.math.BigInteger";
  }
  const auto lower = schema.lowerBound();
  const auto upper = schema.upperBound();
  // A missing bound is not within any range, so callers must test for its presence where absence
  // is to be allowed.
  auto within = [](const std::optional<openapi::NumericBound>& bound, std::int64_t low, std::int64_t high) {
    return bound && bound->value.compare(low) != -1 && bound->value.compare(high) != 1;
  };
  constexpr std::int64_t int32Min = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
  // Integer needs both bounds: minimum 0 with maximum 100 gives Integer, while minimum 0 alone
  // leaves the top open and gives Long.
  if (within(lower, int32Min, int32Max) && within(upper, int32Min, int32Max)) return "Integer";
  // Only bounds that are present can push the type past Long. A maximum of 10000000000000000000 is
  // above the int64 limit, about 9.22 * 10^18, and gives BigInteger.
  const bool beyond = (lower && !within(lower, int64Min, int64Max)) || (upper && !within(upper, int64Min, int64Max));
  return beyond ? "java.math.BigInteger" : "Long";
}

std::string listText(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last name is joined with "and", those before it with commas: "boolean, number and
    // string". A single name stands alone.
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

std::string typeNames(unsigned bits) {
  // The names come out in the order of this table, not of the schema: [string, boolean] reads
  // "boolean and string".
  static constexpr std::pair<Type, std::string_view> names[] = {{Type::Boolean, "boolean"}, {Type::Object, "object"},
                                                                {Type::Array, "array"},     {Type::Number, "number"},
                                                                {Type::String, "string"},   {Type::Integer, "integer"}};
  std::vector<std::string_view> listed;
  for (const auto& [type, name] : names) {
    if (bits & bit(type)) listed.push_back(name);
  }
  return listText(listed);
}

}  // namespace

// Leaves out the members reached through oneOf or anyOf, whose rules need not hold for a given
// value. Empty when recordMembers finds that the schema cannot be a record.
std::vector<const openapi::Schema*> recordSchemas(const openapi::Schema* schema) {
  std::vector<const openapi::Schema*> schemas;
  for (const auto& [member, alternative] : recordMembers(schema)) {
    if (!alternative) schemas.push_back(member);
  }
  return schemas;
}

// Lists the schemas whose properties make up one record, the schema itself first; the flag is true
// for those reached through an alternative. An empty result means that some member has a type
// other than object, so no record is possible. The type of the starting schema itself is not
// checked.
std::vector<std::pair<const openapi::Schema*, bool>> recordMembers(const openapi::Schema* schema) {
  // Pre-order: a schema's own properties, then its allOf members, then its
  // oneOf and anyOf alternatives, each with theirs; an explicit stack, as
  // references may nest them deeply or in a circle.
  std::vector<std::pair<const openapi::Schema*, bool>> members;
  std::unordered_set<const openapi::Schema*> seen;
  struct Frame {
    const openapi::Schema* schema;
    bool alternative;
    std::size_t depth;
  };
  std::vector<Frame> stack{{schema, false, 0}};
  while (!stack.empty()) {
    const Frame frame = stack.back();
    stack.pop_back();
    // The first way to a schema decides its flag: one reached through allOf and again through a
    // later oneOf stays a plain member.
    if (!seen.insert(frame.schema).second) continue;
    const openapi::Schema& s = *frame.schema;
    members.emplace_back(frame.schema, frame.alternative);
    // A schema at the depth limit is still listed, but what it is composed of is not followed.
    if (frame.depth >= kMaxWrapDepth) continue;
    std::vector<Frame> next;
    // False means that the child rules out a record, and the whole function then returns empty.
    // Missing and null-only children are skipped, and an untyped child is taken for an object.
    auto member = [&](const openapi::Schema* child, bool alternative) {
      if (child == nullptr || onlyNull(*child)) return true;
      const unsigned bits = typeBits(*child);
      if (bits != 0 && bits != bit(Type::Object)) return false;
      next.push_back(Frame{child, alternative, frame.depth + 1});
      return true;
    };
    for (std::size_t i = 0; i < s.allOfCount(); ++i) {
      // An allOf member inherits the flag: inside an alternative it applies only when that
      // alternative does.
      if (!member(s.allOfAt(i), frame.alternative)) return {};
    }
    for (std::size_t i = 0; i < s.oneOfCount(); ++i) {
      if (!member(s.oneOfAt(i), true)) return {};
    }
    for (std::size_t i = 0; i < s.anyOfCount(); ++i) {
      if (!member(s.anyOfAt(i), true)) return {};
    }
    // Reversed, so that the first child is popped next and its own members come before its
    // siblings, which keeps the pre-order.
    stack.insert(stack.end(), next.rbegin(), next.rend());
  }
  return members;
}

// Merges the properties of the members in the order recordMembers gives. If a member declares a, b
// and a later one b, c, the record has a, b, c, with the later schema for b and both schemas in
// the definitions of b.
RecordProperties recordProperties(const openapi::Schema* schema) {
  RecordProperties record;
  std::unordered_map<std::string_view, std::size_t> index;
  std::vector<std::pair<const openapi::Schema*, bool>> members = recordMembers(schema);
  // A schema that cannot be a record still yields its own properties and required names.
  if (members.empty()) members.emplace_back(schema, false);
  for (const auto& [source, alternative] : members) {
    for (const auto& [name, node] : source->properties()) {
      // The size before the insertion is the place the new property is about to take. properties
      // and definitions grow together, so that one index serves both.
      const auto [found, added] = index.try_emplace(name, record.properties.size());
      if (added) {
        record.properties.emplace_back(name, node.get());
        record.definitions.emplace_back();
      } else {
        // The later member's schema, at the place the property first took.
        record.properties[found->second].second = node.get();
      }
      auto& definitions = record.definitions[found->second];
      if (std::find(definitions.begin(), definitions.end(), node.get()) == definitions.end()) {
        definitions.push_back(node.get());
      }
      // A name also declared outside the alternatives is entered too, so collectData compares the
      // Java types of its definitions as well.
      if (alternative) record.fromAlternatives.insert(name);
    }
    // What one alternative requires, the others may leave out.
    if (!alternative) record.required.insert(source->required().begin(), source->required().end());
  }
  return record;
}

void TypeRegistry::add(const openapi::Schema* schema, const std::string& name, NamedType* part,
                       const Annotations& annotations) {
  // The type must be stored before resolvePending runs, which reads it back with at(). An earlier
  // type of the same schema is replaced.
  types_[schema] = plainType(name, part, annotations);
  resolvePending(schema);
}

void TypeRegistry::add(const openapi::Schema* schema, const std::string& name, const std::string& text,
                       std::vector<std::string> imports, const Annotations& annotations) {
  JavaType type = plainType(name, nullptr, annotations);
  // Text and imports are given apart from the name, so that a qualified name such as
  // java.math.BigInteger can be written BigInteger in the code and imported.
  type.text = text;
  type.textImports = std::move(imports);
  types_[schema] = std::move(type);
  resolvePending(schema);
}

void TypeRegistry::addList(const openapi::Schema* list, const openapi::Schema* item, const std::string& className,
                           const Annotations& annotations) {
  addContainer(list, item, className, annotations, false);
}

void TypeRegistry::addMap(const openapi::Schema* map, const openapi::Schema* values, const std::string& className,
                          const Annotations& annotations) {
  addContainer(map, values, className, annotations, true);
}

void TypeRegistry::addContainer(const openapi::Schema* container, const openapi::Schema* element,
                                const std::string& className, const Annotations& annotations, bool map) {
  // Without "items" (or with "additionalProperties: true") any value may be an element.
  if (element == nullptr) {
    setList(container, plainType("Object", nullptr, {}), annotations, map);
    resolvePending(container);
  } else if (const JavaType* elementType = find(element)) {
    setList(container, *elementType, annotations, map);
    resolvePending(container);
  } else {
    // Keyed by the element, as its type is what the container waits for; several containers may
    // wait for the same one. The class name is kept for the sort order in resolveRemaining.
    pending_.emplace(element, PendingList{container, className, annotations, map});
  }
}

void TypeRegistry::setList(const openapi::Schema* list, const JavaType& item, const Annotations& annotations,
                           bool map) {
  // A map differs from a list just in its name and text: a String element gives "List<String>" or
  // "Map<String, String>", with String as the element type of both.
  const char* name = map ? "java.util.Map" : "java.util.List";
  JavaType type{name,
                item.name,
                item.part,
                annotations.text,
                item.annotations,
                annotations.imports,
                map ? "Map<String, " + item.text + ">" : "List<" + item.text + ">",
                {name}};
  // The element's imports are carried along, so that a nested type such as List<Map<String,
  // Integer>> brings in those of Map as well.
  type.textImports.insert(type.textImports.end(), item.textImports.begin(), item.textImports.end());
  type.notNull = annotations.notNull;
  // The item may refer to an entry of types_, so the new type is built in full before the map is
  // written.
  types_[list] = std::move(type);
}

// A list waits for its item; once the item has a type, lists of it (and
// lists of those) follow, innermost first.
void TypeRegistry::resolvePending(const openapi::Schema* item) {
  // Works outwards: a string that gets its type completes List<String>, which is pushed and in
  // turn completes a waiting List<List<String>>. The explicit stack keeps deep nesting off the
  // call stack.
  std::vector<const openapi::Schema*> resolved{item};
  while (!resolved.empty()) {
    const openapi::Schema* next = resolved.back();
    resolved.pop_back();
    auto [begin, end] = pending_.equal_range(next);
    if (begin == end) continue;
    // A copy, as setList below writes to the same map.
    const JavaType itemType = types_.at(next);
    std::vector<PendingList> lists;
    // The waiting lists are taken out of pending_ before the entries are erased, as the iterators
    // are invalid afterwards.
    for (auto it = begin; it != end; ++it) lists.push_back(std::move(it->second));
    pending_.erase(begin, end);
    for (const PendingList& list : lists) {
      // A container may have been given a type in the meantime; that one stays.
      if (types_.contains(list.schema)) continue;
      setList(list.schema, itemType, list.annotations, list.map);
      resolved.push_back(list.schema);
    }
  }
}

// Null means no type yet, which for a list or map may just mean that it still waits for its
// element.
const JavaType* TypeRegistry::find(const openapi::Schema* schema) const {
  const auto found = types_.find(schema);
  return found == types_.end() ? nullptr : &found->second;
}

// Gives List or Map of Object to what still waits and returns the containers that needed it. If A
// is a list of B and B a list of something without a type, B becomes List<Object> and is returned,
// while A follows as List<List<Object>> through resolvePending and is not.
std::vector<TypeRegistry::PendingList> TypeRegistry::resolveRemaining() {
  std::unordered_set<const openapi::Schema*> waiting;
  for (const auto& [item, list] : pending_) waiting.insert(list.schema);
  std::vector<PendingList> innermost;
  std::vector<PendingList> rest;
  // A container whose element is itself waiting goes behind the others, since it may still get a
  // proper type from them. Copies are taken, as resolvePending erases from pending_ during the
  // loop below.
  for (const auto& [item, list] : pending_) (waiting.contains(item) ? rest : innermost).push_back(list);
  // Sorting by class name makes the result independent of the order in which pending_ is walked;
  // for a circle it decides which list gets Object.
  auto byName = [](const PendingList& a, const PendingList& b) { return a.className < b.className; };
  std::sort(innermost.begin(), innermost.end(), byName);
  // Lists whose items are lists that wait, round and round.
  std::sort(rest.begin(), rest.end(), byName);
  innermost.insert(innermost.end(), rest.begin(), rest.end());
  std::vector<PendingList> resolved;
  const JavaType object = plainType("Object", nullptr, {});
  for (PendingList& list : innermost) {
    if (types_.contains(list.schema)) continue;
    setList(list.schema, object, list.annotations, list.map);
    resolvePending(list.schema);
    resolved.push_back(std::move(list));
  }
  // The containers set in the loop still have entries under their own elements, which
  // resolvePending did not touch.
  pending_.clear();
  return resolved;
}

SchemaVisitorHandler::SchemaVisitorHandler(Context* context,
                                           std::vector<std::unique_ptr<openapi_generator::Part>>* parts,
                                           std::string group)
    : context_(context), parts_(parts), group_(std::move(group)) {}

// Ends the context of the previous parameter, body or response, so that its name and count do not
// leak into the next. operation_ is kept, as the class names that follow are built from it.
void SchemaVisitorHandler::reset(std::string pendingName) {
  parameter_ = nullptr;
  requestBody_ = nullptr;
  response_ = nullptr;
  mediaType_ = nullptr;
  pendingName_ = std::move(pendingName);
  count_ = 0;
}

void SchemaVisitorHandler::visitOperation(const openapi::Operation* operation) {
  operation_ = operation;
  reset({});
}

void SchemaVisitorHandler::visitParameter(const openapi::Parameter* parameter) {
  // The name is made from operation_, so the operation must be visited before its parameters. The
  // same holds for the names made in visitMediaType.
  reset(context_->paramDtoClassName(group_, operation_, parameter));
  parameter_ = parameter;
}

void SchemaVisitorHandler::visitRequestBody(const openapi::RequestBody* body) {
  reset({});
  requestBody_ = body;
}

void SchemaVisitorHandler::visitResponse(const openapi::Response* response) {
  reset({});
  response_ = response;
}

void SchemaVisitorHandler::visitMediaType(const openapi::MediaType* mediaType) {
  const openapi::Node* parent = mediaType->parent();
  // Returning early keeps parameter_ and the name that visitParameter set.
  if (parent != nullptr && openapi::baseNodeType(parent->type()) == openapi::NodeType::Parameter &&
      parent == parameter_) {
    // A parameter's schema under "content" is the parameter's data class.
    return;
  }
  // Cleared before the checks: for a body or response of another media type both mediaType_ and
  // parameter_ are then null, and visitSchema passes over its schemas.
  mediaType_ = nullptr;
  pendingName_.clear();
  count_ = 0;
  if (parent == nullptr) return;
  if (parent->type() == openapi::NodeType::RequestBody && requestBody_ != nullptr) {
    if (requestBody_->mediaTypeName(mediaType) == "application/json") {
      mediaType_ = mediaType;
      pendingName_ = context_->requestDtoClassName(group_, operation_, requestBody_, mediaType);
    }
  } else if (parent->type() == openapi::NodeType::Response && response_ != nullptr) {
    if (response_->mediaTypeName(mediaType) == "application/json") {
      mediaType_ = mediaType;
      pendingName_ = context_->responseDtoClassName(group_, operation_, response_, mediaType);
    }
  }
}

// Picks the Java type of one schema. The order of the branches matters: several types first, then
// the single plain ones, then untyped values, maps, failed compositions and, last, records, which
// may assume that the cases before them are ruled out.
void SchemaVisitorHandler::visitSchema(const openapi::Schema* schema) {
  // A schema that has a type is left alone. This also covers inline members that an enclosing
  // record has claimed at the end of this method.
  if (context_->types.find(schema) != nullptr || (mediaType_ == nullptr && parameter_ == nullptr)) return;
  const openapi::Components* components =
      context_->document() != nullptr ? context_->document()->components() : nullptr;
  std::string className;
  if (components != nullptr && schema->parent() == components) {
    className = context_->componentDtoClassName(schema);
  } else {
    // The first name is used bare, later ones get a number: X, X_1, X_2. count_ grows with records
    // only, so strings or lists in between use up no number.
    className = count_ == 0 ? pendingName_ : fmt::format("{}_{}", pendingName_, count_);
  }
  using Validated = Context::Validated;
  unsigned bits = typeBits(*schema);
  // A schema that wraps another ({allOf: [{$ref: Name}], description: ...})
  // takes its type, and its constraints go on that type.
  const openapi::Schema* typed = schema;
  if (bits == 0 && !describesObject(*schema) && schema->oneOfCount() == 0 && schema->anyOfCount() == 0) {
    const openapi::Schema* wrapped = nullptr;
    // An object is left out here, since an allOf of objects becomes a record with the merged
    // properties.
    if (const unsigned found = wrappedType(schema, &wrapped); found != 0 && found != bit(Type::Object)) {
      bits = found;
      // The range of an integer and the items of an array are read from the wrapped schema, while
      // the annotations still come from the outer one.
      typed = wrapped;
    }
  }
  if (!std::has_single_bit(bits) && bits != 0) {
    context_->addIssue(IssueSeverity::Warning,
                       fmt::format("a value that may be {} is an Object in Java", typeNames(bits)), schema);
    context_->types.add(schema, "Object", nullptr, context_->validationAnnotations(schema, Validated::Other));
  } else if (bits == bit(Type::String)) {
    context_->types.add(schema, "String", nullptr, context_->validationAnnotations(schema, Validated::String));
  } else if (bits == bit(Type::Boolean)) {
    context_->types.add(schema, "Boolean", nullptr, context_->validationAnnotations(schema, Validated::Other));
  } else if (bits == bit(Type::Integer)) {
    const std::string name = integerType(*typed);
    context_->types.add(schema, name, java::simpleClassName(name), {name},
                        context_->validationAnnotations(schema, Validated::Other));
  } else if (bits == bit(Type::Number)) {
    context_->types.add(schema, "Double", nullptr, context_->validationAnnotations(schema, Validated::Other));
  } else if (bits == bit(Type::Array)) {
    // The items may have no type yet; the list then waits in the registry until they do.
    context_->types.addList(schema, typed->items(), className,
                            context_->validationAnnotations(schema, Validated::List));
  } else if (bits == 0 && !describesObject(*schema) && !hasComposition(*schema)) {
    // No type and nothing that gives one: any value, which Object holds.
    context_->types.add(schema, "Object", nullptr, context_->validationAnnotations(schema, Validated::Other));
  } else if (bits == 0 && !describesObject(*schema) && schema->allOfCount() == 0 && !alternativesAreObjects(*schema)) {
    context_->addIssue(IssueSeverity::Warning, "a value of one of several kinds (oneOf/anyOf) is an Object in Java",
                       schema);
    context_->types.add(schema, "Object", nullptr, context_->validationAnnotations(schema, Validated::Other));
  } else if (schema->properties().empty() && !hasComposition(*schema) &&
             !(schema->additionalProperties() != nullptr && schema->additionalProperties()->isAlwaysFalse())) {
    // An object of no declared properties is a map from names to values,
    // which keeps every member a record of no fields would drop.
    context_->types.addMap(schema, schema->additionalProperties(), className,
                           context_->validationAnnotations(schema, Validated::Map));
  } else if (recordMembers(schema).empty()) {
    context_->addIssue(IssueSeverity::Warning,
                       "an object composed with a schema of another type (allOf/oneOf/anyOf) is an Object in Java",
                       schema);
    context_->types.add(schema, "Object", nullptr, context_->validationAnnotations(schema, Validated::Other));
  } else {
    // An object, with the properties of its allOf members and, where it is
    // one of several objects, of every alternative.
    ++count_;
    // The claimed name may differ from the one asked for, so file, part and type below use the
    // result.
    className = context_->claimClassName(className);
    java::SourceFile* file = context_->project.createMainSourceFile(className);
    auto part = std::make_unique<NamedType>(context_, file, schema, className);
    // The registry keeps a plain pointer to the part. It stays valid when the unique_ptr moves
    // into parts_, as the object itself does not move.
    context_->types.add(schema, className, part.get(), context_->validationAnnotations(schema, Validated::Other));
    const auto members = recordMembers(schema);
    const bool alternatives =
        std::any_of(members.begin(), members.end(), [](const auto& member) { return member.second; });
    if (alternatives) {
      context_->addIssue(IssueSeverity::Warning,
                         fmt::format("one of several objects (oneOf/anyOf) is the record {} with the properties of "
                                     "them all, each of the alternatives' own optional",
                                     java::simpleClassName(className)),
                         schema);
    }
    // Its inline members and alternatives are part of it, not records of
    // their own.
    for (const openapi::Schema* member : std::views::keys(members)) {
      // Components keep a record of their own, as other schemas may refer to them. The inline
      // members get this record's type, so that a later visit to them returns at once.
      if (member != schema && !isComponent(context_->document(), member) && context_->types.find(member) == nullptr) {
        context_->types.add(member, className, part.get(), context_->validationAnnotations(member, Validated::Other));
      }
    }
    parts_->push_back(std::move(part));
  }
}

NamedType::NamedType(Context* context, java::SourceFile* file, const openapi::Schema* schema,
                     const std::string& className)
    : Part(context, file, templates::namedType()),
      schema_(schema),
      packageName_(java::packageOf(className)),
      className_(java::simpleClassName(className)) {}

// The records that this record's no-argument constructor may create, as edges for
// markCyclicRecords. Lists and maps are left out by their element type, since their default
// creates no element.
std::vector<NamedType*> NamedType::recordFields() const {
  std::vector<NamedType*> records;
  for (const auto& [name, node] : recordProperties(schema_).properties) {
    const JavaType* type = context_->types.find(openapi::asSchema(node));
    if (type != nullptr && type->elementType.empty() && type->part != nullptr) records.push_back(type->part);
  }
  return records;
}

// Needs the types of all properties in the registry and the cycle numbers in place, as both go
// into the fields.
void NamedType::collectData() {
  data_["packageName"] = packageName_;
  data_["className"] = className_;
  data_["fields"] = nlohmann::json::array();
  // Java names are unique among the components; names that fold alike get a
  // number.
  UniqueNames names;
  const RecordProperties record = recordProperties(schema_);
  {
    for (std::size_t index = 0; index < record.properties.size(); ++index) {
      const auto& [property, node] = record.properties[index];
      const openapi::Schema* schema = openapi::asSchema(node);
      std::optional<std::string> hint;
      if (schema != nullptr) {
        try {
          hint = codegen::name(schema);
        } catch (const openapi::extensions::ExtensionError&) {
          context_->addIssue(IssueSeverity::Fatal,
                             fmt::format("x-oxbeam/codegen/name must be a string ({}.{})", packageName_, className_),
                             schema);
        }
      }
      // An invalid hint is reported and dropped, and the name is then derived from the property as
      // if there were no hint.
      if (hint && !java::isValidIdentifier(*hint)) {
        context_->addIssue(IssueSeverity::Fatal,
                           fmt::format("x-oxbeam/codegen/name must be a valid variable name ({}.{}.{})", packageName_,
                                       className_, property),
                           schema);
        // The run fails on the issue; the other properties are still looked at.
        hint.reset();
      }
      const bool required = record.required.contains(property);
      const std::string javaName = names.claim(java::javaIdentifier(hint.value_or(property)));
      const java::AnnotatedName json = java::jsonPropertyAnnotation(property, required, javaName);
      file_->addImport(std::string(json.import));
      JavaType type = schema != nullptr ? context_->lookupType(schema) : context_->lookupType(nullptr);
      if (record.fromAlternatives.contains(property)) {
        // Alternatives that give one name values of different Java types
        // share a field that holds any of them.
        for (const openapi::Node* other : record.definitions[index]) {
          const openapi::Schema* otherSchema = openapi::asSchema(other);
          // Compared by the text in the code: String in one alternative and Long in another gives
          // Object, while two String definitions with different constraints keep the type and
          // annotations of the last one.
          if (otherSchema == nullptr || context_->lookupType(otherSchema).text == type.text) continue;
          // The annotations go with the type, as constraints written for one alternative need not
          // fit the values of another.
          type = JavaType{"Object", {}, nullptr, {}, {}, {}, "Object", {}};
          break;
        }
      }
      // Done after the possible change to Object, so that a type that was dropped leaves no import
      // behind.
      for (const std::string& name : type.textImports) file_->addImport(name);
      for (const std::string& name : type.imports) file_->addImport(name);
      std::string annotation = json.annotation;
      // A value the object may leave out, or may give as null, is no error.
      if (required && type.notNull) {
        annotation += " " + java::NotNull.annotation;
        file_->addImport(java::NotNull.import);
      }
      annotation += type.annotations;
      // The parts are joined with leading blanks; where the JSON annotation is empty, the first
      // blank would start the text.
      if (!annotation.empty() && annotation.front() == ' ') annotation.erase(0, 1);
      std::string value;
      // Equal numbers mean that the constructors would create each other in a circle, or that the
      // field has the record's own type. A record in another cycle group is created as usual, and
      // a list or map of the same record is no danger, as its default creates no record.
      if (type.part != nullptr && type.elementType.empty() && type.part->cycle_ == cycle_) {
        value = "null";
      } else {
        value = stubValue(type.text);
        if (value == "\"some_string\"") value = "\"Hello\"";
      }
      data_["fields"].push_back(
          {{"annotation", annotation}, {"name", javaName}, {"type", type.text}, {"default", value}});
    }
  }
  Part::collectData();
}

// Tarjan's algorithm over the records a no-argument constructor creates,
// with an explicit stack.
void markCyclicRecords(const std::vector<NamedType*>& records) {
  // index is the order in which records are entered, and low the smallest index known to be
  // reachable from a record among those still on the stack.
  std::unordered_map<const NamedType*, std::size_t> index;
  std::unordered_map<const NamedType*, std::size_t> low;
  std::vector<NamedType*> stack;
  std::unordered_map<const NamedType*, bool> onStack;
  std::size_t counter = 0;
  std::size_t cycles = 0;
  struct Frame {
    NamedType* record;
    std::vector<NamedType*> next;
    // The next field to follow, so that a record resumes where it left off when the records below
    // it are done.
    std::size_t position;
  };
  for (NamedType* root : records) {
    if (index.contains(root)) continue;
    std::vector<Frame> frames;
    auto enter = [&](NamedType* record) {
      index[record] = low[record] = counter++;
      stack.push_back(record);
      onStack[record] = true;
      frames.push_back(Frame{record, record->recordFields(), 0});
    };
    enter(root);
    while (!frames.empty()) {
      Frame& frame = frames.back();
      if (frame.position < frame.next.size()) {
        // The position is advanced before enter, which pushes to frames and may move them: the
        // reference to the frame must not be used after that call.
        NamedType* next = frame.next[frame.position++];
        if (!index.contains(next)) {
          enter(next);
        } else if (onStack[next]) {
          // A record no longer on the stack already has its number and cannot be in a cycle with
          // this one, so it does not count.
          low[frame.record] = std::min(low[frame.record], index[next]);
        }
        continue;
      }
      NamedType* record = frame.record;
      // Nothing entered earlier is reachable, so the records above this one on the stack form its
      // group. With fields A to B, B to A and B to C, C closes first and gets 1, then B and A
      // share 2. A record in no cycle gets a number of its own.
      if (low[record] == index[record]) {
        ++cycles;
        NamedType* member = nullptr;
        do {
          member = stack.back();
          stack.pop_back();
          onStack[member] = false;
          member->setCycle(cycles);
        } while (member != record);
      }
      frames.pop_back();
      // What the finished record can reach, the one that led to it can reach as well; without this
      // step A would not be found from a record two fields away.
      if (!frames.empty()) low[frames.back().record] = std::min(low[frames.back().record], low[record]);
    }
  }
}

}  // namespace oxbeam::openapi_generator::server_spring
