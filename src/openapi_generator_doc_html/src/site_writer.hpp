#pragma once

#include <exception>
#include <string>
#include <unordered_set>

#include "oxbeam/code_morph/base.hpp"
#include "oxbeam/foundation/file_tree_writer.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// Writes a project's files one at a time, as their parts finish, so that a
/// large site never holds all its pages at once; the tree is still written as
/// one change (see FileTreeWriter), and nothing is left of it when the run
/// fails before `commit`.
///
/// A file that cannot be written does not stop the run: `commit` throws what
/// the project's own writeFiles would have met, the failure of the file first
/// in path order.
class SiteWriter {
public:
  explicit SiteWriter(code_morph::base::Project& project);

  /// Writes the file's content and lets go of it.
  void write(code_morph::base::SourceFile& file);
  /// Writes the files that were not written yet, then renames everything
  /// into place.
  void commit();

private:
  code_morph::base::Project& project_;
  FileTreeWriter writer_;
  std::unordered_set<const code_morph::base::SourceFile*> written_;
  std::string failedPath_;
  std::exception_ptr failure_;
};

}  // namespace oxbeam::openapi_generator::doc_html
