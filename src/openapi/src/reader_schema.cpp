// The schema reader. Subschemas recurse through readSchema and
// readSchemaKeywords once per nesting level.

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "document_reader.hpp"
#include "oxbeam/openapi/discriminator.hpp"

namespace oxbeam::openapi::reader {

namespace {

// The four bytes at the place as one number, in the order a load from memory
// gives them.
constexpr std::uint32_t wordAt(std::string_view text, std::size_t at) {
  // The caller makes sure that four bytes exist from the given place on; nothing is checked here.
  // The word is put together byte by byte, so that it can also be computed at compile time, where
  // memcpy is not allowed.
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // The step through unsigned char keeps a byte of 0x80 or more from turning into a negative
    // number where char is signed.
    const auto byte = std::uint32_t{static_cast<unsigned char>(text[at + i])};
    // The result must equal what memcpy loads in addNamedType, or no name would match. For "null"
    // (6e 75 6c 6c) a little-endian machine gives 0x6c6c756e and a big-endian one 0x6e756c6c.
    word |= std::endian::native == std::endian::little ? byte << (8 * i) : byte << (8 * (3 - i));
  }
  return word;
}

// A name of four to seven bytes as one number: its first and last four
// bytes, which overlap and cover it whole.
constexpr std::uint64_t shortKey(std::string_view name) {
  // For "array" the halves are "arra" and "rray", sharing three bytes. The length is not part of
  // the key: "aaaa" and "aaaaa" give the same one, so keys may be compared only between names of
  // equal length. A name under four bytes would make the subtraction wrap around.
  return std::uint64_t{wordAt(name, 0)} << 32 | wordAt(name, name.size() - 4);
}

// The seven type names, each told by its length and one comparison of
// numbers: a large document names a type some forty thousand times. Any
// other name goes to the model, which refuses it.
[[gnu::always_inline]] inline void addNamedType(Schema* schema, std::string_view name) {
  // Below four bytes the two loads would reach outside the name. The upper limit is the length of
  // the longest type names, and it is also what lets the default case below stand for seven bytes
  // alone.
  if (name.size() >= 4 && name.size() <= 7) {
    std::uint32_t first;
    std::uint32_t last;
    // memcpy reads four bytes from any address, aligned or not, in the machine's own byte order,
    // the order wordAt imitates.
    std::memcpy(&first, name.data(), sizeof first);
    std::memcpy(&last, name.data() + name.size() - 4, sizeof last);
    // The halves must be joined as in shortKey, the first four bytes on top.
    const std::uint64_t key = std::uint64_t{first} << 32 | last;
    const auto known = [&](std::string_view typeName, SchemaType type) {
      if (key != shortKey(typeName)) return false;
      schema->addType(type);
      return true;
    };
    // Choosing by length first makes the key comparison exact, and leaves at most three
    // comparisons for a name. A new type name needs its case here, and the range test above if its
    // length falls outside four to seven.
    switch (name.size()) {
      case 4:
        if (known("null", SchemaType::Null)) return;
        break;
      case 5:
        if (known("array", SchemaType::Array)) return;
        break;
      case 6:
        if (known("string", SchemaType::String) || known("object", SchemaType::Object) ||
            known("number", SchemaType::Number)) {
          return;
        }
        break;
      default:
        if (known("integer", SchemaType::Integer) || known("boolean", SchemaType::Boolean)) return;
        break;
    }
  }
  // Reached by a name of another length and by one of a fitting length that equals no known name,
  // such as "float" or "String": the comparison is by bytes, so case counts.
  schema->addType(name);
}

}  // namespace

void DocumentReader::readSchema(const JV& value, Schema* schema) {
  // A "$ref" is not looked for on this path; readSubschema tests for one before it reads an object
  // as a schema. Here the object is read for its keywords.
  if (value.kind() == JVKind::Object) {
    const SchemaMembers members(value);
    readSchemaObject(members, schema);
    return;
  }
  if (value.kind() != JVKind::Boolean) {
    addError(schema, &value, "Schema must be an object or boolean");
    return;
  }
  record(schema, value);
  // The schema true is left without constraints and so accepts everything. For false an empty
  // "not" subschema is made: the empty schema accepts every value, so its negation accepts none.
  if (!value.asBoolean()) schema->ensureNotSchema();
}

void DocumentReader::readSchemaObject(const SchemaMembers& members, Schema* schema) {
  // The members come ready made, because readSubschema has already gathered them for its "$ref"
  // test and need not do so twice for one object.
  record(schema, members.object());
  readSchemaKeywords(members, schema);
}

void DocumentReader::readSubschema(const JV& value, const SubschemaPlace& place) {
  // A value that is no object cannot hold a "$ref", so the schema is created at once and
  // readSchema sorts out booleans and errors. The place may answer with null instead of a schema;
  // then the value is not read.
  if (value.kind() != JVKind::Object) {
    if (Schema* schema = place.create(place.context)) readSchema(value, schema);
    return;
  }
  const SchemaMembers members(value);
  // A "$ref" decides the case: no schema is created through the place and the keywords beside it
  // are not read here. The whole object is still handed on with the reference text.
  if (const JV* ref = members.find(kRef)) {
    // The usual string is taken straight from the member already found; a value of any other kind
    // is left to requireStringValue.
    const std::string_view text = ref->kind() == JVKind::String ? ref->asString() : value.requireStringValue("$ref");
    schemaReference(value, text, [&](Node* target) { return place.setReference(place.context, target); });
  } else if (Schema* schema = place.create(place.context)) {
    readSchemaObject(members, schema);
  }
}

void DocumentReader::readTypes(const SchemaMembers& members, Schema* schema) {
  const JV* type = members.find(kType);
  if (type == nullptr) return;
  // Cleared before the value is looked at, so the types read here replace earlier ones, and a
  // value of the wrong kind leaves the list empty.
  schema->clearTypes();
  if (type->kind() == JVKind::String) {
    addNamedType(schema, type->asString());
  } else if (type->kind() == JVKind::Array) {
    // A wrong element is reported and passed over, not the whole list: ["string", 5, "null"] adds
    // two types and one error, which points at the 5.
    for (const JV* element : type->elements()) {
      if (element->kind() == JVKind::String) {
        addNamedType(schema, element->asString());
      } else {
        addError(schema, element, "Expected string value for schema type");
      }
    }
  } else {
    addError(schema, type, "Expected string or array value for schema type");
  }
}

const SchemaFormat* DocumentReader::findFormat(std::string_view name) {
  // Formats already met are searched one after the other before the registry is asked. A null
  // descriptor is remembered as well, so an unknown name held in the list is answered from it too.
  for (const SeenFormat& seen : formatsSeen_) {
    // The lengths are compared first, so that memcmp stays within both texts and a name does not
    // match its own prefix.
    if (seen.name.size() == name.size() && std::memcmp(seen.name.data(), name.data(), name.size()) == 0) {
      return seen.format;
    }
  }
  const SchemaFormat* format = formats_->find(name);
  // A document may name any number of formats: past the first few, the
  // registry is asked each time.
  if (formatsSeen_.size() < kSeenFormats) formatsSeen_.push_back(SeenFormat{std::string(name), format});
  return format;
}

void DocumentReader::readEnum(const SchemaMembers& members, Schema* schema) {
  // A const is kept as an enumeration of one value, so the model needs no separate notion of it.
  const JV* constValue = members.find(kConst);
  if (constValue != nullptr) {
    // The error does not make the const count as absent: a 3.0 schema with both const and enum
    // gets this error and the one below, and keeps no values.
    if (isOpenAPI30_) {
      addError(schema, &members.object(), "const keyword is only supported in OpenAPI 3.1");
    } else {
      schema->addSourceEnumValue(*constValue);
    }
  }
  if (const JV* values = members.find(kEnum)) {
    // With both keywords the const wins. In 3.1, const 1 beside enum [1, 2] leaves the single
    // value 1 and one error.
    if (constValue != nullptr) {
      addError(schema, &members.object(), "const and enum keywords are mutually exclusive");
    } else if (values->kind() == JVKind::Array) {
      // The document's values themselves: it keeps its tree, unchanged, for
      // as long as the model.
      if (!values->elements().empty()) schema->reserveEnumValues(values->elements().size());
      for (const JV* element : values->elements()) schema->addSourceEnumValue(*element);
    }
  }
}

void DocumentReader::readDefinitions(const SchemaMembers& members, Schema* schema) {
  // "$defs" comes first, and "definitions" is then reported but not read. The older name is used
  // only when no object is found under "$defs".
  const JV* definitions = members.findObject(kDefs);
  if (definitions != nullptr) {
    if (members.has(kDefinitions)) {
      addError(schema, &members.object(), "definitions and $defs are mutually exclusive");
    }
  } else {
    definitions = members.findObject(kDefinitions);
  }
  if (definitions == nullptr) return;
  // Recorded as "definitions" whichever of the two keywords held the map, so a lookup by that name
  // finds both.
  document_.recordProperty(schema, "definitions", definitions);
  for (const auto& [name, value] : definitions->members()) readSchema(*value, schema->addDef(name));
}

template <class SetBool, class SetNumber>
void DocumentReader::readExclusiveBound(const SchemaMembers& members, SchemaKeyword keyword, Schema* schema,
                                        SetBool&& setBool, SetNumber&& setNumber) {
  // The keyword changed its meaning between versions. In 3.0 it is a flag on the neighbouring
  // bound: maximum 10 with exclusiveMaximum true. In 3.1 it is a bound of its own:
  // exclusiveMaximum 10. A value of the other version's kind is reported and neither setter is
  // called.
  const JV* value = members.find(keyword);
  if (value == nullptr) return;
  if (isOpenAPI30_) {
    if (value->kind() == JVKind::Boolean) {
      setBool(value->asBoolean());
    } else {
      addError(schema, value, fmt::format("A boolean value is expected for '{}'.", schemaKeywords.name(keyword)));
    }
  } else if (value->kind() == JVKind::Number) {
    setNumber(value->asNumber());
  } else {
    addError(schema, value, fmt::format("A numeric value is expected for '{}'.", schemaKeywords.name(keyword)));
  }
}

template <class Set>
void DocumentReader::readContent(const SchemaMembers& members, SchemaKeyword keyword, Schema* schema, Set&& set) {
  const JV* value = members.findString(keyword);
  if (value == nullptr) return;
  // The setter may refuse a text by throwing. A runtime_error becomes an error at the keyword's
  // value, and reading goes on with the next keyword; exceptions of other kinds pass through.
  try {
    set(std::string(value->asString()));
  } catch (const std::runtime_error& error) {
    addError(schema, value, error.what());
  }
}

void DocumentReader::readTextKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                                     void (Schema::*setter)(std::string)) {
  // Both the lookup and the setter run inside capture, which is given the schema and its whole
  // object, not the single value.
  capture(s, members.object(), [&] {
    if (const JV* value = members.findString(keyword)) (s->*setter)(std::string(value->asString()));
  });
}

void DocumentReader::readSourceTextKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                                           void (Schema::*setter)(std::string_view)) {
  capture(s, members.object(), [&] {
    // Unlike readTextKeyword, this hands the setter a view into the document's text and makes no
    // copy.
    if (const JV* value = members.findString(keyword)) (s->*setter)(value->asString());
  });
}

void DocumentReader::readCountKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                                      void (Schema::*setter)(std::uint64_t)) {
  readCount(members, keyword, s, [&](std::uint64_t value) { (s->*setter)(value); });
}

void DocumentReader::readFlagKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                                     void (Schema::*setter)(bool)) {
  capture(s, members.object(), [&] {
    // The setter is called for an explicit false too, so the model can tell it from a keyword that
    // is absent.
    if (const JV* value = members.findBoolean(keyword)) (s->*setter)(value->asBoolean());
  });
}

void DocumentReader::readSchemaAnnotations(const SchemaMembers& members, Schema* s) {
  textKeyword(members, kId, s, &Schema::setId);
  if (const JV* dialect = members.findString(kSchema)) {
    // The schema is given the identifier found in the table, not the document's text. An unknown
    // dialect is reported, and the rest of the schema is read all the same.
    if (const std::string* id = dialects_.find(dialect->asString())) {
      s->setSchemaDialect(id);
    } else {
      addError(s, dialect, fmt::format("Unknown schema dialect: {}", dialect->asString()));
    }
  }
  // Most schemas hold one type name and no enumeration: a bit test each
  // rather than a call, and the name read here.
  if (const JV* type = members.find(kType)) {
    if (type->kind() == JVKind::String) {
      // Repeats the string case of readTypes, clearing included; a change to one must be made in
      // the other.
      s->clearTypes();
      addNamedType(s, type->asString());
    } else {
      readTypes(members, s);
    }
  }
  if (members.hasAny(kConst, kEnum)) readEnum(members, s);
  if (members.hasExtensions()) readExtensions(members.object(), s);
  // A title or description mostly is a text, kept here; any other value
  // goes to the reader that refuses it.
  const auto sourceText = [&](SchemaKeyword keyword, void (Schema::*setter)(std::string_view)) {
    if (const JV* value = members.find(keyword)) {
      if (value->kind() == JVKind::String) {
        (s->*setter)(value->asString());
      } else {
        readSourceTextKeyword(members, keyword, s, setter);
      }
    }
  };
  sourceText(kTitle, &Schema::setSourceTitle);
  sourceText(kDescription, &Schema::setSourceDescription);
  // Few schemas hold any of the rest: one test for all of them.
  if (!members.hasAny(kComment, kAnchor, kDynamicAnchor, kDynamicRef, kVocabulary, kDefault, kDeprecated, kReadOnly,
                      kWriteOnly)) {
    return;
  }
  textKeyword(members, kComment, s, &Schema::setComment);
  textKeyword(members, kAnchor, s, &Schema::setAnchor);
  textKeyword(members, kDynamicAnchor, s, &Schema::setDynamicAnchor);
  textKeyword(members, kDynamicRef, s, &Schema::setDynamicRef);
  textKeyword(members, kVocabulary, s, &Schema::setVocabulary);
  // A default may be a value of any kind, so no kind is asked for.
  if (const JV* value = members.find(kDefault)) s->setDefault(*value);
  flagKeyword(members, kDeprecated, s, &Schema::setDeprecated);
  flagKeyword(members, kReadOnly, s, &Schema::setReadOnly);
  flagKeyword(members, kWriteOnly, s, &Schema::setWriteOnly);
}

void DocumentReader::readSchemaValueKeywords(const SchemaMembers& members, Schema* s) {
  // Needs the types to be read already, which readSchemaKeywords ensures by its order. With type
  // "string", nullable true gives string and null and sets the mark. With ["string", "null"]
  // nothing changes and the mark stays unset, since the null came from the type list. A false is
  // treated like an absent keyword.
  if (const JV* nullable = members.findBoolean(kNullable); nullable != nullptr && nullable->asBoolean()) {
    // Without a type, "nullable" adds nothing: a null-only type list would
    // turn an unconstrained schema into one accepting null alone.
    if (s->typeCount() == 0) {
      // Remembered all the same, so that a rewrite keeps the keyword.
      s->setNullFromNullable(true);
    } else if (!s->hasType(SchemaType::Null)) {
      s->addType(SchemaType::Null);
      s->setNullFromNullable(true);
    }
  }
  if (const JV* format = members.findString(kFormat)) {
    if (const SchemaFormat* descriptor = findFormat(format->asString())) {
      s->setFormat(descriptor);
    } else {
      // Any text may name a format: one the registry does not know leaves
      // the schema to its type.
      s->setUnknownFormat(std::string(format->asString()));
      document_.addUnknownFormat(format->asString(), format);
    }
  }
  if (const JV* value = members.findNumber(kMultipleOf)) s->setMultipleOf(value->asNumber());
  if (const JV* value = members.findNumber(kMaximum)) s->setMaximum(value->asNumber());
  // The parameter type of each lambda picks the overload of setExclusiveMaximum: the bool one for
  // 3.0, the number one for 3.1.
  readExclusiveBound(
      members, kExclusiveMaximum, s, [&](bool value) { s->setExclusiveMaximum(value); },
      [&](const number::Number& value) { s->setExclusiveMaximum(value); });
  if (const JV* value = members.findNumber(kMinimum)) s->setMinimum(value->asNumber());
  readExclusiveBound(
      members, kExclusiveMinimum, s, [&](bool value) { s->setExclusiveMinimum(value); },
      [&](const number::Number& value) { s->setExclusiveMinimum(value); });
  countKeyword(members, kMaxLength, s, &Schema::setMaxLength);
  countKeyword(members, kMinLength, s, &Schema::setMinLength);
  textKeyword(members, kPattern, s, &Schema::setPattern);
  readContent(members, kContentEncoding, s, [&](std::string value) { s->setContentEncoding(std::move(value)); });
  readContent(members, kContentMediaType, s, [&](std::string value) { s->setContentMediaType(std::move(value)); });
}

void DocumentReader::readRequiredKeywords(const SchemaMembers& members, Schema* s) {
  countKeyword(members, kMaxProperties, s, &Schema::setMaxProperties);
  countKeyword(members, kMinProperties, s, &Schema::setMinProperties);
  if (const JV* required = members.findArray(kRequired)) {
    // Lists come in any order: gathered and sorted into the set at once.
    // The names are the document's own texts, which it keeps for as long as
    // the model.
    std::vector<std::string_view>& names = requiredNames_;
    // The buffer belongs to the reader and is reused from schema to schema, which saves an
    // allocation each time. That works because no subschema is read between this clearing and the
    // call that uses the names; a recursion in between would overwrite them.
    names.clear();
    for (const JV* name : required->elements()) {
      if (name->kind() == JVKind::String) names.push_back(name->asString());
    }
    // The span is not const, so the names may be reordered in place; their order in the buffer
    // means nothing after this call.
    if (!names.empty()) s->addSourceRequired(std::span<std::string_view>(names));
  }
}

void DocumentReader::readDependentRequired(const SchemaMembers& members, Schema* s) {
  const JV* dependent = members.findObject(kDependentRequired);
  if (dependent == nullptr) return;
  for (const auto& [name, value] : dependent->members()) {
    // An error costs only the entry it concerns. For {"a": ["b", 1], "c": "d"} the name b is added
    // under a, and the 1 and the "d" are reported.
    if (value->kind() != JVKind::Array) {
      addError(s, value, fmt::format("An array value is expected for '{}'.", name));
      continue;
    }
    for (const JV* element : value->elements()) {
      if (element->kind() == JVKind::String) {
        s->addDependentRequired(name, std::string(element->asString()));
      } else {
        addError(s, element, fmt::format("A string value is expected for '{}'.", name));
      }
    }
  }
}

void DocumentReader::readSchemaTail(const SchemaMembers& members, Schema* s) {
  const JV* values = members.find(kExamples);
  // Only 3.1 has a list of examples here; in 3.0 an array falls through to the object lookup
  // below.
  if (values != nullptr && values->kind() == JVKind::Array && !isOpenAPI30_) {
    // The list is stored in the same named map as the object form, under the names "0", "1" and so
    // on. This mark is what tells such names from ones the document chose.
    s->setExamplesFromArray(true);
    const jv::Elements& elements = values->elements();
    for (std::size_t i = 0; i < elements.size(); ++i) elements[i]->copyTo(*s->addExample(std::to_string(i)));
  } else if (const JV* examples = members.findObject(kExamples)) {
    // Each value is copied into the model's own node, unlike the enumeration values, which stay
    // the document's.
    for (const auto& [name, value] : examples->members()) value->copyTo(*s->addExample(name));
    document_.recordProperty(s, "examples", examples);
  }
  // Each of the three keywords runs in a capture of its own, around both the lookup and the
  // reading of its object.
  const auto objectKeyword = [&](SchemaKeyword keyword, auto&& action) {
    capture(s, members.object(), [&] {
      if (const JV* value = members.findObject(keyword)) action(*value);
    });
  };
  objectKeyword(kDiscriminator, [&](const JV& value) {
    // The property name is read before the discriminator is made, as its argument, so the object
    // never exists without one.
    Discriminator* discriminator = s->setDiscriminator(std::string(value.requireStringValue("propertyName")));
    if (const JV* mapping = value.findObject("mapping")) {
      for (const auto& [key, target] : mapping->members())
        discriminator->setMapping(key, std::string(target->asString()));
    }
    record(discriminator, value);
    readExtensions(value, discriminator);
  });
  objectKeyword(kXml, [&](const JV& value) {
    XML* xml = s->createXML();
    readString(value, "name", xml, [&](std::string t) { xml->setName(std::move(t)); });
    readString(value, "namespace", xml, [&](std::string t) { xml->setXmlNamespace(std::move(t)); });
    readString(value, "prefix", xml, [&](std::string t) { xml->setPrefix(std::move(t)); });
    readBoolean(value, "attribute", xml, [&](bool b) { xml->setAttribute(b); });
    readBoolean(value, "wrapped", xml, [&](bool b) { xml->setWrapped(b); });
    readExtensions(value, xml);
    record(xml, value);
  });
  objectKeyword(kExternalDocs, [&](const JV& docs) {
    // The documentation object is created by the callback, once readExternalDocs has the address
    // to give it.
    readExternalDocs(docs, [&](std::string url) { return s->setExternalDocs(std::move(url)); });
  });
}

void DocumentReader::slotKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                                 Reference* (Schema::*setReference)(Node*), Schema* (Schema::*ensure)()) {
  // For a keyword that holds one subschema. The two member functions must name the same slot: one
  // fills it with a reference, the other with a schema to read into.
  if (const JV* value = members.find(keyword)) {
    subschema(
        *value, [&](Node* target) { return (s->*setReference)(target); }, [&] { return (s->*ensure)(); });
  }
}

void DocumentReader::listKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                                 Reference* (Schema::*addReference)(Node*), Schema* (Schema::*add)()) {
  if (const JV* values = members.findArray(keyword)) {
    // References and inline schemas are added in one pass, so the model's list keeps the order of
    // the document even where the two are mixed. That matters for prefixItems, where the position
    // decides which item a schema applies to.
    for (const JV* value : values->elements()) {
      subschema(
          *value, [&](Node* target) { return (s->*addReference)(target); }, [&] { return (s->*add)(); });
    }
  }
}

template <Reference* (Schema::*addReference)(std::string_view, Node*), Schema* (Schema::*add)(std::string_view)>
const JV* DocumentReader::mapKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s) {
  const JV* values = members.findObject(keyword);
  if (values == nullptr) return nullptr;
  // The member functions are template arguments here, so each keyword gets its own instance and
  // calls them directly, not through a pointer held at run time.
  for (const auto& [name, value] : values->members()) {
    // The init capture gives the lambdas an ordinary reference to the name; capturing a structured
    // binding directly is not accepted by every compiler.
    subschema(
        *value, [&, &name = name](Node* target) { return (s->*addReference)(name, target); },
        [&, &name = name] { return (s->*add)(name); });
  }
  // The map is returned so that the caller can record it as a property; an empty map is returned
  // too, and only null means there was none.
  return values;
}

// The keywords few schemas use are passed over a run at a time, each run by
// one test; within a run they are read in the order of the list.
void DocumentReader::readArrayKeywords(const SchemaMembers& members, Schema* s) {
  if (members.hasAny(kContentSchema, kMaxItems, kMinItems, kUniqueItems, kPrefixItems)) {
    slotKeyword(members, kContentSchema, s, &Schema::setContentSchemaReference, &Schema::ensureContentSchema);
    countKeyword(members, kMaxItems, s, &Schema::setMaxItems);
    countKeyword(members, kMinItems, s, &Schema::setMinItems);
    flagKeyword(members, kUniqueItems, s, &Schema::setUniqueItems);
    listKeyword(members, kPrefixItems, s, &Schema::addPrefixItemReference, &Schema::addPrefixItem);
  }
  // "items" is common enough to stand outside the two runs. It is looked up directly, between
  // them, which keeps its place in the order.
  slotKeyword(members, kItems, s, &Schema::setItemsReference, &Schema::ensureItems);
  if (members.hasAny(kAdditionalItems, kContains, kMaxContains, kMinContains, kUnevaluatedItems)) {
    slotKeyword(members, kAdditionalItems, s, &Schema::setAdditionalItemsReference, &Schema::ensureAdditionalItems);
    slotKeyword(members, kContains, s, &Schema::setContainsReference, &Schema::ensureContains);
    countKeyword(members, kMaxContains, s, &Schema::setMaxContains);
    countKeyword(members, kMinContains, s, &Schema::setMinContains);
    slotKeyword(members, kUnevaluatedItems, s, &Schema::setUnevaluatedItemsReference, &Schema::ensureUnevaluatedItems);
  }
}

void DocumentReader::readObjectKeywords(const SchemaMembers& members, Schema* s) {
  if (members.hasAny(kMaxProperties, kMinProperties, kRequired)) readRequiredKeywords(members, s);
  // Only makes room before the properties are added. A value of another kind is passed over here
  // and left to mapKeyword, which does the actual lookup.
  if (const JV* properties = members.find(kProperties); properties != nullptr && properties->kind() == JVKind::Object) {
    s->reserveProperties(properties->members().size());
  }
  if (const JV* properties = mapKeyword<&Schema::addPropertyReference, &Schema::addProperty>(members, kProperties, s)) {
    document_.recordProperty(s, "properties", properties);
  }
  if (members.has(kPatternProperties)) {
    if (const JV* patterns = mapKeyword<&Schema::addPatternPropertyReference, &Schema::addPatternProperty>(
            members, kPatternProperties, s)) {
      document_.recordProperty(s, "patternProperties", patterns);
    }
  }
  slotKeyword(members, kAdditionalProperties, s, &Schema::setAdditionalPropertiesReference,
              &Schema::ensureAdditionalProperties);
  if (members.hasAny(kPropertyNames, kDependentRequired, kDependentSchemas, kUnevaluatedProperties)) {
    slotKeyword(members, kPropertyNames, s, &Schema::setPropertyNamesReference, &Schema::ensurePropertyNames);
    if (members.has(kDependentRequired)) readDependentRequired(members, s);
    // The returned map is not needed: unlike properties and patternProperties, this keyword is not
    // recorded.
    mapKeyword<&Schema::addDependentSchemaReference, &Schema::addDependentSchema>(members, kDependentSchemas, s);
    slotKeyword(members, kUnevaluatedProperties, s, &Schema::setUnevaluatedPropertiesReference,
                &Schema::ensureUnevaluatedProperties);
  }
}

void DocumentReader::readCombinationKeywords(const SchemaMembers& members, Schema* s) {
  if (members.hasAny(kAllOf, kOneOf, kAnyOf)) {
    listKeyword(members, kAllOf, s, &Schema::addAllOfReference, &Schema::addAllOf);
    listKeyword(members, kOneOf, s, &Schema::addOneOfReference, &Schema::addOneOf);
    listKeyword(members, kAnyOf, s, &Schema::addAnyOfReference, &Schema::addAnyOf);
  }
  // The four are independent slots. Nothing here checks that "then" or "else" comes with an "if".
  if (members.hasAny(kNot, kIf, kThen, kElse)) {
    slotKeyword(members, kNot, s, &Schema::setNotSchemaReference, &Schema::ensureNotSchema);
    slotKeyword(members, kIf, s, &Schema::setIfSchemaReference, &Schema::ensureIfSchema);
    slotKeyword(members, kThen, s, &Schema::setThenSchemaReference, &Schema::ensureThenSchema);
    slotKeyword(members, kElse, s, &Schema::setElseSchemaReference, &Schema::ensureElseSchema);
  }
}

// Subschemas recurse through here once per nesting level, so everything else
// is read by the helpers above, keeping this frame small; the keyword order,
// and with it the order of the errors, stays that of the list.
void DocumentReader::readSchemaKeywords(const SchemaMembers& members, Schema* s) {
  // Each test must name all the keywords its helper reads, or a schema holding just the missing
  // one would lose it silently. Extensions need a test of their own, since they are not in the
  // keyword list. For type "string" with maxLength 5, two of the seven helpers run: this one and
  // readSchemaValueKeywords.
  if (members.hasExtensions() ||
      members.hasAny(kId, kSchema, kType, kConst, kEnum, kTitle, kDescription, kComment, kAnchor, kDynamicAnchor,
                     kDynamicRef, kVocabulary, kDefault, kDeprecated, kReadOnly, kWriteOnly)) {
    readSchemaAnnotations(members, s);
  }
  if (members.hasAny(kDefs, kDefinitions)) readDefinitions(members, s);
  // Must stay behind readSchemaAnnotations: "nullable" looks at the types gathered there, and read
  // earlier it would find none and never add null.
  if (members.hasAny(kNullable, kFormat, kMultipleOf, kMaximum, kExclusiveMaximum, kMinimum, kExclusiveMinimum,
                     kMaxLength, kMinLength, kPattern, kContentEncoding, kContentMediaType)) {
    readSchemaValueKeywords(members, s);
  }
  if (members.hasAny(kContentSchema, kMaxItems, kMinItems, kUniqueItems, kPrefixItems, kItems, kAdditionalItems,
                     kContains, kMaxContains, kMinContains, kUnevaluatedItems)) {
    readArrayKeywords(members, s);
  }
  if (members.hasAny(kMaxProperties, kMinProperties, kRequired, kProperties, kPatternProperties, kAdditionalProperties,
                     kPropertyNames, kDependentRequired, kDependentSchemas, kUnevaluatedProperties)) {
    readObjectKeywords(members, s);
  }
  if (members.hasAny(kAllOf, kOneOf, kAnyOf, kNot, kIf, kThen, kElse)) readCombinationKeywords(members, s);
  // Holds no plain subschemas, so no recursion starts from readSchemaTail; examples,
  // discriminator, xml and externalDocs are read in place.
  if (members.hasAny(kExamples, kDiscriminator, kXml, kExternalDocs)) readSchemaTail(members, s);
}

}  // namespace oxbeam::openapi::reader
