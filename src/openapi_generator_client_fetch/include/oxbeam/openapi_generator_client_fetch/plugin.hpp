#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "oxbeam/openapi_generator/plugin.hpp"
#include "oxbeam/openapi_generator/unique_names.hpp"

namespace oxbeam::code_morph::typescript {
class Project;
}

namespace oxbeam::openapi_generator::client_fetch {

/// The names of the action functions of one client, handed out in operation
/// order: each is a TypeScript identifier that no other action and no name of
/// the utility module takes.
class ActionNames {
public:
  /// The operationId in camel case without the characters an identifier
  /// cannot hold ("temp" without one, or when nothing is left), "_" before a
  /// leading digit, "_" after a reserved word or a utility name, and a number
  /// from 2 on after a name already handed out.
  std::string claim(std::optional<std::string_view> operationId);

private:
  UniqueNames taken_;
};

/// generate client fetch: a TypeScript client skeleton with one action
/// function per operation.
class Plugin final : public openapi_generator::Plugin {
public:
  explicit Plugin(GenerationDriver& driver);
  ~Plugin() override;

protected:
  void configureParts() override;
  void generateCode() override;

private:
  std::unique_ptr<code_morph::typescript::Project> project_;
  ActionNames names_;
};

}  // namespace oxbeam::openapi_generator::client_fetch
