// Parses the input as a template and renders it over a small fixed data set
// with a partial and a base template registered. Template errors are the
// expected outcome of most inputs; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <oxbeam/template/template_engine.hpp>
#include <string_view>

namespace {

using oxbeam::template_engine::Environment;

const Environment& environment() {
  static const Environment env = [] {
    Environment e;
    e.addCallback("echo", -1, [](oxbeam::template_engine::CallbackArgs args) {
      return args.empty() ? nlohmann::json() : *args[0];
    });
    e.addTemplate("part", e.parse("[{{ default(item.name, \"-\") }}{% set local = 1 %}]"));
    e.addTemplate("base", e.parse("<{% block head %}h{% endblock %}|{% block body %}b{% endblock %}>"));
    return e;
  }();
  return env;
}

const nlohmann::json& data() {
  static const nlohmann::json value = nlohmann::json::parse(R"({
    "title": "t <&>", "n": 3, "big": 18446744073709551615, "f": 0.5, "flag": true, "none": null,
    "items": [{"name": "a", "tags": ["x", "y"]}, {"name": "b", "tags": []}, {"id": 7}],
    "obj": {"k": "v", "nested": {"deep": [1, 2]}}, "empty": [], "text": "héllo"
  })");
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  try {
    const Environment& env = environment();
    env.render(env.parse(text), data());
  } catch (const oxbeam::template_engine::TemplateError&) {
  }
  return 0;
}
