#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv_generator/generator_config.hpp"

namespace oxbeam::openapi {
class Document;
class Schema;
}  // namespace oxbeam::openapi

namespace oxbeam::jv_generator {

class GenBase;
/// Where a part writes its value as JSON text (parts.hpp).
struct JsonText;

/// The engine of std::minstd_rand, drawing the same numbers from the same
/// seed, for every distribution alike. Its step takes the remainder of the
/// product modulo 2^31 - 1, a Mersenne prime, by adding the product's bits
/// above the 31st to those below, where the library's engine divides: a
/// sample draws for each of its values, one step after the other.
class SampleEngine {
public:
  using result_type = std::minstd_rand::result_type;
  static constexpr result_type multiplier = std::minstd_rand::multiplier;
  static constexpr result_type modulus = std::minstd_rand::modulus;
  static constexpr result_type min() { return std::minstd_rand::min(); }
  static constexpr result_type max() { return std::minstd_rand::max(); }

  explicit SampleEngine(result_type seed = 1) { this->seed(seed); }
  void seed(result_type seed) {
    state_ = seed % modulus;
    if (state_ == 0) state_ = 1;
  }
  result_type operator()() {
    // Below 2^47: the bits above the 31st number the multiples of 2^31,
    // each 1 more than a multiple of the modulus.
    const std::uint64_t product = state_ * multiplier;
    std::uint64_t folded = (product & modulus) + (product >> 31);
    if (folded >= modulus) folded -= modulus;
    state_ = folded;
    return static_cast<result_type>(state_);
  }

private:
  std::uint64_t state_ = 1;
};

/// The generator as its parts see it.
class Context {
public:
  virtual ~Context() = default;
  virtual const GeneratorConfig& config() const = 0;
  /// Asked for at every draw of every value: no virtual call.
  SampleEngine& engine() { return engine_; }
  /// Fills out with a sample of the schema.
  virtual void generate(const openapi::Schema* schema, jv::JV& out) = 0;
  /// The integer 42: the value of a schema that constrains nothing.
  virtual void generateDefault(jv::JV& out) = 0;

protected:
  SampleEngine engine_{1};
};

/// One part per schema (or set of schemas that must all hold); makes one
/// sample value per call.
class GenBase {
public:
  virtual ~GenBase() = default;
  virtual void generate(Context& context, jv::JV& out) const = 0;
  /// Whether the value comes whole from another part's entry.
  bool delegates() const { return delegates_; }
  /// Appends the value generate() would make as JSON text, drawing the same
  /// numbers; false, having drawn nothing, for a part that only makes values.
  virtual bool generateJson(Context& context, JsonText& out) const {
    (void)context;
    (void)out;
    return false;
  }

protected:
  GenBase() = default;
  explicit GenBase(bool delegates) : delegates_(delegates) {}

private:
  bool delegates_ = false;
};

/// The document's own value for a schema (its example, one of its examples,
/// its default), or null. Where a schema has one, its samples are that value:
/// a reader trusts the document's examples over made-up ones.
using OwnValue = std::function<const jv::JV*(const openapi::Schema*)>;

/// The schema's own value: its "example" as the document writes it (with
/// `source`, the document as read: the model keeps no such member), else the
/// first of its "examples", else its "default"; null when it has none.
const jv::JV* ownValueOf(const openapi::Schema* schema, const openapi::Document* source);

/// The parts that generators build for schemas, kept to be shared: a
/// documentation site makes a generator per example, and its examples reach
/// the same schemas again and again. Parts hold bounds but no sampling
/// state, so a generator sharing them makes the samples a fresh one makes.
/// It must not outlive the schemas, and serves one thread.
class SampleParts {
public:
  SampleParts();
  ~SampleParts();
  SampleParts(const SampleParts&) = delete;
  SampleParts& operator=(const SampleParts&) = delete;

  /// Bounds are copied into the parts when they are built.
  GeneratorConfig& config();
  /// Applies to the parts built after it.
  void setOwnValue(OwnValue ownValue);

  class Impl;

private:
  friend class Generator;
  std::unique_ptr<Impl> impl_;
};

/// Random sample values for schemas. Structure and numbers come from an engine
/// seeded with 1, so they repeat from run to run; format texts come from the
/// process-wide fake-data engine.
class Generator {
public:
  Generator();
  /// std::runtime_error and openapi::NodeError from setSchema pass through.
  explicit Generator(const openapi::Schema* schema);
  /// Builds its parts into `parts` and uses those already there; bounds are
  /// those of `parts`.
  Generator(const openapi::Schema* schema, SampleParts& parts);
  ~Generator();
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;

  /// Bounds are copied into the parts when they are built.
  GeneratorConfig& config();
  /// Applies to the parts built after it: call it before setSchema.
  void setOwnValue(OwnValue ownValue);
  /// Builds the parts of the schema tree; the same schema again does nothing.
  void setSchema(const openapi::Schema* schema);
  /// One sample of the schema last set; std::logic_error before any.
  std::unique_ptr<jv::JV> generate();
  /// Appends the sample generate() would make, as jv::appendNestedJson
  /// writes it `depth` containers deep, without building it.
  void generateJson(std::string& text, std::uint32_t depth);
  /// The same in two steps, for text kept where a string would clear its
  /// room first: makes the sample and gives the size of its text, which
  /// copyJson then writes from `to`, until the next sample is made.
  std::size_t makeJson(std::uint32_t depth);
  void copyJson(char* to) const;
  /// The schema where the last sample was cut for its size, or null.
  const openapi::Schema* cutAt() const;

  class Impl;

private:
  std::unique_ptr<Impl> impl_;
};

/// The text that stands for the values a sample leaves out past its size
/// bound: "… cut: the value would exceed 1 MB".
std::string cutNote(std::uint64_t maxBytes);
/// A size in bytes as the messages give it: "1 MB", "500 KB", "1500 bytes".
std::string sizeText(std::uint64_t bytes);

/// Limits that keep one sample finite and small.
namespace limits {
/// A sample nested deeper is taken for a recursive schema without a finite sample.
inline constexpr std::size_t maxDepth = 64;
/// Past this many values in one sample the shallow rule applies everywhere.
inline constexpr std::size_t valueBudget = 10'000;
/// A minimum length or item count above this is refused.
inline constexpr std::uint64_t maxMinimum = 1'000'000;
/// Redraws of an element that duplicates an earlier one.
inline constexpr int uniqueRetries = 100;
/// Redraws of a format's text whose length is outside the schema's range.
inline constexpr int formatRetries = 100;
}  // namespace limits

}  // namespace oxbeam::jv_generator
