#include "templates.hpp"

#include <nlohmann/json.hpp>
#include <string_view>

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

const std::string importList = crlf(R"({% for name in imports %}import {{ name }};
{% endfor %})");

const std::string functionDeclParam =
    crlf(R"({% if arg.annotation != "" %}{{ arg.annotation }} {% endif %}{{ arg.type }} {{ arg.name }})");

const std::string functionDeclParamList = crlf(
    R"({% for arg in args %}{% include "function_decl_param.jinja" %}{% if not loop.is_last %}, {% endif %}{% endfor %})");

// The defaults are chosen by the plugin: a record that contains itself gets
// null there, as a new instance would recurse without end.
const std::string namedTypeNoargCtor = crlf(R"(    public {{ className }}() {
        this({% for field in fields %}{{ field.default }}{% if not loop.is_last %}, {% endif %}{% endfor %});
    }
)");

}  // namespace

template_engine::Environment makeEnvironment() {
  static const NamedTemplate partials[] = {
      {"import_list.jinja", importList},
      {"function_decl_param.jinja", functionDeclParam},
      {"function_decl_param_list.jinja", functionDeclParamList},
      {"named_type_noarg_ctor.jinja", namedTypeNoargCtor},
  };
  // startsWith first: the partials are parsed with the environment.
  template_engine::Environment environment = makeTemplateEnvironment(kCodeTextCallbacks);
  environment.addCallback("startsWith", -1, [](template_engine::CallbackArgs args) -> nlohmann::json {
    return args.size() >= 2 && foundation::startsWith(args[0]->get<std::string>(), args[1]->get<std::string>());
  });
  for (const NamedTemplate& partial : partials) {
    environment.addTemplate(std::string(partial.name), environment.parse(partial.text));
  }
  return environment;
}

const std::string application = crlf(R"(package {{ packageName }};

import org.springframework.boot.SpringApplication;
import org.springframework.boot.autoconfigure.SpringBootApplication;

@SpringBootApplication
public class {{ className }} {

    public static void main(String[] args) {
        SpringApplication.run({{ className }}.class, args);
    }
}
)");

const std::string controller = crlf(R"(package {{ packageName }};

{% include "import_list.jinja" %}{% if length(imports) > 0 %}
{% endif %}@RestController
class {{ className }} {

    private final {{ serviceInterfaceName }} {{ serviceNameVar }};

    {{ className }}({{ serviceInterfaceName }} {{ serviceNameVar }}) {
        this.{{ serviceNameVar }} = {{ serviceNameVar }};
    }

{% for body in methodBodies %}{{ body }}{% endfor %}}
)");

const std::string controllerTest = crlf(R"(package {{ packageName }};

{% include "import_list.jinja" %}{% if length(imports) > 0 %}
{% endif %}class {{ className }} {

{% for body in methodBodies %}{{ body }}{% endfor %}}
)");

const std::string serviceInterface = crlf(R"(package {{ packageName }};

{% include "import_list.jinja" %}{% if length(imports) > 0 %}
{% endif %}@Service
public interface {{ interfaceName }} {

{% for body in methodBodies %}{{ body }}{% endfor %}}
)");

const std::string serviceClass = crlf(R"(package {{ packageName }};

{% include "import_list.jinja" %}{% if length(imports) > 0 %}
{% endif %}@Service
public class {{ className }} implements {{ interfaceName }} {

{% for body in methodBodies %}{{ body }}{% endfor %}}
)");

const std::string namedType = crlf(R"(package {{ packageName }};

{% include "import_list.jinja" %}{% if length(imports) > 0 %}
{% endif %}public record {{ className }}({% for field in fields %}
        {% if field.annotation != "" %}{{ field.annotation }} {% endif %}{{ field.type }} {{ field.name }}{% if not loop.is_last %},{% endif %}{% endfor %}) {
{% if length(fields) > 0 %}
{% include "named_type_noarg_ctor.jinja" %}{% endif %}}
)");

const std::string controllerMethod = crlf(R"(    {{ methodAnnotation }}
    {% if result.annotation != "" %}{{ result.annotation }} {% endif %}{{ result.type }} {{ methodName }}({% include "function_decl_param_list.jinja" %}) {
        {% if result.type != "void" %}return {% endif %}this.service.{{ serviceMethodName }}({% for arg in args %}{{ arg.name }}{% if not loop.is_last %}, {% endif %}{% endfor %});
    }

)");

const std::string controllerTestMethod = crlf(R"(    {{ methodAnnotations }}
    void {{ methodName }}() {
        // ADD YOUR CODE HERE
    }

)");

const std::string serviceInterfaceMethod =
    crlf(R"(    {{ result.type }} {{ methodName }}({% include "function_decl_param_list.jinja" %});

)");

const std::string serviceClassMethod = crlf(R"(    @Override
    public {{ result.type }} {{ methodName }}({% include "function_decl_param_list.jinja" %}) {
{% if existsIn(result, "value") %}        return {{ result.value }};
{% endif %}    }

)");

}  // namespace oxbeam::openapi_generator::server_spring::templates
