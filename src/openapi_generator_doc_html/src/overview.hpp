#pragma once

#include "part.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// The component of the document's info, servers, tags and security schemes.
class Overview : public TemplatePart<TemplateId::Overview> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

/// The page that shows the overview.
class OverviewPage : public TemplatePart<TemplateId::OverviewPage> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

}  // namespace oxbeam::openapi_generator::doc_html
