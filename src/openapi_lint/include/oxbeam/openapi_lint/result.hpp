#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "oxbeam/openapi_lint/types.hpp"

namespace oxbeam::openapi {
class Document;
class Node;
}  // namespace oxbeam::openapi

namespace oxbeam::openapi_lint {

class Rule;

/// Issue indices per file name, in file-name order.
using IssueGroups = std::map<std::string, std::vector<std::size_t>>;

/// The findings of a lint run and their counts.
class LintResult {
public:
  const std::string& fileName() const { return fileName_; }
  void setFileName(std::string fileName) { fileName_ = std::move(fileName); }
  /// The document being linted; borrowed for one run, may be null.
  openapi::Document* document() const { return document_; }
  void setDocument(openapi::Document* document) {
    document_ = document;
    setModelFrozen(false);
  }

  /// Set while the rules only read the model: their walks then replay the
  /// order of the first one (see `walkOrder`).
  void setModelFrozen(bool frozen) {
    modelFrozen_ = frozen;
    walkOrder_.reset();
  }
  bool modelFrozen() const { return modelFrozen_; }
  /// The nodes a walk of the document's model reports, recorded on first use
  /// while the model is frozen.
  const std::vector<const openapi::Node*>& walkOrder();

  const std::vector<LintIssue>& issues() const { return issues_; }
  std::uint64_t errors() const { return errors_; }
  std::uint64_t warnings() const { return warnings_; }
  std::uint64_t fixableErrors() const { return fixableErrors_; }
  std::uint64_t fixableWarnings() const { return fixableWarnings_; }

  /// Reports a finding of the rule at the node's source position (none for a
  /// null node or one without a source).
  void add(const Rule& rule, std::string message, const openapi::Node* node);
  /// Appends the issue and counts it.
  void push(const LintIssue& issue);
  /// Fills the (empty) groups with the indices of each file's issues, sorted
  /// by line and column; issues without a position come last.
  void groupByFile(IssueGroups& groups) const;

  /// Forgets the issues and counts; file name and document stay.
  void clearIssues();

  /// Fixes call this when they changed the document's model, so that the
  /// document is written back only then.
  void markDocumentChanged() { documentChanged_ = true; }
  bool documentChanged() const { return documentChanged_; }
  void clearDocumentChanged() { documentChanged_ = false; }

private:
  std::string fileName_;
  openapi::Document* document_ = nullptr;
  std::vector<LintIssue> issues_;
  std::uint64_t errors_ = 0;
  std::uint64_t warnings_ = 0;
  std::uint64_t fixableErrors_ = 0;
  std::uint64_t fixableWarnings_ = 0;
  bool documentChanged_ = false;
  bool modelFrozen_ = false;
  std::optional<std::vector<const openapi::Node*>> walkOrder_;
};

}  // namespace oxbeam::openapi_lint
