/*
 * Writes a document to YAML text with a new writer, and compares two documents by value first and
 * then by the key order recorded for their objects. The comparison returns its finding as text, so
 * a test can print it as it is.
 */
#pragma once

// Helpers shared by the YAML tests.

#include <string>
#include <utility>
#include <vector>

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/yaml.hpp"

namespace oxbeam::jv::test {

// An indent of 0 selects flow style. The writer is new for each call because one writer accepts
// only one document.
inline std::string writeYaml(const JVDocument& document, uint32_t indent = 2) {
  YAMLWriter writer;
  writer.setIndent(indent);
  writer.write(document);
  return writer.output();
}

/// Empty when both trees hold equal values and every object recorded the same
/// key order; otherwise where they first differ.
inline std::string compareDocuments(const JVDocument& expected, const JVDocument& actual) {
  if (!expected.root() || !actual.root()) {
    return expected.root() == actual.root() ? "" : "one document has no root";
  }
  if (!expected.root()->equals(*actual.root())) return "values differ";
  // A work list instead of recursion, so deep nesting does not use up the call stack.
  std::vector<std::pair<const JV*, const JV*>> work{{expected.root(), actual.root()}};
  while (!work.empty()) {
    auto [a, b] = work.back();
    work.pop_back();
    if (a->kind() != b->kind()) return "kinds differ";
    if (a->kind() == JVKind::Object) {
      KeyList orderA = expected.keyOrder(a);
      KeyList orderB = actual.keyOrder(b);
      // With both ends given, std::equal also fails when one order is shorter.
      if (!std::equal(orderA.begin(), orderA.end(), orderB.begin(), orderB.end())) {
        std::string text = "key orders differ:";
        for (auto key : orderA) text += " '" + std::string(key) + "'";
        text += " vs";
        for (auto key : orderB) text += " '" + std::string(key) + "'";
        return text;
      }
      auto itB = b->members().begin();
      for (const auto& member : a->members()) {
        if (itB == b->members().end() || itB->first != member.first) return "keys differ";
        work.emplace_back(member.second, itB->second);
        ++itB;
      }
    } else if (a->kind() == JVKind::Array) {
      if (a->elements().size() != b->elements().size()) return "array sizes differ";
      for (size_t i = 0; i < a->elements().size(); ++i) work.emplace_back(a->elements()[i], b->elements()[i]);
    }
  }
  return "";
}

}  // namespace oxbeam::jv::test
