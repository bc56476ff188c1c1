#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "oxbeam/number/number.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/node_map.hpp"
#include "oxbeam/openapi/schema_format.hpp"

namespace oxbeam::openapi {

/// "exclusiveMaximum" or "exclusiveMinimum": absent, the 3.0 boolean modifier
/// or the 3.1 bound of its own.
using ExclusiveBound = std::variant<std::monostate, bool, oxbeam::number::Number>;

/// An effective numeric bound of a schema.
struct NumericBound {
  oxbeam::number::Number value;
  bool exclusive = false;
};

/// The constraints of a schema merged with those of its allOf members.
struct ConstraintSummary {
  bool nullable = false;
  std::optional<std::uint64_t> minLength;
  std::optional<std::uint64_t> maxLength;
  std::optional<std::vector<std::string>> patterns;
  std::optional<NumericBound> lowerBound;
  std::optional<NumericBound> upperBound;
  std::optional<std::uint64_t> minItems;
  std::optional<std::uint64_t> maxItems;
  std::optional<std::uint64_t> minProperties;
  std::optional<std::uint64_t> maxProperties;
};

/// The values of an enumeration, in order. Each is a value of the document's
/// own tree, which the document keeps for as long as the model, or a copy
/// the schema owns.
using ValueList = std::vector<const oxbeam::jv::JV*, foundation::PoolAllocator<const oxbeam::jv::JV*>>;
/// The names a schema requires, each once, in byte-wise order. One sorted
/// array of views from the node pool: a large document holds tens of
/// thousands of names, and a tree node or a text each cost more than the
/// name. A name read from a document is the document's own text, which it
/// keeps unchanged for as long as the model; any other is copied and kept
/// here.
class RequiredNames {
public:
  using value_type = std::string_view;
  using Storage = std::vector<std::string_view, foundation::PoolAllocator<std::string_view>>;
  using iterator = Storage::const_iterator;
  using const_iterator = Storage::const_iterator;
  using size_type = std::size_t;

  RequiredNames() = default;
  RequiredNames(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) insert(name);
  }
  RequiredNames(const RequiredNames& other) { *this = other; }
  RequiredNames& operator=(const RequiredNames& other);
  RequiredNames(RequiredNames&&) noexcept = default;
  RequiredNames& operator=(RequiredNames&&) noexcept = default;
  bool operator==(const RequiredNames& other) const {
    return std::equal(names_.begin(), names_.end(), other.names_.begin(), other.names_.end());
  }

  const_iterator begin() const { return names_.begin(); }
  const_iterator end() const { return names_.end(); }
  size_type size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  const_iterator find(std::string_view name) const {
    const auto found = lowerBound(name);
    return found != names_.end() && *found == name ? found : names_.end();
  }
  size_type count(std::string_view name) const { return find(name) == names_.end() ? 0 : 1; }
  bool contains(std::string_view name) const { return find(name) != names_.end(); }

  /// Adds a copy of the name unless it is there; the name's place, and
  /// whether it is new.
  std::pair<const_iterator, bool> insert(std::string_view name);
  /// The same; the hint is not needed.
  const_iterator insert(const_iterator, std::string_view name) { return insert(name).first; }
  /// Adds copies of names in any order, each once, sorting the views given:
  /// a list of thousands costs one sort.
  void insert(std::span<std::string_view> names) { merge(names, true); }
  /// The same, adding the names themselves, not copies: for a reader whose
  /// texts the document keeps, unchanged, for as long as the model.
  void insertSource(std::span<std::string_view> names) { merge(names, false); }
  void reserve(size_type count) { names_.reserve(count); }

private:
  const_iterator lowerBound(std::string_view name) const {
    return std::lower_bound(names_.begin(), names_.end(), name);
  }
  // Sorts and merges the names in; copies them first when asked.
  void merge(std::span<std::string_view> names, bool copy);
  std::string_view keep(std::string_view name);

  Storage names_;
  // The texts of the names added as copies, where they stay put.
  std::unique_ptr<std::deque<std::string>> owned_;
};
using ValueMap = std::map<std::string, std::unique_ptr<oxbeam::jv::JV>, std::less<>>;

namespace detail {

/// The texts, values and members of a schema: a large document holds tens of
/// thousands of schemas that are a type and a format alone.
struct SchemaBody {
  SchemaBody();
  ~SchemaBody();
  /// From the pool the model's nodes come from.
  static void* operator new(std::size_t size);
  static void operator delete(void* pointer, std::size_t size) noexcept;

  // Each the document's own text, which it keeps unchanged for as long as
  // the model, or one of the texts below.
  std::optional<std::string_view> title;
  std::optional<std::string_view> description;
  // The texts given through the model rather than read, where they stay
  // put.
  std::unique_ptr<std::deque<std::string>> kept;
  ValueList enumValues;
  RequiredNames required;
  NodeMap properties;
};

/// The keywords of a schema that few schemas use.
struct SchemaExtra {
  SchemaExtra();
  ~SchemaExtra();

  std::optional<std::string> id;
  const std::string* schemaDialect = nullptr;
  std::optional<std::string> comment;
  std::optional<std::string> anchor;
  std::optional<std::string> dynamicAnchor;
  std::optional<std::string> dynamicRef;
  std::optional<std::string> vocabulary;
  std::optional<std::string> unknownFormat;
  std::optional<oxbeam::number::Number> multipleOf;
  std::optional<oxbeam::number::Number> maximum;
  ExclusiveBound exclusiveMaximum;
  std::optional<oxbeam::number::Number> minimum;
  ExclusiveBound exclusiveMinimum;
  std::optional<std::uint64_t> maxLength;
  std::optional<std::uint64_t> minLength;
  std::optional<std::string> pattern;
  std::optional<std::string> contentEncoding;
  // The enumeration values given as copies rather than as the document's.
  std::vector<std::unique_ptr<oxbeam::jv::JV>> enumCopies;
  std::optional<std::string> contentMediaType;
  std::unique_ptr<Node> contentSchema;
  std::optional<std::uint64_t> maxItems;
  std::optional<std::uint64_t> minItems;
  NodeList prefixItems;
  std::unique_ptr<Node> additionalItems;
  std::unique_ptr<Node> contains;
  std::optional<std::uint64_t> maxContains;
  std::optional<std::uint64_t> minContains;
  std::unique_ptr<Node> unevaluatedItems;
  std::optional<std::uint64_t> maxProperties;
  std::optional<std::uint64_t> minProperties;
  NodeMap patternProperties;
  std::unique_ptr<Node> propertyNames;
  std::set<std::pair<std::string, std::string>> dependentRequired;
  NodeMap dependentSchemas;
  std::unique_ptr<Node> unevaluatedProperties;
  std::unique_ptr<Node> notSchema;
  std::unique_ptr<Node> ifSchema;
  std::unique_ptr<Node> thenSchema;
  std::unique_ptr<Node> elseSchema;
  NodeList allOf;
  NodeList anyOf;
  NodeList oneOf;
  NodeMap defs;
  ValueMap examples;
  bool examplesFromArray = false;
  std::unique_ptr<Discriminator> discriminator;
  std::unique_ptr<XML> xml;
  std::unique_ptr<ExternalDocumentation> externalDocs;
};

// What the accessors give for keywords a schema does not hold.
extern const std::optional<std::string> noText;
extern const std::optional<oxbeam::number::Number> noNumber;
extern const std::optional<std::uint64_t> noCount;
extern const ExclusiveBound noBound;
extern const std::set<std::pair<std::string, std::string>> noPairs;
extern const ValueMap noValues;
extern const NodeMap noNodes;
extern const NodeList noList;
extern const ValueList noEnumValues;
extern const RequiredNames noRequired;

}  // namespace detail

/// A JSON Schema of an OpenAPI 3.0 or 3.1 document. The boolean schema true is
/// an empty schema; false is a schema whose "not" holds an empty schema.
class Schema final : public Node {
public:
  static constexpr oxbeam::openapi::NodeType kind = oxbeam::openapi::NodeType::Schema;

  explicit Schema(Node* parent);
  ~Schema() override;

  // Annotations and value keywords.
  const std::optional<std::string>& id() const { return extra_ ? extra_->id : detail::noText; }
  const std::string* schemaDialect() const { return extra_ ? extra_->schemaDialect : nullptr; }
  std::optional<std::string_view> title() const { return body_ ? body_->title : std::nullopt; }
  std::optional<std::string_view> description() const { return body_ ? body_->description : std::nullopt; }
  const std::optional<std::string>& comment() const { return extra_ ? extra_->comment : detail::noText; }
  const std::optional<std::string>& anchor() const { return extra_ ? extra_->anchor : detail::noText; }
  const std::optional<std::string>& dynamicAnchor() const { return extra_ ? extra_->dynamicAnchor : detail::noText; }
  const std::optional<std::string>& dynamicRef() const { return extra_ ? extra_->dynamicRef : detail::noText; }
  const std::optional<std::string>& vocabulary() const { return extra_ ? extra_->vocabulary : detail::noText; }
  const oxbeam::jv::JV* defaultValue() const { return defaultValue_.get(); }
  std::uint64_t types() const { return types_; }
  /// The registered format; null when there is none or the registry does not
  /// know the name, which unknownFormat then holds.
  const SchemaFormat* format() const { return format_; }
  /// A "format" text no registry entry describes: kept as written, and the
  /// schema is checked and generated by its type alone.
  const std::optional<std::string>& unknownFormat() const { return extra_ ? extra_->unknownFormat : detail::noText; }
  /// The "format" text as written, known or not.
  std::optional<std::string_view> formatName() const;
  const ValueList& enumValues() const { return body_ ? body_->enumValues : detail::noEnumValues; }
  bool deprecated() const { return deprecated_; }
  bool readOnly() const { return readOnly_; }
  bool writeOnly() const { return writeOnly_; }
  const std::optional<oxbeam::number::Number>& multipleOf() const {
    return extra_ ? extra_->multipleOf : detail::noNumber;
  }
  const std::optional<oxbeam::number::Number>& maximum() const { return extra_ ? extra_->maximum : detail::noNumber; }
  const ExclusiveBound& exclusiveMaximum() const { return extra_ ? extra_->exclusiveMaximum : detail::noBound; }
  const std::optional<oxbeam::number::Number>& minimum() const { return extra_ ? extra_->minimum : detail::noNumber; }
  const ExclusiveBound& exclusiveMinimum() const { return extra_ ? extra_->exclusiveMinimum : detail::noBound; }
  const std::optional<std::uint64_t>& maxLength() const { return extra_ ? extra_->maxLength : detail::noCount; }
  const std::optional<std::uint64_t>& minLength() const { return extra_ ? extra_->minLength : detail::noCount; }
  const std::optional<std::string>& pattern() const { return extra_ ? extra_->pattern : detail::noText; }
  const std::optional<std::string>& contentEncoding() const {
    return extra_ ? extra_->contentEncoding : detail::noText;
  }
  const std::optional<std::string>& contentMediaType() const {
    return extra_ ? extra_->contentMediaType : detail::noText;
  }
  const std::optional<std::uint64_t>& maxItems() const { return extra_ ? extra_->maxItems : detail::noCount; }
  const std::optional<std::uint64_t>& minItems() const { return extra_ ? extra_->minItems : detail::noCount; }
  bool uniqueItems() const { return uniqueItems_; }
  const std::optional<std::uint64_t>& maxContains() const { return extra_ ? extra_->maxContains : detail::noCount; }
  const std::optional<std::uint64_t>& minContains() const { return extra_ ? extra_->minContains : detail::noCount; }
  const std::optional<std::uint64_t>& maxProperties() const { return extra_ ? extra_->maxProperties : detail::noCount; }
  const std::optional<std::uint64_t>& minProperties() const { return extra_ ? extra_->minProperties : detail::noCount; }
  const RequiredNames& required() const { return body_ ? body_->required : detail::noRequired; }
  const std::set<std::pair<std::string, std::string>>& dependentRequired() const {
    return extra_ ? extra_->dependentRequired : detail::noPairs;
  }
  const ValueMap& examples() const { return extra_ ? extra_->examples : detail::noValues; }
  const Discriminator* discriminator() const { return extra_ ? extra_->discriminator.get() : nullptr; }
  Discriminator* discriminator() { return extra_ ? extra_->discriminator.get() : nullptr; }
  const XML* xml() const { return extra_ ? extra_->xml.get() : nullptr; }
  XML* xml() { return extra_ ? extra_->xml.get() : nullptr; }
  const ExternalDocumentation* externalDocs() const { return extra_ ? extra_->externalDocs.get() : nullptr; }
  ExternalDocumentation* externalDocs() { return extra_ ? extra_->externalDocs.get() : nullptr; }

  void setId(std::string text) { extra().id = std::move(text); }
  /// Copies the text and keeps it.
  void setTitle(std::string text);
  void setDescription(std::string text);
  /// The text itself, not a copy: for a reader whose texts the document
  /// keeps, unchanged, for as long as the model.
  void setSourceTitle(std::string_view text) { body().title = text; }
  void setSourceDescription(std::string_view text) { body().description = text; }
  void setComment(std::string text) { extra().comment = std::move(text); }
  void setAnchor(std::string text) { extra().anchor = std::move(text); }
  void setDynamicAnchor(std::string text) { extra().dynamicAnchor = std::move(text); }
  void setDynamicRef(std::string text) { extra().dynamicRef = std::move(text); }
  void setVocabulary(std::string text) { extra().vocabulary = std::move(text); }
  void setPattern(std::string text) { extra().pattern = std::move(text); }
  /// std::runtime_error "Invalid content encoding" for an unknown encoding.
  void setContentEncoding(std::string text);
  /// std::runtime_error "Invalid content media type" for a malformed type.
  void setContentMediaType(std::string text);
  void setSchemaDialect(const std::string* dialect) { extra().schemaDialect = dialect; }
  void setFormat(const SchemaFormat* format);
  void setUnknownFormat(std::string name);
  void setDeprecated(bool value) { deprecated_ = value; }
  void setReadOnly(bool value) { readOnly_ = value; }
  void setWriteOnly(bool value) { writeOnly_ = value; }
  void setUniqueItems(bool value) { uniqueItems_ = value; }
  void setMultipleOf(const oxbeam::number::Number& value) { extra().multipleOf = value; }
  void setMaximum(const oxbeam::number::Number& value) { extra().maximum = value; }
  void setMinimum(const oxbeam::number::Number& value) { extra().minimum = value; }
  void setMaxLength(std::uint64_t value) { extra().maxLength = value; }
  void setMinLength(std::uint64_t value) { extra().minLength = value; }
  void setMaxItems(std::uint64_t value) { extra().maxItems = value; }
  void setMinItems(std::uint64_t value) { extra().minItems = value; }
  void setMaxContains(std::uint64_t value) { extra().maxContains = value; }
  void setMinContains(std::uint64_t value) { extra().minContains = value; }
  void setMaxProperties(std::uint64_t value) { extra().maxProperties = value; }
  void setMinProperties(std::uint64_t value) { extra().minProperties = value; }
  /// The 3.1 form; std::runtime_error "This operation is only supported in
  /// OpenAPI 3.1" outside a 3.1 document.
  void setExclusiveMaximum(const oxbeam::number::Number& value);
  void setExclusiveMinimum(const oxbeam::number::Number& value);
  /// The 3.0 form; "This operation is only supported in OpenAPI 3.0" outside
  /// a 3.0 document.
  void setExclusiveMaximum(bool value);
  void setExclusiveMinimum(bool value);

  // Type list: the order of "type" and a membership set in one word.
  void addType(oxbeam::openapi::SchemaType type) {
    const auto t = static_cast<std::uint64_t>(type);
    if (t > 6) throwInvalidType();
    const std::uint64_t member = std::uint64_t{1} << (4 + t);
    if ((types_ & member) != 0) return;
    const std::uint64_t count = types_ & 0xF;
    types_ |= member | t << (12 + 4 * count);
    types_ = (types_ & ~std::uint64_t{0xF}) | (count + 1);
  }
  void addType(std::string_view name);
  void clearTypes() { types_ = 0; }
  bool hasType(oxbeam::openapi::SchemaType type) const;
  std::size_t typeCount() const { return static_cast<std::size_t>(types_ & 0xF); }
  oxbeam::openapi::SchemaType typeAt(std::size_t index) const;
  /// Set by the reader for "nullable": true; null then entered the type list
  /// unless the schema listed no type. Writers give the keyword back.
  bool nullFromNullable() const { return nullFromNullable_; }
  void setNullFromNullable(bool value) { nullFromNullable_ = value; }

  // Enum and const.
  /// Adds a copy of the value.
  void addEnumValue(const oxbeam::jv::JV& value);
  /// Adds the value itself, not a copy: for a reader whose value tree the
  /// document keeps, unchanged, for as long as the model.
  void addSourceEnumValue(const oxbeam::jv::JV& value);
  /// Room for that many values, for a reader that knows how many come.
  void reserveEnumValues(std::size_t count);
  bool enumContains(const oxbeam::jv::JV& value) const;
  void removeEnumValue(std::size_t index);
  /// Removes the values at the given indices, which must ascend, in one pass;
  /// the others keep their order. "invalid vector subscript" (nothing removed)
  /// for an index past the end or out of order.
  void removeEnumValues(std::span<const std::size_t> indices);

  // Default and examples.
  void setDefault(const oxbeam::jv::JV& value);
  /// A new null value stored under the name; std::runtime_error "Example
  /// already exists" for a name present.
  oxbeam::jv::JV* addExample(const std::string& name);
  const oxbeam::jv::JV* example(std::string_view name) const;
  /// Whether "examples" was an array of values (the JSON Schema keyword of
  /// OpenAPI 3.1), held under the names "0", "1", … and written back as one.
  bool examplesFromArray() const { return extra_ && extra_->examplesFromArray; }
  void setExamplesFromArray(bool value) { extra().examplesFromArray = value; }

  // Required sets.
  void addRequired(std::string_view name) { body().required.insert(name); }
  /// Adds names in any order, sorted once.
  void addRequired(std::span<std::string_view> names) { body().required.insert(names); }
  /// The same, adding the names themselves, not copies: for a reader whose
  /// texts the document keeps, unchanged, for as long as the model.
  void addSourceRequired(std::span<std::string_view> names) { body().required.insertSource(names); }
  void addDependentRequired(std::string property, std::string required) {
    extra().dependentRequired.emplace(std::move(property), std::move(required));
  }
  bool hasDependentRequired() const { return extra_ && !extra_->dependentRequired.empty(); }

  // Child objects; each throws std::runtime_error when already present.
  Discriminator* setDiscriminator(std::string propertyName);
  XML* createXML();
  ExternalDocumentation* setExternalDocs(std::string url);

  std::optional<NumericBound> upperBound() const;
  std::optional<NumericBound> lowerBound() const;

  // Single subschema slots: the resolving accessor, the stored node, the
  // creating operation (null when the slot holds a reference) and the
  // reference setter (replaces the slot).
#define OXBEAM_SCHEMA_SLOT(name, Name)                                 \
  const Schema* name() const { return asSchema(name##Node()); }        \
  Schema* name() { return asSchema(const_cast<Node*>(name##Node())); } \
  const Node* name##Node() const;                                      \
  Schema* ensure##Name();                                              \
  Reference* set##Name##Reference(Node* target);
  OXBEAM_SCHEMA_SLOT(contentSchema, ContentSchema)
  OXBEAM_SCHEMA_SLOT(items, Items)
  OXBEAM_SCHEMA_SLOT(additionalItems, AdditionalItems)
  OXBEAM_SCHEMA_SLOT(contains, Contains)
  OXBEAM_SCHEMA_SLOT(unevaluatedItems, UnevaluatedItems)
  OXBEAM_SCHEMA_SLOT(additionalProperties, AdditionalProperties)
  OXBEAM_SCHEMA_SLOT(propertyNames, PropertyNames)
  OXBEAM_SCHEMA_SLOT(unevaluatedProperties, UnevaluatedProperties)
  OXBEAM_SCHEMA_SLOT(notSchema, NotSchema)
  OXBEAM_SCHEMA_SLOT(ifSchema, IfSchema)
  OXBEAM_SCHEMA_SLOT(thenSchema, ThenSchema)
  OXBEAM_SCHEMA_SLOT(elseSchema, ElseSchema)
#undef OXBEAM_SCHEMA_SLOT

  // Subschema lists: the stored elements, a resolved element ("invalid vector
  // subscript" past the end), the count and the two appends.
#define OXBEAM_SCHEMA_LIST(list, Item)             \
  const NodeList& list() const;                    \
  const Schema* Item##At(std::size_t index) const; \
  Schema* Item##At(std::size_t index);             \
  std::size_t Item##Count() const { return list().size(); }
  OXBEAM_SCHEMA_LIST(prefixItems, prefixItem)
  OXBEAM_SCHEMA_LIST(allOf, allOf)
  OXBEAM_SCHEMA_LIST(anyOf, anyOf)
  OXBEAM_SCHEMA_LIST(oneOf, oneOf)
#undef OXBEAM_SCHEMA_LIST
  const Node* prefixItemNodeAt(std::size_t index) const;
  Schema* addPrefixItem();
  Reference* addPrefixItemReference(Node* target);
  Schema* addAllOf();
  Reference* addAllOfReference(Node* target);
  Schema* addAnyOf();
  Reference* addAnyOfReference(Node* target);
  Schema* addOneOf();
  Reference* addOneOfReference(Node* target);

  // Subschema maps. An add never replaces an entry: it gives the entry under
  // the key viewed as the added class, null when it is of the other class.
  const NodeMap& properties() const { return body_ ? body_->properties : detail::noNodes; }
  const NodeMap& patternProperties() const { return extra_ ? extra_->patternProperties : detail::noNodes; }
  const NodeMap& dependentSchemas() const { return extra_ ? extra_->dependentSchemas : detail::noNodes; }
  const NodeMap& defs() const { return extra_ ? extra_->defs : detail::noNodes; }
  const Schema* property(std::string_view name) const;
  Schema* property(std::string_view name);
  NodeMapIterator propertiesBegin() const { return NodeMapIterator(properties().begin()); }
  NodeMapIterator propertiesEnd() const { return NodeMapIterator(properties().end()); }
  NodeMapIterator patternPropertiesBegin() const { return NodeMapIterator(patternProperties().begin()); }
  NodeMapIterator patternPropertiesEnd() const { return NodeMapIterator(patternProperties().end()); }
  SchemaMapIterator dependentSchemasBegin() const { return SchemaMapIterator(dependentSchemas().begin()); }
  SchemaMapIterator dependentSchemasEnd() const { return SchemaMapIterator(dependentSchemas().end()); }
  std::size_t dependentSchemaCount() const { return dependentSchemas().size(); }
  Schema* addProperty(std::string_view name);
  /// Room for that many properties, for a reader that knows how many come.
  void reserveProperties(std::size_t count);
  Reference* addPropertyReference(std::string_view name, Node* target);
  Schema* addPatternProperty(std::string_view pattern);
  Reference* addPatternPropertyReference(std::string_view pattern, Node* target);
  Schema* addDependentSchema(std::string_view name);
  Reference* addDependentSchemaReference(std::string_view name, Node* target);
  Schema* addDef(std::string_view name);

  /// True when every value validates (conservative: false means "not
  /// recognised").
  bool isAlwaysTrue() const;
  /// True when no value validates (conservative likewise).
  bool isAlwaysFalse() const;

  ConstraintSummary constraintSummary() const;
  /// Whether null may be valid: a typed schema lists null among its types,
  /// every allOf member admits it, and a oneOf or anyOf has an alternative
  /// that does.
  bool mayBeNull() const;

private:
  [[noreturn]] static void throwInvalidType();
  void requireOpenAPI30() const;
  void requireOpenAPI31() const;
  detail::SchemaExtra& extra();
  detail::SchemaBody& body();

  // The keywords most schemas use are held inline; the rest on demand (in
  // the large real documents fewer than one schema in a hundred has a length,
  // item count, pattern or combinator).
  std::unique_ptr<detail::SchemaBody> body_;
  std::unique_ptr<oxbeam::jv::JV> defaultValue_;
  std::uint64_t types_ = 0;
  const SchemaFormat* format_ = nullptr;
  bool deprecated_ = false;
  bool readOnly_ = false;
  bool writeOnly_ = false;
  bool uniqueItems_ = false;
  bool nullFromNullable_ = false;
  std::unique_ptr<Node> items_;
  std::unique_ptr<Node> additionalProperties_;
  std::unique_ptr<detail::SchemaExtra> extra_;
};

}  // namespace oxbeam::openapi
