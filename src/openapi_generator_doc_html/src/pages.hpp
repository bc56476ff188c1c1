#pragma once

#include "part.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// The search page.
class SearchPage : public TemplatePart<TemplateId::SearchPage> {
public:
  using TemplatePart::TemplatePart;
};

/// The changelog page.
class ChangelogPage : public TemplatePart<TemplateId::ChangelogPage> {
public:
  using TemplatePart::TemplatePart;
};

/// The one page of a site whose operations and schemas are all merged.
class SinglePage : public TemplatePart<TemplateId::SinglePage> {
public:
  using TemplatePart::TemplatePart;
};

}  // namespace oxbeam::openapi_generator::doc_html
