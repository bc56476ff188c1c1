#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/openapi_generator/plugin.hpp"

namespace oxbeam::code_morph::base {
class SourceFile;
}

namespace oxbeam::openapi_generator::doc_html {

class Context;
class SiteWriter;

/// The objects of "/commands/generate/doc_html" the plugin reads and their
/// members, from the section (path "").
std::vector<jv::ConfigSection> configurationSections();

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
  /// Nothing: each part gathers its data in generateCode, just before it
  /// renders.
  void collectData() override;
  /// Each part gathers its data, renders and is written, and lets go of both,
  /// so that a large site never sits in memory whole; a large site's parts
  /// render on several threads, and are written in their order. The site is
  /// still written as one change. The files of the site that an earlier
  /// run wrote (its manifest says which) and this one does not write again
  /// are removed in that change.
  void generateCode() override;

private:
  void addOpenAPISchemaFile();
  /// The template package built into oxbeam, in its folder of the site; its
  /// files take their texts only as they are written.
  void addTemplatePackage();
  /// Fills the manifest with the files of this run (the project's and,
  /// where `packageBelow` names its folder below the output directory, the
  /// template package's) and has the writer remove those of the last run's
  /// manifest that it does not write.
  void writeManifest(SiteWriter& writer, const std::string& packageBelow);

  std::unique_ptr<Context> context_;
  code_morph::base::SourceFile* manifest_ = nullptr;
  // The full path of the template package's folder, as the project keys its
  // files; empty where the site names a package of its own.
  std::string packageFolder_;
  // The writer of a site written whole, kept with the lists of what it wrote
  // for as long as the plugin: a run lets go of the plugin at its end
  // without taking it apart, and these lists of some hundred names with it.
  // Before the context, whose project it writes.
  std::unique_ptr<SiteWriter> committed_;
};

}  // namespace oxbeam::openapi_generator::doc_html
