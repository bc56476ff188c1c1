#include "oxbeam/openapi_generator_server_spring/plugin.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "memory_file_system.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi_generator::server_spring {
namespace {

struct Outcome {
  std::string out;
  std::map<std::string, std::string> files;  // written, by path below the output directory
  bool issuesReported = false;
};

/// Runs the plugin on the document (YAML) into an in-memory output directory.
Outcome run(const std::string& document, const std::optional<std::string>& configuration = std::nullopt) {
  test::TempDir directory;
  std::ostringstream out;
  auto fileSystem = std::make_unique<test::MemoryFileSystem>();
  test::MemoryFileSystem* written = fileSystem.get();
  Outcome result;
  {
    GenerationDriver driver(out, std::move(fileSystem));
    driver.setInputPath(directory.write("doc.yaml", document).string());
    if (configuration) driver.setConfigPath(directory.write("config.yaml", *configuration).string());
    auto* plugin = static_cast<Plugin*>(driver.addPlugin(std::make_unique<Plugin>(driver)));
    plugin->setOption("outputPath", "/out");
    driver.run();
    result.issuesReported = plugin->issuesReported();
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
  EXPECT_NE(result.files.at(controller).find("@NotNull List<List<Pet>> handleListPets() {"), std::string::npos);
  EXPECT_NE(result.files.at(controller).find("import com.oxbeam.shared.dto.Pet;\r\n"), std::string::npos);
  EXPECT_NE(result.files.at(service).find("return List.of();"), std::string::npos);
}

TEST(SpringPlugin, UnresolvedListsAreReportedAndFilesStillWritten) {
  const Outcome result = run(header(R"(  /pets:
    get:
      operationId: listPets
      tags: [pets]
      parameters: [{name: ids, in: query, schema: {type: array}}]
      responses:
        "200":
          description: ok
          content: {application/json: {schema: {type: object, properties: {names: {type: array}}}}}
)"));
  EXPECT_EQ(result.out,
            "Some of array schemas were not resolved (2).\n"
            "  - com.oxbeam.pets.ListPets200ResponseDTO_1\n"
            "  - com.oxbeam.pets.ListPetsParamDTO\n");
  EXPECT_FALSE(result.issuesReported);
  // Without a type they fall back to Object.
  EXPECT_NE(
      result.files.at("src/main/java/com/oxbeam/pets/ListPets200ResponseDTO.java").find("        Object names) {"),
      std::string::npos);
  EXPECT_NE(result.files.at(controller).find("@RequestParam(required=false) @NotNull Object ids"), std::string::npos);
}

TEST(SpringPlugin, ErrorsPrintTheReportAndWriteNothing) {
  struct Case {
    const char* name;
    std::string document;
    std::optional<std::string> configuration;
    std::string out;
  };
  const std::string nameOnlyByHint =
      "commands: {generate: {server_spring: {controller_grouping: tag, action_naming: extension}}}";
  const Case cases[] = {
      {"two operations fold to one method name", header(R"(  /pets:
    get: {operationId: list_pets, tags: [pets], responses: {}}
    put: {operationId: listPets, tags: [pets], responses: {}}
)"),
       std::nullopt,
       "\x1b[31m7:10 Error More than one operation maps to the 'listPets' method in the service interface "
       "'PetsService'\n\x1b[0m"
       "\x1b[31m7:10 Error More than one operation maps to the 'listPets' method in the service class "
       "'PetsServiceImpl'\n\x1b[0m"
       "\x1b[31m7:10 Error More than one operation maps to the 'handleListPets' method in the controller "
       "'PetsController'\n\x1b[0m"
       "\x1b[31m7:10 Error More than one operation maps to the 'testListPets' method in the controller "
       "'PetsControllerTest'\n\x1b[0m"},
      {"an operation without a name", header(R"(  /pets:
    get: {operationId: listPets, tags: [pets], responses: {}}
)"),
       nameOnlyByHint,
       "\x1b[31m6:10 Error Service interface method for handling get '/pets' could not be named\n\x1b[0m"
       "\x1b[31m6:10 Error Service class method for handling get '/pets' could not be named\n\x1b[0m"
       "\x1b[31m6:10 Error Controller method for handling get '/pets' could not be named\n\x1b[0m"
       "\x1b[31m6:10 Error Controller test method for handling get '/pets' could not be named\n\x1b[0m"},
      {"two size annotations", header(R"(  /pets:
    get:
      operationId: listPets
      tags: [pets]
      parameters: [{name: q, in: query, schema: {type: string, maxLength: 5, maxItems: 2}}]
      responses: {}
)"),
       std::nullopt,
       "\x1b[31m9:49 Error Schema has multiple Size annotations for multiple types, skipping\n\x1b[0m"
       "\x1b[31m9:49 Error Schema has multiple Size annotations for multiple types, skipping\n\x1b[0m"
       "\x1b[31m9:49 Error Schema has multiple Size annotations for multiple types, skipping\n\x1b[0m"
       "\x1b[31m9:49 Error Schema has multiple Size annotations for multiple types, skipping\n\x1b[0m"},
      {"a parameter without schema", header(R"(  /pets:
    get:
      operationId: listPets
      tags: [pets]
      parameters: [{name: q, in: query}]
      responses: {}
)"),
       std::nullopt,
       "\x1b[31m9:20 Error Parameter 'q' has no schema defined, skipping\n\x1b[0m"
       "\x1b[31m9:20 Error Parameter 'q' has no schema defined, skipping\n\x1b[0m"
       "\x1b[31m9:20 Error Parameter 'q' has no schema defined, skipping\n\x1b[0m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome result = run(c.document, c.configuration);
    EXPECT_EQ(result.out, c.out);
    EXPECT_TRUE(result.issuesReported);
    EXPECT_TRUE(result.files.empty());
  }
}

TEST(SpringPlugin, WarningsAloneLetTheOutputThrough) {
  const Outcome result = run(header(R"(  /pets:
    post:
      operationId: createPet
      tags: [pets]
      requestBody: {content: {application/xml: {schema: {type: object}}}}
      responses:
        "200": {description: ok, content: {text/plain: {schema: {type: string}}}}
        "201": {description: ok, content: {application/json: {schema: {type: [string, integer]}}}}
)"));
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(result.issuesReported);
  const std::string& text = result.files.at(controller);
  EXPECT_NE(text.find("    @PostMapping(\"/pets\")\r\n    void handleCreatePet() {\r\n"
                      "        this.service.createPet();\r\n    }\r\n"),
            std::string::npos)
      << text;
  // Only the JSON content makes records.
  EXPECT_EQ(result.files.size(), 5u);
}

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
  Other: {type: object}}})"));
  auto constructorCall = [&](const char* name) {
    const std::string& text = result.files.at(std::string("src/main/java/com/oxbeam/shared/dto/") + name + ".java");
    const auto at = text.find("this(");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\r', at) - at);
  };
  EXPECT_EQ(constructorCall("Tree"), "this(3.14, new Leaf(), null);");
  EXPECT_EQ(constructorCall("Leaf"), "this(null);");
  EXPECT_EQ(constructorCall("Branch"), "this(null, new Other());");
  EXPECT_EQ(constructorCall("Other"), "");
  EXPECT_NE(result.files.at(service).find("return new Tree();"), std::string::npos);
}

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
  EXPECT_NE(result.files.at(controller).find("@RequestParam(required=false) @NotNull ListPetsParamDTO filter"),
            std::string::npos);
}

TEST(SpringPlugin, PackageNameFromOptionThenFileThenDefault) {
  const std::string document = header(R"(  /pets:
    get: {operationId: listPets, tags: [pets], responses: {}}
)");
  const std::string configuration =
      "commands: {generate: {server_spring: {controller_grouping: tag, action_naming: id, package_name: org.file}}}";
  EXPECT_TRUE(run(document, configuration).files.contains("src/main/java/org/file/Application.java"));
  EXPECT_TRUE(run(document).files.contains("src/main/java/com/oxbeam/Application.java"));
}

}  // namespace
}  // namespace oxbeam::openapi_generator::server_spring
