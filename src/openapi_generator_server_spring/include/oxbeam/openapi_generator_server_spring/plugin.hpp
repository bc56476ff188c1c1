#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "oxbeam/code_morph_java/java.hpp"
#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi_generator/issue.hpp"
#include "oxbeam/openapi_generator/operation_grouping.hpp"
#include "oxbeam/openapi_generator/plugin.hpp"
#include "oxbeam/openapi_generator/unique_names.hpp"
#include "oxbeam/template/template_engine.hpp"

/// generate server spring: a Java Spring server skeleton with one service,
/// implementation, controller and test per group of operations and one
/// record per object schema they use.
namespace oxbeam::openapi_generator::server_spring {

class NamedType;

/// The plugin's settings, from "/commands/generate/server_spring" or the
/// command line.
struct Configuration {
  /// The members of the section: those `read` reads, and "action_naming",
  /// which the operation namer reads.
  static constexpr std::array<std::string_view, 9> keys = {
      "package_name",     "web_package_name_suffix",    "skip_deprecated",
      "skip_disabled",    "domain_package_name_suffix", "service_classes",
      "controller_tests", "controller_grouping",        "action_naming"};

  std::string packageName = "com.oxbeam";
  std::string packageVersion = "0.1.0";
  bool skipDeprecated = false;
  bool skipDisabled = false;
  /// By tag unless the configuration says otherwise.
  std::vector<GroupingCriterion> controllerGrouping{GroupingCriterion::Tag};
  std::optional<std::string> webPackageNameSuffix;
  std::optional<std::string> domainPackageNameSuffix;
  bool serviceClasses = true;
  bool controllerTests = true;
  /// Whether "package_name" was read from the configuration file.
  bool packageNameConfigured = false;

  /// JVError for a value of the wrong kind, std::invalid_argument for an
  /// invalid package name or suffix, ConfigError for "controller_grouping".
  void read(const jv::JV& section);
  /// std::invalid_argument "Invalid package name: '{name}'".
  void setPackageName(const std::string& name);
  void setPackageVersion(const std::string& version) { packageVersion = version; }
  void setControllerGrouping(GroupingCriterion criterion);
  /// std::runtime_error "Element already exists".
  void addControllerGrouping(GroupingCriterion criterion);
};

/// The objects of "/commands/generate/server_spring" the plugin reads and
/// their members, from the section (path "").
std::vector<jv::ConfigSection> configurationSections();

/// The Java type of a schema.
struct JavaType {
  /// "String", "Boolean", "Integer", "Long", "java.math.BigInteger",
  /// "Double", "Object", "java.util.List", "java.util.Map" or the qualified
  /// name of a data class.
  std::string name;
  /// The item's name for a list, the value's for a map.
  std::string elementType;
  /// The data class of the schema, or of a list's item or a map's value.
  NamedType* part = nullptr;
  /// Validation annotations, each after one space; @NotNull is not among
  /// them, as only a required value may carry it.
  std::string annotations;
  std::string elementAnnotations;
  /// What the annotations need imported.
  std::vector<std::string> imports;
  /// The type as written in Java, e.g. List<List<Pet>>, and the qualified
  /// names it needs imported.
  std::string text;
  std::vector<std::string> textImports;
  /// The schema does not allow null: a required value gets @NotNull.
  bool notNull = false;
};

/// Annotations of a schema with the classes they need.
struct Annotations {
  std::string text;
  std::vector<std::string> imports;
  /// The schema does not allow null; @NotNull is added where the value is
  /// required, and is not in the text.
  bool notNull = false;
};

/// The Java type of every schema met so far, and the lists still waiting for
/// the type of their item.
class TypeRegistry {
public:
  /// A list, or a map from names to values, waiting for the type of its
  /// elements.
  struct PendingList {
    const openapi::Schema* schema;
    std::string className;
    Annotations annotations;
    bool map = false;
  };

  void add(const openapi::Schema* schema, const std::string& name, NamedType* part, const Annotations& annotations);
  /// A type written as `text` that needs `imports`, such as java.math.BigInteger.
  void add(const openapi::Schema* schema, const std::string& name, const std::string& text,
           std::vector<std::string> imports, const Annotations& annotations);
  void addList(const openapi::Schema* list, const openapi::Schema* item, const std::string& className,
               const Annotations& annotations);
  /// Map<String, T> of the values' schema (null: any value).
  void addMap(const openapi::Schema* map, const openapi::Schema* values, const std::string& className,
              const Annotations& annotations);
  const JavaType* find(const openapi::Schema* schema) const;
  /// Gives the lists still waiting for their item a list of Object, and
  /// lists of those their lists; returns the lists that waited, innermost
  /// first, by class name.
  std::vector<PendingList> resolveRemaining();

private:
  void addContainer(const openapi::Schema* container, const openapi::Schema* element, const std::string& className,
                    const Annotations& annotations, bool map);
  void setList(const openapi::Schema* list, const JavaType& item, const Annotations& annotations, bool map);
  void resolvePending(const openapi::Schema* item);

  std::unordered_map<const openapi::Schema*, JavaType> types_;
  std::unordered_multimap<const openapi::Schema*, PendingList> pending_;
};

/// What every Spring part shares: the configuration, the issues, the types,
/// the names and the project.
class Context {
public:
  using Locate = std::function<Place(const openapi::Node*)>;

  explicit Context(FileSystem* fileSystem);
  ~Context();

  /// Reads the section, then its "action_naming".
  void configure(const jv::JV& section);
  void setDocument(const openapi::OpenAPI* document) { document_ = document; }
  const openapi::OpenAPI* document() const { return document_; }
  /// Where issues about a node are, in its JSON pointer and position.
  void setPlace(Locate place) { place_ = std::move(place); }

  /// Issues go to the list given, the plugin's.
  void setIssues(std::vector<Issue>* issues) { issues_ = issues; }
  void addIssue(IssueSeverity severity, std::string message, const openapi::Node* node);
  bool hasErrors() const { return openapi_generator::hasErrors(*issues_); }

  template_engine::Template parseTemplate(std::string_view text) const;
  /// The template of one of the program's texts, parsed on first use.
  template_engine::Template parsedTemplate(const std::string& text);
  std::string render(const template_engine::Template& tmpl, const nlohmann::json& data) const;
  void renderToFile(const template_engine::Template& tmpl, const nlohmann::json& data,
                    code_morph::java::SourceFile* file) const;

  /// The schema's entry; a schema without one gets Object and a Warning.
  JavaType lookupType(const openapi::Schema* schema);
  /// What Java type a schema's validation annotations go on.
  enum class Validated { String, List, Map, Other };
  /// The schema's validation annotations that Jakarta Validation applies to
  /// the kind of Java type it gets; the others are left out with a Warning.
  Annotations validationAnnotations(const openapi::Schema* schema, Validated kind);

  /// Gives the groups their package segments and class name stems, a number
  /// from 2 on after one that folds to the same class name (Pet Store,
  /// PetStore), in the order given.
  void nameGroup(const std::string& group);
  /// Numbers the method names of one group's operations that fold alike
  /// (list_pets, listPets), in the order given.
  void nameActions(const std::vector<openapi::OperationEntry>& operations);
  /// The qualified class name, or it followed by a number from 2 on when a
  /// class of that name was made already; a simple name too long for a file
  /// name is shortened (fitFileName).
  std::string claimClassName(const std::string& name);

  // Names, all fully qualified.
  std::optional<std::string> actionName(const openapi::OperationEntry& entry, std::string_view prefix = "") const;
  std::string applicationClassName() const;
  std::string domainPackage() const;
  std::string webPackage() const;
  std::string groupPackage(const std::string& group) const;
  std::string webGroupPackage(const std::string& group) const;
  std::string sharedPackage() const;
  std::string serviceInterfaceName(const std::string& group) const;
  std::string serviceClassName(const std::string& group) const;
  std::string controllerClassName(const std::string& group) const;
  std::string controllerTestClassName(const std::string& group) const;
  std::string componentDtoClassName(const openapi::Schema* schema) const;
  std::string paramDtoClassName(const std::string& group, const openapi::Operation* operation,
                                const openapi::Parameter* parameter) const;
  std::string requestDtoClassName(const std::string& group, const openapi::Operation* operation,
                                  const openapi::RequestBody* body, const openapi::MediaType* mediaType) const;
  std::string responseDtoClassName(const std::string& group, const openapi::Operation* operation,
                                   const openapi::Response* response, const openapi::MediaType* mediaType) const;

  Configuration configuration;
  ActionNamer actionNamer;
  TypeRegistry types;
  code_morph::java::Project project;

private:
  std::string packageSegment(const std::string& group) const;
  std::string classStem(const std::string& group) const;
  std::string dtoClassName(const std::string& group, const openapi::Node* node, const openapi::Operation* operation,
                           const std::optional<std::string>& status, const openapi::Schema* schema,
                           std::string_view suffix) const;

  const openapi::OpenAPI* document_ = nullptr;
  template_engine::Environment environment_;
  std::vector<Issue>* issues_ = nullptr;
  std::unordered_set<std::string> reported_;
  struct GroupNames {
    std::string packageSegment;
    std::string classStem;
  };
  std::unordered_map<std::string, GroupNames> groupNames_;
  UniqueNames groupStems_;
  /// By operation: the number its method names take, as text.
  std::unordered_map<const openapi::Operation*, std::string> actionSuffixes_;
  UniqueNames classNames_;
  Locate place_;
  std::unordered_map<const std::string*, template_engine::Template> parsedTemplates_;
};

class Plugin final : public openapi_generator::Plugin {
public:
  explicit Plugin(GenerationDriver& driver);
  ~Plugin() override;

  void setOption(const std::string& name, const std::string& value) override;
  void configure(const jv::JV& root) override;
  /// The package name and version of the command line.
  void applyDefaults() override;

  Context& context() { return *context_; }

protected:
  void configureSelf() override;
  void configureParts() override;
  void generateCode() override;

private:
  std::unique_ptr<Context> context_;
  bool packageNameGiven_ = false;
};

}  // namespace oxbeam::openapi_generator::server_spring
