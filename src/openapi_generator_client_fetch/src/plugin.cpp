/*
 * Turns each operation of an OpenAPI document into an exported async TypeScript function and
 * writes it, with a utility module, an index and a compiler configuration, as one project.
 * Configuring registers the source files and queues one part per operation ahead of the parts for
 * the fixed files. Collecting then claims names and sorts parameters, and generating fills the
 * source files before the project is written. The operation parts share the actions file and one
 * name registry, so their order decides which of two equal names gets a number.
 */
#include "oxbeam/openapi_generator_client_fetch/plugin.hpp"

#include <fmt/format.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "embedded_resources.hpp"
#include "oxbeam/code_morph/typescript.hpp"
#include "oxbeam/foundation/case_style.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/visitor.hpp"
#include "oxbeam/openapi_generator/driver.hpp"
#include "oxbeam/openapi_generator/path_collisions.hpp"
#include "utils_module.hpp"

namespace oxbeam::openapi_generator::client_fetch {

namespace typescript = code_morph::typescript;

namespace {

// ASCII only: the bytes of a multi-byte UTF-8 letter all fail the test, so such a letter is
// dropped whole.
bool isIdentifierPart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool isUtilsName(std::string_view name) {
  for (std::string_view exported : kUtilsExports) {
    if (exported == name) return true;
  }
  return false;
}

/// The summary as the lines of a documentation comment that it cannot close.
std::string docComment(const std::string& summary, bool hasParams) {
  std::string escaped = summary;
  foundation::replaceAll(escaped, "*/", "*\\/");
  std::string out = "/**\n";
  // An empty summary skips the loop. Otherwise each line gets its own " * " prefix and a bare " *"
  // closes the block: "a\n\nb" becomes " * a", " *", " * b", " *".
  for (std::size_t start = 0; !escaped.empty();) {
    const std::size_t end = escaped.find_first_of("\r\n", start);
    // On the last line end is npos, and the oversized count makes substr take all that is left.
    const std::string_view line = std::string_view(escaped).substr(start, end - start);
    out += line.empty() ? " *\n" : fmt::format(" * {}\n", line);
    if (end == std::string::npos) {
      out += " *\n";
      break;
    }
    // "\r\n" is one break, not two, or each such line end would add an empty comment line.
    start = end + (escaped.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  if (hasParams) out += " * @param params\n";
  out += " * @param extraParams\n */";
  return out;
}

/// One action function of src/actions.ts.
class ActionFunc final : public Part {
public:
  ActionFunc(const openapi::OperationEntry& entry, typescript::SourceFile* file, ActionNames* names)
      : file_(file), path_(entry.path), operation_(entry.operation), names_(names) {}

  void collectData() override {
    // Claimed while collecting, so that all action names are settled before any code is generated.
    name_ = names_->claim(operation_->operationId());
    for (const openapi::Parameter* parameter : operation_->effectiveParameters()) {
      parameters_[parameter->name()] = parameter;
      switch (parameter->location()) {
        case openapi::ParameterLocation::Query: hasQueryParameters_ = true; break;
        case openapi::ParameterLocation::Header: headerParameters_.insert(parameter->name()); break;
        case openapi::ParameterLocation::Path:
        case openapi::ParameterLocation::Cookie: break;
      }
    }
  }

  void generateCode() override {
    for (const char* name : {"COMMON_HEADERS", "makeUrl", "callApi"}) file_->addImport("./utils", name);
    if (hasQueryParameters_) file_->addImport("./utils", "addQueryParam");
    for (const char* name : {"ExtraCallParams", "applyExtraParams"}) file_->addImport("./utils", name);

    typescript::Function* function = file_->addFunction(name_);
    function->setAsync(true);
    function->setExported(true);
    // Parameters of any location count here, path and cookie ones too; the "@param params" line of
    // the comment below depends on the same condition.
    if (!parameters_.empty()) function->addParameter("params", "Record<string, unknown>");
    function->addParameter("extraParams", "ExtraCallParams")->setOptional(true);

    // Names and paths are the document's text: each reaches the code only as
    // a string literal.
    function->addLine(fmt::format("const url = makeUrl({});", foundation::doubleQuoted(path_)));
    // The map iterates by name, so the lines come out sorted whatever the document's order. A
    // query parameter "limit" gives addQueryParam(url, "limit", params["limit"]);
    for (const auto& [name, parameter] : parameters_) {
      if (parameter->location() != openapi::ParameterLocation::Query) continue;
      const std::string literal = foundation::doubleQuoted(name);
      function->addLine(fmt::format("addQueryParam(url, {0}, params[{0}]);", literal));
    }
    function->addLine("const headerParameters: Record<string, string> = {};");
    for (const std::string& name : headerParameters_) {
      const std::string literal = foundation::doubleQuoted(name);
      // The test is made when the client runs: without it, a header the caller left out would be
      // sent as the text "undefined".
      function->addLine(
          fmt::format("if (params[{0}] !== undefined) headerParameters[{0}] = String(params[{0}]);", literal));
    }
    function->setComment(docComment(std::string(operation_->summary().value_or("")), !parameters_.empty()));
  }

private:
  typescript::SourceFile* file_;
  std::string path_;
  const openapi::Operation* operation_;
  // Points at the plugin's registry, shared by all actions of the client.
  ActionNames* names_;
  std::string name_;
  bool hasQueryParameters_ = false;
  // Of two parameters of one name the later stays.
  std::map<std::string, const openapi::Parameter*> parameters_;
  std::set<std::string> headerParameters_;
};

/// Fills a file with a fixed text.
class FixedText final : public Part {
public:
  FixedText(typescript::SourceFile* file, std::string_view text) : file_(file), text_(text) {}
  void collectData() override {}
  void generateCode() override { file_->setContent(std::string(text_)); }

private:
  typescript::SourceFile* file_;
  // Only a view: the text has to stay alive until generateCode() copies it.
  std::string_view text_;
};

/// src/index.ts: the public names of the client.
class IndexFile final : public Part {
public:
  explicit IndexFile(typescript::SourceFile* file) : file_(file) {}
  void collectData() override {}
  void generateCode() override {
    file_->exportAll("./types");
    file_->exportAll("./actions");
    for (const char* name : {"init", "setAuthCookie", "APIClientError"}) file_->addExport("./utils", name);
    // A type alone is re-exported as a type, which a compiler that sees one
    // file at a time (isolatedModules) needs to know.
    file_->addTypeExport("./utils", "APIClientErrorKind");
  }

private:
  typescript::SourceFile* file_;
};

// A file without declarations is a script to the compiler, and "export *"
// of a script fails; this line makes an empty file a module.
constexpr std::string_view kEmptyModule = "export {};\n";

}  // namespace

// The checks run on the filtered text, since dropping characters can itself leave a digit in front
// or a reserved word. "2fa" becomes "_2fa"; "init" is a utility name and becomes "init_", and a
// second "init" becomes "init_2".
std::string ActionNames::claim(std::optional<std::string_view> operationId) {
  std::string base;
  if (operationId) {
    for (char c : foundation::toCamelCase(*operationId)) {
      if (isIdentifierPart(c)) base += c;
    }
  }
  // Has to come before the look at base[0], which needs at least one character.
  if (base.empty()) base = "temp";
  if (base[0] >= '0' && base[0] <= '9') base.insert(0, "_");
  if (typescript::isReservedWord(base) || isUtilsName(base)) base += '_';
  return taken_.claim(base);
}

Plugin::Plugin(GenerationDriver& driver)
    : openapi_generator::Plugin(driver), project_(std::make_unique<typescript::Project>(driver.fileSystem())) {}

// Defined here because the header only forward-declares Project, and destroying the unique_ptr
// needs the complete type.
Plugin::~Plugin() = default;

void Plugin::configureParts() {
  project_->setRootDir(outputPath);
  // No server is generated, so the warnings leave out the clause about operations that would never
  // be reached.
  reportPathCollisions(PathCollisions(document), false);
  project_->addSourceFile("src/types.ts")->setContent(std::string(kEmptyModule));
  project_->addSourceFile("src/formatters.ts");
  typescript::SourceFile* actions = project_->addSourceFile("src/actions.ts");
  for (const openapi::OperationEntry& entry : openapi::operations(document)) {
    parts.push_back(std::make_unique<ActionFunc>(entry, actions, &names_));
  }
  // Must stay between the loop and the parts below: only here does an empty list mean that the
  // document has no operations. The index re-exports "./actions" in either case.
  if (parts.empty()) actions->setContent(std::string(kEmptyModule));
  parts.push_back(std::make_unique<FixedText>(project_->addSourceFile("src/utils.ts"), embeddedResource("utils.ts")));
  parts.push_back(std::make_unique<IndexFile>(project_->addSourceFile("src/index.ts")));
  parts.push_back(std::make_unique<FixedText>(project_->tsConfigFile(), embeddedResource("tsconfig.json")));
}

void Plugin::generateCode() {
  // Writing comes last, so a part that throws while generating keeps writeFiles() from being
  // reached.
  openapi_generator::Plugin::generateCode();
  project_->writeFiles();
}

}  // namespace oxbeam::openapi_generator::client_fetch
