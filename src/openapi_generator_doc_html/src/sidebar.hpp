#pragma once

#include "part.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// Whether the operations of the site's one page go on over several pages,
/// each of which lists the groups it shows in the sidebar.
bool pagedOperations(const Context& context);

/// The sidebar of every page.
class Sidebar : public TemplatePart<TemplateId::Sidebar> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

/// The sidebar's list of operations, grouped by first tag.
class SidebarOperations : public TemplatePart<TemplateId::SidebarOperations> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

/// The sidebar's list of schemas.
class SidebarResources : public TemplatePart<TemplateId::SidebarResources> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

}  // namespace oxbeam::openapi_generator::doc_html
