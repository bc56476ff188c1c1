#include "site_writer.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "error_of.hpp"
#include "memory_file_system.hpp"
#include "oxbeam/code_morph/astro.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

using test::MemoryFileSystem;

class SiteWriterTest : public testing::Test {
protected:
  SiteWriterTest() {
    files_.addFile("/out/keep.txt", "keep");
    project_.setRootDir("/out");
  }

  code_morph::base::SourceFile* file(const std::string& path, const std::string& content) {
    auto* added = project_.addSourceFile(path);
    added->setContent(content);
    return added;
  }

  MemoryFileSystem files_;
  code_morph::astro::Project project_{&files_};
};

// Files go as their parts finish, in any order; those no part wrote go at the
// commit, and nothing is in place before it.
TEST_F(SiteWriterTest, WritesEveryFileOfTheProjectAsOneChange) {
  auto* page = file("src/pages/index.astro", "index");
  auto* component = file("src/components/A.astro", "a");
  file("package.json", "{}");
  SiteWriter writer(project_);
  writer.write(*page);
  writer.write(*component);
  EXPECT_EQ(page->content(), "");
  writer.commit();
  EXPECT_EQ(files_.files(), (std::map<std::string, std::string>{{"/out/keep.txt", "keep"},
                                                                {"/out/package.json", "{}"},
                                                                {"/out/src/components/A.astro", "a"},
                                                                {"/out/src/pages/index.astro", "index"}}));
}

// Whatever order the files come in, the failure reported is the one of the
// file first in path order, and nothing is left of the run.
TEST_F(SiteWriterTest, ReportsTheFailureOfTheFirstFileInPathOrderAndLeavesNothing) {
  files_.addFile("/out/b", "in the way");
  files_.addFile("/out/z", "in the way");
  const std::vector<std::string> before = files_.paths();
  std::vector<code_morph::base::SourceFile*> order = {file("z/page.astro", "z"), file("c/page.astro", "c"),
                                                      file("b/page.astro", "b"), file("a/page.astro", "a")};
  {
    SiteWriter writer(project_);
    for (auto* each : order) writer.write(*each);
    EXPECT_EQ(test::errorOf<FileError>([&] { writer.commit(); }), "Failed to create output folder /out/b (a file)");
  }
  EXPECT_EQ(files_.paths(), before);
}

TEST_F(SiteWriterTest, AnAbandonedSiteLeavesNothing) {
  const std::vector<std::string> before = files_.paths();
  {
    SiteWriter writer(project_);
    writer.write(*file("src/pages/index.astro", std::string(1 << 20, 'x')));
    writer.write(*file("src/pages/other.astro", "other"));
  }
  EXPECT_EQ(files_.paths(), before);
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
