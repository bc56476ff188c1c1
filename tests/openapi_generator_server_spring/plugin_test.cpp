/*
 * Runs the Spring plugin from YAML text to Java files and compares the printed issues, the set of
 * files and selected lines. The function run stores the document in a temporary directory, lets a
 * GenerationDriver write into a MemoryFileSystem and returns the result as an Outcome, so the
 * generated files never reach the disk. Tests either share everyKind, which packs many cases into
 * three paths, or build a smaller document with header. Generated files end their lines with CR
 * LF, which searches across line ends must spell out, whereas the printed issues use a plain LF.
 */
#include "oxbeam/openapi_generator_server_spring/plugin.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "memory_file_system.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi_generator::server_spring {
namespace {

// Holds copies of everything, because the driver and its file system are gone by the time a test
// looks at the result.
struct Outcome {
  std::string out;                           // as the command prints it, the issues included
  std::map<std::string, std::string> files;  // written, by path below the output directory
  bool issuesReported = false;               // an error among the issues
};

/// Runs the plugin on the document (YAML) into an in-memory output directory.
Outcome run(const std::string& document, const std::optional<std::string>& configuration = std::nullopt) {
  // Declared before the driver, so it is still there while the driver reads the document and the
  // configuration from it.
  test::TempDir directory;
  std::ostringstream out;
  auto fileSystem = std::make_unique<test::MemoryFileSystem>();
  // The driver takes ownership of the file system below. This pointer is valid only while the
  // driver lives, which is why the files are copied inside the block.
  test::MemoryFileSystem* written = fileSystem.get();
  Outcome result;
  {
    GenerationDriver driver(out, std::move(fileSystem));
    driver.setInputPath(directory.write("doc.yaml", document).string());
    if (configuration) driver.setConfigPath(directory.write("config.yaml", *configuration).string());
    driver.addPlugin(std::make_unique<Plugin>(driver))->setOption("outputPath", "/out");
    const std::vector<Issue> issues = driver.run();
    // Written to the same stream as the driver's own output, so a test that expects an empty
    // string rules out both messages and issues.
    printIssues(out, issues, false);
    result.issuesReported = hasErrors(issues);
    // Cuts the output directory off the front, so /out/src/main becomes src/main. This relies on
    // written paths starting with the value of outputPath set above.
    for (const auto& [path, content] : written->files())
      result.files[path.substr(std::string("/out/").size())] = content;
  }
  result.out = out.str();
  return result;
}

std::string header(const char* paths, const char* components = "{}") {
  return std::string("openapi: 3.1.0\ninfo: {title: t, version: \"1\"}\ntags: [{name: pets}]\npaths:\n") + paths +
         "components: " + components + "\n";
}

const char* const controller = "src/main/java/com/oxbeam/pets/PetsController.java";
const char* const service = "src/main/java/com/oxbeam/pets/PetsServiceImpl.java";

// One document through the default configuration: int64 values, required and
// optional ones, statuses other than 200, an allOf of objects, operations
// without tags, and names that fold alike.
const char* const everyKind = R"(openapi: 3.1.0
info: {title: t, version: "1"}
tags: [{name: pets}, {name: Pet Store}, {name: PetStore}]
paths:
  /pets/{id}:
    get:
      operationId: getPet
      tags: [pets]
      parameters:
        - {name: id, in: path, required: true, schema: {type: integer, format: int64}}
        - {name: limit, in: query, schema: {type: integer, format: int32}}
        - {name: a, in: query, content: {application/json: {schema: {type: object, properties: {x: {type: string}}}}}}
        - {name: b, in: query, content: {application/json: {schema: {type: object, properties: {y: {type: string}}}}}}
      responses:
        "200": {description: ok, content: {application/json: {schema: {$ref: "#/components/schemas/Pet"}}}}
    put:
      operationId: deletePet
      tags: [pets]
      requestBody: {required: true, content: {application/json: {schema: {$ref: "#/components/schemas/NewPet"}}}}
      responses:
        "202": {description: later}
        "201": {description: made, content: {application/json: {schema: {$ref: "#/components/schemas/Pet"}}}}
    delete:
      operationId: delete_pet
      tags: [pets]
      responses: {"404": {description: missing}, "204": {description: gone}}
  /store:
    get: {operationId: one, tags: [Pet Store], responses: {"299": {description: odd}}}
    post: {operationId: two, tags: [PetStore], responses: {}}
  /free:
    get: {operationId: free, responses: {}}
components:
  schemas:
    NewPet:
      type: object
      required: [name]
      properties: {name: {type: string}, tag: {type: string}, id: {type: string}}
    Pet:
      allOf:
        - $ref: "#/components/schemas/NewPet"
        - type: object
          required: [id]
          properties: {id: {type: integer, format: int64}, age: {type: integer}}
)";

/// The lines of the file that hold the text, trimmed, one a line.
std::string linesWith(const std::string& file, std::string_view text) {
  std::string found;
  for (std::size_t start = 0; start < file.size();) {
    // The last line may lack a line end; it then reaches to the end of the file, and the step of
    // two past it ends the loop.
    std::size_t end = file.find("\r\n", start);
    if (end == std::string::npos) end = file.size();
    std::string_view line(file.data() + start, end - start);
    if (line.find(text) != std::string_view::npos) {
      // For a line of nothing but spaces the search finds no position, and the minimum limits the
      // cut to the length of the line.
      line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
      // Joined with a plain LF, so expectations need no CR.
      found += std::string(line) + "\n";
    }
    start = end + 2;
  }
  return found;
}

TEST(SpringPlugin, TypesStatusesAndRequiredValues) {
  const Outcome result = run(everyKind);
  EXPECT_EQ(result.out,
            "28:10 Warning /paths/~1store/get: Status 299 has no name in Spring's HttpStatus; the handler "
            "answers 200\n");
  // The members' properties in member order, a later definition winning
  // (NewPet's string id becomes the int64 id); @NotNull only where required.
  const std::string& pet = result.files.at("src/main/java/com/oxbeam/shared/dto/Pet.java");
  // An integer without format or bounds is a Long.
  EXPECT_EQ(linesWith(pet, " age"), "Long age) {\n");
  // Only id and name are required, each by a different member of the allOf; tag and age carry no
  // annotation and so do not show up here. The type of id is the later int64, although NewPet
  // declares a string.
  EXPECT_EQ(linesWith(pet, "@JsonProperty"),
            "@JsonProperty(required=true) @NotNull Long id,\n"
            "@JsonProperty(required=true) @NotNull String name,\n");
  // The sample values stand for id, name, tag and age. NewPet's properties come first, sorted by
  // name, and id keeps its place there even though its type comes from the second member; age is
  // new and goes to the end.
  EXPECT_EQ(linesWith(pet, "this("), "this(42L, \"Hello\", \"Hello\", 42L);\n");
  // No record of the inline member.
  for (const auto& [path, content] : result.files) EXPECT_EQ(path.find("DTO_"), std::string::npos) << path;
  const std::string& text = result.files.at(controller);
  // The parameters a and b have inline objects that would both be called GetPetParamDTO, so the
  // second takes a 2. In the same way deletePet and delete_pet fold to one Java name, and the
  // later operation becomes handleDeletePet2.
  EXPECT_EQ(linesWith(text, "handle"),
            "Pet handleGetPet(@PathVariable @NotNull Long id, @RequestParam(required=false) Integer limit, "
            "@RequestParam(required=false) GetPetParamDTO a, @RequestParam(required=false) GetPetParamDTO2 b) {\n"
            "Pet handleDeletePet(@RequestBody @NotNull NewPet body) {\n"
            "void handleDeletePet2() {\n");
  // The status does not depend on the order in the document: put answers 201 although 202 is
  // written first, and delete answers 204 although 404 is. The 200 of getPet needs no annotation,
  // so two lines remain for three handlers.
  EXPECT_EQ(linesWith(text, "@ResponseStatus"),
            "@ResponseStatus(HttpStatus.CREATED)\n"
            "@ResponseStatus(HttpStatus.NO_CONTENT)\n");
}

// "Pet Store" and "PetStore" both fold to petStore, so the second group becomes petStore2 in its
// package and its class names alike. The package default1 is numbered for another reason: default
// is a Java keyword, while DefaultController is a valid class name and stays as it is.
TEST(SpringPlugin, NamesThatFoldAlikeTakeNumbers) {
  // The map is sorted by path, so the joined text is stable. Comparing the complete list also
  // catches a file too many, not just a missing one.
  std::string files;
  for (const auto& [path, content] : run(everyKind).files) files += path + "\n";
  EXPECT_EQ(files,
            "src/main/java/com/oxbeam/Application.java\n"
            // The operation without tags, in the group "default".
            "src/main/java/com/oxbeam/default1/DefaultController.java\n"
            "src/main/java/com/oxbeam/default1/DefaultService.java\n"
            "src/main/java/com/oxbeam/default1/DefaultServiceImpl.java\n"
            "src/main/java/com/oxbeam/petStore/PetStoreController.java\n"
            "src/main/java/com/oxbeam/petStore/PetStoreService.java\n"
            "src/main/java/com/oxbeam/petStore/PetStoreServiceImpl.java\n"
            "src/main/java/com/oxbeam/petStore2/PetStore2Controller.java\n"
            "src/main/java/com/oxbeam/petStore2/PetStore2Service.java\n"
            "src/main/java/com/oxbeam/petStore2/PetStore2ServiceImpl.java\n"
            "src/main/java/com/oxbeam/pets/GetPetParamDTO.java\n"
            "src/main/java/com/oxbeam/pets/GetPetParamDTO2.java\n"
            "src/main/java/com/oxbeam/pets/PetsController.java\n"
            "src/main/java/com/oxbeam/pets/PetsService.java\n"
            "src/main/java/com/oxbeam/pets/PetsServiceImpl.java\n"
            "src/main/java/com/oxbeam/shared/dto/NewPet.java\n"
            "src/main/java/com/oxbeam/shared/dto/Pet.java\n"
            "src/test/java/com/oxbeam/default1/DefaultControllerTest.java\n"
            "src/test/java/com/oxbeam/petStore/PetStoreControllerTest.java\n"
            "src/test/java/com/oxbeam/petStore2/PetStore2ControllerTest.java\n"
            "src/test/java/com/oxbeam/pets/PetsControllerTest.java\n");
}

TEST(SpringPlugin, AConfigurationWithoutGroupingOrNamingKeepsTheDefaults) {
  const Outcome byDefault = run(everyKind);
  // The first configuration has no section for this plugin, the second has one that sets neither
  // grouping nor naming. Both must give the same result as no configuration file.
  for (const char* configuration :
       {"openapi: {custom_formats: []}", "commands: {generate: {server_spring: {service_classes: true}}}"}) {
    SCOPED_TRACE(configuration);
    const Outcome result = run(everyKind, std::string(configuration));
    EXPECT_EQ(result.out, byDefault.out);
    // Compared inside EXPECT_TRUE, so a failure does not print two complete sets of generated
    // files.
    EXPECT_TRUE(result.files == byDefault.files);
  }
}

// The type of the outer list depends on the inner one, and that on the record Pet, which is
// defined further down in the document. Once Pet is known both levels must be filled in, giving
// List<List<Pet>> and an import of Pet, without an issue about an unknown item type.
TEST(SpringPlugin, ListsMetBeforeTheirItemResolveWhenItComes) {
  const Outcome result = run(header(R"(  /pets:
    get:
      operationId: listPets
      tags: [pets]
      responses:
        "200":
          description: ok
          content: {application/json: {schema: {type: array, items: {type: array, items: {$ref: "#/components/schemas/Pet"}}}}}
)",
                                    "{schemas: {Pet: {type: object, properties: {id: {type: integer}}}}}"));
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.files.at(controller).find("    List<List<Pet>> handleListPets() {"), std::string::npos);
  EXPECT_NE(result.files.at(controller).find("import com.oxbeam.shared.dto.Pet;\r\n"), std::string::npos);
  EXPECT_NE(result.files.at(service).find("return List.of();"), std::string::npos);
}

TEST(SpringPlugin, ListsWithoutAnItemTypeHoldObjects) {
  // Without "items" any value is an item; an item schema first met below a
  // response header, where no type is decided, is reported once.
  const Outcome result = run(header(R"(  /pets:
    get:
      operationId: listPets
      tags: [pets]
      parameters: [{name: ids, in: query, schema: {type: array}}]
      responses:
        "200":
          description: ok
          headers: {X-Id: {schema: {$ref: "#/components/schemas/Id"}}}
          content: {application/json: {schema: {type: object, properties: {names: {type: array}, ids: {type: array, items: {$ref: "#/components/schemas/Id"}}}}}}
)",
                                    "{schemas: {Id: {type: string}}}"));
  // The arrays without items produce no warning, since a list of objects is exactly what they
  // describe. The one about ids appears because its items do have a schema, whose type is then
  // lost.
  EXPECT_EQ(result.out,
            "14:103 Warning /paths/~1pets/get/responses/200/content/application~1json/schema/properties/ids: "
            "the items of this array have no Java type of their own: it is a List<Object>\n");
  EXPECT_FALSE(result.issuesReported);
  // The comma after ids and the parenthesis after names also fix the order of the components:
  // sorted by name, although the document writes names first.
  const std::string& record = result.files.at("src/main/java/com/oxbeam/pets/ListPets200ResponseDTO.java");
  EXPECT_NE(record.find("List<Object> ids,"), std::string::npos) << record;
  EXPECT_NE(record.find("List<Object> names)"), std::string::npos) << record;
  EXPECT_NE(result.files.at(controller).find("@RequestParam(required=false) List<Object> ids"), std::string::npos);
}

TEST(SpringPlugin, ErrorsPrintTheReportAndWriteNothing) {
  struct Case {
    const char* name;
    std::string document;
    std::optional<std::string> configuration;
    std::string out;
  };
  // With this naming mode the operationId is ignored and a name would have to come from an
  // extension, which the operation lacks. The four kinds of generated method each report it:
  // service interface, service class, controller and controller test.
  const std::string nameOnlyByHint =
      "commands: {generate: {server_spring: {controller_grouping: tag, action_naming: extension}}}";
  const Case cases[] = {
      {"an operation without a name", header(R"(  /pets:
    get: {operationId: listPets, tags: [pets], responses: {}}
)"),
       nameOnlyByHint,
       "6:10 Error /paths/~1pets/get: Service interface method for handling get '/pets' could not be named\n"
       "6:10 Error /paths/~1pets/get: Service class method for handling get '/pets' could not be named\n"
       "6:10 Error /paths/~1pets/get: Controller method for handling get '/pets' could not be named\n"
       "6:10 Error /paths/~1pets/get: Controller test method for handling get '/pets' could not be "
       "named\n"},
      {"a parameter without schema", header(R"(  /pets:
    get:
      operationId: listPets
      tags: [pets]
      parameters: [{name: q, in: query}]
      responses: {}
)"),
       std::nullopt,
       "9:20 Error /paths/~1pets/get/parameters/0: the parameter 'q' has no schema, so the handler cannot "
       "take it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One error anywhere holds back the complete output, even files such as the application class
    // that do not depend on the faulty operation.
    const Outcome result = run(c.document, c.configuration);
    EXPECT_EQ(result.out, c.out);
    EXPECT_TRUE(result.issuesReported);
    EXPECT_TRUE(result.files.empty());
  }
}

TEST(SpringPlugin, WarningsAloneLetTheOutputThrough) {
  // Three conditions that can be generated around: a request body without JSON, a response without
  // JSON, and a schema that allows two types.
  const Outcome result = run(header(R"(  /pets:
    post:
      operationId: createPet
      tags: [pets]
      requestBody: {content: {application/xml: {schema: {type: object}}}}
      responses:
        "200": {description: ok, content: {text/plain: {schema: {type: string}}}}
        "201": {description: ok, content: {application/json: {schema: {type: [string, integer]}}}}
)"));
  // Printed once each, although three methods meet each of them.
  EXPECT_EQ(result.out,
            "9:20  Warning /paths/~1pets/post/requestBody: the request body has no application/json "
            "content, so the handler takes no body\n"
            "11:16 Warning /paths/~1pets/post/responses/200: the response has no application/json content, "
            "so the handler returns nothing\n"
            "12:71 Warning /paths/~1pets/post/responses/201/content/application~1json/schema: a value that "
            "may be string and integer is an Object in Java\n");
  EXPECT_FALSE(result.issuesReported);
  // The 200 is the status the handler answers with, so its lack of JSON content makes the method
  // void, even though the 201 has some. The mapping is followed directly by the method, which
  // shows that no status annotation was added.
  const std::string& text = result.files.at(controller);
  EXPECT_NE(text.find("    @PostMapping(\"/pets\")\r\n    void handleCreatePet() {\r\n"
                      "        this.service.createPet();\r\n    }\r\n"),
            std::string::npos)
      << text;
  // Only the JSON content makes records.
  EXPECT_EQ(result.files.size(), 5u);
}

// The constructor without arguments fills a record with sample values, creating nested records in
// turn. If Leaf created a Branch and Branch a Leaf, the Java code would recurse until the stack
// overflowed, so a component that leads back to its own record is null. Tree refers to Leaf, but
// Leaf never leads back to Tree, so new Leaf() is fine there.
TEST(SpringPlugin, RecordsThatContainThemselvesDefaultToNull) {
  const Outcome result = run(header(R"(  /tree:
    get:
      operationId: getTree
      tags: [pets]
      responses:
        "200": {description: ok, content: {application/json: {schema: {$ref: "#/components/schemas/Tree"}}}}
)",
                                    R"({schemas: {
  Tree: {type: object, properties: {left: {$ref: "#/components/schemas/Tree"}, leaf: {$ref: "#/components/schemas/Leaf"}, count: {type: number}}},
  Leaf: {type: object, properties: {up: {$ref: "#/components/schemas/Branch"}}},
  Branch: {type: object, properties: {down: {$ref: "#/components/schemas/Leaf"}, other: {$ref: "#/components/schemas/Other"}}},
  Other: {type: object, additionalProperties: false}}})"));
  // Takes the text from "this(" to the end of that line. An empty result means the record has no
  // such call, as expected for Other, which has no properties to fill.
  auto constructorCall = [&](const char* name) {
    const std::string& text = result.files.at(std::string("src/main/java/com/oxbeam/shared/dto/") + name + ".java");
    const auto at = text.find("this(");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\r', at) - at);
  };
  // The arguments follow the sorted names count, leaf and left; left is a Tree again and becomes
  // null.
  EXPECT_EQ(constructorCall("Tree"), "this(3.14, new Leaf(), null);");
  EXPECT_EQ(constructorCall("Leaf"), "this(null);");
  EXPECT_EQ(constructorCall("Branch"), "this(null, new Other());");
  EXPECT_EQ(constructorCall("Other"), "");
  // The service is not part of a cycle, so it can create the Tree itself.
  EXPECT_NE(result.files.at(service).find("return new Tree();"), std::string::npos);
}

// A parameter may describe its value by a media type instead of a schema. Its record is named from
// the operation and the suffix alone, without the parameter's name filter, and the handler must
// use the same name as the generated file.
TEST(SpringPlugin, ParameterContentGetsTheParameterClassName) {
  const Outcome result = run(header(R"(  /pets:
    get:
      operationId: listPets
      tags: [pets]
      parameters:
        - name: filter
          in: query
          content: {application/json: {schema: {type: object, properties: {kind: {type: string}}}}}
      responses: {}
)"));
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.files.contains("src/main/java/com/oxbeam/pets/ListPetsParamDTO.java"));
  EXPECT_NE(result.files.at(controller).find("@RequestParam(required=false) ListPetsParamDTO filter"),
            std::string::npos);
}

TEST(SpringPlugin, PackageNameFromOptionThenFileThenDefault) {
  const std::string document = header(R"(  /pets:
    get: {operationId: listPets, tags: [pets], responses: {}}
)");
  // Grouping and naming are given as well, so package_name is the setting whose effect shows. Its
  // dots become directories: org.file leads to java/org/file.
  const std::string configuration =
      "commands: {generate: {server_spring: {controller_grouping: tag, action_naming: id, package_name: org.file}}}";
  EXPECT_TRUE(run(document, configuration).files.contains("src/main/java/org/file/Application.java"));
  EXPECT_TRUE(run(document).files.contains("src/main/java/com/oxbeam/Application.java"));
}

}  // namespace
}  // namespace oxbeam::openapi_generator::server_spring
