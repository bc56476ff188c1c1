/*
 * Pins the Java names that the Spring generator's Context gives to packages, classes, data classes
 * and handler methods. A Context is created over an in-memory file system, configured or given a
 * document where the test needs it, and then asked for names, which are compared as full literals
 * including the package. Names of groups need no document, whereas those of data classes and
 * actions are asked for with nodes or entries of a parsed one.
 */
#include <gtest/gtest.h>

#include <string>

#include "memory_file_system.hpp"
#include "openapi_text.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi_generator_server_spring/plugin.hpp"

namespace oxbeam::openapi_generator::server_spring {
namespace {

TEST(SpringNames, PackagesAndClassesOfGroups) {
  test::MemoryFileSystem fileSystem;
  Context context(&fileSystem);
  // Without configuration the domain and web packages are both the base package, so the controller
  // and the service of a group end up side by side.
  EXPECT_EQ(context.applicationClassName(), "com.oxbeam.Application");
  EXPECT_EQ(context.domainPackage(), "com.oxbeam");
  EXPECT_EQ(context.webPackage(), "com.oxbeam");
  EXPECT_EQ(context.controllerClassName("pets"), "com.oxbeam.pets.PetsController");
  EXPECT_EQ(context.serviceInterfaceName("pet-store"), "com.oxbeam.petStore.PetStoreService");
  // Group names from tags and paths become valid packages and classes.
  EXPECT_EQ(context.serviceClassName("2fa"), "com.oxbeam._2fa._2faServiceImpl");
  // A dot would split the package in two, so it becomes an underscore: v1.0Pets gives the package
  // v1_0Pets and, with a capital, the class prefix V1_0Pets.
  EXPECT_EQ(context.controllerTestClassName("v1.0Pets"), "com.oxbeam.v1_0Pets.V1_0PetsControllerTest");
  // An empty group adds no segment and no trailing dot.
  EXPECT_EQ(context.groupPackage(""), "com.oxbeam");

  // The same Context is reconfigured after names were already asked for, so a name must be worked
  // out from the current settings and not remembered. The suffixes separate the layers:
  // controllers and their tests go below web, services and shared classes below domain.
  context.configuration.setPackageName("org.acme");
  context.configuration.webPackageNameSuffix = "web";
  context.configuration.domainPackageNameSuffix = "domain";
  EXPECT_EQ(context.applicationClassName(), "org.acme.Application");
  EXPECT_EQ(context.serviceInterfaceName("pets"), "org.acme.domain.pets.PetsService");
  EXPECT_EQ(context.serviceClassName("pets"), "org.acme.domain.pets.PetsServiceImpl");
  EXPECT_EQ(context.controllerClassName("pets"), "org.acme.web.pets.PetsController");
  EXPECT_EQ(context.controllerTestClassName("pets"), "org.acme.web.pets.PetsControllerTest");
  EXPECT_EQ(context.sharedPackage(), "org.acme.domain.shared");
}

// An inline schema is named after its operation, within the package of the group. A response or
// request body taken from the components is named by its key in shared.dto instead, so that
// operations sharing it get one class.
TEST(SpringNames, DataClassesOfBodiesResponsesAndParameters) {
  auto document = test::readDocumentText(R"(openapi: 3.1.0
info: {title: t, version: "1"}
paths:
  /pets:
    get:
      operationId: listPets
      parameters:
        - {name: size, in: query, schema: {title: page size, type: object}}
        - {name: sort, in: query, schema: {$ref: "#/components/schemas/Sort"}}
      responses:
        "200": {description: ok, content: {application/json: {schema: {type: object}}}}
        "404": {$ref: "#/components/responses/NotFound"}
    post:
      operationId: createPet
      requestBody: {content: {application/json: {schema: {title: new pet, type: object}}}}
      responses:
        "201": {description: ok, content: {application/json: {schema: {$ref: "#/components/schemas/Pet"}}}}
    put:
      requestBody: {$ref: "#/components/requestBodies/NewPet"}
      responses:
        "200": {description: ok, content: {application/json: {schema: {type: object}}}}
components:
  schemas:
    Pet: {type: object}
    Sort: {type: object}
  responses:
    NotFound: {description: gone, content: {application/json: {schema: {type: object}}}}
  requestBodies:
    NewPet: {content: {application/json: {schema: {type: object}}}}
)",
                                         jv::DocumentFormat::Yaml);
  test::MemoryFileSystem fileSystem;
  Context context(&fileSystem);
  context.setDocument(document->openapi());
  const openapi::PathItem* pets = document->openapi()->paths()->pathItem("/pets");
  const openapi::Operation* list = pets->operation(openapi::OperationKey::Get);
  const openapi::Operation* create = pets->operation(openapi::OperationKey::Post);
  const openapi::Operation* replace = pets->operation(openapi::OperationKey::Put);
  auto response = [](const openapi::Operation* operation, const char* code) {
    return operation->responses()->response(code);
  };
  // Generic, because responses and request bodies both offer mediaType without being the same type
  // here.
  auto json = [](const auto* holder) { return holder->mediaType("application/json"); };

  EXPECT_EQ(context.responseDtoClassName("pets", list, response(list, "200"), json(response(list, "200"))),
            "com.oxbeam.pets.ListPets200ResponseDTO");
  EXPECT_EQ(context.responseDtoClassName("pets", list, response(list, "404"), json(response(list, "404"))),
            "com.oxbeam.shared.dto.NotFound");
  // The name of the referenced schema goes between the status and the suffix: CreatePet, 201, Pet,
  // ResponseDTO.
  EXPECT_EQ(context.responseDtoClassName("pets", create, response(create, "201"), json(response(create, "201"))),
            "com.oxbeam.pets.CreatePet201PetResponseDTO");
  // A title does the same for an inline schema: "new pet" turns into NewPet.
  EXPECT_EQ(context.requestDtoClassName("pets", create, create->requestBody(), json(create->requestBody())),
            "com.oxbeam.pets.CreatePetNewPetRequestDTO");
  EXPECT_EQ(context.requestDtoClassName("pets", replace, replace->requestBody(), json(replace->requestBody())),
            "com.oxbeam.shared.dto.NewPet");
  // Without operationId the phrase starts with the status code.
  EXPECT_EQ(context.responseDtoClassName("pets", replace, response(replace, "200"), json(response(replace, "200"))),
            "com.oxbeam.pets._200ResponseDTO");
  // The title "page size" takes precedence over the parameter's own name, size.
  EXPECT_EQ(context.paramDtoClassName("pets", list, list->parameterAt(0)), "com.oxbeam.pets.ListPetsPageSizeParamDTO");
  EXPECT_EQ(context.paramDtoClassName("pets", list, list->parameterAt(1)), "com.oxbeam.pets.ListPetsSortParamDTO");
  EXPECT_EQ(context.componentDtoClassName(openapi::asSchema(document->openapi()->components()->schema("Pet"))),
            "com.oxbeam.shared.dto.Pet");
}

TEST(SpringNames, ActionNames) {
  auto document = test::readDocumentText(R"({"openapi": "3.1.0", "info": {"title": "t", "version": "1"},
    "paths": {"/pets/{petId}": {"get": {"operationId": "class", "responses": {}},
                                "put": {"responses": {}}}}})");
  test::MemoryFileSystem fileSystem;
  Context context(&fileSystem);
  // Copied into a vector so that they can be addressed by index; the get comes first, the put
  // second.
  std::vector<openapi::OperationEntry> entries;
  for (const openapi::OperationEntry& entry : openapi::operations(document->openapi())) entries.push_back(entry);
  // By operationId, then method and path, unless configured otherwise.
  EXPECT_EQ(context.actionName(entries[0]), "class1");
  // The number in class1 is there because class is a Java keyword. With the prefix in front the
  // name is no longer one, so no number is added.
  EXPECT_EQ(context.actionName(entries[0], "handle_"), "handleClass");
  // Without an operationId the method and the path segments make up the name, braces dropped: put,
  // pets, petId.
  EXPECT_EQ(context.actionName(entries[1], "test_"), "testPutPetsPetId");
  // In this mode the name has to come from an extension in the document. The operation has none,
  // and its operationId is not used as a substitute, so there is no name.
  context.actionNamer.configure(jv::JV("extension"));
  EXPECT_EQ(context.actionName(entries[0]), std::nullopt);
}

}  // namespace
}  // namespace oxbeam::openapi_generator::server_spring
