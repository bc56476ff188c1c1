// The schema writers: the document writer's, which keeps references, and the
// expanded one, which inlines them.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/discriminator.hpp"
#include "oxbeam/openapi/document_writer.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/server.hpp"
#include "oxbeam/openapi/writer.hpp"
#include "writer_values.hpp"

namespace oxbeam::openapi {

using jv::JV;
using writer::writeCount;
using writer::writeExtensions;
using writer::writeFlag;
using writer::writeNumber;
using writer::writeText;

namespace {

// Turns schemas into JSON along two routes. The document writer fills a JV tree and keeps each
// "$ref" as it stood, except in the keywords that go through writeExpanded. The expanded route
// writes the resolved schemas and exists twice: ExpandedSchemaWriter builds a tree,
// ExpandedSchemaJson sends text to a JSONWriter, so a keyword added to one belongs in the other
// too. The free writeSchema tries the text form for JSON and falls back to the tree;
// writeSchemaOnce uses the text form with names. All of them push a schema on a path before its
// members and pop it after, which is how cycles are found.
constexpr const char* kTooLarge = "Schema too large to expand";

// Compares addresses, so two equal but separate schemas are no recurrence. The search starts at
// the innermost entry, and its cost is bounded by the depth limit the writers put on the path.
bool onPath(const std::vector<const Schema*>& path, const Schema* schema) {
  return std::find(path.rbegin(), path.rend(), schema) != path.rend();
}

// "type": one listed type as text, more as an array. A null that came from
// "nullable" is left out here and written back as "nullable" by the caller.
void writeTypes(const Schema* schema, JV* out, bool skipNull) {
  const std::size_t count = schema->typeCount();
  std::size_t listed = count;
  // Relies on the caller setting skipNull only when a null is listed, as the count drops without a
  // look. String and null give a count of 2 and listed 1, so "type" is the text "string"; without
  // skipNull the same pair gives an array.
  if (skipNull) --listed;
  if (listed == 0) return;
  if (listed == 1) {
    // Goes over all the types, since the one to keep may stand before or after the skipped null.
    for (std::size_t i = 0; i < count; ++i) {
      const SchemaType type = schema->typeAt(i);
      if (!(skipNull && type == SchemaType::Null)) out->addString("type", schemaTypeName(type));
    }
    return;
  }
  JV* types = out->addArray("type");
  for (std::size_t i = 0; i < count; ++i) {
    const SchemaType type = schema->typeAt(i);
    if (!(skipNull && type == SchemaType::Null)) types->appendString(schemaTypeName(type));
  }
}

// Index 0 is no bound, 1 the boolean form that qualifies "maximum" or "minimum", 2 a limit in its
// own right. Unlike writeFlag this writes a false too, so an explicit false is kept.
void writeBound(const ExclusiveBound& bound, JV* out, std::string_view key) {
  switch (bound.index()) {
    case 0: return;
    case 1: out->addBoolean(key, std::get<bool>(bound)); return;
    case 2: out->addNumber(key, std::get<number::Number>(bound)); return;
    default: foundation::unreachable("Unknown index");
  }
}

void writeEnum(const Schema* schema, JV* out) {
  if (schema->enumValues().empty()) return;
  JV* values = out->addArray("enum");
  // The tree gets copies, since the schema keeps its own values.
  for (const auto& value : schema->enumValues()) values->append(value->clone());
}

// The validation keywords both writers share, from "multipleOf" to
// "uniqueItems"; the document writer adds its content keywords between them.
void writeNumericBounds(const Schema* schema, JV* out) {
  writeNumber(out, "multipleOf", schema->multipleOf());
  writeNumber(out, "maximum", schema->maximum());
  writeBound(schema->exclusiveMaximum(), out, "exclusiveMaximum");
  writeNumber(out, "minimum", schema->minimum());
  writeBound(schema->exclusiveMinimum(), out, "exclusiveMinimum");
  writeCount(out, "maxLength", schema->maxLength());
  writeCount(out, "minLength", schema->minLength());
  writeText(out, "pattern", schema->pattern());
  writeCount(out, "maxItems", schema->maxItems());
  writeCount(out, "minItems", schema->minItems());
  writeFlag(out, "uniqueItems", schema->uniqueItems());
}

void writeRequired(const Schema* schema, JV* out) {
  // Older JSON Schema drafts demand at least one name in "required", so an empty list leaves out
  // the key.
  if (schema->required().empty()) return;
  JV* names = out->addArray("required");
  for (std::string_view name : schema->required()) names->appendString(name);
}

}  // namespace

// ---- Document writer ----

void DocumentWriter::writeSubschema(const Node* node, JV* parent, std::string_view key) {
  // Goes by the stored node, not by what it resolves to, so a cycle through a reference ends here.
  // Whatever is not a Reference is cast to Schema without a further check.
  if (node->type() == NodeType::Reference) {
    writeReference(static_cast<const Reference*>(node), parent, key);
  } else {
    writeSchema(static_cast<const Schema*>(node), parent->addObject(key));
  }
}

void DocumentWriter::appendSubschema(const Node* node, JV* parent) {
  if (node->type() == NodeType::Reference) {
    appendReference(static_cast<const Reference*>(node), parent);
  } else {
    // The object is appended first and filled in place; writeSchema may still turn it into a plain
    // true or false.
    writeSchema(static_cast<const Schema*>(node), parent->appendObject());
  }
}

void DocumentWriter::writeSubschemaMap(const NodeMap& map, JV* out) {
  for (const auto& [name, node] : map) writeSubschema(node.get(), out, name);
}

// The keywords that hold a schema written in full rather than as "$ref". A
// schema already being written is referred to instead, which is lossless
// where a copy would never end.
void DocumentWriter::writeExpanded(const Schema* schema, const Node* stored, JV* parent, std::string_view key) {
  if (stored == nullptr) return;
  const bool reference = stored->type() == NodeType::Reference;
  // A reference is kept if it has no resolved schema or if that schema is still being written. For
  // example, a schema whose "unevaluatedItems" refers to itself is found on schemaPath_, and the
  // "$ref" is written.
  if (reference && (schema == nullptr || onPath(schemaPath_, schema))) {
    writeReference(static_cast<const Reference*>(stored), parent, key);
    return;
  }
  // Only the first reference expanded on the way down sets the top; those inside it leave it
  // alone, so a budget error names the schema where the copying began. back() needs a non-empty
  // path, which holds because writeSchema pushes its schema before it calls here.
  const bool outermost = reference && expansionTop_ == nullptr;
  if (outermost) expansionTop_ = schemaPath_.back();
  writeSchema(schema, parent->addObject(key));
  // Cleared only by the call that set it. From here on schemas written in place are no longer
  // counted, while expanded_ keeps its total.
  if (outermost) expansionTop_ = nullptr;
}

// Everything but the subschemas; kept out of writeSchema so that the
// recursion's frames stay small.
void DocumentWriter::writeSchemaValues(const Schema* schema, JV* out) {
  writeText(out, "$id", schema->id());
  if (const std::string* dialect = schema->schemaDialect()) out->addString("$schema", *dialect);
  writeText(out, "title", schema->title());
  writeText(out, "description", schema->description());
  writeText(out, "$comment", schema->comment());
  writeText(out, "$anchor", schema->anchor());
  writeText(out, "$dynamicAnchor", schema->dynamicAnchor());
  writeText(out, "$dynamicRef", schema->dynamicRef());
  writeText(out, "$vocabulary", schema->vocabulary());
  if (schema->defaultValue() != nullptr) out->setMember("default", schema->defaultValue()->clone());
  // "nullable" goes back as it was read rather than as a null type, so that
  // a 3.0 file stays valid 3.0.
  const bool nullType = schema->nullFromNullable() && schema->hasType(SchemaType::Null);
  writeTypes(schema, out, nullType);
  // Types string and null, the null from "nullable", give "type": "string" and "nullable": true. A
  // lone such null gives "nullable" without "type". The second half covers a schema with no types
  // at all, where hasType finds no null.
  if (nullType || (schema->nullFromNullable() && schema->typeCount() == 0)) out->addBoolean("nullable", true);
  if (const std::optional<std::string_view> format = schema->formatName()) out->addString("format", *format);
  // With the option on, an enum of one value, such as ["cat"], becomes "const": "cat". Longer
  // lists stay an enum, and an empty one writes nothing.
  if (writeSingleEnumAsConst && schema->enumValues().size() == 1) {
    out->setMember("const", schema->enumValues().front()->clone());
  } else {
    writeEnum(schema, out);
  }
  writeFlag(out, "deprecated", schema->deprecated());
  writeFlag(out, "readOnly", schema->readOnly());
  writeFlag(out, "writeOnly", schema->writeOnly());
  if (schema->examplesFromArray()) {
    // The names are the positions; "10" sorts before "2" by bytes.
    std::vector<std::pair<std::string_view, const JV*>> values;
    // The views and pointers borrow from the schema's examples, so this list must not outlive
    // them.
    for (const auto& [name, value] : schema->examples()) values.emplace_back(name, value.get());
    // Shorter names go first and equal lengths compare by bytes, which is numeric order for plain
    // decimal positions: "2" before "10", then "10" before "11".
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) {
      return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
    });
    JV* examples = out->addArray("examples");
    for (const auto& entry : values) examples->append(entry.second->clone());
  } else if (!schema->examples().empty()) {
    JV* examples = out->addObject("examples");
    for (const auto& [name, value] : schema->examples()) examples->setMember(name, value->clone());
    recordPropertyOrder(schema, "examples", out);
  }
  writeNumericBounds(schema, out);
  writeText(out, "contentEncoding", schema->contentEncoding());
  writeText(out, "contentMediaType", schema->contentMediaType());
  writeCount(out, "maxContains", schema->maxContains());
  writeCount(out, "minContains", schema->minContains());
  writeCount(out, "maxProperties", schema->maxProperties());
  writeCount(out, "minProperties", schema->minProperties());
  writeRequired(schema, out);
  if (!schema->dependentRequired().empty()) {
    JV* dependent = out->addObject("dependentRequired");
    for (const auto& [property, required] : schema->dependentRequired()) {
      // The pairs are flat, one for each required name, so a property may come up again. Its first
      // pair makes the array and later ones find it: (a, b) and (a, c) end as "a": ["b", "c"].
      JV* names = dependent->findMember(property);
      if (names == nullptr) names = dependent->addArray(property);
      names->appendString(required);
    }
  }
  if (schema->discriminator() != nullptr) writeDiscriminator(schema->discriminator(), out->addObject("discriminator"));
  if (schema->xml() != nullptr) writeXML(schema->xml(), out->addObject("xml"));
  if (schema->externalDocs() != nullptr) writeExternalDocs(schema->externalDocs(), out->addObject("externalDocs"));
}

void DocumentWriter::writeSchema(const Schema* schema, JV* out) {
  // Comes before the limits and the push, so a boolean schema uses no budget and never stands on
  // the path.
  if (writeBooleanSchemas) {
    if (schema->isAlwaysTrue()) {
      out->setBoolean(true);
      return;
    }
    if (schema->isAlwaysFalse()) {
      out->setBoolean(false);
      return;
    }
  }
  // The path may hold kMaxSchemaDepth schemas, and one more throws. This bounds the recursion for
  // inline schemas as well as for copied ones.
  if (schemaPath_.size() >= kMaxSchemaDepth) throw NodeError(kTooLarge, schema);
  // The && skips the increment outside an expansion. Schemas written in place are thus limited by
  // depth alone, copied ones also by number, since copies can multiply.
  if (expansionTop_ != nullptr && ++expanded_ > kExpansionBudget) throw NodeError(kTooLarge, expansionTop_);
  // Has to precede the subschemas: writeExpanded searches this path for its target and takes the
  // last entry as the top of an expansion.
  schemaPath_.push_back(schema);
  writeSchemaValues(schema, out);
  if (!schema->defs().empty()) {
    JV* defs = out->addObject("$defs");
    writeSubschemaMap(schema->defs(), defs);
    // The reader files the map under "definitions" whichever keyword it had.
    recordKeys(defs, propertyKeyOrder(schema, "definitions"));
  }
  // Needs both forms: the resolved schema to copy and the stored node to fall back on as a "$ref".
  writeExpanded(schema->contentSchema(), schema->contentSchemaNode(), out, "contentSchema");
  if (!schema->prefixItems().empty()) {
    JV* items = out->addArray("prefixItems");
    for (const auto& node : schema->prefixItems()) appendSubschema(node.get(), items);
  }
  // From here on the stored nodes are passed rather than the resolved schemas, which is what keeps
  // their references.
  if (const Node* node = schema->itemsNode()) writeSubschema(node, out, "items");
  if (const Node* node = schema->additionalItemsNode()) writeSubschema(node, out, "additionalItems");
  if (const Node* node = schema->containsNode()) writeSubschema(node, out, "contains");
  writeExpanded(schema->unevaluatedItems(), schema->unevaluatedItemsNode(), out, "unevaluatedItems");
  if (!schema->properties().empty()) {
    writeSubschemaMap(schema->properties(), out->addObject("properties"));
    recordPropertyOrder(schema, "properties", out);
  }
  if (!schema->patternProperties().empty()) {
    writeSubschemaMap(schema->patternProperties(), out->addObject("patternProperties"));
    recordPropertyOrder(schema, "patternProperties", out);
  }
  if (const Node* node = schema->additionalPropertiesNode()) writeSubschema(node, out, "additionalProperties");
  if (const Node* node = schema->propertyNamesNode()) writeSubschema(node, out, "propertyNames");
  if (!schema->dependentSchemas().empty()) {
    writeSubschemaMap(schema->dependentSchemas(), out->addObject("dependentSchemas"));
  }
  writeExpanded(schema->unevaluatedProperties(), schema->unevaluatedPropertiesNode(), out, "unevaluatedProperties");
  // The pairs hold addresses, so no list is copied.
  for (const auto& [key, list] : {std::pair<const char*, const NodeList*>{"allOf", &schema->allOf()},
                                  {"oneOf", &schema->oneOf()},
                                  {"anyOf", &schema->anyOf()}}) {
    if (list->empty()) continue;
    JV* array = out->addArray(key);
    for (const auto& node : *list) appendSubschema(node.get(), array);
  }
  if (const Node* node = schema->notSchemaNode()) writeSubschema(node, out, "not");
  if (const Node* node = schema->ifSchemaNode()) writeSubschema(node, out, "if");
  if (const Node* node = schema->thenSchemaNode()) writeSubschema(node, out, "then");
  if (const Node* node = schema->elseSchemaNode()) writeSubschema(node, out, "else");
  // Must match the push above. If the schema stayed on the path, a later sibling that refers to it
  // would pass for a cycle and be written as "$ref" instead of in full.
  schemaPath_.pop_back();
  finishObject(schema, out);
}

// ---- Expanded writer ----

namespace {

// Writes one schema with its references inlined. A schema that is its own
// ancestor is cut where it recurs; the number of schema objects and the
// nesting are bounded, since shared subschemas are copied at every use.
class ExpandedSchemaWriter {
public:
  // The top schema is kept only to be named in errors; write has to be given it again.
  explicit ExpandedSchemaWriter(const Schema* top) : top_(top) {}

  void write(const Schema* schema, JV* out) {
    // Leaves out as the caller made it, so a recurring schema shows as an empty object: a schema
    // whose "items" is itself ends in "items": {}. A cut schema is not counted against the budget.
    if (onPath(path_, schema)) return;
    // Exactly kExpansionBudget objects pass and the next one throws. Depth alone would not be
    // enough: a chain of 20 schemas, each using the next one twice, comes to 2^20 - 1 objects,
    // over a million.
    if (path_.size() >= DocumentWriter::kMaxSchemaDepth || ++written_ > DocumentWriter::kExpansionBudget) {
      throw NodeError(kTooLarge, top_);
    }
    path_.push_back(schema);
    writeValues(schema, out);
    if (schema->prefixItemCount() != 0) {
      JV* items = out->addArray("prefixItems");
      for (std::size_t i = 0; i < schema->prefixItemCount(); ++i) append(schema->prefixItemAt(i), items);
    }
    slot(schema->items(), out, "items");
    writeCount(out, "maxProperties", schema->maxProperties());
    writeCount(out, "minProperties", schema->minProperties());
    writeRequired(schema, out);
    map(schema->properties(), out, "properties");
    map(schema->patternProperties(), out, "patternProperties");
    slot(schema->additionalProperties(), out, "additionalProperties");
    slot(schema->propertyNames(), out, "propertyNames");
    // An accessor by index lets one template serve the three keywords, and gives it schemas
    // instead of stored nodes.
    list(
        schema->allOfCount(), [&](std::size_t i) { return schema->allOfAt(i); }, out, "allOf");
    list(
        schema->oneOfCount(), [&](std::size_t i) { return schema->oneOfAt(i); }, out, "oneOf");
    list(
        schema->anyOfCount(), [&](std::size_t i) { return schema->anyOfAt(i); }, out, "anyOf");
    slot(schema->notSchema(), out, "not");
    if (const Discriminator* discriminator = schema->discriminator()) writeDiscriminator(discriminator, out);
    if (const XML* xml = schema->xml()) writeXML(xml, out->addObject("xml"));
    if (const ExternalDocumentation* docs = schema->externalDocs()) writeExternalDocs(docs, out);
    writeExtensions(schema, out);
    // Only ancestors are cut, so a schema used by two siblings is written in full under both.
    path_.pop_back();
  }

private:
  static void writeValues(const Schema* schema, JV* out) {
    if (const std::string* dialect = schema->schemaDialect()) out->addString("$schema", *dialect);
    writeText(out, "title", schema->title());
    writeText(out, "description", schema->description());
    // False keeps a null in "type" wherever it came from, as this form writes no "nullable": a
    // nullable string lists both "string" and "null".
    writeTypes(schema, out, false);
    if (const std::optional<std::string_view> format = schema->formatName()) out->addString("format", *format);
    writeEnum(schema, out);
    writeNumericBounds(schema, out);
  }

  static void writeDiscriminator(const Discriminator* discriminator, JV* parent) {
    JV* out = parent->addObject("discriminator");
    // Written without a test, as OpenAPI requires the property name of a discriminator; the
    // mapping is optional.
    out->addString("propertyName", discriminator->propertyName());
    if (!discriminator->mapping().empty()) {
      JV* mapping = out->addObject("mapping");
      for (const auto& [value, target] : discriminator->mapping()) mapping->addString(value, target);
    }
    writeExtensions(discriminator, out);
  }

  static void writeXML(const XML* xml, JV* out) {
    writeText(out, "name", xml->name());
    writeText(out, "namespace", xml->xmlNamespace());
    writeText(out, "prefix", xml->prefix());
    writeFlag(out, "attribute", xml->attribute());
    writeFlag(out, "wrapped", xml->wrapped());
    writeExtensions(xml, out);
  }

  static void writeExternalDocs(const ExternalDocumentation* docs, JV* parent) {
    JV* out = parent->addObject("externalDocs");
    out->addString("url", docs->url());
    writeText(out, "description", docs->description());
    writeExtensions(docs, out);
  }

  void slot(const Schema* schema, JV* parent, std::string_view key) {
    // The test has to come before addObject. Otherwise an absent keyword would leave an empty
    // object, which reads as a schema that allows everything.
    if (schema != nullptr) write(schema, parent->addObject(key));
  }

  void append(const Schema* schema, JV* array) {
    // A null entry adds nothing, so the array can hold fewer elements than the list's count.
    if (schema != nullptr) write(schema, array->appendObject());
  }

  template <class At>
  void list(std::size_t count, At&& at, JV* parent, const char* key) {
    if (count == 0) return;
    JV* array = parent->addArray(key);
    for (std::size_t i = 0; i < count; ++i) append(at(i), array);
  }

  void map(const NodeMap& entries, JV* parent, const char* key) {
    if (entries.empty()) return;
    JV* object = parent->addObject(key);
    // Entries for which asSchema gives null are left out. The map's own key is there by then, so a
    // map of nothing else ends as an empty object.
    for (const auto& [name, node] : entries) slot(asSchema(node.get()), object, name);
  }

  const Schema* top_;
  std::vector<const Schema*> path_;
  // Counts over the whole life of the writer; popping the path does not lower it.
  std::size_t written_ = 0;
};

// The expanded writer's JSON text written straight from the schemas, with no
// tree between: the documentation site writes hundreds of large schemas.
// Each object's keys come in byte-wise order, as the tree would hold them.
class ExpandedSchemaJson {
public:
  ExpandedSchemaJson(const Schema* top, jv::JSONWriter& out) : top_(top), out_(out) {}

  /// Named schemas are expanded once in `shown`, referred to after that.
  void nameSchemas(const std::unordered_map<const Schema*, std::string>* names,
                   std::unordered_set<const Schema*>* shown, SchemaOnceResult* result) {
    // The three belong together: a set names_ makes write call referTo, which uses shown_ and
    // result_ without a test. Only the pointers are kept, so the caller's objects must live until
    // write is done.
    names_ = names;
    shown_ = shown;
    result_ = result;
  }

  void write(const Schema* schema) {
    // Comes before openObject because referTo writes a whole object of its own. It also goes ahead
    // of the path check, so a named schema that recurs becomes a "$ref" where an unnamed one
    // becomes an empty object.
    if (names_ != nullptr && referTo(schema)) return;
    out_.openObject();
    // The braces are written either way: a key may already be out and needs a value, so a
    // recurring schema is {}, as in the tree.
    if (!onPath(path_, schema)) {
      // The same limits as in ExpandedSchemaWriter. References and cut schemas are not counted.
      if (path_.size() >= DocumentWriter::kMaxSchemaDepth || ++written_ > DocumentWriter::kExpansionBudget) {
        throw NodeError(kTooLarge, top_);
      }
      path_.push_back(schema);
      writeMembers(schema);
      path_.pop_back();
    }
    out_.closeObject();
  }

private:
  // A node's extensions, each written where its name sorts among the keys.
  class Extensions {
  public:
    // Only takes the iterators. Nothing is written before key or rest, so this may be built ahead
    // of the opening brace.
    Extensions(const Node* node, jv::JSONWriter& out)
        : next_(node->extensions().begin()), end_(node->extensions().end()), out_(out) {}
    /// The extensions that sort before the key, then the key.
    void key(std::string_view name) {
      // One step of merging two sorted sequences, so calls must come in ascending key order; the
      // iterator never goes back. With "x-id" waiting, key("type") writes just "type", while
      // key("xml") writes "x-id" first, as '-' sorts before 'm'.
      for (; next_ != end_ && std::string_view(next_->first) < name; ++next_) writeNext();
      out_.writeString(name);
    }
    void rest() {
      // Needed after the last key and before the object closes, or the extensions that sort behind
      // that key would be lost.
      for (; next_ != end_; ++next_) writeNext();
    }

  private:
    void writeNext() {
      out_.writeString(next_->first);
      out_.writeValue(*next_->second);
    }

    ExtensionMap::const_iterator next_;
    ExtensionMap::const_iterator end_;
    jv::JSONWriter& out_;
  };

  void writeMembers(const Schema* schema) {
    // The calls below stand in byte order, capitals before small letters: "maxProperties" precedes
    // "maximum" because 'P' is less than 'i'. A new keyword has to go in at its sorted place, or
    // the merge with the extensions puts keys out of order.
    Extensions keys(schema, out_);
    if (const std::string* dialect = schema->schemaDialect()) text(keys, "$schema", *dialect);
    slot(keys, "additionalProperties", schema->additionalProperties());
    list(keys, "allOf", schema->allOfCount(), [&](std::size_t i) { return schema->allOfAt(i); });
    list(keys, "anyOf", schema->anyOfCount(), [&](std::size_t i) { return schema->anyOfAt(i); });
    optionalText(keys, "description", schema->description());
    if (const Discriminator* discriminator = schema->discriminator()) {
      keys.key("discriminator");
      writeDiscriminator(discriminator);
    }
    if (!schema->enumValues().empty()) {
      keys.key("enum");
      out_.openArray();
      for (const auto& value : schema->enumValues()) out_.writeValue(*value);
      out_.closeArray();
    }
    bound(keys, "exclusiveMaximum", schema->exclusiveMaximum());
    bound(keys, "exclusiveMinimum", schema->exclusiveMinimum());
    if (const ExternalDocumentation* docs = schema->externalDocs()) {
      keys.key("externalDocs");
      writeExternalDocs(docs);
    }
    if (const std::optional<std::string_view> format = schema->formatName()) text(keys, "format", *format);
    slot(keys, "items", schema->items());
    count(keys, "maxItems", schema->maxItems());
    count(keys, "maxLength", schema->maxLength());
    count(keys, "maxProperties", schema->maxProperties());
    number(keys, "maximum", schema->maximum());
    count(keys, "minItems", schema->minItems());
    count(keys, "minLength", schema->minLength());
    count(keys, "minProperties", schema->minProperties());
    number(keys, "minimum", schema->minimum());
    number(keys, "multipleOf", schema->multipleOf());
    slot(keys, "not", schema->notSchema());
    list(keys, "oneOf", schema->oneOfCount(), [&](std::size_t i) { return schema->oneOfAt(i); });
    optionalText(keys, "pattern", schema->pattern());
    map(keys, "patternProperties", schema->patternProperties());
    list(keys, "prefixItems", schema->prefixItemCount(), [&](std::size_t i) { return schema->prefixItemAt(i); });
    map(keys, "properties", schema->properties());
    slot(keys, "propertyNames", schema->propertyNames());
    if (!schema->required().empty()) {
      keys.key("required");
      out_.openArray();
      for (std::string_view name : schema->required()) out_.writeString(name);
      out_.closeArray();
    }
    optionalText(keys, "title", schema->title());
    writeTypes(keys, schema);
    // Tested here because flag writes true whatever the schema says.
    if (schema->uniqueItems()) flag(keys, "uniqueItems");
    if (const XML* xml = schema->xml()) {
      keys.key("xml");
      writeXML(xml);
    }
    // Names in "x-" sort after "uniqueItems", so without an "xml" key they are all written here.
    keys.rest();
  }

  void writeTypes(Extensions& keys, const Schema* schema) {
    // A null that came from "nullable" counts like any other type, as in the tree form.
    const std::size_t types = schema->typeCount();
    if (types == 0) return;
    keys.key("type");
    if (types == 1) {
      out_.writeString(schemaTypeName(schema->typeAt(0)));
      return;
    }
    out_.openArray();
    for (std::size_t i = 0; i < types; ++i) out_.writeString(schemaTypeName(schema->typeAt(i)));
    out_.closeArray();
  }

  void writeDiscriminator(const Discriminator* discriminator) {
    Extensions keys(discriminator, out_);
    out_.openObject();
    if (!discriminator->mapping().empty()) {
      keys.key("mapping");
      out_.openObject();
      // Follows the mapping's own order, with no sorting here.
      for (const auto& [value, target] : discriminator->mapping()) {
        out_.writeString(value);
        out_.writeString(target);
      }
      out_.closeObject();
    }
    text(keys, "propertyName", discriminator->propertyName());
    keys.rest();
    out_.closeObject();
  }

  void writeXML(const XML* xml) {
    Extensions keys(xml, out_);
    out_.openObject();
    if (xml->attribute()) flag(keys, "attribute");
    optionalText(keys, "name", xml->name());
    optionalText(keys, "namespace", xml->xmlNamespace());
    optionalText(keys, "prefix", xml->prefix());
    if (xml->wrapped()) flag(keys, "wrapped");
    keys.rest();
    out_.closeObject();
  }

  void writeExternalDocs(const ExternalDocumentation* docs) {
    Extensions keys(docs, out_);
    out_.openObject();
    optionalText(keys, "description", docs->description());
    text(keys, "url", docs->url());
    keys.rest();
    out_.closeObject();
  }

  void text(Extensions& keys, std::string_view key, std::string_view value) {
    keys.key(key);
    out_.writeString(value);
  }

  void optionalText(Extensions& keys, std::string_view key, const std::optional<std::string>& value) {
    if (value) text(keys, key, *value);
  }
  void optionalText(Extensions& keys, std::string_view key, std::optional<std::string_view> value) {
    if (value) text(keys, key, *value);
  }

  void count(Extensions& keys, std::string_view key, const std::optional<std::uint64_t>& value) {
    // Absence is told by the optional and not by the value, so a limit of 0 is still written.
    if (!value) return;
    keys.key(key);
    out_.writeNumber(number::Number(*value));
  }

  void number(Extensions& keys, std::string_view key, const std::optional<number::Number>& value) {
    if (!value) return;
    keys.key(key);
    out_.writeNumber(*value);
  }

  void bound(Extensions& keys, std::string_view key, const ExclusiveBound& value) {
    switch (value.index()) {
      // Returns before any key is written, which is why the other cases each write the key
      // themselves.
      case 0: return;
      case 1:
        keys.key(key);
        out_.writeBoolean(std::get<bool>(value));
        return;
      case 2:
        keys.key(key);
        out_.writeNumber(std::get<number::Number>(value));
        return;
      default: foundation::unreachable("Unknown index");
    }
  }

  void flag(Extensions& keys, std::string_view key) {
    keys.key(key);
    out_.writeBoolean(true);
  }

  void slot(Extensions& keys, std::string_view key, const Schema* schema) {
    // The test goes before the key: once a key is out, JSON needs a value after it.
    if (schema == nullptr) return;
    keys.key(key);
    write(schema);
  }

  template <class At>
  void list(Extensions& keys, std::string_view key, std::size_t size, At&& at) {
    if (size == 0) return;
    keys.key(key);
    out_.openArray();
    for (std::size_t i = 0; i < size; ++i) {
      // Nulls are skipped after the array has opened, so a list of nothing but nulls closes empty,
      // as it does in the tree.
      if (const Schema* schema = at(i)) write(schema);
    }
    out_.closeArray();
  }

  void map(Extensions& keys, std::string_view key, const NodeMap& entries) {
    if (entries.empty()) return;
    keys.key(key);
    out_.openObject();
    for (const auto& [name, node] : entries) {
      // The name waits until there is a schema to follow it, since a name alone would break the
      // object.
      if (const Schema* schema = asSchema(node.get())) {
        out_.writeString(name);
        write(schema);
      }
    }
    out_.closeObject();
  }

  // Writes {"$ref": name} for a named schema met before; marks one met first.
  bool referTo(const Schema* schema) {
    const auto name = names_->find(schema);
    // A schema without a name is expanded at every use, within the budget.
    if (name == names_->end()) return false;
    // insert tells the first meeting from later ones, and marks the schema before its members are
    // written. Take a named schema with a property of its own type: the outer call returns false
    // and it is expanded, the inner one finds it marked and writes the "$ref". The set is the
    // caller's, so a schema already in it when writing starts is referred to at once.
    if (shown_->insert(schema).second) {
      result_->expanded.push_back(schema);
      return false;
    }
    // The list gets each schema once, in the order of first reference, however many times it is
    // referred to.
    if (referred_.insert(schema).second) result_->referred.push_back(schema);
    out_.openObject();
    out_.writeString("$ref");
    out_.writeString(name->second);
    out_.closeObject();
    return true;
  }

  const Schema* top_;
  jv::JSONWriter& out_;
  std::vector<const Schema*> path_;
  std::size_t written_ = 0;
  const std::unordered_map<const Schema*, std::string>* names_ = nullptr;
  std::unordered_set<const Schema*>* shown_ = nullptr;
  SchemaOnceResult* result_ = nullptr;
  std::unordered_set<const Schema*> referred_;
};

}  // namespace

// Calls that share one set of shown schemas expand a named schema in the first text that meets it
// and refer to it in the rest. There is no fallback to the tree, so a JSONWriterError reaches the
// caller, as a NodeError does. The output is replaced only after the whole schema has been
// written.
SchemaOnceResult writeSchemaOnce(const Schema* schema, std::string& output,
                                 const std::unordered_map<const Schema*, std::string>& names,
                                 std::unordered_set<const Schema*>& shown) {
  SchemaOnceResult result;
  jv::JSONWriter writer;
  writer.setCompactEmpty(true);
  ExpandedSchemaJson json(schema, writer);
  json.nameSchemas(&names, &shown, &result);
  json.write(schema);
  output = writer.takeOutput();
  return result;
}

void writeSchema(const Schema* schema, std::string& output, jv::DocumentFormat format) {
  if (format == jv::DocumentFormat::Json) {
    jv::JSONWriter writer;
    // Takes the capacity of the caller's string as a guess at the size needed, which saves
    // regrowth when one string is used for many schemas.
    writer.reserve(output.capacity());
    try {
      // A NodeError is not caught below, so a schema found to be over the limits here fails
      // without a second try. The output is still untouched when either error is thrown.
      ExpandedSchemaJson(schema, writer).write(schema);
      output = writer.takeOutput();
      return;
    } catch (const jv::JSONWriterError&) {
      // Nested deeper than JSON is written. Whether the expansion passed its
      // budget first is found by building the whole tree, as below.
    }
  }
  // Reached for the other formats and for JSON that the text writer gave up on. The root starts as
  // an object because write only fills what it is given.
  jv::JVDocument document;
  JV* root = document.reset(jv::JVKind::Object);
  ExpandedSchemaWriter(schema).write(schema, root);
  jv::writeString(document, output, format);
}

}  // namespace oxbeam::openapi
