/*
 * Turns OpenAPI schemas into generator parts that produce sample values. A schema is first mapped
 * to a cached Entry, and its part is built when ensureBuilt is called for it. Building rejects
 * schemas that admit nothing, then opens oneOf and anyOf choices, and at last merges the remaining
 * set into one part by type and enum values. The small parts at the end write the values, either
 * as JV objects or directly as JSON text.
 */
#include "sample_parts.hpp"

#include <fmt/format.h>

#include <array>
#include <stdexcept>

#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::jv_generator {

using jv::JV;
using openapi::NodeError;
using openapi::Schema;
using openapi::SchemaType;

// Equal sets share one entry, which keeps the origin of its first caller. The key pointer refers
// to the set stored in the map, so ensureBuilt can find the set again from the entry alone.
const Entry* SampleParts::Impl::entryFor(SchemaSet set, const Schema* origin) {
  auto [position, inserted] = entries_.try_emplace(std::move(set));
  if (inserted) {
    position->second.origin = origin;
    position->second.key = &position->first;
  }
  return &position->second;
}

// An own value takes precedence over the schema's content. Schemas with allOf are flattened into a
// normalized set, so different schemas with the same members can share a part; the others are
// cached by address, and their entry gets no key.
const Entry* SampleParts::Impl::entryForSchema(const Schema* schema) {
  if (const Entry* own = ownEntry(schema)) return own;
  if (schema->allOfCount() != 0) {
    SchemaSet set;
    addWithAllOf(set, schema);
    normalize(set);
    return entryFor(std::move(set), schema);
  }
  auto [position, inserted] = singles_.try_emplace(schema);
  if (inserted) position->second.origin = schema;
  return &position->second;
}

const Entry* SampleParts::Impl::ownEntry(const Schema* schema) {
  if (!ownValue_) return nullptr;
  // The callback is asked once per schema, and a refusal is remembered too, as an entry without a
  // part. Answers already cached stay in force if the callback is replaced later.
  auto [position, inserted] = owned_.try_emplace(schema);
  if (inserted) {
    if (const JV* value = ownValue_(schema)) {
      position->second.origin = schema;
      position->second.part = std::make_unique<EnumPart>(std::vector<const JV*>{value});
    }
  }
  return position->second.part != nullptr ? &position->second : nullptr;
}

// A failed build leaves the part unset, so the next call tries again and reports the error anew.
void SampleParts::Impl::ensureBuilt(const Entry& entry) {
  if (entry.part != nullptr) return;
  try {
    entry.part = entry.key != nullptr ? build(*static_cast<const SchemaSet*>(entry.key), entry.origin)
                                      : build(SchemaSet{Member{entry.origin, 0}}, entry.origin);
  } catch (const NodeError& error) {
    // Merging throws errors without a node, as it works on a set and not on one schema. The
    // entry's origin is filled in here to give them a place.
    if (error.node() != nullptr) throw;
    throw NodeError(error.what(), entry.origin);
  }
}

bool SampleParts::Impl::falsy(const Schema* schema) {
  auto [position, inserted] = falsy_.try_emplace(schema, false);
  if (inserted) position->second = admitsNothing(*schema);
  return position->second;
}

// Explains why a schema admits no value and returns an empty text when none of its tests finds the
// reason. It serves the message alone; falsy makes the decision.
std::string SampleParts::Impl::contradiction(const Schema& s) {
  if (s.notSchemaNode() != nullptr && s.notSchema() != nullptr && s.notSchema()->isAlwaysTrue()) {
    return "the schema admits no value";
  }
  const std::size_t count = s.typeCount();
  // The bounds count as a contradiction just when the listed types are numeric throughout: with
  // number and string listed, a string would still be possible. No listed type means not numeric.
  bool numeric = count != 0;
  for (std::size_t i = 0; i < count; ++i) {
    numeric = numeric && (s.typeAt(i) == SchemaType::Number || s.typeAt(i) == SchemaType::Integer);
  }
  if (numeric) {
    const auto lower = s.lowerBound();
    const auto upper = s.upperBound();
    if (lower && upper) {
      const int order = upper->value.compare(lower->value);
      if (order == -1) return fmt::format("{} is greater than {}", boundText(*lower, true), boundText(*upper, false));
      // Equal bounds leave one value if both are inclusive. A minimum of 5 with an exclusive
      // maximum of 5 leaves none.
      if (order == 0 && (upper->exclusive || lower->exclusive)) {
        return fmt::format("{} and {} leave no value between them", boundText(*lower, true), boundText(*upper, false));
      }
    }
  }
  // Size limits belong to a single type, so with several types listed another one could still
  // match. For a string with minLength 5 and maxLength 3 the text is "minLength 5 is greater than
  // maxLength 3".
  if (count != 1) return {};
  const auto reversed = [](std::string_view minName, const std::optional<std::uint64_t>& min, std::string_view maxName,
                           const std::optional<std::uint64_t>& max) {
    if (!min || !max || *min <= *max) return std::string();
    return fmt::format("{} {} is greater than {} {}", minName, *min, maxName, *max);
  };
  switch (s.typeAt(0)) {
    case SchemaType::String: return reversed("minLength", s.minLength(), "maxLength", s.maxLength());
    case SchemaType::Array: return reversed("minItems", s.minItems(), "maxItems", s.maxItems());
    case SchemaType::Object: return reversed("minProperties", s.minProperties(), "maxProperties", s.maxProperties());
    default: return {};
  }
}

std::unique_ptr<GenBase> SampleParts::Impl::build(const SchemaSet& set, const Schema* origin) {
  for (const Member& m : set) {
    // Runs over the whole set before a choice is opened, since one member that admits nothing
    // empties the whole combination. A member without a parent is reported at the origin instead.
    if (falsy(m.schema)) throw NodeError(contradiction(*m.schema), m.schema->parent() != nullptr ? m.schema : origin);
  }
  for (std::size_t i = 0; i < set.size(); ++i) {
    const Schema& s = *set[i].schema;
    // The taken bits record which choices of a member were already opened, so the same choice is
    // not opened twice. Members go in set order, oneOf before anyOf, and merging starts once no
    // choice is left open.
    if (!(set[i].taken & oneOfTaken) && s.oneOfCount() > 0) return buildChoice(set, i, oneOfTaken, origin);
    if (!(set[i].taken & anyOfTaken) && s.anyOfCount() > 0) return buildChoice(set, i, anyOfTaken, origin);
  }
  return buildMerged(set);
}

std::unique_ptr<GenBase> SampleParts::Impl::buildMerged(const SchemaSet& set) {
  bool typed = false;
  const std::uint8_t mask = typeMask(set, typed);
  if (mask == 0) throw NodeError("The schema's types have nothing in common", nullptr);

  // Enum values: those of the first schema that lists any, kept when every
  // other list holds them too and, for a typed schema, when of its types.
  const openapi::ValueList* values = nullptr;
  for (const Member& m : set) {
    if (!m.schema->enumValues().empty()) {
      values = &m.schema->enumValues();
      break;
    }
  }
  std::vector<const JV*> allowed;
  if (values != nullptr) {
    for (const auto& value : *values) {
      bool everywhere = true;
      for (const Member& m : set) {
        // The address comparison skips the list being filtered. With the lists [1, 2, 3] and [2,
        // 3, 4], the values 2 and 3 remain.
        if (&m.schema->enumValues() != values && !m.schema->enumValues().empty() && !m.schema->enumContains(*value)) {
          everywhere = false;
          break;
        }
      }
      if (everywhere) allowed.push_back(value);
    }
  }

  // Without a type the enum values need no filter. If the lists share no value, the EnumPart
  // constructor throws.
  if (!typed) {
    if (values == nullptr) return std::make_unique<TruthyPart>();
    return std::make_unique<EnumPart>(std::move(allowed));
  }
  // Must come before the type filter below, because booleanPart sorts out the values that are not
  // boolean and has its own error for when none remain.
  if (mask == typeBit(SchemaType::Boolean)) return booleanPart(values, allowed);
  if (values != nullptr) {
    std::erase_if(allowed, [mask](const JV* value) { return !valueHasType(*value, mask); });
    if (allowed.empty()) throw NodeError("No enum value is of the schema's type", nullptr);
    return std::make_unique<EnumPart>(std::move(allowed));
  }

  // Alternatives are added in this fixed order, whatever order the schemas list their types in.
  static constexpr std::array<SchemaType, 7> order = {SchemaType::Null,   SchemaType::Boolean, SchemaType::Integer,
                                                      SchemaType::Number, SchemaType::String,  SchemaType::Object,
                                                      SchemaType::Array};
  std::vector<std::unique_ptr<GenBase>> alternatives;
  for (SchemaType type : order) {
    if (mask & typeBit(type)) alternatives.push_back(typePart(set, type));
  }
  if (alternatives.size() == 1) return std::move(alternatives.front());
  return std::make_unique<MultiTypePart>(std::move(alternatives));
}

// Reduces the enum to which of the two values occur, so [true, true, false] gives the same part as
// no enum at all, and repeats do not shift the odds.
std::unique_ptr<GenBase> SampleParts::Impl::booleanPart(const openapi::ValueList* values,
                                                        const std::vector<const JV*>& allowed) {
  if (values == nullptr) return std::make_unique<BooleanPart>();
  bool hasTrue = false;
  bool hasFalse = false;
  for (const JV* value : allowed) {
    if (value->kind() != jv::JVKind::Boolean) continue;
    (value->asBoolean() ? hasTrue : hasFalse) = true;
  }
  if (hasTrue && hasFalse) return std::make_unique<BooleanPart>();
  if (hasTrue) return std::make_unique<TruePart>();
  if (hasFalse) return std::make_unique<FalsePart>();
  throw std::runtime_error("Boolean schema with no true or false value");
}

std::unique_ptr<GenBase> SampleParts::Impl::typePart(const SchemaSet& set, SchemaType type) {
  switch (type) {
    case SchemaType::Null: return std::make_unique<NullPart>();
    case SchemaType::Boolean: return std::make_unique<BooleanPart>();
    case SchemaType::Integer: return integerPart(set);
    case SchemaType::Number: return numberPart(set);
    case SchemaType::String: return stringPart(set);
    case SchemaType::Object: return objectPart(set);
    case SchemaType::Array: return arrayPart(set);
  }
  throw std::runtime_error("Unknown schema type");
}

void TruePart::generate(Context&, jv::JV& out) const { out.setBoolean(true); }

void FalsePart::generate(Context&, jv::JV& out) const { out.setBoolean(false); }

void BooleanPart::generate(Context& context, jv::JV& out) const { out.setBoolean(context.engine()() % 2 == 0); }

void NullPart::generate(Context&, jv::JV& out) const { out.setNull(); }

void TruthyPart::generate(Context& context, jv::JV& out) const { context.generateDefault(out); }

// Holds pointers, so the enum values must outlive the part. Refusing an empty list here lets the
// generating methods draw an index without a check.
EnumPart::EnumPart(std::vector<const jv::JV*> values) : values_(std::move(values)) {
  if (values_.empty()) throw openapi::NodeError("Schema must have at least one enum value", nullptr);
}

// Fills the text cache on first use. An empty text means that the value has to be copied at
// generation time; a written scalar is never empty, as even an empty string takes two quotes.
void EnumPart::writeTexts() const {
  texts_.resize(values_.size());
  sizes_.resize(values_.size());
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const JV& value = *values_[i];
    if (value.kind() == jv::JVKind::Array || value.kind() == jv::JVKind::Object) continue;
    // A number JSON cannot write fails when a sample takes it, as before.
    if (value.kind() == jv::JVKind::Number && (value.asNumber().isNaN() || value.asNumber().isInfinite())) continue;
    jv::appendNestedJson(texts_[i], value, 0);
    sizes_[i] = scalarSize(value);
  }
}

// Succeeds for a single value with a cached text. The returned view points into texts_, so it is
// valid while the part lives, and on failure the output arguments stay untouched.
bool EnumPart::fixedText(std::string_view& text, std::uint64_t& size) const {
  if (values_.size() != 1) return false;
  if (texts_.empty()) writeTexts();
  if (texts_.front().empty()) return false;
  text = texts_.front();
  size = sizes_.front();
  return true;
}

void EnumPart::generate(Context& context, jv::JV& out) const {
  const std::size_t index = drawIndex(context.engine(), values_.size());
  values_[index]->copyTo(out);
}

bool EnumPart::generateJson(Context& context, JsonText& out) const {
  // Takes one draw just as generate does, so the same engine state picks the same value in both
  // output forms.
  const std::size_t index = drawIndex(context.engine(), values_.size());
  if (texts_.empty()) writeTexts();
  if (!texts_[index].empty()) {
    // The cache is filled once and not resized later, so the texts stay at their addresses while
    // the part lives.
    out.rope.addKept(texts_[index]);
    out.whole = sizes_[index];
  } else {
    runner(context).writeCopy(*values_[index], out);
  }
  return true;
}

SampleParts::SampleParts() : impl_(std::make_unique<Impl>()) {}

// Defaulted here, where Impl is a complete type, which unique_ptr needs in order to delete it.
SampleParts::~SampleParts() = default;

GeneratorConfig& SampleParts::config() { return impl_->config_; }

void SampleParts::setOwnValue(OwnValue ownValue) { impl_->ownValue_ = std::move(ownValue); }

}  // namespace oxbeam::jv_generator
