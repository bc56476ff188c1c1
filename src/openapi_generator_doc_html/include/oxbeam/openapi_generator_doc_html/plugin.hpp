#pragma once

#include <memory>

#include "oxbeam/openapi_generator/plugin.hpp"

namespace oxbeam::openapi_generator::doc_html {

class Context;

/// `generate doc html`: the source tree of an Astro documentation site, one
/// part per file, in one pass per configured language.
class Plugin : public openapi_generator::Plugin {
public:
  explicit Plugin(GenerationDriver& driver);
  ~Plugin() override;

  void configure(const jv::JV& root) override;
  void applyDefaults() override;

protected:
  void configureSelf() override;
  void configureParts() override;
  /// Every part's generateCode, then the site written as one change.
  void generateCode() override;

private:
  void addOpenAPISchemaFile();

  std::unique_ptr<Context> context_;
};

}  // namespace oxbeam::openapi_generator::doc_html
