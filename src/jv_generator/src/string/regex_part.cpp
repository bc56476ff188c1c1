/*
 * Wraps PatternSampler as a part and turns its errors into NodeError: bad patterns fail at
 * construction, a fruitless search at generate.
 */
#include "regex_part.hpp"

#include "oxbeam/openapi/node.hpp"

namespace oxbeam::jv_generator {

RegexPart::RegexPart(std::vector<std::string> patterns, std::uint64_t minLength,
                     std::optional<std::uint64_t> maxLength) {
  try {
    // Built in the body through the optional, so that this try covers it.
    sampler_.emplace(std::move(patterns), minLength, maxLength);
  } catch (const PatternSampleError& e) {
    throw openapi::NodeError(e.what(), nullptr);
  }
}

void RegexPart::generate(Context&, jv::JV& out) const {
  try {
    out.setString(sampler_->sample());
  } catch (const PatternSampleError& e) {
    throw openapi::NodeError(e.what(), nullptr);
  }
}

}  // namespace oxbeam::jv_generator
