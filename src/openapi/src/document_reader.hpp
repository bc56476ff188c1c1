#pragma once

// The reading state of one document, shared by the readers of the object
// families (reader_document.cpp, reader_paths.cpp, reader_parameters.cpp,
// reader_schema.cpp) and the entry points (reader.cpp).

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "member_index.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/schema_format.hpp"

namespace oxbeam::openapi::reader {

using jv::JV;
using jv::JVKind;

inline bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
inline bool isExtensionKey(std::string_view key) { return startsWith(key, "x-"); }
// Keys are in byte order and few sort before "$ref": the first key mostly
// answers without a search.
inline bool isReference(const JV& value) {
  if (value.kind() != JVKind::Object) return false;
  const jv::Members& members = value.members();
  if (members.empty()) return false;
  const std::string_view first = members.begin()->first;
  if (first == "$ref") return true;
  return first < "$ref" && members.find("$ref") != members.end();
}
// The "$ref" text of a reference object. For the same reason it is mostly
// the first member, and taken from there without a search; any other object
// goes through the value's own lookup, which refuses a missing or non-text
// "$ref" as before.
inline std::string_view referenceText(const JV& value) {
  if (value.kind() == JVKind::Object) {
    const jv::Members& members = value.members();
    if (!members.empty()) {
      const auto& [key, member] = *members.begin();
      if (key == "$ref" && member->kind() == JVKind::String) return member->asString();
    }
  }
  return value.requireStringValue("$ref");
}

enum class Section { Callbacks, Examples, Headers, Links, Parameters, PathItems, RequestBodies, Responses, Schemas };

constexpr std::string_view sectionPrefix(Section section) {
  switch (section) {
    case Section::Callbacks: return "#/components/callbacks/";
    case Section::Examples: return "#/components/examples/";
    case Section::Headers: return "#/components/headers/";
    case Section::Links: return "#/components/links/";
    case Section::Parameters: return "#/components/parameters/";
    case Section::PathItems: return "#/components/pathItems/";
    case Section::RequestBodies: return "#/components/requestBodies/";
    case Section::Responses: return "#/components/responses/";
    case Section::Schemas: return "#/components/schemas/";
  }
  return {};
}

// "responses" of "#/components/responses/".
constexpr std::string_view sectionName(Section section) {
  constexpr std::string_view components = "#/components/";
  const std::string_view prefix = sectionPrefix(section);
  return prefix.substr(components.size(), prefix.size() - components.size() - 1);
}

// The kind of node a section holds.
constexpr NodeType sectionKind(Section section) {
  switch (section) {
    case Section::Callbacks: return NodeType::Callback;
    case Section::Examples: return NodeType::Example;
    case Section::Headers: return NodeType::Header;
    case Section::Links: return NodeType::Link;
    case Section::Parameters: return NodeType::Parameter;
    case Section::PathItems: return NodeType::PathItem;
    case Section::RequestBodies: return NodeType::RequestBody;
    case Section::Responses: return NodeType::Response;
    case Section::Schemas: return NodeType::Schema;
  }
  return NodeType::Schema;
}

// The components references have found, by section and the whole reference
// text: a reference to a component met before costs a hash of its text and
// one comparison, without taking the text apart. Only found ones are kept,
// and reading never removes a component, so an entry stays right for the
// whole read.
class FoundComponents {
public:
  Node* find(Section section, std::string_view text, std::uint64_t hash) const {
    if (entries_.empty()) return nullptr;
    const std::size_t mask = entries_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const Entry& entry = entries_[slot];
      if (entry.node == nullptr) return nullptr;
      if (entry.hash == hash && entry.section == section && entry.text == text) return entry.node;
    }
  }

  /// A text of the document's own, which it keeps unchanged for the whole
  /// read, is kept as a view; any other is copied (one followed along a
  /// chain of references is made for its step).
  void add(Section section, std::string_view text, std::uint64_t hash, Node* node, bool documentText) {
    // Kept at most half full, so that a probe ends soon.
    if (2 * (count_ + 1) > entries_.size()) {
      std::vector<Entry> old(std::max<std::size_t>(64, 2 * entries_.size()));
      old.swap(entries_);
      for (Entry& entry : old) {
        if (entry.node != nullptr) place(std::move(entry));
      }
    }
    if (!documentText) text = copies_.emplace_back(text);
    place(Entry{text, hash, node, section});
    ++count_;
  }

  void clear() {
    entries_.clear();
    copies_.clear();
    count_ = 0;
  }

  static std::uint64_t hash(Section section, std::string_view text) {
    std::uint64_t hash = (0x9E3779B97F4A7C15ULL * (static_cast<std::uint64_t>(section) + 1)) ^ text.size();
    const auto mix = [&](std::uint64_t word) {
      hash = (hash ^ word) * 0xC2B2AE3D27D4EB4FULL;
      hash ^= hash >> 29;
    };
    const char* bytes = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
      std::size_t i = 0;
      for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        mix(word);
      }
      // The last bytes in one load that may overlap the words before: the
      // size, hashed in, tells texts apart that this alone would not.
      if (i != size) {
        std::uint64_t word;
        std::memcpy(&word, bytes + size - 8, 8);
        mix(word);
      }
    } else {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes, size);
      mix(word);
    }
    return hash ^ (hash >> 32);
  }

private:
  struct Entry {
    std::string_view text;
    std::uint64_t hash = 0;
    Node* node = nullptr;
    Section section = Section::Schemas;
  };

  void place(Entry&& entry) {
    const std::size_t mask = entries_.size() - 1;
    std::size_t slot = entry.hash & mask;
    while (entries_[slot].node != nullptr) slot = (slot + 1) & mask;
    entries_[slot] = std::move(entry);
  }

  std::vector<Entry> entries_;
  std::deque<std::string> copies_;
  std::size_t count_ = 0;
};

// The keywords the schema reader asks for, with "$ref" first.
enum SchemaKeyword : std::size_t {
  kRef,
  kId,
  kSchema,
  kType,
  kConst,
  kEnum,
  kTitle,
  kDescription,
  kComment,
  kAnchor,
  kDynamicAnchor,
  kDynamicRef,
  kVocabulary,
  kDefault,
  kDeprecated,
  kReadOnly,
  kWriteOnly,
  kDefs,
  kDefinitions,
  kNullable,
  kFormat,
  kMultipleOf,
  kMaximum,
  kExclusiveMaximum,
  kMinimum,
  kExclusiveMinimum,
  kMaxLength,
  kMinLength,
  kPattern,
  kContentEncoding,
  kContentMediaType,
  kContentSchema,
  kMaxItems,
  kMinItems,
  kUniqueItems,
  kPrefixItems,
  kItems,
  kAdditionalItems,
  kContains,
  kMaxContains,
  kMinContains,
  kUnevaluatedItems,
  kMaxProperties,
  kMinProperties,
  kRequired,
  kProperties,
  kPatternProperties,
  kAdditionalProperties,
  kPropertyNames,
  kDependentRequired,
  kDependentSchemas,
  kUnevaluatedProperties,
  kAllOf,
  kOneOf,
  kAnyOf,
  kNot,
  kIf,
  kThen,
  kElse,
  kExamples,
  kDiscriminator,
  kXml,
  kExternalDocs,
  kSchemaKeywordCount
};

inline constexpr KeywordTable<kSchemaKeywordCount> schemaKeywords({
    "$ref",
    "$id",
    "$schema",
    "type",
    "const",
    "enum",
    "title",
    "description",
    "$comment",
    "$anchor",
    "$dynamicAnchor",
    "$dynamicRef",
    "$vocabulary",
    "default",
    "deprecated",
    "readOnly",
    "writeOnly",
    "$defs",
    "definitions",
    "nullable",
    "format",
    "multipleOf",
    "maximum",
    "exclusiveMaximum",
    "minimum",
    "exclusiveMinimum",
    "maxLength",
    "minLength",
    "pattern",
    "contentEncoding",
    "contentMediaType",
    "contentSchema",
    "maxItems",
    "minItems",
    "uniqueItems",
    "prefixItems",
    "items",
    "additionalItems",
    "contains",
    "maxContains",
    "minContains",
    "unevaluatedItems",
    "maxProperties",
    "minProperties",
    "required",
    "properties",
    "patternProperties",
    "additionalProperties",
    "propertyNames",
    "dependentRequired",
    "dependentSchemas",
    "unevaluatedProperties",
    "allOf",
    "oneOf",
    "anyOf",
    "not",
    "if",
    "then",
    "else",
    "examples",
    "discriminator",
    "xml",
    "externalDocs",
});

using SchemaMembers = MemberIndex<schemaKeywords>;

// The fields the readers of path items, operations, parameters, headers,
// bodies, responses, media types, examples and encodings ask for. The eight
// methods stand together in path item order.
namespace field {
enum Keyword : std::size_t {
  kRef,
  kSummary,
  kDescription,
  kGet,
  kPut,
  kPost,
  kDelete,
  kOptions,
  kHead,
  kPatch,
  kTrace,
  kServers,
  kParameters,
  kTags,
  kExternalDocs,
  kOperationId,
  kDeprecated,
  kRequestBody,
  kResponses,
  kCallbacks,
  kSecurity,
  kRequired,
  kStyle,
  kAllowEmptyValue,
  kAllowReserved,
  kExplode,
  kExample,
  kExamples,
  kSchema,
  kContent,
  kHeaders,
  kLinks,
  kEncoding,
  kContentType,
  kValue,
  kExternalValue,
  kCount
};
}  // namespace field

inline constexpr KeywordTable<field::kCount> fieldKeywords({
    "$ref",          "summary",   "description",  "get",         "put",        "post",
    "delete",        "options",   "head",         "patch",       "trace",      "servers",
    "parameters",    "tags",      "externalDocs", "operationId", "deprecated", "requestBody",
    "responses",     "callbacks", "security",     "required",    "style",      "allowEmptyValue",
    "allowReserved", "explode",   "example",      "examples",    "schema",     "content",
    "headers",       "links",     "encoding",     "contentType", "value",      "externalValue",
});

using FieldMembers = MemberIndex<fieldKeywords>;

// The reading state of one document.
class DocumentReader {
public:
  DocumentReader(Document& document, const SchemaDialectRegistry& dialects, const SchemaFormatRegistry* formats)
      : document_(document), dialects_(dialects), formats_(formats) {}

  /// Builds the model from the document's value tree.
  void parse();

private:
  // Errors and capture.

  void addError(const Node* node, const JV* value, std::string message) {
    document_.addError(node, value, std::move(message));
  }

  // Runs one field read; a failure is recorded on the node and reading goes on.
  template <class Action>
  void capture(Node* node, const JV& object, Action&& action) {
    try {
      action();
    } catch (const jv::JVError& error) {
      addError(node, error.value(), error.what());
    } catch (const std::exception& error) {
      addError(node, &object, error.what());
    }
  }

  template <class Action>
  void readObject(const JV& object, const char* key, Node* node, Action&& action) {
    capture(node, object, [&] {
      if (const JV* member = object.findObject(key)) action(*member);
    });
  }

  template <class Action>
  void readArray(const JV& object, const char* key, Node* node, Action&& action) {
    capture(node, object, [&] {
      if (const JV* member = object.findArray(key)) {
        for (const JV* element : member->elements()) action(*element);
      }
    });
  }

  template <class Setter>
  void readBoolean(const JV& object, const char* key, Node* node, Setter&& setter) {
    capture(node, object, [&] {
      if (const JV* member = object.findBoolean(key)) setter(member->asBoolean());
    });
  }

  template <class Setter>
  void readString(const JV& object, const char* key, Node* node, Setter&& setter) {
    capture(node, object, [&] {
      if (const JV* member = object.findString(key)) setter(std::string(member->asString()));
    });
  }

  // The same for a field found in the object's one walk.
  template <class Action>
  void readObject(const FieldMembers& members, field::Keyword key, Node* node, Action&& action) {
    capture(node, members.object(), [&] {
      if (const JV* member = members.findObject(key)) action(*member);
    });
  }

  template <class Action>
  void readArray(const FieldMembers& members, field::Keyword key, Node* node, Action&& action) {
    capture(node, members.object(), [&] {
      if (const JV* member = members.findArray(key)) {
        for (const JV* element : member->elements()) action(*element);
      }
    });
  }

  template <class Setter>
  void readBoolean(const FieldMembers& members, field::Keyword key, Node* node, Setter&& setter) {
    capture(node, members.object(), [&] {
      if (const JV* member = members.findBoolean(key)) setter(member->asBoolean());
    });
  }

  template <class Setter>
  void readString(const FieldMembers& members, field::Keyword key, Node* node, Setter&& setter) {
    capture(node, members.object(), [&] {
      if (const JV* member = members.findString(key)) setter(std::string(member->asString()));
    });
  }

  // The same for a text the node keeps as the document's own.
  template <class Setter>
  void readSourceString(const FieldMembers& members, field::Keyword key, Node* node, Setter&& setter) {
    capture(node, members.object(), [&] {
      if (const JV* member = members.findString(key)) setter(member->asString());
    });
  }

  template <class Setter>
  void readRequiredString(const JV& object, const char* key, Node* node, Setter&& setter) {
    capture(node, object, [&] { setter(std::string(object.requireStringValue(key))); });
  }

  // A count keyword: negative and arbitrary-precision integers are refused
  // rather than wrapped into a huge unsigned bound, and a number written with
  // a fraction (5.0) is refused by the same message rather than by the
  // number type's own.
  template <class Setter>
  void readCount(const SchemaMembers& members, SchemaKeyword keyword, Schema* schema, Setter&& setter) {
    capture(schema, members.object(), [&] {
      const JV* member = members.findInteger(keyword);
      if (member == nullptr) return;
      const number::Number& value = member->asNumber();
      if (!(value.isInt64() || value.isUInt64()) || (value.isInt64() && value.int64Value() < 0)) {
        addError(schema, member,
                 fmt::format("A non-negative integer value is expected for '{}'.", schemaKeywords.name(keyword)));
        return;
      }
      if (value.isUInt64()) {
        setter(value.uint64Value());
      } else {
        setter(static_cast<std::uint64_t>(value.toInt64()));
      }
    });
  }

  // A map entry or list element that must be an object: anything else is
  // reported at the value and left out, and reading goes on.
  bool expectObject(const Node* node, const JV& value, std::string_view key) {
    if (value.kind() == JVKind::Object) return true;
    addError(node, &value, fmt::format("An object value is expected for '{}'.", key));
    return false;
  }

  // The "x-" keys lie together in the key order: walked from the first of
  // them rather than over every member.
  void readExtensions(const JV& object, Node* node) {
    const jv::Members& members = object.members();
    for (auto it = members.lower_bound("x-"); it != members.end() && isExtensionKey(it->first); ++it) {
      node->setSourceExtension(it->first, *it->second);
    }
  }
  template <const auto& table>
  void readExtensions(const MemberIndex<table>& members, Node* node) {
    if (members.hasExtensions()) readExtensions(members.object(), node);
  }

  void record(const Node* node, const JV& value) {
    document_.recordSource(node, node->serial(), &value);
    if (indexRecords_ && node->type() != NodeType::Reference) nodeOfValue_.try_emplace(&value, const_cast<Node*>(node));
  }

  // References.

  // The component a reference text names plainly ("#/components/<section>/"
  // and a name without "/", "~" or "%"), when it is there already; null
  // otherwise. A text found once is known by its whole text after that:
  // the document's own text unless told otherwise.
  Node* lookup(Section section, std::string_view text, bool documentText = true);
  // The entry of a component section as stored, a reference included.
  Node* storedComponent(Section section, std::string_view name);
  void readReference(const JV& value, Reference* reference);

  // A non-schema reference. One that names no component read so far points
  // at the placeholder until the end of the read; the entries of a parameter
  // list keep their places. An operation's parameter list also must not
  // name a parameter twice.
  template <class Add>
  void addReference(const JV& value, Section section, Add&& add, Operation* parameters = nullptr) {
    const std::string_view text = referenceText(value);
    if (Node* target = lookup(section, text)) {
      readReference(value, add(target));
      return;
    }
    const std::size_t errorAt = document_.errors().size();
    Reference* reference = add(placeholder_.get());
    pending_.push_back(PendingReference{text, reference, &value, section, errorAt, parameters, pending_.size()});
    readReference(value, reference);
  }

  // A schema reference; one to a component not read yet waits for the end.
  template <class Set>
  Reference* schemaReference(const JV& value, Set&& set) {
    return schemaReference(value, referenceText(value), set);
  }
  template <class Set>
  Reference* schemaReference(const JV& value, std::string_view text, Set&& set) {
    if (Node* target = lookup(Section::Schemas, text)) return set(target);
    Reference* reference = set(placeholder_.get());
    pending_.push_back(PendingReference{text, reference, &value, Section::Schemas, 0, nullptr, pending_.size()});
    return reference;
  }

  // What a subschema is read into: a reference setter and a schema creator
  // (null when the place is taken), passed without their types so that each
  // nesting level of schemas is read in one small frame.
  struct SubschemaPlace {
    const void* context;
    Reference* (*setReference)(const void* context, Node* target);
    Schema* (*create)(const void* context);
  };

  template <class SetReference, class Create>
  void subschema(const JV& value, SetReference&& setReference, Create&& create) {
    struct Actions {
      std::remove_reference_t<SetReference>* setReference;
      std::remove_reference_t<Create>* create;
    } actions{&setReference, &create};
    readSubschema(value,
                  SubschemaPlace{
                      &actions,
                      [](const void* context, Node* target) -> Reference* {
                        return (*static_cast<const Actions*>(context)->setReference)(target);
                      },
                      [](const void* context) -> Schema* { return (*static_cast<const Actions*>(context)->create)(); },
                  });
  }
  [[gnu::noinline]] void readSubschema(const JV& value, const SubschemaPlace& place);

  void resolvePendingReferences();
  void cleanUp();

  // What a reference text comes to: the node it names, or why none.
  struct Resolution {
    enum class Outcome { Found, Unresolved, WrongKind, Loop };
    Outcome outcome = Outcome::Unresolved;
    Node* target = nullptr;
    // WrongKind: what the text names.
    std::string detail;
    // Loop: the texts that lead to each other, in order.
    std::vector<std::string> loop;
  };
  Resolution resolve(const std::string& text, Section section);
  // One step of a chain: the target, an error, or the next text to follow.
  Resolution resolveStep(const std::string& text, Section section, std::string& next);
  // The node read from the value as one of the section's kind, or null.
  Node* modelNodeAt(const JV* value);
  Node* readReferencedValue(const JV& value, Section section, const std::vector<const JV*>& path,
                            std::string& wrongKind);

  // Root, components and security.

  void readOpenAPI(const JV* value, OpenAPI* root);
  void readInfo(const JV& object, Info* info);
  template <class Add>
  void readServerElement(const JV& element, Node* owner, Add&& add) {
    if (element.kind() != JVKind::Object) {
      addError(owner, &element, "Expected object");
      return;
    }
    readServer(element, add(std::string(element.requireStringValue("url"))));
  }

  void readServer(const JV& object, Server* server);
  void readServerVariable(const JV& value, ServerVariable* variable);
  void readTag(const JV& element, OpenAPI* root);
  template <class Add>
  void readExternalDocs(const JV& object, Add&& add) {
    ExternalDocumentation* docs = add(std::string(object.requireStringValue("url")));
    record(docs, object);
    readString(object, "description", docs, [&](std::string text) { docs->setDescription(std::move(text)); });
    readExtensions(object, docs);
  }

  // Each entry of a components section is read on its own: a failure in one
  // leaves the later entries and sections to be read as usual.
  template <class Entry>
  void readSection(const JV& object, const char* name, Components* components, Entry&& entry, bool objectsOnly = true);
  // A section whose entries may be references: one written as a "$ref"
  // stands for what it names, as the same reference written elsewhere does.
  template <class Entry>
  void readSection(const JV& object, Section section, Components* components, Entry&& entry);
  void readComponents(const JV& object, Components* components);

  // A scheme of an unknown type, location or HTTP scheme is reported and left
  // out; reading goes on with the next one.
  void readSecurityScheme(const JV& value, Components* components, const std::string& key);
  void readOAuthFlows(const JV& object, OAuthFlows* flows);
  void readOAuthFlow(const JV& object, OAuthFlow* flow);
  void readSecurityRequirement(const JV& element, SecurityRequirement* requirement);

  // Paths, path items, operations and callbacks.

  void readPaths(const JV& object, Paths* paths);
  void readWebhooks(const JV& object, OpenAPI* root);
  void readPathItem(const JV& value, PathItem* item);
  template <class Owner>
  void readParameterList(const JV& list, Owner* owner);
  void readOperation(const JV& object, Operation* operation);
  void readResponses(const JV& object, Responses* responses);
  void readCallback(const JV& value, Callback* callback);

  // Parameters, headers, bodies, responses and media types.

  void readPathParameter(const JV& object, PathParameter* parameter);
  void readQueryParameter(const JV& object, QueryParameter* parameter);
  void readHeaderOrCookieParameter(const JV& object, Parameter* parameter);
  void readParameterCommon(const FieldMembers& members, Parameter* parameter);
  void readHeader(const JV& object, Header* header);
  void readSchemaOrContent(const FieldMembers& members, SchemaOrMediaType& holder);
  void readExamples(const FieldMembers& members, Examples& holder);
  void readExample(const JV& object, Example* example);
  void readRequestBody(const JV& object, RequestBody* body);
  template <class AddReference, class Add, class Read>
  void readHeadersOrLinks(const JV& map, Node* owner, Section section, AddReference&& addReferenceTo, Add&& add,
                          Read&& read);
  void readResponse(const JV& object, Response* response);
  void readMediaType(const JV& object, MediaType* mediaType);
  void readEncoding(const JV& object, Encoding* encoding);
  void readLink(const JV& object, Link* link);

  // Schemas.

  void readSchema(const JV& value, Schema* schema);
  // In line where a subschema is read: one frame less for each nesting
  // level, and a call less for each of a document's schemas.
  [[gnu::always_inline]] inline void readSchemaObject(const SchemaMembers& members, Schema* schema);
  void readSchemaKeywords(const SchemaMembers& members, Schema* schema);
  // A schema holds a few of the keywords: an absent one costs a bit test
  // here rather than a call.
  void textKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                   void (Schema::*setter)(std::string)) {
    if (members.has(keyword)) readTextKeyword(members, keyword, s, setter);
  }
  void countKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                    void (Schema::*setter)(std::uint64_t)) {
    if (members.has(keyword)) readCountKeyword(members, keyword, s, setter);
  }
  void flagKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s, void (Schema::*setter)(bool)) {
    if (members.has(keyword)) readFlagKeyword(members, keyword, s, setter);
  }
  [[gnu::noinline]] void readTextKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                                         void (Schema::*setter)(std::string));
  [[gnu::noinline]] void readSourceTextKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                                               void (Schema::*setter)(std::string_view));
  [[gnu::noinline]] void readCountKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                                          void (Schema::*setter)(std::uint64_t));
  [[gnu::noinline]] void readFlagKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                                         void (Schema::*setter)(bool));
  [[gnu::noinline]] void readSchemaAnnotations(const SchemaMembers& members, Schema* s);
  [[gnu::noinline]] void readSchemaValueKeywords(const SchemaMembers& members, Schema* s);
  [[gnu::noinline]] void readRequiredKeywords(const SchemaMembers& members, Schema* s);
  [[gnu::noinline]] void readDependentRequired(const SchemaMembers& members, Schema* s);
  [[gnu::noinline]] void readSchemaTail(const SchemaMembers& members, Schema* s);
  // The subschema keywords of arrays, of objects and of combinations: most
  // schemas hold none of a group, and pay a bit test rather than the set-up
  // of its readers.
  [[gnu::noinline]] void readArrayKeywords(const SchemaMembers& members, Schema* s);
  [[gnu::noinline]] void readObjectKeywords(const SchemaMembers& members, Schema* s);
  [[gnu::noinline]] void readCombinationKeywords(const SchemaMembers& members, Schema* s);
  // Reads a subschema keyword through the setters of its place.
  void slotKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                   Reference* (Schema::*setReference)(Node*), Schema* (Schema::*ensure)());
  void listKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s,
                   Reference* (Schema::*addReference)(Node*), Schema* (Schema::*add)());
  // The setters are known where it is made: each entry is added by a direct
  // call.
  template <Reference* (Schema::*addReference)(std::string_view, Node*), Schema* (Schema::*add)(std::string_view)>
  const JV* mapKeyword(const SchemaMembers& members, SchemaKeyword keyword, Schema* s);
  void readTypes(const SchemaMembers& members, Schema* schema);
  const SchemaFormat* findFormat(std::string_view name);
  void readEnum(const SchemaMembers& members, Schema* schema);
  void readDefinitions(const SchemaMembers& members, Schema* schema);
  template <class SetBool, class SetNumber>
  void readExclusiveBound(const SchemaMembers& members, SchemaKeyword keyword, Schema* schema, SetBool&& setBool,
                          SetNumber&& setNumber);
  template <class Set>
  void readContent(const SchemaMembers& members, SchemaKeyword keyword, Schema* schema, Set&& set);

  Document& document_;
  const SchemaDialectRegistry& dialects_;
  const SchemaFormatRegistry* formats_;
  // The format names a document uses are few, each met thousands of times:
  // each is looked up in the registry once, null for one it does not know.
  struct SeenFormat {
    std::string name;
    const SchemaFormat* format;
  };
  static constexpr std::size_t kSeenFormats = 32;
  std::vector<SeenFormat> formatsSeen_;
  // The names of one "required" list, gathered to be sorted at once.
  std::vector<std::string_view> requiredNames_;
  bool isOpenAPI30_ = false;
  std::unique_ptr<Schema> placeholder_;
  // A reference waiting for its target, with the "$ref" object it was read
  // from, where it is reported when the target never comes; a non-schema
  // reference's error takes the place among the others where it was met.
  // The text is the document's own, which it keeps for the whole read. They
  // are kept in the order met and sorted by text once at the end.
  struct PendingReference {
    std::string_view text;
    Reference* reference;
    const JV* value;
    Section section;
    std::size_t errorAt;
    Operation* parameters;
    std::size_t order;
  };
  std::vector<PendingReference> pending_;
  FoundComponents found_;
  // Settled at the end of the read: what each text came to, the model node
  // of each source value (made only when a reference points outside the
  // components' plain names), and the values read once for references.
  std::map<std::pair<std::string, Section>, Resolution> resolved_;
  std::unordered_map<const JV*, Node*> nodeOfValue_;
  bool modelIndexed_ = false;
  // While a value is read once for references, the nodes it gives are noted
  // as they are made.
  bool indexRecords_ = false;
  std::map<std::pair<const JV*, Section>, Node*> readOnce_;
};

}  // namespace oxbeam::openapi::reader
