#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "oxbeam/openapi_generator_server_spring/plugin.hpp"

namespace oxbeam::openapi_generator::server_spring {

/// One formal parameter.
struct MethodArg {
  std::string name;
  std::string type;
  std::string annotation;
};

struct MethodResult {
  std::string type;
  std::string annotation;
};

/// One operation as a method of a class of its group; the imports it needs go
/// into the class's file.
class Method {
public:
  Method(Context* context, code_morph::java::SourceFile* file, openapi::OperationEntry operation,
         const std::string& templateText);
  virtual ~Method() = default;
  Method(const Method&) = default;
  Method& operator=(const Method&) = default;

  /// Fills the data and returns the Java name, empty when none was found.
  virtual std::string collectData() = 0;
  std::string generateCode() const;

  const openapi::OperationEntry& operation() const { return operation_; }

protected:
  /// Appends the schema's validation annotations and imports them; @NotNull
  /// only for a required value.
  void addValidationAnnotations(const openapi::Schema* schema, std::string& text, bool required);
  std::optional<MethodArg> parameterArg(const openapi::Parameter* parameter, bool withAnnotation);
  std::optional<MethodArg> requestBodyArg(bool withAnnotation);
  std::optional<MethodResult> resultType();
  /// The body, then the parameters, under names unique in the method.
  nlohmann::json args(bool withAnnotation);
  /// The Java type text of the schema, its classes imported.
  std::string typeText(const openapi::Schema* schema);
  std::optional<std::string> name(std::string_view prefix, const char* what);

  Context* context_;
  code_morph::java::SourceFile* file_;
  openapi::OperationEntry operation_;
  template_engine::Template template_;
  nlohmann::json data_;

private:
  std::optional<MethodArg> argument(const std::string& name, int kind, bool required, const openapi::Schema* schema,
                                    bool withAnnotation);
  std::vector<std::string> usedNames_;
};

class ControllerMethod final : public Method {
public:
  ControllerMethod(Context* context, code_morph::java::SourceFile* file, openapi::OperationEntry operation);
  std::string collectData() override;

private:
  /// @ResponseStatus with the lowest explicit 2XX status when that is not
  /// 200 (a handler answers 200 unless told), else empty.
  std::string statusAnnotation();
};

class ControllerTestMethod final : public Method {
public:
  ControllerTestMethod(Context* context, code_morph::java::SourceFile* file, openapi::OperationEntry operation);
  std::string collectData() override;
};

class ServiceInterfaceMethod final : public Method {
public:
  ServiceInterfaceMethod(Context* context, code_morph::java::SourceFile* file, openapi::OperationEntry operation);
  std::string collectData() override;
};

class ServiceClassMethod final : public Method {
public:
  ServiceClassMethod(Context* context, code_morph::java::SourceFile* file, openapi::OperationEntry operation);
  std::string collectData() override;
};

/// The value a service stub returns for the Java type text.
std::string stubValue(const std::string& type);

}  // namespace oxbeam::openapi_generator::server_spring
