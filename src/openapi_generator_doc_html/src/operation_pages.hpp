#pragma once

#include "operation.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// The page of one operation.
class OperationPage : public OperationPart<TemplateId::OperationPage> {
public:
  using OperationPart::OperationPart;
  void collectData() override;
};

/// The page of every operation, by group.
class OperationIndexPage : public TemplatePart<TemplateId::OperationIndexPage> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

/// The page of the operations of one group: of a tag, or of a path segment.
class OperationGroupPage : public TemplatePart<TemplateId::OperationGroupPage> {
public:
  OperationGroupPage(Context& context, const OperationGroup* group, code_morph::astro::SourceFile* file,
                     const Locale& locale)
      : TemplatePart(context, file, locale), group(group) {}
  void collectData() override;

protected:
  const OperationGroup* group;
};

/// The page of the operations without tags, which no group page shows.
class UngroupedOperationsPage : public TemplatePart<TemplateId::UngroupedOperationsPage> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

}  // namespace oxbeam::openapi_generator::doc_html
