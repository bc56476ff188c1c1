/*
 * Builds whole Java classes out of operations: the application class, controllers, their tests,
 * service interfaces and service classes. Each part first collects data_ and then renders it
 * through its template into its Java file. A class with methods lets every method collect first,
 * which yields the names and adds imports to the common file, and only then lists the imports.
 * Rendering turns each method into text, gathers the texts under methodBodies and renders the
 * class around them.
 */
#include "parts.hpp"

#include <fmt/format.h>

#include <set>

#include "oxbeam/openapi/paths.hpp"
#include "templates.hpp"

namespace oxbeam::openapi_generator::server_spring {

namespace java = code_morph::java;

Part::Part(Context* context, java::SourceFile* file, const std::string& templateText)
    : context_(context), template_(context->parsedTemplate(templateText)), file_(file) {}

// Copies the imports as they stand now, so the subclasses call this last: an import added later
// would be absent from the rendered class.
void Part::collectData() {
  data_["imports"] = nlohmann::json::array();
  for (const std::string& name : file_->imports()) data_["imports"].push_back(name);
}

void Part::generateCode() { context_->renderToFile(template_, data_, file_); }

AppClass::AppClass(Context* context, java::SourceFile* file) : Part(context, file, templates::application()) {}

// Does not call Part::collectData, so this class's data has no list of imports.
void AppClass::collectData() {
  data_["packageName"] = context_->configuration.packageName;
  data_["className"] = "Application";
}

// Splits the qualified name into package and simple name, and makes one M per operation in the
// order given. All of them write their imports to the class's one file.
template <class M>
MethodClass<M>::MethodClass(Context* context, java::SourceFile* file, const std::string& templateText,
                            const std::vector<openapi::OperationEntry>& operations, const std::string& qualifiedName)
    : Part(context, file, templateText),
      packageName_(java::packageOf(qualifiedName)),
      className_(java::simpleClassName(qualifiedName)) {
  methods_.reserve(operations.size());
  for (const openapi::OperationEntry& entry : operations) methods_.emplace_back(context, file, entry);
}

// Java could tell two methods of one name apart by their arguments, but here a shared name is an
// error. Collection stops at the second use, so the methods after it stay without data.
template <class M>
bool MethodClass<M>::collectMethods(const char* kind) {
  std::set<std::string> seen;
  for (M& method : methods_) {
    std::string name = method.collectData();
    if (!seen.insert(name).second) {
      context_->addIssue(
          IssueSeverity::Error,
          fmt::format("More than one operation maps to the '{}' method in the {} '{}'", name, kind, className_),
          method.operation().operation);
      return false;
    }
  }
  return true;
}

template <class M>
void MethodClass<M>::generateCode() {
  // Appends to the array that collectData has set to empty, so the bodies keep the order of the
  // operations and a class without operations still renders with an empty list.
  for (const M& method : methods_) data_["methodBodies"].push_back(method.generateCode());
  Part::generateCode();
}

Controller::Controller(Context* context, java::SourceFile* file, const std::vector<openapi::OperationEntry>& operations,
                       const std::string& qualifiedName, std::string serviceInterfaceName)
    : MethodClass(context, file, templates::controller(), operations, qualifiedName),
      serviceInterfaceName_(std::move(serviceInterfaceName)) {}

void Controller::collectData() {
  file_->addImport("org.springframework.web.bind.annotation.RestController");
  file_->addImport(serviceInterfaceName_);
  // Leaves the class's data unfilled; the error already recorded keeps the plugin from rendering
  // it.
  if (!collectMethods("controller")) return;
  data_["packageName"] = packageName_;
  data_["className"] = className_;
  // The import takes the qualified name, while the class's text uses the simple one.
  data_["serviceInterfaceName"] = java::simpleClassName(serviceInterfaceName_);
  data_["serviceNameVar"] = "service";
  data_["methodBodies"] = nlohmann::json::array();
  Part::collectData();
}

ControllerTest::ControllerTest(Context* context, java::SourceFile* file,
                               const std::vector<openapi::OperationEntry>& operations, const std::string& qualifiedName)
    : MethodClass(context, file, templates::controllerTest(), operations, qualifiedName) {}

void ControllerTest::collectData() {
  data_["packageName"] = packageName_;
  data_["className"] = className_;
  data_["methodBodies"] = nlohmann::json::array();
  if (!collectMethods("controller")) return;
  Part::collectData();
}

ServiceInterface::ServiceInterface(Context* context, java::SourceFile* file,
                                   const std::vector<openapi::OperationEntry>& operations,
                                   const std::string& qualifiedName)
    : MethodClass(context, file, templates::serviceInterface(), operations, qualifiedName) {}

void ServiceInterface::collectData() {
  file_->addImport("org.springframework.stereotype.Service");
  if (!collectMethods("service interface")) return;
  data_["packageName"] = packageName_;
  data_["interfaceName"] = className_;
  data_["methodBodies"] = nlohmann::json::array();
  Part::collectData();
}

ServiceClass::ServiceClass(Context* context, java::SourceFile* file,
                           const std::vector<openapi::OperationEntry>& operations, const std::string& qualifiedName,
                           const ServiceInterface* interface)
    : MethodClass(context, file, templates::serviceClass(), operations, qualifiedName), interface_(interface) {}

void ServiceClass::collectData() {
  file_->addImport("org.springframework.stereotype.Service");
  if (!collectMethods("service class")) return;
  data_["packageName"] = packageName_;
  data_["className"] = className_;
  // The interface's name is set in its constructor, so this does not depend on whether the
  // interface has collected its data yet. The interface part must still be alive.
  data_["interfaceName"] = interface_->interfaceName();
  data_["methodBodies"] = nlohmann::json::array();
  Part::collectData();
}

// The members of MethodClass are defined in this file only, so other files link against these
// instantiations. A new kind of method needs its own line here.
template class MethodClass<ControllerMethod>;
template class MethodClass<ControllerTestMethod>;
template class MethodClass<ServiceInterfaceMethod>;
template class MethodClass<ServiceClassMethod>;

}  // namespace oxbeam::openapi_generator::server_spring
