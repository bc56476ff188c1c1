#pragma once

// Documents and results for the lint tests: a document read from text through
// a temporary file, and the findings of one rule on it.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi_lint/registry.hpp"
#include "oxbeam/openapi_lint/result.hpp"
#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint::test {

/// A fresh directory, removed with everything in it.
class TempDirectory {
public:
  TempDirectory() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("oxbeam-lint-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDirectory() { std::filesystem::remove_all(path_); }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
    return path_ / name;
  }

private:
  std::filesystem::path path_;
};

inline std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The document read from the text (".json" or ".yaml" by the name); reader
/// errors fail the read.
inline std::unique_ptr<openapi::Document> readText(const std::string& text, const std::string& name = "api.json") {
  TempDirectory directory;
  openapi::SchemaFormatRegistry formats;
  return openapi::readDocument(directory.write(name, text), &formats);
}

/// A JSON value parsed from text.
inline std::unique_ptr<jv::JVDocument> json(const std::string& text) {
  return jv::parse(text, jv::DocumentFormat::Json);
}

/// Registers the built-in entries once.
inline void ensureRegistered() {
  static const bool done = [] {
    registerBuiltins();
    return true;
  }();
  (void)done;
}

/// An issue reduced to what the rule tests compare.
struct Finding {
  std::string message;
  std::uint64_t line;
  std::uint64_t column;
  bool operator==(const Finding&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Finding& finding) {
  return out << "{\"" << finding.message << "\", " << finding.line << ", " << finding.column << "}";
}

inline std::vector<Finding> findings(const LintResult& result) {
  std::vector<Finding> list;
  for (const LintIssue& issue : result.issues()) list.push_back({issue.message(), issue.line(), issue.column()});
  return list;
}

inline constexpr std::uint64_t none = LintIssue::noPosition;

}  // namespace oxbeam::openapi_lint::test
