#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv_generator/generator.hpp"
#include "oxbeam/number/number.hpp"
#include "oxbeam/openapi_generator/plugin.hpp"

namespace oxbeam::openapi {
class Node;
class Schema;
}  // namespace oxbeam::openapi

namespace oxbeam::openapi_generator::data {

/// Most values one run may generate.
inline constexpr std::uint64_t maxQuantity = 1'000'000;

/// The objects of "/commands/generate/data" the plugin reads and their
/// members, from the section (path "").
std::vector<jv::ConfigSection> configurationSections();

/// generate data: samples of one schema of the document, written to one JSON
/// or YAML file.
class Plugin final : public openapi_generator::Plugin {
public:
  explicit Plugin(GenerationDriver& driver);
  ~Plugin() override;

  /// "pointer", "mimeType" and "quantity" are checked here (ConfigError).
  void setOption(const std::string& name, const std::string& value) override;
  /// Reads "/commands/generate/data" into the generator's bounds.
  void configure(const jv::JV& root) override;
  /// Numbers -10..10, lengths and properties 0..10, items 0..3.
  void applyDefaults() override;

protected:
  void configureSelf() override;
  void collectData() override;
  void generateCode() override;

private:
  /// The next sample; a generation error names its schema by pointer.
  std::unique_ptr<jv::JV> sample();
  /// Runs `make`, which makes the next sample, as sample() does.
  void sample(const std::function<void()>& make);
  /// The pointer of the node, or of its nearest ancestor the document holds.
  std::string pointerOf(const openapi::Node* node) const;

  std::string pointer_ = "/";
  std::string mimeType_ = "application/json";
  number::Number quantity_{std::int64_t{1}};
  const openapi::Schema* schema_ = nullptr;
  jv::JVDocument output_;
  std::unique_ptr<jv::JV> first_;
  std::unique_ptr<jv_generator::Generator> generator_;
  bool cutReported_ = false;
};

}  // namespace oxbeam::openapi_generator::data
