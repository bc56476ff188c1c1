// Reads arbitrary bytes as YAML, as libyaml's events give it too; whatever
// reads must write, as the libyaml emitter alone would write it, and what is
// written must read back as the same document.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "oxbeam/jv/yaml.hpp"

namespace {

// Equal values with equal positions and key orders.
bool samePositions(const oxbeam::jv::JVDocument& a, const oxbeam::jv::JVDocument& b) {
  using oxbeam::jv::JV;
  using oxbeam::jv::JVKind;
  if (a.documentCount() != b.documentCount()) return false;
  if (!a.root() || !b.root()) return a.root() == b.root();
  if (!a.root()->equals(*b.root())) return false;
  std::vector<std::pair<const JV*, const JV*>> work{{a.root(), b.root()}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    if (x->line() != y->line() || x->column() != y->column()) return false;
    if (x->kind() == JVKind::Object) {
      const auto orderX = a.keyOrder(x);
      const auto orderY = b.keyOrder(y);
      if (!std::equal(orderX.begin(), orderX.end(), orderY.begin(), orderY.end())) return false;
      auto itY = y->members().begin();
      for (const auto& member : x->members()) work.emplace_back(member.second, (itY++)->second);
    } else if (x->kind() == JVKind::Array) {
      for (size_t i = 0; i < x->elements().size(); ++i) work.emplace_back(x->elements()[i], y->elements()[i]);
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<oxbeam::jv::JVDocument> document;
  try {
    document = oxbeam::jv::readYaml(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error&) {
    return 0;
  }
  // Block text is read directly; the events give the same tree, positions included.
  std::unique_ptr<oxbeam::jv::JVDocument> throughEvents;
  try {
    throughEvents =
        oxbeam::jv::detail::readYamlThroughEvents(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error&) {
    std::abort();
  }
  if ((document == nullptr) != (throughEvents == nullptr)) std::abort();
  if (document && !samePositions(*document, *throughEvents)) std::abort();
  if (!document || !document->root()) return 0;
  std::string text;
  bool refused = false;
  try {
    oxbeam::jv::YAMLWriter writer;
    writer.write(*document);
    text = writer.output();
  } catch (const std::runtime_error&) {
    refused = true;  // text the emitter refuses (invalid UTF-8 that libyaml read)
  }
  // The block text written directly is the emitter's, and so are its refusals.
  std::string emitted;
  bool emitterRefused = false;
  try {
    emitted = oxbeam::jv::detail::writeYamlWithEmitter(*document, 2);
  } catch (const std::runtime_error&) {
    emitterRefused = true;
  }
  if (refused != emitterRefused || text != emitted) std::abort();
  if (refused) return 0;
  auto again = oxbeam::jv::readYaml(text);
  if (!again || !again->root() || !again->root()->equals(*document->root())) std::abort();
  return 0;
}
