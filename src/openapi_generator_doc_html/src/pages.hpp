#pragma once

#include "part.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// The search page: a form and one entry per operation.
class SearchPage : public TemplatePart<TemplateId::SearchPage> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

/// The changelog page: the layout, header and sidebar only.
class ChangelogPage : public TemplatePart<TemplateId::ChangelogPage> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

/// The one page of a site whose operations and schemas are all merged: the
/// overview, the operations by first tag and every schema.
class SinglePage : public TemplatePart<TemplateId::SinglePage> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

}  // namespace oxbeam::openapi_generator::doc_html
