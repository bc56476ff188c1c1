#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv_generator/generator.hpp"
#include "oxbeam/openapi/fwd.hpp"
#include "oxbeam/openapi/visitor.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// A request or response snippet; `generated` says the JSON body in it came
/// from the sample-value generator, and is false when there is no body.
struct ExampleCode {
  std::string code;
  bool generated = false;
  /// The schema where the generated body was cut at its size bound, or null.
  const openapi::Schema* cutAt = nullptr;
  /// The JSON body was cut short: a page shows at most kMaxExampleBytes of it.
  bool cut = false;
};

/// An example's JSON text holds about this many bytes at most; what goes
/// beyond is left out of its arrays and objects. A page shows hundreds of
/// examples, and a reader wants one that can be read.
inline constexpr std::size_t kMaxExampleBytes = 4 * 1024;

/// The JSON text of an example; `cut` when members were left out for its size.
struct ExampleText {
  std::string json;
  bool cut = false;
};

/// Texts that many operations of a document repeat, each made once: a large
/// document points hundreds of responses at a few shared schemas and
/// examples. A text is kept from the second time it is asked for, so texts
/// asked for once cost no copy. Generated samples differ each time, but the
/// generators' parts are shared. Keyed by node: valid while the document lives.
class ExampleTexts {
public:
  ExampleTexts() : ExampleTexts(nullptr) {}
  /// With the document as read, its examples keep the order it writes their
  /// members in, and a sample takes a schema's own example, first of its
  /// examples or default where it has one (with `ownValues`).
  explicit ExampleTexts(const openapi::Document* source);
  ExampleTexts(const ExampleTexts&) = delete;
  ExampleTexts& operator=(const ExampleTexts&) = delete;

  const openapi::Document* source() const { return source_; }
  /// The parts of samples that take the schemas' own values, or that make
  /// every value up.
  jv_generator::SampleParts& sampleParts(bool ownValues = true) { return ownValues ? ownParts_ : madeParts_; }

  /// The document's own example value as JSON, indented by 2 x indentLevel;
  /// jv::JSONWriterError when nested too deeply.
  ExampleText exampleJson(const jv::JV* value, int indentLevel, const openapi::Schema* schema);

private:
  template <class Key, class Make>
  ExampleText text(std::map<Key, std::optional<ExampleText>>& texts, const Key& key, Make make);

  const openapi::Document* source_;
  std::map<std::pair<const jv::JV*, int>, std::optional<ExampleText>> examples_;
  jv_generator::SampleParts ownParts_;
  jv_generator::SampleParts madeParts_;
};

/// The value as JSON, indented by 2 x indentLevel ("[]" and "{}" for empty
/// ones), each object's members in the order the document writes them: an
/// object read from `source` as written, one made for `schema` in the order
/// of the schema's properties (or, `ownValues`, as the schema's own value it
/// copies), any other in byte order. Cut to about kMaxExampleBytes.
/// jv::JSONWriterError when nested too deeply.
ExampleText exampleText(const jv::JV& value, int indentLevel, const openapi::Schema* schema,
                        const openapi::Document* source, bool ownValues = false);

/// Header names in byte-wise order, each with its value.
using HeaderMap = std::map<std::string, std::string>;

/// The first server of the operation, else of its path item, else of the
/// document; a document that lists none is served from "/".
const openapi::Server* firstServer(const openapi::OperationEntry& entry);

/// "Content-Type" for a JSON request body and each header parameter with its
/// CONST_CASE placeholder; a later parameter of the same header name wins.
void requestHeaders(const openapi::Operation* operation, HeaderMap& headers);

/// The server URL (variables at their defaults), the path with a placeholder
/// for each "{name}", and a query with a placeholder per query parameter.
/// A server URL that is no valid URI template takes its defaults as text.
std::string requestUrl(const openapi::OperationEntry& entry, const openapi::Server* server);

/// The media type's JSON example (from the document when useExamples, else
/// generated) on one line (indentLevel 0) or indented by 2 x indentLevel.
/// Empty code when there is neither an example nor a schema. openapi::NodeError
/// when the schema admits no value or the example is nested too deeply to write.
/// `texts`, when given, keeps the JSON of the document's examples.
ExampleCode exampleValue(const openapi::MediaType* mediaType, bool useExamples, int indentLevel,
                         ExampleTexts* texts = nullptr);

/// A curl command; every word that carries document text is single-quoted.
ExampleCode curlExample(const openapi::OperationEntry& entry, const openapi::Server* server, bool useExamples,
                        ExampleTexts* texts = nullptr);
ExampleCode curlExample(const openapi::OperationEntry& entry, bool useExamples, ExampleTexts* texts = nullptr);

/// A JavaScript fetch call; every string is a JavaScript literal.
ExampleCode fetchExample(const openapi::OperationEntry& entry, const openapi::Server* server, bool useExamples,
                         ExampleTexts* texts = nullptr);
ExampleCode fetchExample(const openapi::OperationEntry& entry, bool useExamples, ExampleTexts* texts = nullptr);

/// The JSON example of the response's "application/json" content, indented by
/// 2; empty code when it has none.
ExampleCode responseExample(const openapi::Response* response, bool useExamples, ExampleTexts* texts = nullptr);

}  // namespace oxbeam::openapi_generator::doc_html
