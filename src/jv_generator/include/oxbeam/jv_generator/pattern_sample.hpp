#pragma once

// A sample string for a schema "pattern": the first test string of the
// pattern that the patterns accept whole and whose length fits.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace oxbeam::jv_generator {

/// A pattern that does not compile, or one for which no sample was found.
class PatternSampleError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class PatternSampler {
public:
  /// Compiles every pattern; PatternSampleError "Invalid pattern: ..." for a
  /// pattern the regular-expression engine refuses. With several patterns a
  /// sample must match them all.
  PatternSampler(std::vector<std::string> patterns, std::uint64_t minLength, std::optional<std::uint64_t> maxLength);

  /// The sample; the same for the same patterns and lengths for the life of
  /// the process. PatternSampleError when there is none.
  const std::string& sample() const;

private:
  std::vector<std::string> patterns_;
  std::uint64_t minLength_;
  std::optional<std::uint64_t> maxLength_;
};

/// The length of a UTF-8 text in characters.
std::uint64_t characterCount(const std::string& text);

}  // namespace oxbeam::jv_generator
