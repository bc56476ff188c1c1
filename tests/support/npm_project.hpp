#pragma once

// Installing and running the npm packages that generated projects need.
//
// A kind of generated project (a documentation site, a TypeScript client, ...)
// gets one npm install per build directory, in <build>/npm/<kind>, from a
// package.json that the test generates with oxbeam, so the dependency ranges
// under test are the ones oxbeam writes. A stamp there holds the hash of that
// package.json: while it matches, npm is not called at all. Generated projects
// use the install through a node_modules link (`linkNodeModules`).
//
// Use from CMake (include tests/support/npm.cmake):
//   oxbeam_test(my_test SOURCES ... DEPS oxbeam::test_support
//               PROPERTIES FIXTURES_REQUIRED npm_<kind>)
//   oxbeam_npm_fixture(KIND <kind> COMMAND my_test --gtest_filter=NpmInstall.*)
// where the test program's `NpmInstall.*` test generates the package.json and
// calls `installNpmProject`. A parallel ctest then installs once, before every
// test of the program; run alone, the program installs on first use.
//
// In a test:
//   OXBEAM_SKIP_WITHOUT_NODE();
//   installNpmProject("site", generatedPackageJson);
//   linkNodeModules(projectDir, "site");
//   auto r = runNpm("run build", projectDir, std::chrono::minutes(5));
//   ASSERT_EQ(r.status, 0) << r.out << r.err;
//
// Every npm, node and tool call has a deadline; runCommand and
// BackgroundProcess (process.hpp) take one. A missing `node` or `npm` command
// skips; anything else that goes wrong (registry unreachable, failed build)
// fails the test.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "process.hpp"

namespace oxbeam::test {

inline constexpr const char* kNodeMissing = "node and npm are not installed: scripts/install-deps.sh installs them";

/// Skips the current test when `node` or `npm` is not on PATH.
#define OXBEAM_SKIP_WITHOUT_NODE()                \
  if (!::oxbeam::test::nodeAndNpmInstalled()) {   \
    GTEST_SKIP() << ::oxbeam::test::kNodeMissing; \
  }                                               \
  static_assert(true)

/// Whether both the `node` and the `npm` commands are found on PATH.
bool nodeAndNpmInstalled();

/// The CMake build directory the tests were built in.
std::filesystem::path buildDirectory();

/// <build>/npm/<kind>: the npm project of one kind (package.json, node_modules).
std::filesystem::path npmProjectDirectory(const std::string& kind);

/// <build>/npm-cache: npm's download cache, shared by every kind.
std::filesystem::path npmCacheDirectory();

/// The `env ...` prefix every npm, node and Astro call runs under: the cache
/// above, no update notices, Astro's telemetry off (its first run would
/// otherwise write ~/.config/astro and turn it on).
std::string toolEnvironment();

struct NpmInstall {
  std::filesystem::path dir;  // npmProjectDirectory(kind)
  bool ranNpm = false;        // false when the stamp matched and npm was not called
};

/// Makes <build>/npm/<kind> an install of `packageJson`:
/// `npm install --cache <build>/npm-cache --prefer-offline --no-audit --no-fund`
/// unless the stamp already holds the hash of that text. Callers of the same
/// kind are serialised by a lock file. Throws std::runtime_error with npm's
/// output when the install fails or runs past `deadline`; `kind` is a word of
/// lower-case letters, digits and '-'. Each of `localPackages` (a folder that
/// the package.json names by a "file:" path of its name) is copied into the
/// project first; a change of its own package.json installs again.
NpmInstall installNpmProject(const std::string& kind, const std::string& packageJson,
                             std::chrono::seconds deadline = std::chrono::minutes(10),
                             const std::vector<std::filesystem::path>& localPackages = {});

/// Gives a generated project a node_modules link to the install of `kind`
/// (replacing what is there).
void linkNodeModules(const std::filesystem::path& project, const std::string& kind);
/// The same for a project that brings some packages in folders of its own
/// (package name -> folder relative to the project), as a "file:" dependency
/// does: node_modules is then a directory whose entries link to those of the
/// install, but the own packages link to the project's folders, so that
/// tools that must find a package inside the project (Astro compiles the
/// components of a package outside it wrongly) see it there.
void linkNodeModules(const std::filesystem::path& project, const std::string& kind,
                     const std::map<std::string, std::filesystem::path>& ownPackages);

/// `npm pack`s the package in `packageDir` into <build>/npm/packs, as
/// <its tarball name>-<hash of its files>.tgz, and returns that path. npm
/// keeps an installed copy of a version it has seen, so a changed package
/// needs a new name; an unchanged one is not packed again.
std::filesystem::path packNpmPackage(const std::filesystem::path& packageDir,
                                     std::chrono::seconds deadline = std::chrono::minutes(2));

/// Runs `npm <args>` in `workdir` under toolEnvironment().
ProcessResult runNpm(const std::string& args, const std::filesystem::path& workdir, std::chrono::seconds deadline);

}  // namespace oxbeam::test
