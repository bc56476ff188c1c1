#include "templates.hpp"

#include <nlohmann/json.hpp>
#include <string_view>

#include "embedded_resources.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi_generator/template_environment.hpp"

namespace oxbeam::openapi_generator::server_spring::templates {
namespace {

/// The text with CR LF line ends, as the generated files have them.
std::string crlf(std::string_view text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

std::string resource(std::string_view name) { return crlf(embeddedResource(name)); }

}  // namespace

template_engine::Environment makeEnvironment() {
  // Included by the class and method templates. The defaults of a record's
  // no-argument constructor are chosen by the plugin: a record that contains
  // itself gets null there, as a new instance would recurse without end.
  static const char* const partials[] = {
      "import_list.jinja",
      "function_decl_param.jinja",
      "function_decl_param_list.jinja",
      "named_type_noarg_ctor.jinja",
  };
  // startsWith first: the partials are parsed with the environment.
  template_engine::Environment environment = makeTemplateEnvironment(kCodeTextCallbacks);
  environment.addCallback("startsWith", -1, [](template_engine::CallbackArgs args) -> nlohmann::json {
    return args.size() >= 2 && foundation::startsWith(args[0]->get<std::string>(), args[1]->get<std::string>());
  });
  for (const char* name : partials) {
    environment.addTemplate(name, environment.parse(resource(std::string("templates/") + name)));
  }
  return environment;
}

const std::string application = resource("templates/application.jinja");
const std::string controller = resource("templates/controller.jinja");
const std::string controllerTest = resource("templates/controller_test.jinja");
const std::string serviceInterface = resource("templates/service_interface.jinja");
const std::string serviceClass = resource("templates/service_class.jinja");
const std::string namedType = resource("templates/named_type.jinja");
const std::string controllerMethod = resource("templates/controller_method.jinja");
const std::string controllerTestMethod = resource("templates/controller_test_method.jinja");
const std::string serviceInterfaceMethod = resource("templates/service_interface_method.jinja");
const std::string serviceClassMethod = resource("templates/service_class_method.jinja");

}  // namespace oxbeam::openapi_generator::server_spring::templates
