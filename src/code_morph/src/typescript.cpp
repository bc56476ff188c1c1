/*
 * Collects imports, functions and exports for a TypeScript module and turns them into text only
 * when the file is rendered. Adding a name finds or creates the one declaration for its module, so
 * repeated calls gather names in a single statement. Vectors own the declarations and fix the
 * order of output, while maps and sets beside them answer whether a module or name is already
 * there. Rendering passes one string down through the nodes, and each appends its part.
 */
#include "oxbeam/code_morph/typescript.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "oxbeam/foundation/text.hpp"

namespace oxbeam::code_morph::typescript {

namespace {

// Sorted for the binary search.
constexpr std::array<std::string_view, 51> kReservedWords = {
    "arguments", "await",   "break", "case",     "catch",   "class",      "const",     "continue", "debugger",
    "default",   "delete",  "do",    "else",     "enum",    "eval",       "export",    "exports",  "extends",
    "false",     "finally", "for",   "function", "if",      "implements", "import",    "in",       "instanceof",
    "interface", "let",     "new",   "null",     "package", "private",    "protected", "public",   "require",
    "return",    "static",  "super", "switch",   "this",    "throw",      "true",      "try",      "typeof",
    "undefined", "var",     "void",  "while",    "with",    "yield"};

}  // namespace

bool isReservedWord(std::string_view name) {
  // The binary search needs sorted words, so a word added out of place stops the build. So does an
  // array size left too large: the unfilled entries are empty views, which sort before "yield".
  static_assert(std::ranges::is_sorted(kReservedWords));
  return std::ranges::binary_search(kReservedWords, name);
}

ModuleDeclaration::ModuleDeclaration(base::Node* parent, const char* keyword, std::string module)
    : base::Node(parent), keyword_(keyword), module_(std::move(module)) {}

void ModuleDeclaration::addName(const std::string& name) {
  // The set detects duplicates and the vector keeps the order of first use, so the output does not
  // depend on hashing.
  if (known_.insert(name).second) names_.push_back(name);
}

void ModuleDeclaration::render(std::string& out) const {
  out += keyword_;
  // The order of calls does not matter: "a", "*" and "b" render as "*" alone, though names() still
  // returns all three.
  if (known_.contains("*")) {
    out += " * from \"";
  } else {
    out += " { ";
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (i > 0) out += ", ";
      out += names_[i];
    }
    out += " } from \"";
  }
  out += module_;
  out += "\";\n";
}

Parameter::Parameter(base::Node* parent, std::string name, std::string type)
    : base::Node(parent), name_(std::move(name)), type_(std::move(type)) {}

Function::Function(base::Node* parent, std::string name) : base::Node(parent), name_(std::move(name)) {}

Function::~Function() = default;

Parameter* Function::addParameter(const std::string& name, const std::string& type) {
  parameters_.push_back(std::make_unique<Parameter>(this, name, type));
  return parameters_.back().get();
}

// One call stores one entry, however many lines its text has; render indents the entry and ends it
// with a newline.
void Function::addLine(const std::string& text) { lines_.push_back(foundation::trimIndent(text)); }

void Function::render(std::string& out) const {
  if (!comment_.empty()) {
    out += comment_;
    out += '\n';
  }
  if (exported_) out += "export ";
  if (async_) out += "async ";
  out += "function ";
  out += name_;
  out += '(';
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    const Parameter& parameter = *parameters_[i];
    if (i > 0) out += ", ";
    out += parameter.name();
    if (parameter.optional()) out += '?';
    // The type text wins over the node, and with neither the parameter is written without a type.
    // The node is held by plain pointer, so its owner must keep it alive until rendering is done.
    if (!parameter.type().empty()) {
      out += ": ";
      out += parameter.type();
    } else if (parameter.typeNode() != nullptr) {
      out += ": ";
      parameter.typeNode()->render(out);
    }
  }
  out += ')';
  if (returnType_ != nullptr) {
    out += ": ";
    returnType_->render(out);
  }
  out += " {\n";
  for (const std::string& line : lines_) {
    out += foundation::indent(line, 2);
    out += '\n';
  }
  out += "}\n";
}

SourceFile::SourceFile(base::Project* project, std::string path) : base::SourceFile(project, std::move(path)) {}

SourceFile::~SourceFile() = default;

template <class Decl>
Decl& SourceFile::declaration(std::vector<std::unique_ptr<Decl>>& list, std::unordered_map<std::string, Decl*>& index,
                              const std::string& module) {
  // One lookup both finds the module and reserves its slot, whose null pointer is filled at once.
  // The map points at the heap objects rather than into the vector, so the pointers survive when
  // the vector grows.
  auto [found, added] = index.try_emplace(module, nullptr);
  if (added) {
    list.push_back(std::make_unique<Decl>(this, module));
    found->second = list.back().get();
  }
  return *found->second;
}

void SourceFile::addImport(const std::string& module, const std::string& name) {
  declaration(imports_, importIndex_, module).addName(name);
}

void SourceFile::addExport(const std::string& module, const std::string& name) {
  declaration(exports_, exportIndex_, module).addName(name);
}

void SourceFile::addTypeExport(const std::string& module, const std::string& name) {
  declaration(typeExports_, typeExportIndex_, module).addName(name);
}

void SourceFile::exportAll(const std::string& module) { addExport(module, "*"); }

Function* SourceFile::addFunction(const std::string& name) {
  // The insertion is itself the duplicate test, so a refused name changes nothing. Only functions
  // of this file count as a clash; imported names and reserved words are not looked at.
  if (!functionNames_.insert(name).second) throw std::runtime_error("Function already exists " + name);
  functions_.push_back(std::make_unique<Function>(this, name));
  return functions_.back().get();
}

void SourceFile::render(std::string& out) const {
  // Appends rather than copies: rendered into the file's own content, a text
  // set before stays in front of the declarations.
  for (const auto& import : imports_) import->render(out);
  for (const auto& function : functions_) {
    // Two functions without imports get one empty line, between them; with an import they get two,
    // the first setting the imports apart.
    if (function != functions_.front() || !imports_.empty()) out += '\n';
    function->render(out);
  }
  for (const auto& exported : exports_) exported->render(out);
  for (const auto& exported : typeExports_) exported->render(out);
}

SourceFile* Project::addSourceFile(const std::string& path) {
  return static_cast<SourceFile*>(base::Project::addSourceFile(path));
}

SourceFile* Project::addModule(const std::string& name) { return addSourceFile(fmt::format("src/{}.ts", name)); }

SourceFile* Project::getOrAddFile(const char* path) {
  // The lookup normalises the path as adding does, so another spelling of a stored path finds the
  // same file instead of throwing as a duplicate.
  if (base::SourceFile* file = findSourceFile(path)) return static_cast<SourceFile*>(file);
  return addSourceFile(path);
}

std::unique_ptr<base::SourceFile> Project::createSourceFile(const std::string& fullPath) {
  return std::make_unique<SourceFile>(this, fullPath);
}

}  // namespace oxbeam::code_morph::typescript
