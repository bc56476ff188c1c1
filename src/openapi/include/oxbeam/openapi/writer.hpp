#pragma once

// Writing a model back to JSON or YAML. Light on purpose: commands that only
// rewrite documents include this and nothing of the writer's machinery.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "oxbeam/openapi/fwd.hpp"

namespace oxbeam::jv {
enum class DocumentFormat : std::int32_t;
}  // namespace oxbeam::jv

namespace oxbeam::openapi {

class DocumentWriter;

/// Writes the document's model to the file, JSON or YAML by its extension,
/// keeping the source key order. The whole text is rendered first and then
/// replaces the file through a temporary file in the same directory, so a
/// failure leaves the file as it was. Throws "Bad optional access" for a
/// reference to something that is no named component, "Unsupported file
/// format: " + path, FileError "Failed to open file: " + path (a read-only
/// file included) or "Failed to write file: " + path, the JSON writer's
/// "MaxDepthExceeded" for output nested 128 levels or more, and NodeError
/// "Schema too large to expand" when an inlined schema grows without bound.
void writeDocument(const Document& document, const std::filesystem::path& path);

/// Rewrites a document's own file after its model changed, changing in it
/// exactly what the change of the model changed: the model is rendered before
/// and after, and the difference of the two is applied to the document's source
/// tree, which is saved with its source key order. What the model does not hold
/// (unknown keywords, examples, the source's spelling of keys) stays; comments
/// and scalar styles of YAML and the indentation of JSON do not.
class InPlaceRewrite {
public:
  /// Renders the model as it stands now.
  explicit InPlaceRewrite(const Document& document);
  ~InPlaceRewrite();
  InPlaceRewrite(const InPlaceRewrite&) = delete;
  InPlaceRewrite& operator=(const InPlaceRewrite&) = delete;

  /// Renders the changed model, applies the difference to the document's
  /// source tree and saves that to the path, with writeDocument's errors.
  /// The model reads many of its texts (titles, descriptions, summaries,
  /// required names) through views of that tree, and the parts the difference
  /// replaced are freed: after a save the document is only to be destroyed.
  void save(Document& document, const std::filesystem::path& path);

private:
  std::unique_ptr<DocumentWriter> before_;
};

/// The text writeDocument would write, in the given format.
std::string writeDocumentText(const Document& document, oxbeam::jv::DocumentFormat format);

/// One schema on its own with every reference replaced by its target, keys
/// in byte-wise order; the documentation pages show schemas this way. A
/// schema met again inside itself is written as an empty object. NodeError
/// "Schema too large to expand" (node = the schema) when the expansion passes
/// its budget.
void writeSchema(const Schema* schema, std::string& output, oxbeam::jv::DocumentFormat format);

/// The named schemas a writeSchemaOnce call expanded and those it wrote as a
/// "$ref", each once, in the order met.
struct SchemaOnceResult {
  std::vector<const Schema*> expanded;
  std::vector<const Schema*> referred;
};

/// writeSchema in JSON for a page that shows several schemas, so that its size
/// follows the document rather than the paths through it: a schema that
/// `names` holds (with its "$ref" text) is expanded where `shown` first meets
/// it and written as {"$ref": text} wherever it is met again, inside itself
/// included; `shown` gains the named schemas expanded. An empty schema or
/// list reads "{}" or "[]", as a reader of the page expects. The errors of
/// writeSchema, and jv::JSONWriterError when nested deeper than JSON is
/// written.
SchemaOnceResult writeSchemaOnce(const Schema* schema, std::string& output,
                                 const std::unordered_map<const Schema*, std::string>& names,
                                 std::unordered_set<const Schema*>& shown);

/// The "$ref" text of a reference: the target's section of the components
/// and its name, unescaped; empty when the target is no named component.
std::optional<std::string> componentRefPointer(const Reference* reference);

}  // namespace oxbeam::openapi
