#include "site_writer.hpp"

namespace oxbeam::openapi_generator::doc_html {

SiteWriter::SiteWriter(code_morph::base::Project& project)
    : project_(project), writer_(*project.fileSystem(), project.rootDir().empty() ? "." : project.rootDir()) {}

void SiteWriter::write(code_morph::base::SourceFile& file) {
  written_.insert(&file);
  // Past a failure only a file before it in path order can change the answer.
  if (!failure_ || file.path() < failedPath_) {
    try {
      file.updateContent();
      file.write(writer_);
    } catch (...) {
      failedPath_ = file.path();
      failure_ = std::current_exception();
    }
  }
  file.setContent(std::string());
}

void SiteWriter::commit() {
  for (const auto& [path, file] : project_.files()) {
    if (!written_.contains(file.get())) write(*file);
  }
  if (failure_) std::rethrow_exception(failure_);
  writer_.commit();
}

}  // namespace oxbeam::openapi_generator::doc_html
