#pragma once

#include <string>

#include "oxbeam/template/template_engine.hpp"

namespace oxbeam::openapi_generator::server_spring::templates {

/// The environment of every Spring template: the text callbacks,
/// "startsWith" and the shared partials.
template_engine::Environment makeEnvironment();

// Class and method templates; their lines end in CR LF. Each is made at its
// first use, so that a run of another command does not pay for it.
const std::string& application();
const std::string& controller();
const std::string& controllerTest();
const std::string& serviceInterface();
const std::string& serviceClass();
const std::string& namedType();
const std::string& controllerMethod();
const std::string& controllerTestMethod();
const std::string& serviceInterfaceMethod();
const std::string& serviceClassMethod();

}  // namespace oxbeam::openapi_generator::server_spring::templates
