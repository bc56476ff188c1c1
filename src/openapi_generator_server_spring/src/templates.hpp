#pragma once

#include <string>

#include "oxbeam/template/template_engine.hpp"

namespace oxbeam::openapi_generator::server_spring::templates {

/// The environment of every Spring template: the text callbacks,
/// "startsWith" and the shared partials.
template_engine::Environment makeEnvironment();

// Class and method templates; their lines end in CR LF.
extern const std::string application;
extern const std::string controller;
extern const std::string controllerTest;
extern const std::string serviceInterface;
extern const std::string serviceClass;
extern const std::string namedType;
extern const std::string controllerMethod;
extern const std::string controllerTestMethod;
extern const std::string serviceInterfaceMethod;
extern const std::string serviceClassMethod;

}  // namespace oxbeam::openapi_generator::server_spring::templates
