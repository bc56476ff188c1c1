#include "templates.hpp"

#include <algorithm>
#include <cstddef>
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

template <std::size_t N>
struct ResourceName {
  char text[N];
  constexpr ResourceName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// A class or method template, made at its first use: a run of another
// command does not pay for it.
template <ResourceName name>
const std::string& made() {
  static const std::string text = resource(name.text);
  return text;
}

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

const std::string& application() { return made<"templates/application.jinja">(); }

const std::string& controller() { return made<"templates/controller.jinja">(); }

const std::string& controllerTest() { return made<"templates/controller_test.jinja">(); }

const std::string& serviceInterface() { return made<"templates/service_interface.jinja">(); }

const std::string& serviceClass() { return made<"templates/service_class.jinja">(); }

const std::string& namedType() { return made<"templates/named_type.jinja">(); }

const std::string& controllerMethod() { return made<"templates/controller_method.jinja">(); }

const std::string& controllerTestMethod() { return made<"templates/controller_test_method.jinja">(); }

const std::string& serviceInterfaceMethod() { return made<"templates/service_interface_method.jinja">(); }

const std::string& serviceClassMethod() { return made<"templates/service_class_method.jinja">(); }

}  // namespace oxbeam::openapi_generator::server_spring::templates
