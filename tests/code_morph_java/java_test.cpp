/*
 * Checks the pieces from which Java sources are put together: names, file placement, imports and
 * annotations. Names from an API document are turned into identifiers, class names and package
 * segments, and the validators are run over the results so that an expected value in a table
 * cannot itself be illegal Java. The project and its source files use the same naming rules to
 * refuse malformed class names before anything is stored. The annotation helpers return text along
 * with the imports it needs, and escape whatever they place in a Java string literal.
 */
#include "oxbeam/code_morph_java/java.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "memory_file_system.hpp"

namespace oxbeam::code_morph::java {
namespace {

TEST(JavaNames, IdentifiersThatJavacAccepts) {
  struct Case {
    const char* name;
    const char* identifier;
  };
  // A result that is a keyword or clashes with a method of Object gets "1" appended, while
  // "Boolean" and "abstract" get the prefix "is". A leading digit is preceded by an underscore.
  // Names with nothing usable in them become "_1", since a lone underscore is a keyword from Java
  // 9 on. The two bytes of a non-ASCII letter give a single underscore.
  const Case cases[] = {
      {"pet_id", "petId"},
      {"PetId", "petId"},
      {"x-rate-limit", "xRateLimit"},
      {"user name", "userName"},
      {"class", "class1"},
      {"default", "default1"},
      {"Boolean", "isBoolean"},
      {"abstract", "isAbstract"},
      // Reserved words the keyword table once let through, and the names a
      // record component may not take.
      {"goto", "goto1"},
      {"const", "const1"},
      {"hashCode", "hashCode1"},
      {"to-string", "toString1"},
      {"getClass", "getClass1"},
      {"wait", "wait1"},
      // Characters outside identifiers.
      {"page[size]", "page_size_"},
      {"filter.name", "filter_name"},
      {"2fa", "_2fa"},
      {"na\xC3\xAFve", "na_ve"},
      {"x) { Runtime.getRuntime().exec(\"id\"); } void y(String z", "x_Runtime_getRuntime___exec__id___VoidY_StringZ"},
      {"_", "_1"},
      {"-", "_1"},
      {"", "_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(javaIdentifier(c.name), c.identifier);
    // Holds the result against the validator too, independently of the text in the table.
    EXPECT_TRUE(isValidIdentifier(javaIdentifier(c.name)));
  }
}

TEST(JavaNames, ClassNamesAndPackageSegmentsFromGroupsAndPhrases) {
  struct Case {
    const char* text;
    const char* className;
    const char* segment;
  };
  // The two columns differ mainly in the case of the first letter, and that decides about
  // keywords: "Class" is a legal class name, while the segment "class" needs its "1". The dot in
  // "/v1.0/pets" becomes an underscore, but the slashes only separate words.
  const Case cases[] = {
      {"pets", "Pets", "pets"},
      {"pet-store", "PetStore", "petStore"},
      {"200 ResponseDTO", "_200ResponseDTO", "_200ResponseDTO"},
      {"2fa", "_2fa", "_2fa"},
      {"/v1.0/pets", "V1_0Pets", "v1_0Pets"},
      {"class", "Class", "class1"},
      {"", "_1", "_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(javaClassName(c.text), c.className);
    EXPECT_EQ(javaPackageSegment(c.text), c.segment);
    EXPECT_TRUE(isValidClassName(javaClassName(c.text)));
    EXPECT_TRUE(isValidPackageName(javaPackageSegment(c.text)));
  }
}

TEST(JavaNames, Validation) {
  // Segments start with a lower-case letter or an underscore; capitals are accepted further in, as
  // in "webApi".
  for (const char* name : {"com.oxbeam", "a_b.c2", "_x", "com.oxbeam.webApi"}) {
    EXPECT_TRUE(isValidPackageName(name)) << name;
  }
  for (const char* name : {"", "com..oxbeam", "com.Oxbeam", "com.2x", "com.", ".com", "com.oxbeam-x", "Web"}) {
    EXPECT_FALSE(isValidPackageName(name)) << name;
  }
  for (const char* name : {"_Tmp", "Pet2", "P"}) EXPECT_TRUE(isValidClassName(name)) << name;
  // Letters outside ASCII are refused, as are a lower-case first letter, a leading digit and a
  // hyphen.
  for (const char* name : {"pet", "2Pet", "", "Pet-2", "P\xC3\xA9t"}) EXPECT_FALSE(isValidClassName(name)) << name;
  EXPECT_EQ(simpleClassName("com.oxbeam.Pet"), "Pet");
  EXPECT_EQ(simpleClassName("Pet"), "Pet");
  EXPECT_EQ(packageOf("com.oxbeam.Pet"), "com.oxbeam");
  // Without a dot the package is empty, which isValidPackageName refuses, so such a name cannot be
  // used to create a class file.
  EXPECT_EQ(packageOf("Pet"), "");
}

TEST(JavaProject, ClassFilesByPackage) {
  test::MemoryFileSystem fileSystem;
  Project project(&fileSystem);
  project.setRootDir("out");
  SourceFile* main = project.createMainSourceFile("com.oxbeam.Application");
  SourceFile* test = project.createTestSourceFile("com.oxbeam.web.pets.PetsControllerTest");
  // Each dot of the package becomes a directory, below separate trees for main and test sources.
  EXPECT_EQ(main->path(), "out/src/main/java/com/oxbeam/Application.java");
  EXPECT_EQ(main->package(), "com.oxbeam");
  EXPECT_EQ(test->path(), "out/src/test/java/com/oxbeam/web/pets/PetsControllerTest.java");
  EXPECT_EQ(test->package(), "com.oxbeam.web.pets");
  // A duplicate is a runtime_error, unlike a malformed name, which is an invalid_argument.
  EXPECT_THROW(project.createMainSourceFile("com.oxbeam.Application"), std::runtime_error);

  // A refused name adds no file.
  for (const auto& [name, message] :
       std::vector<std::pair<std::string, std::string>>{{"Application", "Invalid package name: ''"},
                                                        {"com.oxbeam.pet", "Invalid class name: 'pet'"},
                                                        {"com.oxbeam..Pet", "Invalid package name: 'com.oxbeam.'"}}) {
    try {
      // The name is split at its last dot: "com.oxbeam..Pet" leaves the package "com.oxbeam." with
      // a trailing dot, and that is what the message quotes.
      project.createMainSourceFile(name);
      // Records the failure and goes on, so the remaining names are still tried.
      ADD_FAILURE() << name;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  // Just the main and the test class; neither the duplicate nor the refused names were added.
  EXPECT_EQ(project.files().size(), 2u);
}

TEST(JavaProject, Imports) {
  test::MemoryFileSystem fileSystem;
  Project project(&fileSystem);
  SourceFile* file = project.createMainSourceFile("com.oxbeam.pets.PetsService");
  // Of these eight names three are kept. Dropped are the class from the file's own package, the
  // name without a package, the one from java.lang, the empty name and the repeated one, none of
  // which needs an import line.
  for (const char* name : {"com.oxbeam.pets.Pet", "String", "java.lang.Integer", "", "java.util.List", "java.util.List",
                           "com.oxbeam.shared.dto.Pet", "com.fasterxml.jackson.annotation.JsonProperty"}) {
    file->addImport(name);
  }
  // The order is alphabetical, not that of the calls, which keeps generated files stable.
  EXPECT_EQ(std::vector<std::string>(file->imports().begin(), file->imports().end()),
            (std::vector<std::string>{"com.fasterxml.jackson.annotation.JsonProperty", "com.oxbeam.shared.dto.Pet",
                                      "java.util.List"}));
  for (const auto& [name, message] :
       std::vector<std::pair<std::string, std::string>>{{"com.oxbeam.shared.dto.pet", "Invalid class name: 'pet'"},
                                                        {"Com.oxbeam.Pet", "Invalid package name: 'Com.oxbeam'"}}) {
    try {
      file->addImport(name);
      ADD_FAILURE() << name;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  // The refused names left the set as it was.
  EXPECT_EQ(file->imports().size(), 3u);
}

TEST(JavaAnnotations, Size) {
  using Bound = std::optional<std::uint64_t>;
  struct Case {
    Bound min;
    Bound max;
    const char* text;
  };
  // A minimum of 0 is the annotation's own default and is left out, yet it still counts as a given
  // bound: alone it yields "@Size()", while no bounds at all yield no annotation.
  const Case cases[] = {
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, 5, "@Size(max = 5)"},
      {0, 10, "@Size(max = 10)"},
      {0, std::nullopt, "@Size()"},
      {2, std::nullopt, "@Size(min = 2)"},
      {2, 8, "@Size(min = 2, max = 8)"},
      // javac refuses int literals above 2147483647.
      {3000000000, 99999999999, "@Size(min = 2147483647, max = 2147483647)"},
  };
  for (const Case& c : cases) EXPECT_EQ(sizeAnnotation(c.min, c.max), c.text);
}

TEST(JavaAnnotations, Mappings) {
  using Key = openapi::OperationKey;
  const MappingAnnotation get = mappingAnnotation(Key::Get, "/pets/{petId}");
  EXPECT_EQ(get.annotation, "@GetMapping(\"/pets/{petId}\")");
  EXPECT_EQ(get.import, "org.springframework.web.bind.annotation.GetMapping");
  EXPECT_EQ(get.secondImport, "");
  EXPECT_EQ(mappingAnnotation(Key::Patch, "/a").import, "org.springframework.web.bind.annotation.PatchMapping");
  // Spring has no shortcut for OPTIONS, HEAD and TRACE.
  const MappingAnnotation options = mappingAnnotation(Key::Options, "/a\"b\\u0022");
  EXPECT_EQ(options.annotation, "@RequestMapping(path = \"/a\\\"b\\\\u0022\", method = RequestMethod.OPTIONS)");
  EXPECT_EQ(options.import, "org.springframework.web.bind.annotation.RequestMapping");
  // The method is written as a constant of this enum, so the long form needs a second import where
  // the shortcuts need none.
  EXPECT_EQ(options.secondImport, "org.springframework.web.bind.annotation.RequestMethod");
  EXPECT_EQ(mappingAnnotation(Key::Trace, "/").annotation,
            "@RequestMapping(path = \"/\", method = RequestMethod.TRACE)");
}

TEST(JavaAnnotations, ParametersAndJsonProperties) {
  struct Case {
    const char* name;
    // Selects the annotation in the first table: 0 path variable, 1 request parameter, 2 header, 3
    // cookie, 4 body.
    int kind;
    bool required;
    const char* annotation;
    const char* javaName;
  };
  const Case parameters[] = {
      {"petId", 0, true, "@PathVariable", "petId"},
      {"X-Request-Id", 2, true, "@RequestHeader(\"X-Request-Id\")", "xRequestId"},
      {"X-Request-Id", 2, false, "@RequestHeader(name=\"X-Request-Id\", required=false)", "xRequestId"},
      {"limit", 1, false, "@RequestParam(required=false)", "limit"},
      {"session", 3, true, "@CookieValue", "session"},
      {"Body", 4, true, "@RequestBody()", "body"},
      {"body", 4, false, "@RequestBody(required=false)", "body"},
      {"a\"b", 1, true, "@RequestParam(\"a\\\"b\")", "a_b"},
  };
  for (const Case& c : parameters) {
    SCOPED_TRACE(c.name);
    const AnnotatedName result = parameterAnnotation(c.name, c.kind, c.required);
    // The document's name is spelled out only where the Java name differs from it: "petId" needs
    // none, "X-Request-Id" does. With required=false beside it, the name has to be written as
    // name=. A body is never given a name, even when "Body" becomes "body".
    EXPECT_EQ(result.annotation, c.annotation);
    EXPECT_EQ(result.javaName, c.javaName);
  }
  // A name made unique by the caller keeps the document's name in the annotation.
  EXPECT_EQ(parameterAnnotation("petId", 1, true, "petId2").annotation, "@RequestParam(\"petId\")");

  const Case properties[] = {
      {"pet_id", 0, false, "@JsonProperty(value=\"pet_id\")", "petId"},
      {"pet_id", 0, true, "@JsonProperty(value=\"pet_id\", required=true)", "petId"},
      {"name", 0, true, "@JsonProperty(required=true)", "name"},
      {"petId", 0, false, "", "petId"},
      {"class", 0, false, "@JsonProperty(value=\"class\")", "class1"},
  };
  for (const Case& c : properties) {
    SCOPED_TRACE(c.name);
    const AnnotatedName result = jsonPropertyAnnotation(c.name, c.required);
    // Here required is written when true and omitted when false, the reverse of the request
    // parameters. An optional property whose name is already a fitting Java name thus gets no
    // annotation.
    EXPECT_EQ(result.annotation, c.annotation);
    EXPECT_EQ(result.javaName, c.javaName);
    // The import is present exactly when there is an annotation to use it.
    EXPECT_EQ(result.import, result.annotation.empty() ? "" : "com.fasterxml.jackson.annotation.JsonProperty");
  }
  // The third argument replaces the derived Java name, so "petId" no longer matches and must be
  // written out.
  EXPECT_EQ(jsonPropertyAnnotation("petId", false, "label").annotation, "@JsonProperty(value=\"petId\")");
}

}  // namespace
}  // namespace oxbeam::code_morph::java
