// The schema reader. Subschemas recurse through readSchema and
// readSchemaKeywords once per nesting level.

#include <fmt/format.h>

#include <cstdint>
#include <string>

#include "document_reader.hpp"
#include "oxbeam/openapi/discriminator.hpp"

namespace oxbeam::openapi::reader {

void DocumentReader::readSchema(const JV& value, Schema* schema) {
  if (value.kind() != JVKind::Boolean && value.kind() != JVKind::Object) {
    addError(schema, &value, "Schema must be an object or boolean");
    return;
  }
  record(schema, value);
  if (value.kind() == JVKind::Boolean) {
    if (!value.asBoolean()) schema->ensureNotSchema();
    return;
  }
  readSchemaKeywords(value, schema);
}

void DocumentReader::readTypes(const JV& object, Schema* schema) {
  const JV* type = object.findMember("type");
  if (type == nullptr) return;
  schema->clearTypes();
  if (type->kind() == JVKind::String) {
    schema->addType(type->asString());
  } else if (type->kind() == JVKind::Array) {
    for (const JV* element : type->elements()) {
      if (element->kind() == JVKind::String) {
        schema->addType(element->asString());
      } else {
        addError(schema, element, "Expected string value for schema type");
      }
    }
  } else {
    addError(schema, type, "Expected string or array value for schema type");
  }
}

void DocumentReader::readEnum(const JV& object, Schema* schema) {
  const JV* constValue = object.findMember("const");
  if (constValue != nullptr) {
    if (isOpenAPI30_) {
      addError(schema, &object, "const keyword is only supported in OpenAPI 3.1");
    } else {
      schema->addEnumValue(*constValue);
    }
  }
  if (const JV* values = object.findMember("enum")) {
    if (constValue != nullptr) {
      addError(schema, &object, "const and enum keywords are mutually exclusive");
    } else if (values->kind() == JVKind::Array) {
      for (const JV* element : values->elements()) schema->addEnumValue(*element);
    }
  }
}

void DocumentReader::readDefinitions(const JV& object, Schema* schema) {
  const JV* definitions = object.findObject("$defs");
  if (definitions != nullptr) {
    if (object.hasMember("definitions")) {
      addError(schema, &object, "definitions and $defs are mutually exclusive");
    }
  } else {
    definitions = object.findObject("definitions");
  }
  if (definitions == nullptr) return;
  document_.recordProperty(schema, "definitions", definitions);
  for (const auto& [name, value] : definitions->members()) readSchema(*value, schema->addDef(name));
}

template <class SetBool, class SetNumber>
void DocumentReader::readExclusiveBound(const JV& object, const char* key, Schema* schema, SetBool&& setBool,
                                        SetNumber&& setNumber) {
  const JV* value = object.findMember(key);
  if (value == nullptr) return;
  if (isOpenAPI30_) {
    if (value->kind() == JVKind::Boolean) {
      setBool(value->asBoolean());
    } else {
      addError(schema, value, fmt::format("A boolean value is expected for '{}'.", key));
    }
  } else if (value->kind() == JVKind::Number) {
    setNumber(value->asNumber());
  } else {
    addError(schema, value, fmt::format("A numeric value is expected for '{}'.", key));
  }
}

template <class Set>
void DocumentReader::readContent(const JV& object, const char* key, Schema* schema, Set&& set) {
  const JV* value = object.findString(key);
  if (value == nullptr) return;
  try {
    set(value->asString());
  } catch (const std::runtime_error& error) {
    addError(schema, value, error.what());
  }
}

void DocumentReader::textKeyword(const JV& object, const char* key, Schema* s, void (Schema::*setter)(std::string)) {
  readString(object, key, s, [&](const std::string& value) { (s->*setter)(value); });
}

void DocumentReader::countKeyword(const JV& object, const char* key, Schema* s, void (Schema::*setter)(std::uint64_t)) {
  readCount(object, key, s, [&](std::uint64_t value) { (s->*setter)(value); });
}

void DocumentReader::flagKeyword(const JV& object, const char* key, Schema* s, void (Schema::*setter)(bool)) {
  readBoolean(object, key, s, [&](bool value) { (s->*setter)(value); });
}

void DocumentReader::readSchemaAnnotations(const JV& object, Schema* s) {
  textKeyword(object, "$id", s, &Schema::setId);
  if (const JV* dialect = object.findString("$schema")) {
    if (const std::string* id = dialects_.find(dialect->asString())) {
      s->setSchemaDialect(id);
    } else {
      addError(s, dialect, fmt::format("Unknown schema dialect: {}", dialect->asString()));
    }
  }
  readTypes(object, s);
  readEnum(object, s);
  readExtensions(object, s);
  textKeyword(object, "title", s, &Schema::setTitle);
  textKeyword(object, "description", s, &Schema::setDescription);
  textKeyword(object, "$comment", s, &Schema::setComment);
  textKeyword(object, "$anchor", s, &Schema::setAnchor);
  textKeyword(object, "$dynamicAnchor", s, &Schema::setDynamicAnchor);
  textKeyword(object, "$dynamicRef", s, &Schema::setDynamicRef);
  textKeyword(object, "$vocabulary", s, &Schema::setVocabulary);
  if (const JV* value = object.findMember("default")) s->setDefault(*value);
  flagKeyword(object, "deprecated", s, &Schema::setDeprecated);
  flagKeyword(object, "readOnly", s, &Schema::setReadOnly);
  flagKeyword(object, "writeOnly", s, &Schema::setWriteOnly);
}

void DocumentReader::readSchemaValueKeywords(const JV& object, Schema* s) {
  if (const JV* nullable = object.findBoolean("nullable"); nullable != nullptr && nullable->asBoolean()) {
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
  if (const JV* format = object.findString("format")) {
    if (const SchemaFormat* descriptor = formats_->find(format->asString())) {
      s->setFormat(descriptor);
    } else {
      addError(s, format, fmt::format("Unknown format: {}", format->asString()));
      document_.errors().back().unknownFormat = true;
    }
  }
  if (const JV* value = object.findNumber("multipleOf")) s->setMultipleOf(value->asNumber());
  if (const JV* value = object.findNumber("maximum")) s->setMaximum(value->asNumber());
  readExclusiveBound(
      object, "exclusiveMaximum", s, [&](bool value) { s->setExclusiveMaximum(value); },
      [&](const number::Number& value) { s->setExclusiveMaximum(value); });
  if (const JV* value = object.findNumber("minimum")) s->setMinimum(value->asNumber());
  readExclusiveBound(
      object, "exclusiveMinimum", s, [&](bool value) { s->setExclusiveMinimum(value); },
      [&](const number::Number& value) { s->setExclusiveMinimum(value); });
  countKeyword(object, "maxLength", s, &Schema::setMaxLength);
  countKeyword(object, "minLength", s, &Schema::setMinLength);
  textKeyword(object, "pattern", s, &Schema::setPattern);
  readContent(object, "contentEncoding", s, [&](const std::string& value) { s->setContentEncoding(value); });
  readContent(object, "contentMediaType", s, [&](const std::string& value) { s->setContentMediaType(value); });
}

void DocumentReader::readRequiredKeywords(const JV& object, Schema* s) {
  countKeyword(object, "maxProperties", s, &Schema::setMaxProperties);
  countKeyword(object, "minProperties", s, &Schema::setMinProperties);
  if (const JV* required = object.findArray("required")) {
    for (const JV* name : required->elements()) {
      if (name->kind() == JVKind::String) s->addRequired(name->asString());
    }
  }
}

void DocumentReader::readDependentRequired(const JV& object, Schema* s) {
  const JV* dependent = object.findObject("dependentRequired");
  if (dependent == nullptr) return;
  for (const auto& [name, value] : dependent->members()) {
    if (value->kind() != JVKind::Array) {
      addError(s, value, fmt::format("An array value is expected for '{}'.", name));
      continue;
    }
    for (const JV* element : value->elements()) {
      if (element->kind() == JVKind::String) {
        s->addDependentRequired(name, element->asString());
      } else {
        addError(s, element, fmt::format("A string value is expected for '{}'.", name));
      }
    }
  }
}

void DocumentReader::readSchemaTail(const JV& object, Schema* s) {
  const JV* values = object.findMember("examples");
  if (values != nullptr && values->kind() == JVKind::Array && !isOpenAPI30_) {
    s->setExamplesFromArray(true);
    const jv::Elements& elements = values->elements();
    for (std::size_t i = 0; i < elements.size(); ++i) elements[i]->copyTo(*s->addExample(std::to_string(i)));
  } else if (const JV* examples = object.findObject("examples")) {
    for (const auto& [name, value] : examples->members()) value->copyTo(*s->addExample(name));
    document_.recordProperty(s, "examples", examples);
  }
  readObject(object, "discriminator", s, [&](const JV& value) {
    Discriminator* discriminator = s->setDiscriminator(value.requireStringValue("propertyName"));
    if (const JV* mapping = value.findObject("mapping")) {
      for (const auto& [key, target] : mapping->members()) discriminator->setMapping(key, target->asString());
    }
    record(discriminator, value);
    readExtensions(value, discriminator);
  });
  readObject(object, "xml", s, [&](const JV& value) {
    XML* xml = s->createXML();
    readString(value, "name", xml, [&](const std::string& t) { xml->setName(t); });
    readString(value, "namespace", xml, [&](const std::string& t) { xml->setXmlNamespace(t); });
    readString(value, "prefix", xml, [&](const std::string& t) { xml->setPrefix(t); });
    readBoolean(value, "attribute", xml, [&](bool b) { xml->setAttribute(b); });
    readBoolean(value, "wrapped", xml, [&](bool b) { xml->setWrapped(b); });
    readExtensions(value, xml);
    record(xml, value);
  });
  readObject(object, "externalDocs", s, [&](const JV& docs) {
    readExternalDocs(docs, [&](const std::string& url) { return s->setExternalDocs(url); });
  });
}

// Subschemas recurse through here once per nesting level, so everything else
// is read by the helpers above, keeping this frame small; the keyword order,
// and with it the order of the errors, stays that of the list.
void DocumentReader::readSchemaKeywords(const JV& object, Schema* schema) {
  Schema* s = schema;
  const auto slot = [&](const char* key, Reference* (Schema::*setReference)(Node*), Schema* (Schema::*ensure)()) {
    if (const JV* value = object.findMember(key)) {
      subschema(
          *value, [&](Node* target) { return (s->*setReference)(target); }, [&] { return (s->*ensure)(); });
    }
  };
  const auto list = [&](const char* key, Reference* (Schema::*addReference)(Node*), Schema* (Schema::*add)()) {
    if (const JV* values = object.findArray(key)) {
      for (const JV* value : values->elements()) {
        subschema(
            *value, [&](Node* target) { return (s->*addReference)(target); }, [&] { return (s->*add)(); });
      }
    }
  };
  const auto map = [&](const char* key, Reference* (Schema::*addReference)(std::string_view, Node*),
                       Schema* (Schema::*add)(std::string_view)) -> const JV* {
    const JV* values = object.findObject(key);
    if (values == nullptr) return nullptr;
    for (const auto& [name, value] : values->members()) {
      subschema(
          *value, [&, &name = name](Node* target) { return (s->*addReference)(name, target); },
          [&, &name = name] { return (s->*add)(name); });
    }
    return values;
  };

  readSchemaAnnotations(object, s);
  readDefinitions(object, s);
  readSchemaValueKeywords(object, s);
  slot("contentSchema", &Schema::setContentSchemaReference, &Schema::ensureContentSchema);
  countKeyword(object, "maxItems", s, &Schema::setMaxItems);
  countKeyword(object, "minItems", s, &Schema::setMinItems);
  flagKeyword(object, "uniqueItems", s, &Schema::setUniqueItems);
  list("prefixItems", &Schema::addPrefixItemReference, &Schema::addPrefixItem);
  slot("items", &Schema::setItemsReference, &Schema::ensureItems);
  slot("additionalItems", &Schema::setAdditionalItemsReference, &Schema::ensureAdditionalItems);
  slot("contains", &Schema::setContainsReference, &Schema::ensureContains);
  countKeyword(object, "maxContains", s, &Schema::setMaxContains);
  countKeyword(object, "minContains", s, &Schema::setMinContains);
  slot("unevaluatedItems", &Schema::setUnevaluatedItemsReference, &Schema::ensureUnevaluatedItems);
  readRequiredKeywords(object, s);
  if (const JV* properties = map("properties", &Schema::addPropertyReference, &Schema::addProperty)) {
    document_.recordProperty(s, "properties", properties);
  }
  if (const JV* patterns =
          map("patternProperties", &Schema::addPatternPropertyReference, &Schema::addPatternProperty)) {
    document_.recordProperty(s, "patternProperties", patterns);
  }
  slot("additionalProperties", &Schema::setAdditionalPropertiesReference, &Schema::ensureAdditionalProperties);
  slot("propertyNames", &Schema::setPropertyNamesReference, &Schema::ensurePropertyNames);
  readDependentRequired(object, s);
  map("dependentSchemas", &Schema::addDependentSchemaReference, &Schema::addDependentSchema);
  slot("unevaluatedProperties", &Schema::setUnevaluatedPropertiesReference, &Schema::ensureUnevaluatedProperties);
  list("allOf", &Schema::addAllOfReference, &Schema::addAllOf);
  list("oneOf", &Schema::addOneOfReference, &Schema::addOneOf);
  list("anyOf", &Schema::addAnyOfReference, &Schema::addAnyOf);
  slot("not", &Schema::setNotSchemaReference, &Schema::ensureNotSchema);
  slot("if", &Schema::setIfSchemaReference, &Schema::ensureIfSchema);
  slot("then", &Schema::setThenSchemaReference, &Schema::ensureThenSchema);
  slot("else", &Schema::setElseSchemaReference, &Schema::ensureElseSchema);
  readSchemaTail(object, s);
}

}  // namespace oxbeam::openapi::reader
