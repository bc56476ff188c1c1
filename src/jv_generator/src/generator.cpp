#include "oxbeam/jv_generator/generator.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "parts.hpp"
#include "string/regex_part.hpp"

namespace oxbeam::jv_generator {

using jv::JV;
using openapi::NodeError;
using openapi::Schema;
using openapi::SchemaType;

// ---------------------------------------------------------------------------
// Configuration

namespace {

void checkPair(const Number& min, const Number& max) {
  const int order = min.compare(max);
  if (order == 1 || order == 2) throw std::invalid_argument("Min must be less than or equal to max");
}

void checkPair(std::uint64_t min, std::uint64_t max) {
  if (min > max) throw std::invalid_argument("Min must be less than or equal to max");
}

std::uint64_t readCount(const JV& section, const char* key, std::uint64_t fallback) {
  const JV* value = section.findNumber(key);
  if (value == nullptr) return fallback;
  const Number& number = value->asNumber();
  // A negative count would otherwise pass as a huge unsigned one.
  if (number.compare(std::int64_t{0}) == -1) {
    throw std::invalid_argument(fmt::format("A non-negative integer is expected for '{}'.", key));
  }
  return number.toUInt64();
}

}  // namespace

void GeneratorConfig::read(const JV& section) {
  const JV* low = section.findNumber(jv::listedKey(keys, "minimum"));
  const JV* high = section.findNumber(jv::listedKey(keys, "maximum"));
  setNumberRange(low ? low->asNumber() : Number(std::int64_t{0}), high ? high->asNumber() : Number(std::int64_t{10}));
  const std::uint64_t minL = readCount(section, jv::listedKey(keys, "minLength"), 0);
  setLengthRange(minL, readCount(section, jv::listedKey(keys, "maxLength"), 10));
  const std::uint64_t minI = readCount(section, jv::listedKey(keys, "minItems"), 0);
  setItemsRange(minI, readCount(section, jv::listedKey(keys, "maxItems"), defaultMaxItems));
  const std::uint64_t minP = readCount(section, jv::listedKey(keys, "minProperties"), 0);
  setPropertiesRange(minP, readCount(section, jv::listedKey(keys, "maxProperties"), 10));
  maxDepth = readCount(section, jv::listedKey(keys, "maxDepth"), defaultMaxDepth);
  maxBytes = readCount(section, jv::listedKey(keys, "maxBytes"), defaultMaxBytes);
}

std::string sizeText(std::uint64_t bytes) {
  if (bytes >= 1'000'000 && bytes % 1'000'000 == 0) return fmt::format("{} MB", bytes / 1'000'000);
  if (bytes >= 1'000 && bytes % 1'000 == 0) return fmt::format("{} KB", bytes / 1'000);
  return fmt::format("{} bytes", bytes);
}

std::string cutNote(std::uint64_t maxBytes) {
  return fmt::format("\u2026 cut: the value would exceed {}", sizeText(maxBytes));
}

void GeneratorConfig::setNumberRange(const Number& min, const Number& max) {
  checkPair(min, max);
  minimum = min;
  maximum = max;
}

void GeneratorConfig::setLengthRange(std::uint64_t min, std::uint64_t max) { setPair(minLength, maxLength, min, max); }

void GeneratorConfig::setItemsRange(std::uint64_t min, std::uint64_t max) { setPair(minItems, maxItems, min, max); }

void GeneratorConfig::setPropertiesRange(std::uint64_t min, std::uint64_t max) {
  setPair(minProperties, maxProperties, min, max);
}

void GeneratorConfig::setPair(std::uint64_t& low, std::uint64_t& high, std::uint64_t min, std::uint64_t max) {
  checkPair(min, max);
  low = min;
  high = max;
}

// ---------------------------------------------------------------------------
// Schema sets: a schema with its allOf members, and the oneOf or anyOf branch
// chosen for it, all of which a sample must satisfy.

namespace {

constexpr std::uint8_t oneOfTaken = 1;
constexpr std::uint8_t anyOfTaken = 2;

struct Member {
  const Schema* schema;
  /// Which of the schema's oneOf and anyOf a branch was already chosen for.
  std::uint8_t taken;
  bool operator==(const Member&) const = default;
};

using SchemaSet = std::vector<Member>;

struct SchemaSetHash {
  std::size_t operator()(const SchemaSet& set) const {
    std::size_t hash = 1469598103934665603ull;
    for (const Member& m : set) {
      hash = (hash ^ std::hash<const void*>{}(m.schema)) * 1099511628211ull;
      hash = (hash ^ m.taken) * 1099511628211ull;
    }
    return hash;
  }
};

/// Creation order, so that the choice among several oneOf members is the same
/// on every run.
void normalize(SchemaSet& set) {
  std::sort(set.begin(), set.end(),
            [](const Member& a, const Member& b) { return a.schema->serial() < b.schema->serial(); });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (kept > 0 && set[kept - 1].schema == set[i].schema) {
      set[kept - 1].taken |= set[i].taken;
    } else {
      set[kept++] = set[i];
    }
  }
  set.resize(kept);
}

/// Adds the schema and, transitively, its allOf members.
void addWithAllOf(SchemaSet& set, const Schema* schema) {
  if (schema->allOfCount() == 0) {
    set.push_back(Member{schema, 0});
    return;
  }
  const std::size_t start = set.size();
  std::vector<const Schema*> stack{schema};
  while (!stack.empty()) {
    const Schema* s = stack.back();
    stack.pop_back();
    const bool seen = std::any_of(set.begin() + static_cast<std::ptrdiff_t>(start), set.end(),
                                  [s](const Member& m) { return m.schema == s; });
    if (seen) continue;
    set.push_back(Member{s, 0});
    for (std::size_t i = s->allOfCount(); i-- > 0;) {
      if (const Schema* member = s->allOfAt(i)) stack.push_back(member);
    }
  }
}

std::uint8_t typeBit(SchemaType type) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(type)); }

constexpr std::uint8_t allTypes = 0x7F;

/// The types every typed member admits (an integer is a number); allTypes and
/// typed false when no member lists a type.
std::uint8_t typeMask(const SchemaSet& set, bool& typed) {
  std::uint8_t mask = allTypes;
  bool listsInteger = true;
  typed = false;
  for (const Member& m : set) {
    const Schema& s = *m.schema;
    if (s.typeCount() == 0) continue;
    typed = true;
    std::uint8_t own = 0;
    for (std::size_t i = 0; i < s.typeCount(); ++i) own |= typeBit(s.typeAt(i));
    listsInteger = listsInteger && (own & typeBit(SchemaType::Integer));
    if (own & typeBit(SchemaType::Number)) own |= typeBit(SchemaType::Integer);
    mask &= own;
  }
  // Numbers cover the integers; integers are an alternative of their own only
  // where every schema lists them.
  if ((mask & typeBit(SchemaType::Number)) && !listsInteger) mask &= ~typeBit(SchemaType::Integer);
  return mask;
}

bool valueHasType(const JV& value, std::uint8_t mask) {
  switch (value.kind()) {
    case jv::JVKind::Null: return mask & typeBit(SchemaType::Null);
    case jv::JVKind::Boolean: return mask & typeBit(SchemaType::Boolean);
    case jv::JVKind::String: return mask & typeBit(SchemaType::String);
    case jv::JVKind::Array: return mask & typeBit(SchemaType::Array);
    case jv::JVKind::Object: return mask & typeBit(SchemaType::Object);
    case jv::JVKind::Number:
      return (mask & typeBit(SchemaType::Number)) || ((mask & typeBit(SchemaType::Integer)) && value.isInteger());
  }
  return false;
}

// Integer bounds clamped to 64 bits; exclusive bounds move to the next integer.
using Wide = __int128;
constexpr Wide int64Min = std::numeric_limits<std::int64_t>::min();
constexpr Wide int64Max = std::numeric_limits<std::int64_t>::max();

/// The nearest integer inside the bound, beyond the 64-bit range where the
/// bound is; far beyond it counts as +-2^100.
Wide integerBound(const Number& value, bool exclusive, bool lower) {
  Wide result;
  if (value.isInt64()) {
    result = value.int64Value();
    if (exclusive) result += lower ? 1 : -1;
  } else if (value.isUInt64()) {
    result = static_cast<Wide>(value.uint64Value());
    if (exclusive) result += lower ? 1 : -1;
  } else {
    const double d = value.toDouble();
    if (std::isnan(d)) throw NodeError("The bound " + value.toString() + " is not a number", nullptr);
    constexpr double far = 1267650600228229401496703205376.0;  // 2^100
    if (d >= far) return static_cast<Wide>(1) << 100;
    if (d <= -far) return -(static_cast<Wide>(1) << 100);
    const double rounded = lower ? std::ceil(d) : std::floor(d);
    result = static_cast<Wide>(rounded);
    if (exclusive && rounded == d) result += lower ? 1 : -1;
  }
  return result;
}

// Floor and ceiling of a quotient by a positive divisor.
Wide floorDiv(Wide a, Wide b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
Wide ceilDiv(Wide a, Wide b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); }

std::optional<std::int64_t> integerStep(const Number& step) {
  if (!step.isInteger() || step.compare(std::int64_t{0}) != 1) return std::nullopt;
  if (step.isInt64()) return step.int64Value();
  if (step.isUInt64() && step.uint64Value() <= static_cast<std::uint64_t>(int64Max)) {
    return static_cast<std::int64_t>(step.uint64Value());
  }
  const double d = step.toDouble();
  if (d < 9.2e18) return static_cast<std::int64_t>(d);
  return std::nullopt;
}

std::int64_t lcmOrThrow(std::int64_t a, std::int64_t b) {
  const std::int64_t g = std::gcd(a, b);
  const Wide product = static_cast<Wide>(a / g) * b;
  if (product > int64Max) throw NodeError("Min must be less than or equal to max", nullptr);
  return static_cast<std::int64_t>(product);
}

void mergeLower(std::optional<openapi::NumericBound>& current, const std::optional<openapi::NumericBound>& bound) {
  if (!bound) return;
  if (!current) {
    current = bound;
    return;
  }
  const int order = current->value.compare(bound->value);
  if (order == -1 || (order == 0 && bound->exclusive)) current = bound;
}

void mergeUpper(std::optional<openapi::NumericBound>& current, const std::optional<openapi::NumericBound>& bound) {
  if (!bound) return;
  if (!current) {
    current = bound;
    return;
  }
  const int order = current->value.compare(bound->value);
  if (order == 1 || (order == 0 && bound->exclusive)) current = bound;
}

void takeLarger(std::optional<std::uint64_t>& current, const std::optional<std::uint64_t>& candidate) {
  if (candidate && (!current || *candidate > *current)) current = candidate;
}

void takeSmaller(std::optional<std::uint64_t>& current, const std::optional<std::uint64_t>& candidate) {
  if (candidate && (!current || *candidate < *current)) current = candidate;
}

/// A schema admitting strings only, merged into the schemas of property
/// names, which are strings whatever those schemas say.
const Schema& stringType() {
  static const Schema* schema = [] {
    auto* made = new Schema(nullptr);
    made->addType(SchemaType::String);
    return made;
  }();
  return *schema;
}

/// The string formats with a part of their own, by the name in the schema.
std::optional<FormatKind> formatKind(const Schema& schema) {
  const openapi::SchemaFormat* format = schema.format();
  if (format == nullptr) return std::nullopt;
  static const std::array<std::pair<std::string_view, FormatKind>, 20> kinds = {{
      {"date", FormatKind::Date},
      {"date-time", FormatKind::DateTime},
      {"time", FormatKind::Time},
      {"duration", FormatKind::Duration},
      {"email", FormatKind::Email},
      {"idn-email", FormatKind::Email},
      {"hostname", FormatKind::Hostname},
      {"idn-hostname", FormatKind::Hostname},
      {"ipv4", FormatKind::IPv4},
      {"ipv6", FormatKind::IPv6},
      {"uri", FormatKind::URI},
      {"uri-reference", FormatKind::URIReference},
      {"iri", FormatKind::URI},
      {"iri-reference", FormatKind::URIReference},
      {"uri-template", FormatKind::URITemplate},
      {"uuid", FormatKind::UUID},
      {"json-pointer", FormatKind::JsonPointer},
      {"relative-json-pointer", FormatKind::RelativeJsonPointer},
      {"regex", FormatKind::Regex},
      {"byte", FormatKind::Byte},
  }};
  for (const auto& [name, kind] : kinds) {
    if (format->name == name) return kind;
  }
  return std::nullopt;
}

bool hasFormat(const SchemaSet& set, std::string_view name) {
  return std::any_of(set.begin(), set.end(), [name](const Member& m) {
    return m.schema->format() != nullptr && m.schema->format()->name == name;
  });
}

std::string boundText(const openapi::NumericBound& bound, bool lower) {
  const char* keyword =
      bound.exclusive ? (lower ? "exclusiveMinimum" : "exclusiveMaximum") : (lower ? "minimum" : "maximum");
  return fmt::format("{} {}", keyword, bound.value.toString());
}

/// A range the configuration gives, moved to where a schema's lone bound
/// lies beyond it: a minimum above the configured maximum draws from that
/// minimum up over the configured width, a maximum below the configured
/// minimum likewise downwards. A bound inside the configured range keeps the
/// configured end on the other side.
template <class T>
std::pair<T, T> drawRange(const std::optional<T>& low, const std::optional<T>& high, T configLow, T configHigh) {
  const T width = configHigh - configLow;
  if (low && high) return {*low, *high};
  if (low) return {*low, *low <= configHigh ? configHigh : *low + width};
  if (high) return {*high >= configLow ? configLow : *high - width, *high};
  return {configLow, configHigh};
}

/// The sizes to draw from for a pair of size keywords: the configured range,
/// narrowed by the schema's bounds, and moved up as drawRange does where the
/// schema's minimum lies above it; a maximum alone draws from 0. A schema's
/// large maximum does not widen the range: samples stay readable.
std::pair<std::uint64_t, std::uint64_t> sizeRange(const std::optional<std::uint64_t>& min,
                                                  const std::optional<std::uint64_t>& max, std::uint64_t configMin,
                                                  std::uint64_t configMax, std::string_view minName,
                                                  std::string_view maxName) {
  if (min && max && *min > *max) {
    throw NodeError(fmt::format("{} {} is greater than {} {}", minName, *min, maxName, *max), nullptr);
  }
  const std::uint64_t low = min.value_or(max ? 0 : configMin);
  if (low > limits::maxMinimum) {
    throw NodeError(fmt::format("{} {} is larger than {}", minName, low, limits::maxMinimum), nullptr);
  }
  std::uint64_t high = configMax;
  if (low > configMax) {
    const std::uint64_t width = configMax - configMin;
    high = width > std::numeric_limits<std::uint64_t>::max() - low ? std::numeric_limits<std::uint64_t>::max()
                                                                   : low + width;
  }
  if (max) high = std::min(high, *max);
  return {low, high};
}

/// A schema admitting every type but null, merged into a oneOf branch that
/// must not yield null.
const Schema& notNull() {
  static const Schema* schema = [] {
    auto* made = new Schema(nullptr);
    for (SchemaType type : {SchemaType::Boolean, SchemaType::Object, SchemaType::Array, SchemaType::Number,
                            SchemaType::String, SchemaType::Integer}) {
      made->addType(type);
    }
    return made;
  }();
  return *schema;
}

}  // namespace

// ---------------------------------------------------------------------------
// The generator

// The parts of schema sets, each built when a sample first reaches it and
// kept for every later sample and generator that shares the builder. Parts
// hold bounds but no sampling state, so sharing them changes no sample.
class SampleParts::Impl {
public:
  GeneratorConfig config_;
  OwnValue ownValue_;

  const Entry* entryFor(SchemaSet set, const Schema* origin) {
    auto [position, inserted] = entries_.try_emplace(std::move(set));
    if (inserted) {
      position->second.origin = origin;
      position->second.key = &position->first;
    }
    return &position->second;
  }

  /// The entry of one schema with its allOf members; most schemas have none
  /// and are looked up by address alone.
  const Entry* entryForSchema(const Schema* schema) {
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

  /// The entry of a schema whose samples are the document's own value for
  /// it; null when it has none.
  const Entry* ownEntry(const Schema* schema) {
    if (!ownValue_) return nullptr;
    auto [position, inserted] = owned_.try_emplace(schema);
    if (inserted) {
      if (const JV* value = ownValue_(schema)) {
        position->second.origin = schema;
        position->second.part = std::make_unique<EnumPart>(std::vector<const JV*>{value});
      }
    }
    return position->second.part != nullptr ? &position->second : nullptr;
  }

  void ensureBuilt(const Entry& entry) {
    if (entry.part != nullptr) return;
    try {
      entry.part = entry.key != nullptr ? build(*static_cast<const SchemaSet*>(entry.key), entry.origin)
                                        : build(SchemaSet{Member{entry.origin, 0}}, entry.origin);
    } catch (const NodeError& error) {
      if (error.node() != nullptr) throw;
      throw NodeError(error.what(), entry.origin);
    }
  }

  /// Whether the schema's own keywords admit no value. What its subschemas
  /// admit shows when their parts are built, so the test stays local and
  /// cheap where the model's always-false test walks the whole tree.
  bool falsy(const Schema* schema) {
    auto [position, inserted] = falsy_.try_emplace(schema, false);
    if (inserted) position->second = admitsNothing(*schema);
    return position->second;
  }

  static bool admitsNothing(const Schema& s) { return !contradiction(s).empty(); }

  /// Why the schema's own keywords admit no value: the bounds that
  /// contradict each other; empty when they admit some.
  static std::string contradiction(const Schema& s) {
    if (s.notSchemaNode() != nullptr && s.notSchema() != nullptr && s.notSchema()->isAlwaysTrue()) {
      return "the schema admits no value";
    }
    const std::size_t count = s.typeCount();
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
        if (order == 0 && (upper->exclusive || lower->exclusive)) {
          return fmt::format("{} and {} leave no value between them", boundText(*lower, true),
                             boundText(*upper, false));
        }
      }
    }
    if (count != 1) return {};
    const auto reversed = [](std::string_view minName, const std::optional<std::uint64_t>& min,
                             std::string_view maxName, const std::optional<std::uint64_t>& max) {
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

  /// A branch whose schemas cannot hold together is not offered.
  bool viable(const SchemaSet& set) {
    for (const Member& m : set) {
      if (falsy(m.schema)) return false;
    }
    bool typed = false;
    return typeMask(set, typed) != 0;
  }

  std::unique_ptr<GenBase> build(const SchemaSet& set, const Schema* origin) {
    for (const Member& m : set) {
      if (falsy(m.schema)) throw NodeError(contradiction(*m.schema), m.schema->parent() != nullptr ? m.schema : origin);
    }
    for (std::size_t i = 0; i < set.size(); ++i) {
      const Schema& s = *set[i].schema;
      if (!(set[i].taken & oneOfTaken) && s.oneOfCount() > 0) return buildChoice(set, i, oneOfTaken, origin);
      if (!(set[i].taken & anyOfTaken) && s.anyOfCount() > 0) return buildChoice(set, i, anyOfTaken, origin);
    }
    return buildMerged(set);
  }

  std::unique_ptr<GenBase> buildChoice(const SchemaSet& set, std::size_t index, std::uint8_t which,
                                       const Schema* origin) {
    const Schema& s = *set[index].schema;
    const std::size_t count = which == oneOfTaken ? s.oneOfCount() : s.anyOfCount();
    struct Branch {
      SchemaSet set;
      const Schema* schema;
      std::set<std::string, std::less<>> required;  // names the branch itself requires
    };
    std::vector<Branch> viableBranches;
    std::size_t allowingNull = 0;
    for (std::size_t b = 0; b < count; ++b) {
      const Schema* branch = which == oneOfTaken ? s.oneOfAt(b) : s.anyOfAt(b);
      if (branch == nullptr) continue;
      SchemaSet own;
      addWithAllOf(own, branch);
      SchemaSet next = set;
      next[index].taken |= which;
      next.insert(next.end(), own.begin(), own.end());
      normalize(next);
      if (!viable(next) || !requiredAllowed(next)) continue;
      bool typed = false;
      const bool null = (typeMask(next, typed) & typeBit(SchemaType::Null)) != 0;
      if (typed && null) ++allowingNull;
      Branch entry{std::move(next), branch, {}};
      for (const Member& m : own) entry.required.insert(m.schema->required().begin(), m.schema->required().end());
      viableBranches.push_back(std::move(entry));
    }
    std::set<std::string, std::less<>> baseRequired;
    for (const Member& m : set) baseRequired.insert(m.schema->required().begin(), m.schema->required().end());
    // A sample matching several oneOf branches matches none: null where two
    // branches allow it, and a property another branch requires, are left out.
    const bool oneOf = which == oneOfTaken;
    std::vector<const Entry*> branches;
    for (Branch& branch : viableBranches) {
      if (oneOf && allowingNull >= 2) branch.set.push_back(Member{&notNull(), 0});
      if (oneOf) {
        std::vector<std::string> forbidden;
        for (const Branch& other : viableBranches) {
          for (const std::string& name : other.required) {
            if (!branch.required.contains(name) && !baseRequired.contains(name)) forbidden.push_back(name);
          }
        }
        if (!forbidden.empty()) branch.set.push_back(Member{&without(forbidden), 0});
      }
      normalize(branch.set);
      if (!viable(branch.set)) continue;
      branches.push_back(entryFor(std::move(branch.set), branch.schema));
    }
    if (branches.empty()) throw NodeError("No branch of the schema can be generated", origin);
    return std::make_unique<ChoicePart>(std::move(branches));
  }

  /// A required name without a schema of its own takes the default value,
  /// which a schema without additional properties refuses.
  static bool requiredAllowed(const SchemaSet& set) {
    bool closed = false;
    for (const Member& m : set) {
      const Schema* extra = m.schema->additionalProperties();
      closed =
          closed || (m.schema->additionalPropertiesNode() != nullptr && extra != nullptr && extra->isAlwaysFalse());
    }
    if (!closed) return true;
    for (const Member& m : set) {
      for (const std::string& name : m.schema->required()) {
        bool described = false;
        for (const Member& other : set) described = described || other.schema->property(name) != nullptr;
        if (!described) return false;
      }
    }
    return true;
  }

  /// A schema that admits objects only without the named properties.
  const Schema& without(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    auto [position, inserted] = withoutSchemas_.try_emplace(names);
    if (inserted) {
      position->second = std::make_unique<Schema>(nullptr);
      for (const std::string& name : names) position->second->addProperty(name)->ensureNotSchema();
    }
    return *position->second;
  }

  std::unique_ptr<GenBase> buildMerged(const SchemaSet& set) {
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
          if (&m.schema->enumValues() != values && !m.schema->enumValues().empty() && !m.schema->enumContains(*value)) {
            everywhere = false;
            break;
          }
        }
        if (everywhere) allowed.push_back(value.get());
      }
    }

    if (!typed) {
      if (values == nullptr) return std::make_unique<TruthyPart>();
      return std::make_unique<EnumPart>(std::move(allowed));
    }
    if (mask == typeBit(SchemaType::Boolean)) return booleanPart(values, allowed);
    if (values != nullptr) {
      std::erase_if(allowed, [mask](const JV* value) { return !valueHasType(*value, mask); });
      if (allowed.empty()) throw NodeError("No enum value is of the schema's type", nullptr);
      return std::make_unique<EnumPart>(std::move(allowed));
    }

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

  static std::unique_ptr<GenBase> booleanPart(const openapi::ValueList* values, const std::vector<const JV*>& allowed) {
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

  std::unique_ptr<GenBase> typePart(const SchemaSet& set, SchemaType type) {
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

  struct Bounds {
    std::optional<openapi::NumericBound> lower;
    std::optional<openapi::NumericBound> upper;
  };

  static Bounds bounds(const SchemaSet& set) {
    Bounds result;
    for (const Member& m : set) {
      mergeLower(result.lower, m.schema->lowerBound());
      mergeUpper(result.upper, m.schema->upperBound());
    }
    return result;
  }

  std::unique_ptr<GenBase> integerPart(const SchemaSet& set) {
    const Bounds b = bounds(set);
    std::optional<Wide> ownLow;
    std::optional<Wide> ownHigh;
    if (b.lower) ownLow = integerBound(b.lower->value, b.lower->exclusive, true);
    if (b.upper) ownHigh = integerBound(b.upper->value, b.upper->exclusive, false);
    const bool int32 = hasFormat(set, "int32");
    const Wide limitLow = int32 ? Wide{std::numeric_limits<std::int32_t>::min()} : int64Min;
    const Wide limitHigh = int32 ? Wide{std::numeric_limits<std::int32_t>::max()} : int64Max;
    const char* limitName = int32 ? "int32 value" : "64-bit integer";
    if (ownLow && *ownLow > limitHigh) {
      throw NodeError(fmt::format("{} is above the largest {} {}", boundText(*b.lower, true), limitName,
                                  static_cast<std::int64_t>(limitHigh)),
                      nullptr);
    }
    if (ownHigh && *ownHigh < limitLow) {
      throw NodeError(fmt::format("{} is below the smallest {} {}", boundText(*b.upper, false), limitName,
                                  static_cast<std::int64_t>(limitLow)),
                      nullptr);
    }
    if (ownLow && ownHigh && *ownLow > *ownHigh) {
      throw NodeError(
          fmt::format("No integer lies between {} and {}", boundText(*b.lower, true), boundText(*b.upper, false)),
          nullptr);
    }
    const Wide configLow = integerBound(config_.minimum, false, true);
    const Wide configHigh = std::max(configLow, integerBound(config_.maximum, false, false));
    auto [low, high] = drawRange(ownLow, ownHigh, configLow, configHigh);
    low = std::clamp(low, limitLow, limitHigh);
    high = std::clamp(high, limitLow, limitHigh);
    std::int64_t step = 1;
    for (const Member& m : set) {
      if (!m.schema->multipleOf()) continue;
      if (const auto own = integerStep(*m.schema->multipleOf())) step = lcmOrThrow(step, *own);
    }
    const Wide first = ceilDiv(low, step) * step;
    const Wide last = floorDiv(high, step) * step;
    if (first > last) {
      // A range of the configuration's gives way to the nearest multiple.
      if (!ownHigh && first <= limitHigh) {
        high = first;
      } else if (!ownLow && last >= limitLow) {
        low = last;
      } else {
        throw NodeError(
            fmt::format("No multiple of {} lies between {} and {}", step,
                        ownLow ? boundText(*b.lower, true) : fmt::format("{}", static_cast<std::int64_t>(low)),
                        ownHigh ? boundText(*b.upper, false) : fmt::format("{}", static_cast<std::int64_t>(high))),
            nullptr);
      }
    }
    return std::make_unique<IntegerPart>(static_cast<std::int64_t>(low), static_cast<std::int64_t>(high), step);
  }

  std::unique_ptr<GenBase> numberPart(const SchemaSet& set) {
    // The validator takes these formats for integers of a number schema too.
    if (hasFormat(set, "int32") || hasFormat(set, "int64")) return integerPart(set);
    const Bounds b = bounds(set);
    const bool single = hasFormat(set, "float");
    const double limit = single ? 3.4028234663852886e38 : std::numeric_limits<double>::max();
    const char* limitName = single ? "float" : "double";
    std::optional<double> ownLow;
    std::optional<double> ownHigh;
    if (b.lower) ownLow = b.lower->value.toDouble();
    if (b.upper) ownHigh = b.upper->value.toDouble();
    if (ownLow && *ownLow > limit) {
      throw NodeError(fmt::format("{} is above the largest {} {}", boundText(*b.lower, true), limitName, limit),
                      nullptr);
    }
    if (ownHigh && *ownHigh < -limit) {
      throw NodeError(fmt::format("{} is below the smallest {} {}", boundText(*b.upper, false), limitName, -limit),
                      nullptr);
    }
    const double configLow = config_.minimum.toDouble();
    const double configHigh = std::max(configLow, config_.maximum.toDouble());
    auto [low, high] = drawRange(ownLow, ownHigh, configLow, configHigh);
    low = std::clamp(low, -limit, limit);
    high = std::clamp(high, -limit, limit);
    const bool exclusiveLow = b.lower && b.lower->exclusive;
    const bool exclusiveHigh = b.upper && b.upper->exclusive;
    const Number* multiple = nullptr;
    double step = 0;
    for (const Member& m : set) {
      if (m.schema->multipleOf() && m.schema->multipleOf()->toDouble() > step) {
        multiple = &*m.schema->multipleOf();
        step = multiple->toDouble();
      }
    }
    if (step > 0) {
      double first = std::ceil(low / step);
      if (exclusiveLow && first * step <= low) first += 1;
      double last = std::floor(high / step);
      if (exclusiveHigh && last * step >= high) last -= 1;
      if (first > last) {
        // A range of the configuration's gives way to the nearest multiple.
        if (!ownHigh && first * step <= limit) {
          high = first * step;
        } else if (!ownLow && last * step >= -limit) {
          low = last * step;
        } else {
          throw NodeError(fmt::format("No multiple of {} lies between {} and {}", multiple->toString(),
                                      ownLow ? boundText(*b.lower, true) : fmt::format("{}", low),
                                      ownHigh ? boundText(*b.upper, false) : fmt::format("{}", high)),
                          nullptr);
        }
      }
    }
    return std::make_unique<NumberPart>(low, ownLow && exclusiveLow, high, ownHigh && exclusiveHigh, step);
  }

  std::unique_ptr<GenBase> stringPart(const SchemaSet& set) {
    std::optional<std::uint64_t> minLength;
    std::optional<std::uint64_t> maxLength;
    std::vector<std::string> patterns;
    for (const Member& m : set) {
      if (m.schema->pattern()) patterns.push_back(*m.schema->pattern());
      takeLarger(minLength, m.schema->minLength());
      takeSmaller(maxLength, m.schema->maxLength());
    }
    if (minLength && maxLength && *minLength > *maxLength) {
      throw NodeError(fmt::format("minLength {} is greater than maxLength {}", *minLength, *maxLength), nullptr);
    }
    for (const Member& m : set) {
      if (const auto kind = formatKind(*m.schema)) {
        return std::make_unique<FormatPart>(*kind, minLength.value_or(0),
                                            maxLength.value_or(std::numeric_limits<std::uint64_t>::max()));
      }
    }
    // A pattern (an empty one too) decides the sample; its lengths still bound it.
    if (!patterns.empty()) return std::make_unique<RegexPart>(std::move(patterns), minLength.value_or(0), maxLength);
    auto [min, max] = sizeRange(minLength, maxLength, config_.minLength, config_.maxLength, "minLength", "maxLength");
    if (hasFormat(set, "password")) {
      // The validator takes only a non-empty text for a password.
      if (max == 0) throw NodeError("maxLength 0 leaves no room for a password", nullptr);
      min = std::max<std::uint64_t>(min, 1);
    }
    return std::make_unique<StringPart>(min, max);
  }

  std::unique_ptr<GenBase> arrayPart(const SchemaSet& set) {
    std::optional<std::uint64_t> minItems;
    std::optional<std::uint64_t> maxItems;
    bool unique = false;
    SchemaSet items;
    const Schema* itemsOrigin = nullptr;
    for (const Member& m : set) {
      takeLarger(minItems, m.schema->minItems());
      takeSmaller(maxItems, m.schema->maxItems());
      unique = unique || m.schema->uniqueItems();
      if (const Schema* own = m.schema->items()) {
        if (itemsOrigin == nullptr) itemsOrigin = own;
        addWithAllOf(items, own);
      }
    }
    const auto [min, max] = sizeRange(minItems, maxItems, config_.minItems, config_.maxItems, "minItems", "maxItems");
    const Entry* entry = nullptr;
    if (itemsOrigin != nullptr) {
      normalize(items);
      const Entry* own = items.size() == 1 ? ownEntry(items.front().schema) : nullptr;
      entry = own != nullptr ? own : entryFor(std::move(items), itemsOrigin);
    }
    return std::make_unique<ArrayPart>(entry, min, max, unique);
  }

  std::unique_ptr<GenBase> objectPart(const SchemaSet& set) {
    if (set.size() == 1) return singleObjectPart(set);
    std::map<std::string_view, SchemaSet> properties;
    std::map<std::string_view, const Schema*> origins;
    std::set<std::string_view> required;
    std::optional<std::uint64_t> minProperties;
    std::optional<std::uint64_t> maxProperties;
    for (const Member& m : set) {
      for (const auto& [name, node] : m.schema->properties()) {
        const Schema* property = openapi::asSchema(node.get());
        if (property == nullptr) continue;
        addWithAllOf(properties[name], property);
        origins.try_emplace(name, property);
      }
      required.insert(m.schema->required().begin(), m.schema->required().end());
      takeLarger(minProperties, m.schema->minProperties());
      takeSmaller(maxProperties, m.schema->maxProperties());
    }
    PropertyList requiredList;
    PropertyList optionalList;
    for (auto& [name, schemas] : properties) {
      normalize(schemas);
      const bool forbidden =
          std::any_of(schemas.begin(), schemas.end(), [this](const Member& m) { return falsy(m.schema); });
      // A property no value satisfies can only be left out.
      if (forbidden && !required.contains(name)) continue;
      const Entry* entry =
          schemas.size() == 1 ? entryForSchema(schemas.front().schema) : entryFor(std::move(schemas), origins[name]);
      (required.contains(name) ? requiredList : optionalList).emplace_back(name, entry);
    }
    // A required name without a schema of its own takes the default value.
    for (std::string_view name : required) {
      if (!properties.contains(name)) requiredList.emplace_back(name, nullptr);
    }
    return makeObjectPart(std::move(requiredList), std::move(optionalList), minProperties, maxProperties, set);
  }

  /// The common case of an object schema without allOf or a chosen branch.
  std::unique_ptr<GenBase> singleObjectPart(const SchemaSet& set) {
    const Schema& schema = *set.front().schema;
    PropertyList requiredList;
    PropertyList optionalList;
    const auto& required = schema.required();
    for (const auto& [name, node] : schema.properties()) {
      const Schema* property = openapi::asSchema(node.get());
      if (property == nullptr) continue;
      const bool isRequired = required.contains(name);
      // A property no value satisfies can only be left out.
      if (!isRequired && admitsNothing(*property)) continue;
      (isRequired ? requiredList : optionalList).emplace_back(name, entryForSchema(property));
    }
    for (const std::string& name : required) {
      if (!schema.properties().contains(name)) requiredList.emplace_back(name, nullptr);
    }
    return makeObjectPart(std::move(requiredList), std::move(optionalList), schema.minProperties(),
                          schema.maxProperties(), set);
  }

  std::unique_ptr<GenBase> makeObjectPart(PropertyList requiredList, PropertyList optionalList,
                                          const std::optional<std::uint64_t>& minProperties,
                                          const std::optional<std::uint64_t>& maxProperties, const SchemaSet& set) {
    std::sort(requiredList.begin(), requiredList.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!minProperties && !maxProperties) {
      return std::make_unique<ObjectPart>(std::move(requiredList), std::move(optionalList), true, 0, 0);
    }
    const std::uint64_t requiredCount = requiredList.size();
    const std::uint64_t optionalCount = optionalList.size();
    if (maxProperties && *maxProperties < requiredCount) {
      throw NodeError(
          fmt::format("maxProperties {} is less than the {} required properties", *maxProperties, requiredCount),
          nullptr);
    }
    const std::uint64_t declared = requiredCount + optionalCount;
    if (!minProperties || *minProperties <= declared) {
      const std::uint64_t minOptional =
          minProperties && *minProperties > requiredCount ? *minProperties - requiredCount : 0;
      const std::uint64_t maxOptional =
          maxProperties ? std::min(optionalCount, *maxProperties - requiredCount) : optionalCount;
      return std::make_unique<ObjectPart>(std::move(requiredList), std::move(optionalList), false, minOptional,
                                          maxOptional);
    }
    // More properties than the schema declares: every declared one, and
    // others of names it does not declare.
    const auto [low, high] = sizeRange(minProperties, maxProperties, config_.minProperties, config_.maxProperties,
                                       "minProperties", "maxProperties");
    ExtraProperties extra;
    extra.min = low - declared;
    extra.max = high - declared;
    SchemaSet values;
    SchemaSet names;
    const Schema* valuesOrigin = nullptr;
    const Schema* namesOrigin = nullptr;
    bool closed = false;
    bool unevaluatedClosed = false;
    for (const Member& m : set) {
      const Schema& s = *m.schema;
      if (s.additionalPropertiesNode() != nullptr) {
        const Schema* additional = s.additionalProperties();
        const bool forbids = additional != nullptr && additional->isAlwaysFalse();
        closed = closed || forbids;
        if (additional != nullptr && !forbids) {
          if (valuesOrigin == nullptr) valuesOrigin = additional;
          addWithAllOf(values, additional);
        }
      }
      if (s.unevaluatedPropertiesNode() != nullptr && s.unevaluatedProperties() != nullptr &&
          s.unevaluatedProperties()->isAlwaysFalse()) {
        unevaluatedClosed = true;
      }
      if (const Schema* own = s.propertyNames()) {
        if (namesOrigin == nullptr) namesOrigin = own;
        addWithAllOf(names, own);
      }
    }
    for (const Member& m : set) {
      for (const auto& [name, node] : m.schema->properties()) extra.reserved.push_back(name);
    }
    std::sort(extra.reserved.begin(), extra.reserved.end());
    if (closed || (unevaluatedClosed && valuesOrigin == nullptr)) {
      throw NodeError(
          fmt::format("minProperties {} is greater than the {} properties the schema allows", *minProperties, declared),
          nullptr);
    }
    if (valuesOrigin != nullptr) {
      normalize(values);
      extra.values = entryFor(std::move(values), valuesOrigin);
    }
    if (namesOrigin != nullptr) {
      names.push_back(Member{&stringType(), 0});
      normalize(names);
      extra.names = entryFor(std::move(names), namesOrigin);
    }
    return std::make_unique<ObjectPart>(std::move(requiredList), std::move(optionalList), false, optionalCount,
                                        optionalCount, extra);
  }

  std::unordered_map<SchemaSet, Entry, SchemaSetHash> entries_;
  std::unordered_map<const Schema*, Entry> singles_;
  std::unordered_map<const Schema*, Entry> owned_;
  std::unordered_map<const Schema*, bool> falsy_;
  std::map<std::vector<std::string>, std::unique_ptr<Schema>> withoutSchemas_;
};

class Generator::Impl final : public Runner {
public:
  explicit Impl(SampleParts::Impl* shared) : parts_(shared != nullptr ? shared : &own_) {}

  const GeneratorConfig& config() const override { return parts_->config_; }
  GeneratorConfig& config() { return parts_->config_; }
  void setOwnValue(OwnValue ownValue) { parts_->ownValue_ = std::move(ownValue); }
  std::minstd_rand& engine() override { return engine_; }

  void generate(const Schema* schema, JV& out) override { generateEntry(parts_->entryForSchema(schema), out); }

  void generateDefault(JV& out) override { out.setInteger(42); }

  void generateEntry(const Entry* entry, JV& out) override {
    // Each value takes its line's indentation and separator in indented JSON.
    bytes_ += 2 * depth_ + 2;
    if (cut_ || bytes_ > config().maxBytes) {
      cutHere(entry, out);
      return;
    }
    if (entry == nullptr) {
      generateDefault(out);
      bytes_ += 2;
      return;
    }
    if (depth_ >= limits::maxDepth) {
      throw NodeError("the schema requires itself without end, so no value of it is finite", entry->origin);
    }
    ++depth_;
    ++values_;
    const Schema* outer = at_;
    at_ = entry->origin;
    struct Leave {
      std::size_t& depth;
      const Schema*& at;
      const Schema* outer;
      ~Leave() {
        --depth;
        at = outer;
      }
    } leave{depth_, at_, outer};
    parts_->ensureBuilt(*entry);
    const std::uint64_t before = bytes_;
    try {
      entry->part->generate(*this, out);
    } catch (const NodeError& error) {
      if (error.node() != nullptr) throw;
      throw NodeError(error.what(), entry->origin);
    }
    if (entry->part->delegates()) return;
    // A value made without entries of its own (a scalar, an enum's value)
    // counts whole; a container adds its keys and brackets to its elements.
    bytes_ += bytes_ == before ? jsonSize(out) : ownSize(out);
  }

  bool shallow() const override { return cut_ || depth_ > config().maxDepth || values_ > limits::valueBudget; }

  bool cut() const override { return cut_; }

  const Schema* cutAt() const { return cut_ ? cutAt_ : nullptr; }

  void setSchema(const Schema* schema) {
    if (schema == schema_) return;
    schema_ = schema;
    root_ = nullptr;
    const Entry* entry = parts_->entryForSchema(schema);
    // Errors of the schema itself show here; those of its parts when a sample
    // first reaches them.
    parts_->ensureBuilt(*entry);
    root_ = entry;
  }

  std::unique_ptr<JV> sample() {
    if (root_ == nullptr) throw std::logic_error("No schema to generate a sample for");
    depth_ = 0;
    values_ = 0;
    bytes_ = 0;
    cut_ = false;
    cutAt_ = nullptr;
    at_ = nullptr;
    auto value = std::make_unique<JV>();
    generateEntry(root_, *value);
    return value;
  }

private:
  SampleParts::Impl own_;
  SampleParts::Impl* parts_;
  std::minstd_rand engine_{1};
  const Schema* schema_ = nullptr;
  const Entry* root_ = nullptr;
  std::size_t depth_ = 0;
  std::size_t values_ = 0;
  /// About the size of the sample's JSON text so far.
  std::uint64_t bytes_ = 0;
  bool cut_ = false;
  const Schema* cutAt_ = nullptr;
  /// The schema whose value is being made.
  const Schema* at_ = nullptr;
  std::string note_;

  void cutHere(const Entry* entry, JV& out) {
    if (!cut_) {
      cut_ = true;
      cutAt_ = entry != nullptr ? entry->origin : at_;
      note_ = cutNote(config().maxBytes);
    }
    out.setString(note_);
    bytes_ += note_.size() + 2;
  }

  /// The size of a container's own keys and brackets, its closing bracket
  /// on a line of its own.
  std::uint64_t ownSize(const JV& value) const {
    std::uint64_t size = 2 * depth_ + 2;
    if (value.kind() == jv::JVKind::Object) {
      for (const auto& member : value.members()) size += member.first.size() + 4;
    }
    return size;
  }

  /// About the length of the number's text, without writing it.
  static std::uint64_t numberSize(const Number& number) {
    if (!number.isInt64()) return 24;
    std::int64_t value = number.int64Value();
    std::uint64_t size = value < 0 ? 2 : 1;
    while (value <= -10 || value >= 10) {
      value /= 10;
      ++size;
    }
    return size;
  }

  /// About the size of the value as indented JSON below the current depth.
  std::uint64_t jsonSize(const JV& value) const {
    std::uint64_t size = 0;
    std::vector<std::pair<const JV*, std::size_t>> stack{{&value, depth_}};
    while (!stack.empty()) {
      const auto [at, depth] = stack.back();
      stack.pop_back();
      switch (at->kind()) {
        case jv::JVKind::Null:
        case jv::JVKind::Boolean: size += 5; break;
        case jv::JVKind::Number: size += numberSize(at->asNumber()); break;
        case jv::JVKind::String: size += at->asString().size() + 2; break;
        case jv::JVKind::Array:
          size += 2;
          for (const JV* element : at->elements()) {
            size += 2 * depth + 4;
            stack.emplace_back(element, depth + 1);
          }
          break;
        case jv::JVKind::Object:
          size += 2;
          for (const auto& [key, member] : at->members()) {
            size += 2 * depth + 8 + key.size();
            stack.emplace_back(member, depth + 1);
          }
          break;
      }
    }
    return size;
  }
};

SampleParts::SampleParts() : impl_(std::make_unique<Impl>()) {}

SampleParts::~SampleParts() = default;

const jv::JV* ownValueOf(const Schema* schema, const openapi::Document* source) {
  if (source != nullptr) {
    const jv::JV* written = source->source(schema);
    if (written != nullptr && written->kind() == jv::JVKind::Object) {
      if (const jv::JV* example = written->findMember("example")) return example;
      const jv::JV* examples = written->findMember("examples");
      if (examples != nullptr && examples->kind() == jv::JVKind::Array && !examples->elements().empty()) {
        return examples->elements().front();
      }
    }
  }
  const openapi::ValueMap& examples = schema->examples();
  if (!examples.empty()) {
    // Read from an array, the names are the positions: "0" is the first.
    const auto first = schema->examplesFromArray() ? examples.find("0") : examples.begin();
    if (first != examples.end()) return first->second.get();
  }
  return schema->defaultValue();
}

GeneratorConfig& SampleParts::config() { return impl_->config_; }

void SampleParts::setOwnValue(OwnValue ownValue) { impl_->ownValue_ = std::move(ownValue); }

Generator::Generator() : impl_(std::make_unique<Impl>(nullptr)) {}

Generator::Generator(const Schema* schema) : Generator() { setSchema(schema); }

Generator::Generator(const Schema* schema, SampleParts& parts) : impl_(std::make_unique<Impl>(parts.impl_.get())) {
  setSchema(schema);
}

Generator::~Generator() = default;

GeneratorConfig& Generator::config() { return impl_->config(); }

void Generator::setOwnValue(OwnValue ownValue) { impl_->setOwnValue(std::move(ownValue)); }

void Generator::setSchema(const Schema* schema) { impl_->setSchema(schema); }

std::unique_ptr<JV> Generator::generate() { return impl_->sample(); }

const Schema* Generator::cutAt() const { return impl_->cutAt(); }

}  // namespace oxbeam::jv_generator
