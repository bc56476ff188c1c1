#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "oxbeam/code_morph/base.hpp"
#include "oxbeam/openapi/paths.hpp"

/// Java source files: classes placed under the main and test source roots by
/// their package, the imports each file needs, and the rules that keep names
/// from documents valid Java.
namespace oxbeam::code_morph::java {

class Project;

/// One Java class in its file; the text is set by whoever renders it.
class SourceFile : public base::SourceFile {
public:
  SourceFile(Project* project, std::string path);

  const std::string& package() const { return package_; }
  /// std::invalid_argument "Invalid package name: '{name}'".
  void setPackage(const std::string& name);
  /// Validates the qualified name and records it unless it needs no import
  /// (no package, java.lang, or the file's own package); empty names are
  /// ignored. std::invalid_argument for an invalid package or class name.
  void addImport(const std::string& qualifiedName);
  /// Byte-wise order, no duplicates.
  const std::set<std::string>& imports() const { return imports_; }

private:
  std::string package_;
  std::set<std::string> imports_;
};

class Project : public base::Project {
public:
  explicit Project(FileSystem* fileSystem) : base::Project(fileSystem) {}

  SourceFile* addSourceFile(const std::string& path) override;
  /// "src/main/java/{com/acme/Name}.java" with the package of the name.
  SourceFile* createMainSourceFile(const std::string& className);
  /// "src/test/java/{com/acme/Name}.java" with the package of the name.
  SourceFile* createTestSourceFile(const std::string& className);

protected:
  std::unique_ptr<base::SourceFile> createSourceFile(const std::string& fullPath) override;

private:
  SourceFile* createClassFile(const char* root, const std::string& className);
};

/// The text after the last '.', or the whole name.
std::string simpleClassName(const std::string& name);
/// The text before the last '.', or empty.
std::string packageOf(const std::string& name);
/// An upper-case letter or '_', then letters, digits and '_'.
bool isValidClassName(std::string_view name);
/// Dot-separated segments, each a lower-case letter or '_', then letters,
/// digits and '_'.
bool isValidPackageName(std::string_view name);
/// std::invalid_argument "Invalid class name: '{name}'".
void validateClassName(const std::string& name);
/// std::invalid_argument "Invalid package name: '{name}'".
void validatePackageName(const std::string& name);
bool isValidIdentifier(std::string_view name);

/// The name camel-cased and made a Java identifier javac accepts as a
/// variable or record component: other characters become '_', a leading
/// digit gets a '_' before it, reserved words and the names of Object's
/// methods a suffix, and a name with nothing left "_1".
std::string javaIdentifier(std::string_view name);
/// The text pascal-cased and made a valid class name in the same way.
std::string javaClassName(std::string_view text);
/// The text camel-cased and made one valid package segment.
std::string javaPackageSegment(std::string_view text);

/// An annotation and the class it needs imported.
struct AnnotationDescriptor {
  std::string annotation;
  std::string import;
};

extern const AnnotationDescriptor NotNull;
extern const AnnotationDescriptor Pattern;
extern const AnnotationDescriptor Size;
extern const AnnotationDescriptor Test;

/// The annotation that maps a handler to its method, and its imports (the
/// second is empty unless the annotation needs two classes).
struct MappingAnnotation {
  std::string_view import;
  std::string annotation;
  std::string_view secondImport;
};

/// A binding or JSON annotation and the Java name it goes with.
struct AnnotatedName {
  std::string_view import;
  std::string annotation;
  std::string javaName;
};

/// "@Size(min = 1, max = 5)"; a minimum of 0 is left out; empty without bounds.
/// Bounds beyond int are clamped to its largest value.
std::string sizeAnnotation(std::optional<std::uint64_t> min, std::optional<std::uint64_t> max);
/// The request mapping of the method for the path, written as a Java string literal.
MappingAnnotation mappingAnnotation(openapi::OperationKey method, std::string_view path);
/// kind: 0 path, 1 query, 2 header, 3 cookie, 4 request body. javaName
/// replaces javaIdentifier(name) when the caller had to make it unique.
AnnotatedName parameterAnnotation(const std::string& name, int kind, bool required,
                                  const std::optional<std::string>& javaName = std::nullopt);
/// The property's @JsonProperty, empty when the Java name is the property
/// name and it is optional.
AnnotatedName jsonPropertyAnnotation(const std::string& name, bool required,
                                     const std::optional<std::string>& javaName = std::nullopt);

}  // namespace oxbeam::code_morph::java
