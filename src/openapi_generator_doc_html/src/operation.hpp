#pragma once

#include "oxbeam/openapi/body.hpp"
#include "part.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// A part about one operation.
template <TemplateId Id>
class OperationPart : public TemplatePart<Id> {
public:
  OperationPart(Context& context, openapi::OperationEntry entry, code_morph::astro::SourceFile* file,
                const Locale& locale)
      : TemplatePart<Id>(context, file, locale), entry(std::move(entry)) {}

protected:
  openapi::OperationEntry entry;
};

/// The component documenting one operation.
class Operation : public OperationPart<TemplateId::Operation> {
public:
  using OperationPart::OperationPart;
  /// Makes the examples, which draw from the random stream and report.
  void prepare() override;
  void collectData() override;

private:
  void addParameters(const openapi::Operation* operation);
  void addRequestBody(const openapi::RequestBody* body);
  void addResponses(const openapi::Operation* operation);
  /// Each media type of the content with its schema's type and, for an inline
  /// object, its properties; in the order the document writes them.
  nlohmann::json bodies(const openapi::Node* owner, const openapi::MediaTypeMap& content);

  /// Tables of nested properties so far, which number their ids.
  std::size_t tables_ = 0;
  /// The examples prepare made, which collectData moves into the data.
  nlohmann::json examples_;
  bool prepared_ = false;
};

}  // namespace oxbeam::openapi_generator::doc_html
