/*
 * Short helpers that parse, compile and evaluate in one call, shared by the schema tests. The text
 * overload of evaluate compiles the schema, parses the instance and hands both to the other
 * overload, which flattens the result into plain vectors.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv_schema/context.hpp"

namespace oxbeam::jv::schema::testing {

inline std::unique_ptr<JVDocument> json(std::string_view text) { return parse(text, DocumentFormat::Json); }

/// A schema compiled from JSON text, with its document kept alive.
struct Compiled {
  std::unique_ptr<JVDocument> document;
  std::unique_ptr<JVSchema> schema;
};

inline Compiled compile(std::string_view text) {
  // The schema is compiled from the root of the document stored beside it, so keep both together
  // while evaluating.
  Compiled c{json(text), std::make_unique<JVSchema>()};
  c.schema->compile(c.document->root());
  return c;
}

struct Outcome {
  bool valid = false;
  std::vector<std::string> errors;
  // Index i belongs to errors[i]; it is empty for an error without a position.
  std::vector<std::optional<Position>> positions;
};

inline Outcome evaluate(const JVSchema& schema, const JV* value) {
  EvaluationResult result;
  Outcome outcome;
  outcome.valid = schema.evaluate(value, result);
  for (const auto& error : result.errors()) {
    outcome.errors.push_back(error.message());
    outcome.positions.push_back(error.position);
  }
  return outcome;
}

inline Outcome evaluate(std::string_view schemaText, std::string_view instanceText) {
  auto compiled = compile(schemaText);
  auto instance = json(instanceText);
  return evaluate(*compiled.schema, instance->root());
}

}  // namespace oxbeam::jv::schema::testing
