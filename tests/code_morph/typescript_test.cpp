/*
 * Builds TypeScript source files and functions as models and compares the exact text they render
 * to. Single nodes are rendered straight into a string, while layout across a whole file is
 * checked through writeFiles and an in-memory disk. A file's text comes in a fixed order: content
 * set by hand, imports, functions, exports. The remaining tests cover where a project puts its
 * modules and fixed files, and which words count as reserved.
 */
#include "oxbeam/code_morph/typescript.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "exception_message.hpp"
#include "memory_file_system.hpp"

namespace oxbeam::code_morph::typescript {
namespace {

/// A type given as a model node rather than as text.
class NamedType final : public base::Node {
public:
  // Keeps the pointer without copying the text, so the text must outlive the node; the string
  // literals used here do.
  explicit NamedType(const char* text) : base::Node(nullptr), text_(text) {}
  void render(std::string& out) const override { out += text_; }

private:
  const char* text_;
};

// render appends to the string it is given, so each call starts from an empty one.
std::string rendered(const base::Node& node) {
  std::string out;
  node.render(out);
  return out;
}

// Modules come out in the order they were first named, and names within a module in the order they
// were first added. The third import therefore joins the first line instead of opening a new one,
// and repeated names are dropped.
TEST(TypeScriptSourceFile, MergesImportsAndExportsByModule) {
  test::MemoryFileSystem disk;
  Project project(&disk);
  SourceFile* file = project.addSourceFile("src/index.ts");
  file->addImport("./utils", "COMMON_HEADERS");
  file->addImport("./types", "Pet");
  file->addImport("./utils", "makeUrl");
  file->addImport("./utils", "COMMON_HEADERS");
  file->addImport("./Utils", "other");  // modules compare case-sensitively
  file->addExport("./utils", "init");
  file->exportAll("./types");
  file->addExport("./types", "Pet");  // hidden by "*"
  file->addExport("./utils", "init");
  file->addExport("./utils", "APIClientError");
  EXPECT_EQ(rendered(*file),
            "import { COMMON_HEADERS, makeUrl } from \"./utils\";\n"
            "import { Pet } from \"./types\";\n"
            "import { other } from \"./Utils\";\n"
            "export { init, APIClientError } from \"./utils\";\n"
            "export * from \"./types\";\n");
}

TEST(TypeScriptFunction, Renders) {
  // Static, so that the lambdas below can use these nodes without capturing them, and so that the
  // addresses given to the functions stay valid until rendering.
  static const NamedType promise("Promise<void>");
  static const NamedType record("Record<string, unknown>");
  struct Case {
    const char* name;
    std::function<void(Function&)> build;
    const char* expected;
  };
  const Case cases[] = {
      {"bare", [](Function&) {}, "function f() {\n}\n"},
      {"exported async with parameters and return type",
       [](Function& f) {
         f.setExported(true);
         f.setAsync(true);
         f.addParameter("params", "Record<string, unknown>");
         f.addParameter("extra", "Extra")->setOptional(true);
         // The node supplies the type in place of the empty text. The next parameter has neither,
         // and is rendered as a bare name without a colon.
         f.addParameter("node", "")->setTypeNode(&record);
         f.addParameter("loose", "");
         f.setReturnType(&promise);
       },
       "export async function f(params: Record<string, unknown>, extra?: Extra, node: Record<string, unknown>, "
       "loose): Promise<void> {\n}\n"},
      {"async only", [](Function& f) { f.setAsync(true); }, "async function f() {\n}\n"},
      {"body lines lose their common indentation and take two spaces",
       [](Function& f) {
         f.addLine("const a = 1;");
         // The raw string begins with a line break and ends with the indentation of its closing
         // line; neither shows up in the result. The indentation shared by the lines is removed,
         // "run();" keeps the two spaces it has beyond that, and then each line gets the two of
         // the function body.
         f.addLine(R"(
            if (a) {
              run();
            }
         )");
         f.addLine("return a;");
       },
       "function f() {\n  const a = 1;\n  if (a) {\n    run();\n  }\n  return a;\n}\n"},
      {"a comment goes before the declaration",
       [](Function& f) {
         f.setExported(true);
         f.setComment("/**\n * Lists.\n */");
       },
       "/**\n * Lists.\n */\nexport function f() {\n}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Function function(nullptr, "f");
    c.build(function);
    EXPECT_EQ(rendered(function), c.expected);
  }
}

TEST(TypeScriptSourceFile, SeparatesFunctionsByEmptyLines) {
  struct Case {
    const char* name;
    const char* content;
    bool imports;
    int functions;
    bool exports;
    const char* expected;
  };
  // An empty line separates imports from functions and one function from the next. Exports follow
  // the last function directly, and so does a function after text set by hand.
  const Case cases[] = {
      {"nothing", "", false, 0, false, ""},
      {"functions only", "", false, 2, false, "function a() {\n}\n\nfunction b() {\n}\n"},
      {"imports, a function and exports", "", true, 1, true,
       "import { x } from \"./x\";\n\nfunction a() {\n}\nexport * from \"./y\";\n"},
      {"imports and exports", "", true, 0, true, "import { x } from \"./x\";\nexport * from \"./y\";\n"},
      {"a text set before stays in front", "// head\n", false, 1, true,
       "// head\nfunction a() {\n}\nexport * from \"./y\";\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::MemoryFileSystem disk;
    Project project(&disk);
    SourceFile* file = project.addModule("m");
    file->setContent(c.content);
    if (c.imports) file->addImport("./x", "x");
    // Names the functions "a", "b" and so on; the sum is an int and has to be cast back to a
    // character.
    for (int i = 0; i < c.functions; ++i) file->addFunction(std::string(1, static_cast<char>('a' + i)));
    if (c.exports) file->exportAll("./y");
    project.writeFiles();
    EXPECT_EQ(disk.files(), (std::map<std::string, std::string>{{"/src/m.ts", c.expected}}));
  }
}

TEST(TypeScriptSourceFile, RefusesASecondFunctionOfOneName) {
  test::MemoryFileSystem disk;
  Project project(&disk);
  SourceFile* file = project.addSourceFile("a.ts");
  file->addFunction("list")->addLine("x();");
  // Names differing only in case are two functions, as they are in TypeScript.
  file->addFunction("List");
  EXPECT_EQ(test::exceptionMessage([&] { file->addFunction("list"); }), "Function already exists list");
  ASSERT_EQ(file->functions().size(), 2u);
  // The refused call must not replace or empty the first "list", which still has its one line.
  EXPECT_EQ(file->functions()[0]->lines().size(), 1u);
}

TEST(TypeScriptProject, PlacesModulesAndFixedFiles) {
  test::MemoryFileSystem disk;
  for (const char* root : {"", "out"}) {
    SCOPED_TRACE(root);
    Project project(&disk);
    project.setRootDir(root);
    // Expected paths carry the root as a prefix, and an empty root must not leave a leading slash.
    const std::string prefix = *root == '\0' ? "" : std::string(root) + "/";
    EXPECT_EQ(project.addModule("modules/users/index")->path(), prefix + "src/modules/users/index.ts");
    SourceFile* package = project.packageJsonFile();
    EXPECT_EQ(package->path(), prefix + "package.json");
    EXPECT_EQ(project.packageJsonFile(), package);
    // A fixed file is an ordinary entry as well, found by its path below the root.
    EXPECT_EQ(project.getOrAddFile("package.json"), package);
    // The two operands may be evaluated in either order: whichever call runs first adds the file,
    // and the other has to find it.
    EXPECT_EQ(project.tsConfigFile(), project.getOrAddFile("tsconfig.json"));
    EXPECT_EQ(test::exceptionMessage([&] { project.addModule("modules/users/index"); }),
              "Source file already exists: src/modules/users/index.ts");
  }
}

TEST(TypeScriptNames, ReservedWords) {
  for (const char* word : {"delete", "arguments", "await", "break", "yield", "require", "undefined", "interface"}) {
    EXPECT_TRUE(isReservedWord(word)) << word;
  }
  // Only whole words in their exact case count. "string" names a type but may still be used as an
  // identifier.
  for (const char* name : {"", "deletes", "Delete", "string", "init", "yields", "_delete"}) {
    EXPECT_FALSE(isReservedWord(name)) << name;
  }
}

}  // namespace
}  // namespace oxbeam::code_morph::typescript
