#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "oxbeam/code_morph/base.hpp"

/// TypeScript modules modelled as imports, functions and exports, rendered to
/// text when the project is written.
namespace oxbeam::code_morph::typescript {

/// True for the words a strict-mode module cannot declare as a function or
/// variable: the reserved words, "await", "eval", "arguments", "undefined",
/// and "require" and "exports", which the compiler keeps for CommonJS output.
bool isReservedWord(std::string_view name);

/// The names one module statement takes from, or gives to, one module;
/// "*" stands for the whole module and hides every other name.
class ModuleDeclaration : public base::Node {
public:
  ModuleDeclaration(base::Node* parent, const char* keyword, std::string module);

  /// Appends the name unless the list already holds it.
  void addName(const std::string& name);
  /// `import { a, b } from "module";`, or `import * from "module";` (with
  /// "export" for exports).
  void render(std::string& out) const override;

  const std::string& module() const { return module_; }
  const std::vector<std::string>& names() const { return names_; }

private:
  const char* keyword_;
  std::string module_;
  std::vector<std::string> names_;
  std::unordered_set<std::string> known_;
};

class ImportDecl final : public ModuleDeclaration {
public:
  ImportDecl(base::Node* parent, std::string module) : ModuleDeclaration(parent, "import", std::move(module)) {}
};

class ExportDecl final : public ModuleDeclaration {
public:
  ExportDecl(base::Node* parent, std::string module) : ModuleDeclaration(parent, "export", std::move(module)) {}
};

/// `export type { A, B } from "module";`: names that are types alone.
class TypeExportDecl final : public ModuleDeclaration {
public:
  TypeExportDecl(base::Node* parent, std::string module)
      : ModuleDeclaration(parent, "export type", std::move(module)) {}
};

/// One parameter of a function; the function writes it.
class Parameter final : public base::Node {
public:
  Parameter(base::Node* parent, std::string name, std::string type);

  const std::string& name() const { return name_; }
  const std::string& type() const { return type_; }
  bool optional() const { return optional_; }
  void setOptional(bool optional) { optional_ = optional; }
  /// Written in place of the type text when that is empty.
  const base::Node* typeNode() const { return typeNode_; }
  void setTypeNode(const base::Node* node) { typeNode_ = node; }

private:
  std::string name_;
  bool optional_ = false;
  std::string type_;
  const base::Node* typeNode_ = nullptr;
};

/// A function declaration with its body as text lines.
class Function final : public base::Node {
public:
  Function(base::Node* parent, std::string name);
  ~Function() override;

  /// A required parameter of that type; the caller may make it optional.
  Parameter* addParameter(const std::string& name, const std::string& type);
  /// Stores the text without its common indentation (foundation::trimIndent),
  /// so that callers may pass indented raw-string blocks.
  void addLine(const std::string& text);
  /// The comment (when set), then `export async function name(a: T, b?: U): R {`,
  /// the body lines indented by two spaces and `}`.
  void render(std::string& out) const override;

  const std::string& name() const { return name_; }
  bool async() const { return async_; }
  void setAsync(bool async) { async_ = async; }
  bool exported() const { return exported_; }
  void setExported(bool exported) { exported_ = exported; }
  const base::Node* returnType() const { return returnType_; }
  void setReturnType(const base::Node* type) { returnType_ = type; }
  const std::vector<std::unique_ptr<Parameter>>& parameters() const { return parameters_; }
  const std::vector<std::string>& lines() const { return lines_; }
  /// A complete comment, written on the lines before the declaration; whoever
  /// sets it keeps its text from closing the comment early.
  const std::string& comment() const { return comment_; }
  void setComment(std::string comment) { comment_ = std::move(comment); }

private:
  std::string name_;
  bool async_ = false;
  bool exported_ = false;
  const base::Node* returnType_ = nullptr;
  std::vector<std::unique_ptr<Parameter>> parameters_;
  std::vector<std::string> lines_;
  std::string comment_;
};

/// A module built from declarations: imports, then functions, then exports.
class SourceFile final : public base::SourceFile {
public:
  SourceFile(base::Project* project, std::string path);
  ~SourceFile() override;

  /// The module's import declaration (created on first use) gets the name.
  void addImport(const std::string& module, const std::string& name);
  /// The module's export declaration (created on first use) gets the name.
  void addExport(const std::string& module, const std::string& name);
  /// The module's type export declaration (created on first use) gets the name.
  void addTypeExport(const std::string& module, const std::string& name);
  /// Re-exports everything of the module.
  void exportAll(const std::string& module);
  /// std::runtime_error "Function already exists {name}" for a name in use.
  Function* addFunction(const std::string& name);

  /// Appends the imports, the functions (each after an empty line, but the
  /// first when there are no imports), the exports and the type exports to
  /// out, after whatever it holds.
  void render(std::string& out) const override;

  const std::vector<std::unique_ptr<ImportDecl>>& imports() const { return imports_; }
  const std::vector<std::unique_ptr<ExportDecl>>& exports() const { return exports_; }
  const std::vector<std::unique_ptr<Function>>& functions() const { return functions_; }

private:
  template <class Decl>
  Decl& declaration(std::vector<std::unique_ptr<Decl>>& list, std::unordered_map<std::string, Decl*>& index,
                    const std::string& module);

  std::vector<std::unique_ptr<ImportDecl>> imports_;
  std::vector<std::unique_ptr<ExportDecl>> exports_;
  std::vector<std::unique_ptr<Function>> functions_;
  std::unordered_map<std::string, ImportDecl*> importIndex_;
  std::unordered_map<std::string, ExportDecl*> exportIndex_;
  std::vector<std::unique_ptr<TypeExportDecl>> typeExports_;
  std::unordered_map<std::string, TypeExportDecl*> typeExportIndex_;
  std::unordered_set<std::string> functionNames_;
};

/// A project whose files are TypeScript modules.
class Project final : public base::Project {
public:
  explicit Project(FileSystem* fileSystem) : base::Project(fileSystem) {}

  SourceFile* addSourceFile(const std::string& path) override;
  /// The file "src/{name}.ts"; "modules/users/index" gives src/modules/users/index.ts.
  SourceFile* addModule(const std::string& name);
  /// The file already stored under the path, else a new one.
  SourceFile* getOrAddFile(const char* path);
  SourceFile* packageJsonFile() { return getOrAddFile("package.json"); }
  SourceFile* tsConfigFile() { return getOrAddFile("tsconfig.json"); }

protected:
  std::unique_ptr<base::SourceFile> createSourceFile(const std::string& fullPath) override;
};

}  // namespace oxbeam::code_morph::typescript
