/*
 * Takes one sidebar through its two stages, collectData() and then generateCode(), over a document
 * with no paths and a configuration with no sidebar items. The collected JSON is checked after the
 * first stage and the text of the component file after the second.
 */
#include "sidebar.hpp"

#include <gtest/gtest.h>

#include "memory_file_system.hpp"
#include "openapi_text.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/openapi/openapi.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// The configuration reader insists on the three predefined items, so a list
// without any is set here directly.
TEST(Sidebar, WithoutItemsKeepsItsImports) {
  const auto document =
      test::readDocumentText("openapi: 3.1.0\ninfo: {title: t, version: '1'}\npaths: {}\n", jv::DocumentFormat::Yaml);
  test::MemoryFileSystem files;
  Context context(&files);
  context.setDocument(document->openapi());
  context.configuration().clearSidebarItems();
  code_morph::astro::SourceFile* file = context.project().addComponent("Sidebar");
  Sidebar sidebar(context, file);
  sidebar.collectData();
  // The whole dump is compared, so an added key or a changed key order fails too. Both imports
  // stay although "items" is empty.
  EXPECT_EQ(sidebar.data().dump(), R"({"hasCustomGroups":false,"hasCustomItems":false,)"
                                   R"("imports":[{"name":"Operations","path":"@components/sidebar/Operations.astro"},)"
                                   R"({"name":"Resources","path":"@components/sidebar/Resources.astro"}],"items":[],)"
                                   R"("overviewUrl":"/#overview"})");
  sidebar.generateCode();
  const std::string text = file->content();
  EXPECT_NE(text.find("import Operations from '@components/sidebar/Operations.astro';\r\n"), std::string::npos);
  // The closing tag must follow the opening one directly, with CRLF line ends, which shows that no
  // item was written between them.
  EXPECT_NE(text.find("<SidebarBase slot=\"sidebar\">\r\n</SidebarBase>\r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
