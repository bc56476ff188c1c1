#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "oxbeam/jv_generator/generator.hpp"
#include "oxbeam/jv_generator/pattern_sample.hpp"

namespace oxbeam::jv_generator {

/// A string that every pattern of the schema accepts whole, with a length in
/// the schema's range. It draws nothing from the engine: the sample is the
/// same every time.
class RegexPart final : public GenBase {
public:
  /// NodeError "Invalid pattern: ..." for a pattern the regular-expression
  /// engine refuses.
  RegexPart(std::vector<std::string> patterns, std::uint64_t minLength, std::optional<std::uint64_t> maxLength);
  /// NodeError with the test-string generator's message when no sample fits.
  void generate(Context& context, jv::JV& out) const override;

private:
  std::optional<PatternSampler> sampler_;
};

}  // namespace oxbeam::jv_generator
