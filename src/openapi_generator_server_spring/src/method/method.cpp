/*
 * Turns one OpenAPI operation into the text of one Java method: a Spring controller handler, a
 * controller test, a service interface method or a service class stub. A subclass's collectData
 * fills data_ with the name and whatever else its kind needs, and adds imports to the Java file it
 * shares with the other methods of the class. generateCode then renders data_ through the template
 * parsed at construction, so collectData has to run first. Java types are looked up in the context
 * by schema. Trouble is recorded there as an issue, and the method goes on with an empty name, a
 * left-out argument or a plainer type.
 */
#include "method.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "src/templates.hpp"

namespace oxbeam::openapi_generator::server_spring {

namespace java = code_morph::java;

// The context and the file are held as plain pointers and must outlive the method. Copies of a
// method add their imports to the same file.
Method::Method(Context* context, java::SourceFile* file, openapi::OperationEntry operation,
               const std::string& templateText)
    : context_(context),
      file_(file),
      operation_(std::move(operation)),
      template_(context->parsedTemplate(templateText)) {}

std::string Method::generateCode() const { return context_->render(template_, data_); }

void Method::addValidationAnnotations(const openapi::Schema* schema, std::string& text, bool required) {
  // Those that fit the schema's Java type, as its record fields have them.
  const JavaType type = context_->lookupType(schema);
  std::string annotations = type.annotations;
  // Validation would refuse a request that leaves out an optional value.
  if (required && type.notNull) {
    // Goes in front of the others: " @Size(max = 5)" becomes " @NotNull @Size(max = 5)", and an
    // empty text then receives it without the leading space.
    annotations.insert(0, " " + java::NotNull.annotation);
    file_->addImport(java::NotNull.import);
  }
  for (const std::string& name : type.imports) file_->addImport(name);
  if (annotations.empty()) return;
  // Each annotation comes with a space before it.
  text += text.empty() ? annotations.substr(1) : annotations;
}

// Imports only what the type's own text needs. The imports of its annotations are kept apart in
// the type and are added by addValidationAnnotations.
std::string Method::typeText(const openapi::Schema* schema) {
  const JavaType type = context_->lookupType(schema);
  for (const std::string& name : type.textImports) file_->addImport(name);
  return type.text;
}

// Gives the argument a Java name that is free in this method, then builds its annotations: the
// binding one if asked for, followed by validation. The name is recorded in usedNames_, so the
// order of calls decides which argument keeps the plain name.
std::optional<MethodArg> Method::argument(const std::string& name, int kind, bool required,
                                          const openapi::Schema* schema, bool withAnnotation) {
  // Names from the document may fold to the same Java name (pet_id, petId),
  // or to the body's.
  std::string javaName = java::javaIdentifier(name);
  const std::string base = javaName;
  // Numbers start at 2 and are added to the base, not to the last try: with "body" and "body2"
  // taken, the next one becomes "body3", not "body23".
  for (int n = 2; std::find(usedNames_.begin(), usedNames_.end(), javaName) != usedNames_.end(); ++n) {
    javaName = base + std::to_string(n);
  }
  usedNames_.push_back(javaName);
  // Takes the document's name as well as the Java name, since the two can differ once the name is
  // folded or numbered.
  const java::AnnotatedName descriptor = java::parameterAnnotation(name, kind, required, javaName);
  std::string text = withAnnotation ? descriptor.annotation : std::string();
  file_->addImport(std::string(descriptor.import));
  // Only a request body gets here without a schema, because parameterArg returns early for such a
  // parameter. There is no Java type to look up, so @NotNull is the only validation that can
  // apply.
  if (schema == nullptr) {
    if (required) {
      text += text.empty() ? java::NotNull.annotation : " " + java::NotNull.annotation;
      file_->addImport(java::NotNull.import);
    }
    return MethodArg{descriptor.javaName, "Object", text};
  }
  addValidationAnnotations(schema, text, required);
  return MethodArg{descriptor.javaName, typeText(schema), text};
}

std::optional<MethodArg> Method::parameterArg(const openapi::Parameter* parameter, bool withAnnotation) {
  const openapi::Schema* schema = parameter->schemaOrMediaType().effectiveSchema();
  if (schema == nullptr) {
    // Recorded as an error, where a body without a schema is only a warning: the parameter is
    // dropped from the signature, while the body is still taken as an Object.
    context_->addIssue(
        IssueSeverity::Error,
        fmt::format("the parameter '{}' has no schema, so the handler cannot take it", parameter->name()), parameter);
    return std::nullopt;
  }
  // A path always holds its parameters.
  const bool required = parameter->required() || parameter->location() == openapi::ParameterLocation::Path;
  return argument(parameter->name(), static_cast<int>(parameter->location()), required, schema, withAnnotation);
}

// Only application/json content becomes an argument. An operation without a body gives none and
// records nothing.
std::optional<MethodArg> Method::requestBodyArg(bool withAnnotation) {
  const openapi::RequestBody* body = operation_.operation->requestBody();
  if (body == nullptr) return std::nullopt;
  const openapi::MediaType* media = body->mediaType("application/json");
  if (media == nullptr) {
    context_->addIssue(IssueSeverity::Warning,
                       "the request body has no application/json content, so the handler takes no body", body);
    return std::nullopt;
  }
  const openapi::Schema* schema = media->schema();
  if (schema == nullptr) {
    // Any JSON value is a valid body.
    context_->addIssue(IssueSeverity::Warning, "the request body has no schema, so the handler takes it as an Object",
                       body);
  }
  // The 4 fills the argument in which parameterArg passes its location as a number, so
  // java::parameterAnnotation must tell the body from each ParameterLocation value.
  return argument("body", 4, body->required(), schema, withAnnotation);
}

// Derives the result from a single response. No value means that the callers write void.
std::optional<MethodResult> Method::resultType() {
  const openapi::Responses* responses = operation_.operation->responses();
  if (responses == nullptr || responses->responses().empty()) return std::nullopt;
  // The first key in byte-wise order speaks for the operation: with 200 and 404 declared, the 200
  // response is used and the other is not looked at.
  const openapi::Response* response =
      openapi::resolveAs<openapi::Response>(responses->responses().begin()->second.get());
  if (response == nullptr) return std::nullopt;
  const openapi::MediaType* media = response->mediaType("application/json");
  if (media == nullptr) {
    // A response with no content at all, as is usual for 204, is plainly void. Only content in
    // other media types deserves the warning.
    if (!response->content().empty()) {
      context_->addIssue(IssueSeverity::Warning,
                         "the response has no application/json content, so the handler returns nothing", response);
    }
    return std::nullopt;
  }
  const openapi::Schema* schema = media->schema();
  if (schema == nullptr) {
    // Any JSON value is a valid answer.
    context_->addIssue(IssueSeverity::Warning, "the response has no schema, so the handler returns an Object",
                       response);
    return MethodResult{"Object", ""};
  }
  MethodResult result;
  // Passing false keeps @NotNull off results; the schema's other validation annotations still
  // apply.
  addValidationAnnotations(schema, result.annotation, false);
  result.type = typeText(schema);
  return result;
}

nlohmann::json Method::args(bool withAnnotation) {
  // Names are unique per method, not per class, and clearing them lets a second run give the same
  // names instead of numbered ones.
  usedNames_.clear();
  nlohmann::json list = nlohmann::json::array();
  auto append = [&list](const std::optional<MethodArg>& arg) {
    if (arg) list.push_back({{"annotation", arg->annotation}, {"name", arg->name}, {"type", arg->type}});
  };
  // The body goes first and so keeps its plain name; a parameter that folds to "body" becomes
  // "body2".
  append(requestBodyArg(withAnnotation));
  for (const openapi::Parameter* parameter : operation_.operation->effectiveParameters()) {
    append(parameterArg(parameter, withAnnotation));
  }
  return list;
}

// Asks the context for the Java name with the given prefix. When there is none it records an
// error, and the callers return an empty string before filling the rest of their data.
std::optional<std::string> Method::name(std::string_view prefix, const char* what) {
  std::optional<std::string> name = context_->actionName(operation_, prefix);
  if (!name) {
    context_->addIssue(IssueSeverity::Error,
                       fmt::format("{} for handling {} '{}' could not be named", what,
                                   openapi::operationKeyName(operation_.method), operation_.path),
                       operation_.operation);
  }
  return name;
}

// Works on the type's text alone, so List<Integer> gives List.of() whatever its items are. A type
// that matches no case is created through its no-argument constructor: Object gives new Object().
std::string stubValue(const std::string& type) {
  if (type == "Boolean") return "true";
  if (type == "Integer") return "42";
  if (type == "Long") return "42L";
  if (type == "BigInteger") return "BigInteger.valueOf(42)";
  if (type.starts_with("Map<")) return "Map.of()";
  if (type == "Double") return "3.14";
  if (type == "String") return "\"some_string\"";
  if (type.starts_with("List<")) return "List.of()";
  return fmt::format("new {}()", type);
}

ControllerMethod::ControllerMethod(Context* context, java::SourceFile* file, openapi::OperationEntry operation)
    : Method(context, file, std::move(operation), templates::controllerMethod()) {}

std::string ControllerMethod::collectData() {
  const java::MappingAnnotation mapping = java::mappingAnnotation(operation_.method, operation_.path);
  file_->addImport(std::string(mapping.import));
  file_->addImport(std::string(mapping.secondImport));
  data_["methodAnnotation"] = mapping.annotation;
  data_["statusAnnotation"] = statusAnnotation();
  data_["methodUrl"] = operation_.path;
  std::optional<std::string> handler = name("handle_", "Controller method");
  if (!handler) return "";
  data_["methodName"] = *handler;
  // Asked for without the handle_ prefix, since it names the method on the service side. A missing
  // name leaves an empty text and records no issue at this point.
  data_["serviceMethodName"] = context_->actionName(operation_).value_or("");
  data_["args"] = args(true);
  const std::optional<MethodResult> result = resultType();
  // Both keys are filled even without a result, with "void" and an empty annotation, so the
  // template finds the same shape for each handler.
  data_["result"] = {{"type", result ? result->type : "void"}, {"annotation", result ? result->annotation : ""}};
  return *handler;
}

std::string ControllerMethod::statusAnnotation() {
  const openapi::Responses* responses = operation_.operation->responses();
  if (responses == nullptr) return "";
  // The keys are in byte-wise order: the first three-digit 2XX is the lowest.
  std::optional<std::string> code;
  for (const auto& [key, response] : responses->responses()) {
    // The length is checked before the characters are read, and the digit checks pass over the
    // range key "2XX" and "default". With 201 and 204 declared, 201 is taken. The casts are needed
    // because std::isdigit is undefined for negative char values.
    if (key.size() == 3 && key[0] == '2' && std::isdigit(static_cast<unsigned char>(key[1])) &&
        std::isdigit(static_cast<unsigned char>(key[2]))) {
      code = key;
      break;
    }
  }
  // 200 is what Spring answers without an annotation, so it needs none, and neither does an
  // operation that declares no explicit 2XX code.
  if (!code || *code == "200") return "";
  // The constants Spring names; an annotation takes no other value.
  static constexpr std::pair<std::string_view, std::string_view> statuses[] = {
      {"201", "CREATED"},      {"202", "ACCEPTED"},         {"203", "NON_AUTHORITATIVE_INFORMATION"},
      {"204", "NO_CONTENT"},   {"205", "RESET_CONTENT"},    {"206", "PARTIAL_CONTENT"},
      {"207", "MULTI_STATUS"}, {"208", "ALREADY_REPORTED"}, {"226", "IM_USED"},
  };
  for (const auto& [number, name] : statuses) {
    if (number != *code) continue;
    file_->addImport("org.springframework.http.HttpStatus");
    file_->addImport("org.springframework.web.bind.annotation.ResponseStatus");
    return fmt::format("@ResponseStatus(HttpStatus.{})", name);
  }
  // Reached by a code such as 299, which passes the digit checks but is not in the table.
  context_->addIssue(IssueSeverity::Warning,
                     fmt::format("Status {} has no name in Spring's HttpStatus; the handler answers 200", *code),
                     operation_.operation);
  return "";
}

ControllerTestMethod::ControllerTestMethod(Context* context, java::SourceFile* file, openapi::OperationEntry operation)
    : Method(context, file, std::move(operation), templates::controllerTestMethod()) {}

// A test takes neither arguments nor a result from the operation; only its name depends on it.
std::string ControllerTestMethod::collectData() {
  file_->addImport(java::Test.import);
  data_["methodAnnotations"] = java::Test.annotation;
  std::optional<std::string> test = name("test_", "Controller test method");
  if (!test) return "";
  data_["methodName"] = *test;
  return *test;
}

ServiceInterfaceMethod::ServiceInterfaceMethod(Context* context, java::SourceFile* file,
                                               openapi::OperationEntry operation)
    : Method(context, file, std::move(operation), templates::serviceInterfaceMethod()) {}

std::string ServiceInterfaceMethod::collectData() {
  std::optional<std::string> method = name("", "Service interface method");
  if (!method) return "";
  data_["methodName"] = *method;
  // Passing false leaves out the annotations that bind a value to the request, which belong to the
  // controller. Validation annotations are still collected.
  data_["args"] = args(false);
  const std::optional<MethodResult> result = resultType();
  data_["result"] = {{"type", result ? result->type : "void"}};
  return *method;
}

ServiceClassMethod::ServiceClassMethod(Context* context, java::SourceFile* file, openapi::OperationEntry operation)
    : Method(context, file, std::move(operation), templates::serviceClassMethod()) {}

// Collects the same name, arguments and result type as the interface method, so that the class's
// signature fits the interface, and adds a value for the stub to return.
std::string ServiceClassMethod::collectData() {
  std::optional<std::string> method = name("", "Service class method");
  if (!method) return "";
  data_["methodName"] = *method;
  data_["args"] = args(false);
  const std::optional<MethodResult> result = resultType();
  if (result) {
    data_["result"] = {{"type", result->type}, {"value", stubValue(result->type)}};
  } else {
    // There is no "value" key here, since a void method returns nothing.
    data_["result"] = {{"type", "void"}};
  }
  return *method;
}

}  // namespace oxbeam::openapi_generator::server_spring
