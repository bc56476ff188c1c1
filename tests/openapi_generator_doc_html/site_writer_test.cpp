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
// commit, and nothing is in place before it. A file given a lasting text
// takes that text, not its own content.
TEST_F(SiteWriterTest, WritesEveryFileOfTheProjectAsOneChange) {
  auto* page = file("src/pages/index.astro", "index");
  auto* component = file("src/components/A.astro", "a");
  file("package.json", "{}");
  auto* builtIn = file("package/lib.ts", "not this");
  SiteWriter writer(project_);
  writer.write(*page);
  writer.writeText(*builtIn, "built in");
  writer.write(*component);
  EXPECT_EQ(page->content(), "");
  EXPECT_FALSE(files_.exists("/out/package/lib.ts"));
  writer.commit();
  EXPECT_EQ(files_.files(), (std::map<std::string, std::string>{{"/out/keep.txt", "keep"},
                                                                {"/out/package.json", "{}"},
                                                                {"/out/package/lib.ts", "built in"},
                                                                {"/out/src/components/A.astro", "a"},
                                                                {"/out/src/pages/index.astro", "index"}}));
}

// Whatever order the files come in, the failure reported is the one of the
// file first in path order, and nothing is left of the run.
TEST_F(SiteWriterTest, ReportsTheFailureOfTheFirstFileInPathOrderAndLeavesNothing) {
  files_.addFile("/out/b", "in the way");
  files_.addFile("/out/z", "in the way");
  files_.addFile("/out/y", "in the way");
  const std::vector<std::string> before = files_.paths();
  std::vector<code_morph::base::SourceFile*> order = {file("z/page.astro", "z"), file("c/page.astro", "c"),
                                                      file("b/page.astro", "b"), file("a/page.astro", "a")};
  {
    SiteWriter writer(project_);
    for (auto* each : order) writer.write(*each);
    writer.writeText(*file("y/lib.ts", ""), "y");
    EXPECT_EQ(test::errorOf<FileError>([&] { writer.commit(); }), "Failed to create output folder /out/b (a file)");
  }
  EXPECT_EQ(files_.paths(), before);
  // A text written last still comes first when its path does.
  files_.addFile("/out/a0", "in the way");
  {
    SiteWriter writer(project_);
    writer.writeText(*file("a0/lib.ts", ""), "a0");
    for (auto* each : order) writer.write(*each);
    EXPECT_EQ(test::errorOf<FileError>([&] { writer.commit(); }), "Failed to create output folder /out/a0 (a file)");
  }
  files_.remove("/out/a0");
  EXPECT_EQ(files_.paths(), before);
}

// The first files of a site are written as they come; past them, a site with
// a megabyte of text or more waiting is written by a thread while its parts
// render, a smaller one at the commit, and without a thread each file as it
// comes: the files written and the failure reported are the same every way.
TEST(SiteWriter, SmallAndLargeSitesEndTheSame) {
  for (const std::size_t size : {std::size_t{1}, std::size_t{40} << 10, std::size_t{700} << 10}) {
    for (const bool ownThread : {true, false}) {
      SCOPED_TRACE(testing::Message() << size << (ownThread ? " with a thread" : " without a thread"));
      for (const bool blocked : {false, true}) {
        MemoryFileSystem files;
        if (blocked) files.addFile("/out/b", "in the way");
        const std::vector<std::string> before = files.paths();
        code_morph::astro::Project project{&files};
        project.setRootDir("/out");
        std::vector<code_morph::base::SourceFile*> order;
        for (const char* path : {"z/page.astro", "c/page.astro", "b/page.astro", "a/page.astro"}) {
          order.push_back(project.addSourceFile(path));
          order.back()->setContent(std::string(size, path[0]));
        }
        {
          SiteWriter writer(project, ownThread);
          // Two written as their parts finish, the others at the commit.
          writer.write(*order[0]);
          writer.write(*order[1]);
          if (blocked) {
            EXPECT_EQ(test::errorOf<FileError>([&] { writer.commit(); }),
                      "Failed to create output folder /out/b (a file)");
          } else {
            writer.commit();
          }
        }
        if (blocked) {
          EXPECT_EQ(files.paths(), before);
          continue;
        }
        EXPECT_EQ(files.files(), (std::map<std::string, std::string>{{"/out/a/page.astro", std::string(size, 'a')},
                                                                     {"/out/b/page.astro", std::string(size, 'b')},
                                                                     {"/out/c/page.astro", std::string(size, 'c')},
                                                                     {"/out/z/page.astro", std::string(size, 'z')}}));
      }
    }
  }
}

TEST_F(SiteWriterTest, AnAbandonedSiteLeavesNothing) {
  const std::vector<std::string> before = files_.paths();
  for (const bool ownThread : {true, false}) {
    SiteWriter writer(project_, ownThread);
    writer.write(*file(ownThread ? "src/pages/index.astro" : "src/pages/one.astro", std::string(1 << 20, 'x')));
    writer.write(*file(ownThread ? "src/pages/other.astro" : "src/pages/two.astro", "other"));
  }
  EXPECT_EQ(files_.paths(), before);
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
