/*
 * Checks how the Express generator turns OpenAPI paths into route patterns and group names into
 * module names, comparing tables of inputs with literal results.
 */
#include <gtest/gtest.h>

#include <string>

#include "oxbeam/openapi_generator_server_express/plugin.hpp"

namespace oxbeam::openapi_generator::server_express {
namespace {

TEST(ExpressRoutePath, ParametersAndLiteralText) {
  struct Case {
    const char* path;
    const char* route;
  };
  // Characters that do not fit an identifier become underscores, and equal names are then numbered
  // from 2: {x.y}, {x-y} and {x_y} give x_y, x_y2 and x_y3. In {id}x the letter would run on into
  // the parameter name, so an explicit pattern separates them.
  const Case cases[] = {
      {"/pets", "/pets"},
      {"/pets/{petId}/toys/{toyId}", "/pets/:petId/toys/:toyId"},
      {"/a/{}", "/a/{}"},
      {"/a/{open", "/a/{open"},
      {"/a/{item-id}", "/a/:item_id"},
      {"/a/{id}/b/{id}", "/a/:id/b/:id2"},
      {"/{x.y}/{x-y}/{x_y}", "/:x_y/:x_y2/:x_y3"},
      {"/{a{b}", "/:a_b"},
      {"/{\xCE\xB1\xCE\xB2}", "/:__"},
      {"/v1.0/(draft)/{id}.json", "/v1\\.0/\\(draft\\)/:id\\.json"},
      {"/{id}x/{id2}-y", "/:id([^/]+?)x/:id2-y"},
      {"/a+b*c|d^e$f[g]h:i\\j?k", "/a\\+b\\*c\\|d\\^e\\$f\\[g\\]h\\:i\\\\j\\?k"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expressRoutePath(c.path), c.route) << c.path;
  }
}

TEST(ExpressModuleName, IsAnIdentifier) {
  struct Case {
    const char* group;
    const char* module;
  };
  // Lowercasing comes before the check for reserved words, so "Default" also gets the prefix.
  const Case cases[] = {
      {"pets", "pets"},       {"Pet Store", "pet_store"}, {"2fa", "m_2fa"},
      {"delete", "m_delete"}, {"\xCE\x91\xCE\xB2", "m_"}, {"Default", "m_default"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(moduleName(c.group), c.module) << c.group;
    EXPECT_EQ(moduleRoutesPath(moduleName(c.group)), std::string("modules/") + c.module + "/routes");
  }
}

}  // namespace
}  // namespace oxbeam::openapi_generator::server_express
