/*
 * Installs npm projects below the build directory and hands them to generated projects through
 * links, calling npm only when its input has changed. Hashes decide that: installNpmProject
 * compares one with a stamp file, and packNpmPackage looks for one in the names of earlier
 * tarballs. Both hold a file lock while they check and work, so test programs running at the same
 * time wait for each other and then find the finished result. linkNodeModules takes no lock and
 * runs nothing, so the install of that kind has to come first.
 */
#include "npm_project.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <vector>

namespace oxbeam::test {

namespace {

// A file that cannot be opened reads as an empty string. installNpmProject relies on this: a
// missing stamp never equals a hash of 16 digits.
std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushed here because the stream's destructor would swallow a failed write.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// FNV-1a: the same text gives the same stamp in every build and run.
std::uint64_t addToHash(std::uint64_t hash, const std::string& text) {
  // Taken as unsigned, so that a byte above 127 is not sign-extended and does not flip the upper
  // bits of the hash.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

constexpr std::uint64_t kHashStart = 14695981039346656037ULL;

std::string hexText(std::uint64_t hash) {
  // Room for 16 digits and the terminating null; leading zeros keep the text the same length for
  // every hash.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

std::string textHash(const std::string& text) { return hexText(addToHash(kHashStart, text)); }

// The hash of every file below the directory: its relative path and content.
std::string directoryHash(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(dir));
  }
  // The order of a directory iteration is unspecified, so without sorting the same files could
  // give different hashes.
  std::sort(files.begin(), files.end());
  std::uint64_t hash = kHashStart;
  for (const auto& file : files) {
    // The null characters mark where a name and a content end. Without them a file "a" holding
    // "bc" and a file "ab" holding "c" would both be hashed as "abc".
    hash = addToHash(hash, file.generic_string() + '\0');
    hash = addToHash(hash, readText(dir / file) + '\0');
  }
  return hexText(hash);
}

// Makes `to` hold exactly the files of `from`; a file that holds its content
// already is not written again, so that builds reading it meanwhile see no
// change.
void mirrorDirectory(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::set<std::filesystem::path> wanted;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
    if (!entry.is_regular_file()) continue;
    const auto relative = entry.path().lexically_relative(from);
    wanted.insert(relative);
    const std::string content = readText(entry.path());
    if (std::filesystem::is_regular_file(to / relative) && readText(to / relative) == content) continue;
    std::filesystem::create_directories((to / relative).parent_path());
    writeText(to / relative, content);
  }
  // Collected first and removed afterwards, so that the directory does not change under the
  // iterator. Only files are removed; a directory left empty stays.
  std::vector<std::filesystem::path> extra;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(to)) {
    if (entry.is_regular_file() && !wanted.contains(entry.path().lexically_relative(to))) extra.push_back(entry.path());
  }
  for (const auto& path : extra) std::filesystem::remove(path);
}

// Passes a successful result through and turns a failed one into an exception that carries the
// command's whole output.
ProcessResult checked(const ProcessResult& result, const std::string& what, std::chrono::seconds deadline) {
  if (result.status == 0) return result;
  const std::string how = result.timedOut ? "ran past its deadline of " + std::to_string(deadline.count()) + " s"
                                          : "failed with exit status " + std::to_string(result.status);
  throw std::runtime_error(what + " " + how + ":\n" + result.out + result.err);
}

// The kind becomes a directory name and a lock file name, so "ts-client" passes while "", "Site",
// ".." and "a/b" are refused.
void checkKind(const std::string& kind) {
  bool ok = !kind.empty();
  for (char c : kind) ok = ok && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
  if (!ok) throw std::invalid_argument("not a name for a kind of npm project: '" + kind + "'");
}

// Holds an exclusive lock on a file while it lives.
class FileLock {
public:
  explicit FileLock(const std::filesystem::path& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0644)) {
    // Waits until the current holder lets go. The lock belongs to this opening of the file, so a
    // second FileLock on the same path waits even within one process.
    if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + path.string());
  }
  ~FileLock() {
    flock(fd_, LOCK_UN);
    close(fd_);
  }
  // A copy would unlock and close the same descriptor a second time.
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

private:
  int fd_;
};

constexpr const char* kStampName = ".oxbeam-install-stamp";

}  // namespace

bool nodeAndNpmInstalled() {
  // Looked up once per process; later calls reuse the answer.
  static const bool installed =
      runCommand("command -v node >/dev/null && command -v npm >/dev/null", {}, std::chrono::seconds(30)).status == 0;
  return installed;
}

std::filesystem::path buildDirectory() { return OXBEAM_TEST_BUILD_DIR; }

std::filesystem::path npmProjectDirectory(const std::string& kind) {
  checkKind(kind);
  return buildDirectory() / "npm" / kind;
}

std::filesystem::path npmCacheDirectory() { return buildDirectory() / "npm-cache"; }

std::string toolEnvironment() {
  return "env npm_config_cache=" + shellQuote(npmCacheDirectory().string()) +
         " npm_config_update_notifier=false ASTRO_TELEMETRY_DISABLED=1";
}

NpmInstall installNpmProject(const std::string& kind, const std::string& packageJson, std::chrono::seconds deadline,
                             const std::vector<std::filesystem::path>& localPackages) {
  NpmInstall install{npmProjectDirectory(kind), false};
  std::filesystem::create_directories(install.dir);
  // The lock file lies beside the project directory, as npm/site.lock for "site". It is held until
  // the function returns or throws.
  FileLock lock(install.dir.parent_path() / (kind + ".lock"));
  const auto stamp = install.dir / kStampName;
  // npm links a folder dependency, so only what it declares asks for a new
  // install; its files are mirrored each time.
  std::string manifests = packageJson;
  for (const auto& folder : localPackages) {
    mirrorDirectory(folder, install.dir / folder.filename());
    // The null character keeps the manifests apart in the hashed text. The order of localPackages
    // counts too: the same folders in another order install again.
    manifests += '\0' + readText(folder / "package.json");
  }
  const std::string hash = textHash(manifests);
  // The stamp alone is not enough: if node_modules was deleted, npm has to run again.
  if (readText(stamp) == hash && std::filesystem::is_directory(install.dir / "node_modules")) return install;

  // Removed before anything changes and written again only after npm succeeds, so an install that
  // fails or is interrupted leaves no stamp and the next call starts over.
  std::filesystem::remove(stamp);
  writeText(install.dir / "package.json", packageJson);
  const auto result =
      runNpm("install --cache " + shellQuote(npmCacheDirectory().string()) + " --prefer-offline --no-audit --no-fund",
             install.dir, deadline);
  if (result.status != 0) {
    const std::string how = result.timedOut ? "ran past its deadline of " + std::to_string(deadline.count()) + " s"
                                            : "failed with exit status " + std::to_string(result.status);
    throw std::runtime_error("npm install of the " + kind + " project in " + install.dir.string() + " " + how + ":\n" +
                             result.out + result.err);
  }
  // A package without dependencies leaves no node_modules; projects still link one.
  std::filesystem::create_directories(install.dir / "node_modules");
  writeText(stamp, hash);
  install.ranNpm = true;
  return install;
}

void linkNodeModules(const std::filesystem::path& project, const std::string& kind) {
  const auto link = project / "node_modules";
  // When node_modules is a link, remove_all deletes the link and leaves the install it leads to
  // untouched.
  std::filesystem::remove_all(link);
  std::filesystem::create_directory_symlink(npmProjectDirectory(kind) / "node_modules", link);
}

void linkNodeModules(const std::filesystem::path& project, const std::string& kind,
                     const std::map<std::string, std::filesystem::path>& ownPackages) {
  if (ownPackages.empty()) {
    linkNodeModules(project, kind);
    return;
  }
  namespace fs = std::filesystem;
  const fs::path installed = npmProjectDirectory(kind) / "node_modules";
  const fs::path modules = project / "node_modules";
  fs::remove_all(modules);
  fs::create_directory(modules);
  // Scopes ("@astrojs") that hold an own package become directories too.
  std::set<std::string> scopes;
  // The own package "@astrojs/x" puts "@astrojs" into the set.
  for (const auto& [name, folder] : ownPackages) {
    if (name.starts_with('@')) scopes.insert(name.substr(0, name.find('/')));
  }
  for (const auto& entry : fs::directory_iterator(installed)) {
    const std::string name = entry.path().filename().string();
    // A top-level entry outside those scopes gets one link as a whole. A scope in the set is made
    // a real directory instead, since adding an own package through a link would write into the
    // shared install.
    if (!scopes.contains(name)) {
      fs::create_directory_symlink(entry.path(), modules / name);
      continue;
    }
    fs::create_directory(modules / name);
    for (const auto& scoped : fs::directory_iterator(entry.path())) {
      if (!ownPackages.contains(name + "/" + scoped.path().filename().string())) {
        fs::create_directory_symlink(scoped.path(), modules / name / scoped.path().filename());
      }
    }
  }
  for (const auto& [name, folder] : ownPackages) {
    const fs::path link = modules / name;
    // Needed when the install has nothing of that scope, so that the loop above made no directory
    // for it.
    fs::create_directories(link.parent_path());
    // An own package without a scope that is also installed was linked by the loop above; that
    // link has to go before the new one can take its name.
    fs::remove(link);
    // The target is written relative to the link's own directory: for "@s/x" in the folder
    // "packages/x" it is "../../packages/x".
    fs::create_directory_symlink(fs::relative(project / folder, link.parent_path()), link);
  }
}

std::filesystem::path packNpmPackage(const std::filesystem::path& packageDir, std::chrono::seconds deadline) {
  const auto packs = buildDirectory() / "npm" / "packs";
  std::filesystem::create_directories(packs);
  FileLock lock(packs / ".lock");
  // Computed from the files themselves, so a change to any of them leads to a new tarball name
  // even when the package's version stays the same. Tarballs of earlier contents are kept.
  const std::string hash = directoryHash(packageDir);
  for (const auto& entry : std::filesystem::directory_iterator(packs)) {
    if (entry.path().filename().string().ends_with("-" + hash + ".tgz")) return entry.path();
  }
  const auto scratch = packs / ("scratch-" + hash);
  // Clears what an interrupted run may have left, so that the scratch directory holds only what
  // this npm call writes.
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);
  const auto result = checked(runNpm("pack --pack-destination " + shellQuote(scratch.string()) + " " +
                                         shellQuote(std::filesystem::absolute(packageDir).string()),
                                     packs, deadline),
                              "npm pack of " + packageDir.string(), deadline);
  std::filesystem::path tarball;
  for (const auto& entry : std::filesystem::directory_iterator(scratch)) tarball = entry.path();
  // An empty scratch directory leaves the path empty, without an extension, and ends here as well.
  if (tarball.extension() != ".tgz") throw std::runtime_error("npm pack left no tarball: " + result.out);
  // The hash goes before the extension: "foo-1.0.0.tgz" becomes "foo-1.0.0-", the 16 digits and
  // ".tgz", the ending the search above looks for. The rename comes after npm has finished, so a
  // half-written tarball never has such a name.
  const auto named = packs / (tarball.stem().string() + "-" + hash + ".tgz");
  std::filesystem::rename(tarball, named);
  std::filesystem::remove_all(scratch);
  return named;
}

// The arguments join the command line as written, so callers quote their own paths with
// shellQuote. A failing exit status is returned, not thrown; the caller has to check it.
ProcessResult runNpm(const std::string& args, const std::filesystem::path& workdir, std::chrono::seconds deadline) {
  return runCommand(toolEnvironment() + " npm " + args, workdir.string(), deadline);
}

}  // namespace oxbeam::test
