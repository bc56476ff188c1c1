/*
 * Exercises the npm project harness with real installs: a first install, a repeated one that finds
 * its stamp, a changed package.json, a failed install, and the linking of a result into another
 * directory. The installs land in a directory chosen by the kind, which outlives a test, so what
 * an earlier run left there can decide whether npm runs again. Tests that need Node skip
 * themselves without it.
 */
#include "npm_project.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using namespace oxbeam::test;

constexpr const char* kKind = "harness-check";

// A project whose one dependency is a directory of the source tree, so the
// install needs no registry.
std::string packageJson(const std::string& dependency) {
  // The dependency goes into the JSON unescaped, so it must hold no quote or backslash.
  return R"({"name": "harness-check", "private": true, "version": "0.0.0", "dependencies": {"greeting": ")" +
         dependency + R"("}})";
}

const std::string kGreeting = std::string("file:") + OXBEAM_TEST_SOURCE_DIR + "/npm_fixture/greeting";

// The setup of the npm_harness-check fixture; run again by ctest after it,
// where both installs find the stamp.
TEST(NpmInstall, HarnessCheck) {
  OXBEAM_SKIP_WITHOUT_NODE();
  const auto first = installNpmProject(kKind, packageJson(kGreeting), 5min);
  EXPECT_TRUE(std::filesystem::exists(first.dir / "node_modules" / "greeting" / "index.js"));
  const auto second = installNpmProject(kKind, packageJson(kGreeting), 5min);
  // The first call may or may not have run npm, depending on an earlier stamp; the second has the
  // same text and must not.
  EXPECT_FALSE(second.ranNpm);
  EXPECT_EQ(second.dir, npmProjectDirectory(kKind));
}

TEST(NpmProject, LinkedProjectUsesTheInstall) {
  OXBEAM_SKIP_WITHOUT_NODE();
  installNpmProject(kKind, packageJson(kGreeting), 5min);
  TempDir project;
  linkNodeModules(project.path(), kKind);
  linkNodeModules(project.path(), kKind);  // a second link replaces the first
  project.write("main.js", "console.log(require('greeting').text);\n");
  const auto run = runCommand(toolEnvironment() + " node main.js", project.str(), 60s);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "hello from the linked install\n");
}

TEST(NpmProject, ChangedPackageJsonInstallsAgain) {
  OXBEAM_SKIP_WITHOUT_NODE();
  const std::string kind = "harness-change";
  // Starts from no directory at all, so the first install below cannot find a stamp that matches.
  std::filesystem::remove_all(npmProjectDirectory(kind));
  EXPECT_TRUE(installNpmProject(kind, packageJson(kGreeting), 5min).ranNpm);
  EXPECT_FALSE(installNpmProject(kind, packageJson(kGreeting), 5min).ranNpm);
  // A trailing line end leaves the JSON value as it was, so this shows that the text itself is
  // compared.
  const std::string changed = packageJson(kGreeting) + "\n";
  EXPECT_TRUE(installNpmProject(kind, changed, 5min).ranNpm);
  EXPECT_EQ(readFile(npmProjectDirectory(kind) / "package.json"), changed);
}

TEST(NpmProject, FailedInstallThrowsWithNpmOutput) {
  OXBEAM_SKIP_WITHOUT_NODE();
  const std::string kind = "harness-broken";
  try {
    installNpmProject(kind, packageJson("file:/nonexistent/oxbeam-greeting-1.0.0.tgz"), 5min);
    FAIL() << "the install of a missing tarball succeeded";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("npm install of the harness-broken project"), std::string::npos) << message;
    EXPECT_NE(message.find("failed with exit status"), std::string::npos) << message;
  }
  // Nothing was stamped, so the next run tries again.
  EXPECT_FALSE(std::filesystem::exists(npmProjectDirectory(kind) / ".oxbeam-install-stamp"));
}

TEST(NpmProject, KindIsOneWord) {
  for (const char* kind : {"", "../escape", "Site", "a/b"}) {
    SCOPED_TRACE(kind);
    EXPECT_THROW(npmProjectDirectory(kind), std::invalid_argument);
  }
}

}  // namespace
