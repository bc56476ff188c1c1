#pragma once

#include <memory>
#include <string>

#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_generator/plugin.hpp"

namespace oxbeam::openapi_generator::server_nestjs {

/// The group of an operation: its first tag, else its operationId, else
/// "default", in snake case; "default" also when nothing of it is left.
/// Groups of different tags or operationIds that come out the same take a
/// number from 2 on in the plugin.
std::string nestjsGroupName(const openapi::OperationEntry& entry);

class Context;

/// generate server nestjs: an empty module file and an empty controller file
/// per operation group.
class Plugin final : public openapi_generator::Plugin {
public:
  explicit Plugin(GenerationDriver& driver);
  ~Plugin() override;

protected:
  void configureParts() override;
  void generateCode() override;

private:
  std::unique_ptr<Context> context_;
};

}  // namespace oxbeam::openapi_generator::server_nestjs
