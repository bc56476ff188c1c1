#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_generator/document_copy.hpp"
#include "oxbeam/openapi_generator/plugin.hpp"

namespace oxbeam::openapi_generator::server_express {

/// The settings of "/commands/generate/server_express".
struct Configuration {
  /// The members of the section that `read` reads.
  static constexpr std::array<std::string_view, 4> keys = {"package_files", "app_object", "server_object",
                                                           "openapi_schema"};

  std::string packageName = "@tarnwell/server-express";
  std::string packageVersion = "0.1.0";
  bool packageFiles = true;
  bool appObject = true;
  bool serverObject = true;
  DocumentCopySetting openapiSchema = false;

  /// Reads the keys present in the section; ConfigError "openapi_schema must
  /// be a boolean or a string" on that value.
  void read(const jv::JV& section);
};

/// The objects of "/commands/generate/server_express" the plugin reads and
/// their members, from the section (path "").
std::vector<jv::ConfigSection> configurationSections();

/// The module of a tag group: its name in snake case, behind "m_" when that
/// is empty, starts with a digit or is a reserved word, since the modules
/// index imports it under that name.
std::string moduleName(const std::string& group);
/// "modules/{module}/index" and "modules/{module}/routes".
std::string moduleIndexPath(const std::string& module);
std::string moduleRoutesPath(const std::string& module);

/// The Express route of an OpenAPI path template: each "{name}" becomes
/// ":name" with every character other than letters, digits and "_" turned to
/// "_" (a number from 2 on after a name the path already holds), and the
/// characters Express reads as pattern syntax are escaped with a backslash.
/// "{}" stays as it is.
std::string expressRoutePath(const std::string& path);

class Context;

/// generate server express: a TypeScript Express project with one router
/// module per tag, operations without tags in the module of the tag
/// "default".
class Plugin final : public openapi_generator::Plugin {
public:
  explicit Plugin(GenerationDriver& driver);
  ~Plugin() override;

  void configure(const jv::JV& root) override;

protected:
  void configureSelf() override;
  void configureParts() override;
  void generateCode() override;

private:
  std::unique_ptr<Context> context_;
};

}  // namespace oxbeam::openapi_generator::server_express
