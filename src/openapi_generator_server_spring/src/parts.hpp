#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "method/method.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_generator_server_spring/plugin.hpp"

namespace oxbeam::openapi_generator::server_spring {

/// One Java class rendered from its template into its file.
class Part : public openapi_generator::Part {
public:
  Part(Context* context, code_morph::java::SourceFile* file, const std::string& templateText);

  /// Lists the file's imports in the data.
  void collectData() override;
  void generateCode() override;

protected:
  Context* context_;
  template_engine::Template template_;
  nlohmann::json data_;
  code_morph::java::SourceFile* file_;
};

class AppClass final : public Part {
public:
  AppClass(Context* context, code_morph::java::SourceFile* file);
  void collectData() override;
};

/// A class with one method per operation of its group.
template <class M>
class MethodClass : public Part {
public:
  MethodClass(Context* context, code_morph::java::SourceFile* file, const std::string& templateText,
              const std::vector<openapi::OperationEntry>& operations, const std::string& qualifiedName);
  void generateCode() override;

protected:
  /// Collects every method; false after recording the first name two
  /// methods share ("... in the {kind} '{class}'").
  bool collectMethods(const char* kind);

  std::vector<M> methods_;
  std::string packageName_;
  std::string className_;
};

class Controller final : public MethodClass<ControllerMethod> {
public:
  Controller(Context* context, code_morph::java::SourceFile* file,
             const std::vector<openapi::OperationEntry>& operations, const std::string& qualifiedName,
             std::string serviceInterfaceName);
  void collectData() override;

private:
  std::string serviceInterfaceName_;
};

class ControllerTest final : public MethodClass<ControllerTestMethod> {
public:
  ControllerTest(Context* context, code_morph::java::SourceFile* file,
                 const std::vector<openapi::OperationEntry>& operations, const std::string& qualifiedName);
  void collectData() override;
};

class ServiceInterface final : public MethodClass<ServiceInterfaceMethod> {
public:
  ServiceInterface(Context* context, code_morph::java::SourceFile* file,
                   const std::vector<openapi::OperationEntry>& operations, const std::string& qualifiedName);
  void collectData() override;
  const std::string& interfaceName() const { return className_; }
};

class ServiceClass final : public MethodClass<ServiceClassMethod> {
public:
  ServiceClass(Context* context, code_morph::java::SourceFile* file,
               const std::vector<openapi::OperationEntry>& operations, const std::string& qualifiedName,
               const ServiceInterface* interface);
  void collectData() override;

private:
  const ServiceInterface* interface_;
};

/// The schemas whose properties make the record of an object schema, in
/// order: the schema, its allOf members (directly or by reference, nested
/// allOfs included) and its oneOf and anyOf alternatives, each before its
/// own members, with whether it is an alternative (or a member of one).
/// Empty when one of them, null aside, is of a type other than object.
std::vector<std::pair<const openapi::Schema*, bool>> recordMembers(const openapi::Schema* schema);
/// The schema and those of its members that are no alternatives.
std::vector<const openapi::Schema*> recordSchemas(const openapi::Schema* schema);

/// The properties of a record: by the place a property first takes, with the
/// schema of its last definition; required where a schema that is no
/// alternative says so.
struct RecordProperties {
  std::vector<std::pair<std::string, const openapi::Node*>> properties;
  /// By property, in the order of `properties`: its distinct schemas.
  std::vector<std::vector<const openapi::Node*>> definitions;
  std::set<std::string, std::less<>> required;
  /// The properties an alternative of a oneOf or anyOf defines.
  std::set<std::string, std::less<>> fromAlternatives;
};
RecordProperties recordProperties(const openapi::Schema* schema);

/// The record of an object schema.
class NamedType final : public Part {
public:
  NamedType(Context* context, code_morph::java::SourceFile* file, const openapi::Schema* schema,
            const std::string& className);
  void collectData() override;

  const openapi::Schema* schema() const { return schema_; }
  /// The records this one holds directly, which its no-argument constructor creates.
  std::vector<NamedType*> recordFields() const;
  /// Records that can create each other share a cycle number.
  void setCycle(std::size_t cycle) { cycle_ = cycle; }

private:
  const openapi::Schema* schema_;
  std::string packageName_;
  std::string className_;
  std::size_t cycle_ = 0;
};

/// Registers the Java types of the schemas of one group's operations and
/// makes a record for each object schema among them.
class SchemaVisitorHandler final : public openapi::NodeVisitHandler {
public:
  SchemaVisitorHandler(Context* context, std::vector<std::unique_ptr<openapi_generator::Part>>* parts,
                       std::string group);

  void visitMediaType(const openapi::MediaType* mediaType) override;
  void visitOperation(const openapi::Operation* operation) override;
  void visitRequestBody(const openapi::RequestBody* body) override;
  void visitParameter(const openapi::Parameter* parameter) override;
  void visitResponse(const openapi::Response* response) override;
  void visitSchema(const openapi::Schema* schema) override;

private:
  void reset(std::string pendingName);

  Context* context_;
  std::vector<std::unique_ptr<openapi_generator::Part>>* parts_;
  std::string group_;
  const openapi::Operation* operation_ = nullptr;
  const openapi::Parameter* parameter_ = nullptr;
  const openapi::RequestBody* requestBody_ = nullptr;
  const openapi::Response* response_ = nullptr;
  const openapi::MediaType* mediaType_ = nullptr;
  std::string pendingName_;
  std::uint64_t count_ = 0;
};

/// Numbers the records so that those whose no-argument constructors would
/// create each other without end share a number.
void markCyclicRecords(const std::vector<NamedType*>& records);

}  // namespace oxbeam::openapi_generator::server_spring
