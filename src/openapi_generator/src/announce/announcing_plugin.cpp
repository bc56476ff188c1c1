/*
 * Writes the plugin's line and flushes it before the base class runs the stages, so it shows while
 * they work.
 */
#include <ostream>

#include "oxbeam/openapi_generator/announce.hpp"
#include "oxbeam/openapi_generator/driver.hpp"

namespace oxbeam::openapi_generator {

AnnouncingPlugin::~AnnouncingPlugin() = default;

std::vector<Issue> AnnouncingPlugin::run(const openapi::OpenAPI* document) {
  driver->output() << line_ << '\n' << std::flush;
  return Plugin::run(document);
}

}  // namespace oxbeam::openapi_generator
