/*
 * Places files through an Astro project and compares the paths and contents that reach an
 * in-memory file system. The whole map is compared, so a stray file fails the test as surely as a
 * missing one. The project is given the file system's address, which is why the disk is declared
 * first and destroyed last.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "exception_message.hpp"
#include "memory_file_system.hpp"
#include "oxbeam/code_morph/astro.hpp"

namespace oxbeam::code_morph::astro {
namespace {

TEST(AstroProject, PlacesPagesComponentsAndConfigurationFiles) {
  test::MemoryFileSystem disk;
  Project project(&disk);
  project.setRootDir("site");
  project.addPage("index")->setContent("page");
  project.addComponent("operation/Parameter")->setContent("component");
  SourceFile* manifest = project.packageJsonFile();
  // Asking again for a fixed file returns the one already made, while adding a component twice
  // throws.
  EXPECT_EQ(project.packageJsonFile(), manifest);
  manifest->setContent("{}");
  // Files that never get content are still written, as empty ones.
  project.astroConfigFile();
  project.tailwindConfigFile();
  project.tsConfigFile();
  project.writeFiles();
  EXPECT_EQ(disk.files(), (std::map<std::string, std::string>{
                              {"/site/astro.config.mjs", ""},
                              {"/site/package.json", "{}"},
                              {"/site/src/components/operation/Parameter.astro", "component"},
                              {"/site/src/pages/index.astro", "page"},
                              {"/site/tailwind.config.cjs", ""},
                              {"/site/tsconfig.json", ""},
                          }));
}

TEST(AstroProject, PageAddedTwiceNamesItsPath) {
  test::MemoryFileSystem disk;
  Project project(&disk);
  project.addComponent("Sidebar");
  EXPECT_EQ(test::exceptionMessage([&] { project.addComponent("Sidebar"); }),
            "Source file already exists: src/components/Sidebar.astro");
  // The refused second call must not leave a half-added entry.
  EXPECT_EQ(project.files().size(), 1u);
}

}  // namespace
}  // namespace oxbeam::code_morph::astro
