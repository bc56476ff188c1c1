/*
 * Places Java classes in a project by their qualified names and turns free text into names Java
 * accepts. Two kinds of rules work side by side: the validate functions refuse a bad name with an
 * exception and guard packages, imports and class files, while the java... functions repair a name
 * and return a usable one. A class file is created by splitting the name at its last dot, checking
 * both halves, deriving the path and recording the package, which later import calls compare
 * against.
 */
#include "oxbeam/code_morph_java/java.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "oxbeam/foundation/case_style.hpp"
#include "oxbeam/foundation/text.hpp"

namespace oxbeam::code_morph::java {
namespace {

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isLower(c) || isUpper(c) || isDigit(c) || c == '_'; }

bool isRestOfName(std::string_view text) { return std::all_of(text.begin(), text.end(), isWordChar); }

// An empty result means that the word gets a "1" appended, so "class" becomes "class1" while
// "byte" becomes "isByte".
struct Replacement {
  std::string_view word;
  std::string_view result;
};

// Words javac refuses as a variable or record component name; the last ones
// are Object's methods, which a record component may not shadow.
constexpr Replacement kReservedWords[] = {
    {"abstract", "isAbstract"},
    {"boolean", "isBoolean"},
    {"byte", "isByte"},
    {"char", "isChar"},
    {"assert", ""},
    {"break", ""},
    {"case", ""},
    {"catch", ""},
    {"class", ""},
    {"continue", ""},
    {"default", ""},
    {"do", ""},
    {"double", ""},
    {"else", ""},
    {"enum", ""},
    {"extends", ""},
    {"final", ""},
    {"finally", ""},
    {"float", ""},
    {"for", ""},
    {"if", ""},
    {"implements", ""},
    {"import", ""},
    {"instanceof", ""},
    {"int", ""},
    {"interface", ""},
    {"long", ""},
    {"native", ""},
    {"new", ""},
    {"package", ""},
    {"private", ""},
    {"protected", ""},
    {"public", ""},
    {"return", ""},
    {"short", ""},
    {"static", ""},
    {"strictfp", ""},
    {"super", ""},
    {"switch", ""},
    {"synchronized", ""},
    {"this", ""},
    {"throw", ""},
    {"throws", ""},
    {"transient", ""},
    {"try", ""},
    {"void", ""},
    {"volatile", ""},
    {"while", ""},
    {"true", ""},
    {"false", ""},
    {"null", ""},
    {"yield", ""},
    {"record", ""},
    {"sealed", ""},
    {"permits", ""},
    {"goto", ""},
    {"const", ""},
    {"clone", ""},
    {"finalize", ""},
    {"getClass", ""},
    {"hashCode", ""},
    {"notify", ""},
    {"notifyAll", ""},
    {"toString", ""},
    {"wait", ""},
};

/// Every character outside letters, digits and '_' (a UTF-8 sequence counting
/// as one) becomes '_', and a leading digit gets a '_' before it.
std::string wordCharsOnly(std::string_view text) {
  std::string result;
  // One byte more than the text, for the '_' that may go before a leading digit.
  result.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (isWordChar(text[i])) {
      // The two bytes C3 A9 give one '_': C3 is replaced and A9 skipped, because the byte before
      // it is not ASCII. A continuation byte that follows an ASCII character gets its own '_'.
      result += text[i];
    } else if (byte >= 0x80 && byte < 0xC0 && i > 0 && static_cast<unsigned char>(text[i - 1]) >= 0x80) {
      // A continuation byte: its character was already replaced.
    } else {
      result += '_';
    }
  }
  if (!result.empty() && isDigit(result.front())) result.insert(result.begin(), '_');
  return result;
}

}  // namespace

SourceFile::SourceFile(Project* project, std::string path) : base::SourceFile(project, std::move(path)) {}

void SourceFile::setPackage(const std::string& name) {
  validatePackageName(name);
  package_ = name;
}

void SourceFile::addImport(const std::string& qualifiedName) {
  if (qualifiedName.empty()) return;
  const std::string package = packageOf(qualifiedName);
  if (!package.empty()) validatePackageName(package);
  // Both halves are checked before the filter below, so a malformed name throws even if it would
  // need no import. A nested class such as "com.acme.Outer.Inner" is refused, since "Outer" is no
  // valid package segment.
  validateClassName(simpleClassName(qualifiedName));
  // In package com.acme, "com.acme.User" and "java.lang.String" are dropped, but
  // "java.lang.reflect.Method" is kept because its package is a different one. The file's package
  // is read at this moment, so setPackage must come before the imports; it does not go through
  // those already recorded.
  if (!package.empty() && package != package_ && package != "java.lang") imports_.insert(qualifiedName);
}

SourceFile* Project::addSourceFile(const std::string& path) {
  return static_cast<SourceFile*>(base::Project::addSourceFile(path));
}

std::unique_ptr<base::SourceFile> Project::createSourceFile(const std::string& fullPath) {
  return std::make_unique<SourceFile>(this, fullPath);
}

SourceFile* Project::createClassFile(const char* root, const std::string& className) {
  // The package is checked before the file is added, so a refused name
  // leaves the project as it was.
  const std::string package = packageOf(className);
  // A name without a dot has an empty package and is refused here, so no class lands in the
  // default package.
  validatePackageName(package);
  validateClassName(simpleClassName(className));
  std::string path = className;
  // "com.acme.User" becomes "com/acme/User"; the checks above have ruled out slashes in the name
  // itself.
  std::replace(path.begin(), path.end(), '.', '/');
  SourceFile* file = addSourceFile(fmt::format("{}/{}.java", root, path));
  file->setPackage(package);
  return file;
}

SourceFile* Project::createMainSourceFile(const std::string& className) {
  return createClassFile("src/main/java", className);
}

SourceFile* Project::createTestSourceFile(const std::string& className) {
  return createClassFile("src/test/java", className);
}

std::string simpleClassName(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string packageOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

bool isValidClassName(std::string_view name) {
  return !name.empty() && (isUpper(name.front()) || name.front() == '_') && isRestOfName(name.substr(1));
}

bool isValidPackageName(std::string_view name) {
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = name.find('.', start);
    const std::string_view segment = name.substr(start, dot == std::string_view::npos ? name.npos : dot - start);
    // Empty segments fail, which refuses "", "a..b" and "a.": after the final dot, start equals
    // the length and substr gives an empty view. Reserved words pass; javaPackageSegment replaces
    // them through javaIdentifier.
    if (segment.empty() || !(isLower(segment.front()) || segment.front() == '_') || !isRestOfName(segment.substr(1))) {
      return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

void validateClassName(const std::string& name) {
  if (!isValidClassName(name)) throw std::invalid_argument(fmt::format("Invalid class name: '{}'", name));
}

void validatePackageName(const std::string& name) {
  if (!isValidPackageName(name)) throw std::invalid_argument(fmt::format("Invalid package name: '{}'", name));
}

bool isValidIdentifier(std::string_view name) { return foundation::isIdentifier(name); }

std::string javaIdentifier(std::string_view name) {
  std::string result = wordCharsOnly(foundation::toCamelCase(name));
  if (result.empty()) return "_1";
  // The lookup comes last because it must see the final spelling, and it is case-sensitive. The
  // outcome need not be unique: "class" turns into "class1", which another name may already have,
  // so a caller with several names has to tell them apart.
  for (const Replacement& reserved : kReservedWords) {
    if (result == reserved.word) return reserved.result.empty() ? result + "1" : std::string(reserved.result);
  }
  return result;
}

std::string javaClassName(std::string_view text) {
  std::string result = wordCharsOnly(foundation::toPascalCase(text));
  if (result.empty()) return "_1";
  // By now the characters are all allowed and a leading digit has its '_', so only a lower-case
  // first letter can fail. The reserved words start in lower case, so a valid class name cannot
  // match one.
  if (!isValidClassName(result)) result.insert(result.begin(), '_');
  return result;
}

std::string javaPackageSegment(std::string_view text) {
  std::string result = javaIdentifier(text);
  // The identifier is not empty and holds no dot, so this tests a single segment. It fails on an
  // upper-case first letter: "URL" becomes "_URL".
  if (!isValidPackageName(result)) result.insert(result.begin(), '_');
  return result;
}

}  // namespace oxbeam::code_morph::java
