#pragma once

#include <optional>

#include "operation.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// The page of one operation.
class OperationPage : public OperationPart<TemplateId::OperationPage> {
public:
  using OperationPart::OperationPart;
  void collectData() override;
};

/// The page of every operation, by group; or, on a site whose one page is
/// too heavy for them, one of the pages its operations go on over after the
/// first (Context::operationPages).
class OperationIndexPage : public TemplatePart<TemplateId::OperationIndexPage> {
public:
  OperationIndexPage(Context& context, code_morph::astro::SourceFile* file, const Locale& locale,
                     std::optional<std::size_t> page = std::nullopt)
      : TemplatePart(context, file, locale), page_(page) {}
  void collectData() override;

private:
  std::optional<std::size_t> page_;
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
