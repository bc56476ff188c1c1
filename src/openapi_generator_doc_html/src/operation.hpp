#pragma once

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
};

/// The component listing where an operation is documented.
class OperationUsage : public OperationPart<TemplateId::OperationUsage> {
public:
  using OperationPart::OperationPart;
};

/// The page of one operation.
class OperationPage : public OperationPart<TemplateId::OperationPage> {
public:
  using OperationPart::OperationPart;
};

/// The page of every operation.
class OperationIndexPage : public TemplatePart<TemplateId::OperationIndexPage> {
public:
  using TemplatePart::TemplatePart;
};

/// The page of the operations of one tag.
class OperationGroupPage : public TemplatePart<TemplateId::OperationGroupPage> {
public:
  OperationGroupPage(Context& context, const openapi::Tag* tag, code_morph::astro::SourceFile* file,
                     const Locale& locale)
      : TemplatePart(context, file, locale), tag(tag) {}

protected:
  const openapi::Tag* tag;
};

/// The page of the operations that no group page shows.
class UngroupedOperationsPage : public TemplatePart<TemplateId::UngroupedOperationsPage> {
public:
  using TemplatePart::TemplatePart;
};

}  // namespace oxbeam::openapi_generator::doc_html
