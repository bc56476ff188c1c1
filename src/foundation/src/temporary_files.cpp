#include "oxbeam/foundation/temporary_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "oxbeam/foundation/path_text.hpp"

namespace oxbeam::foundation {

namespace {

constexpr std::string_view kMark = ".oxbeam-tmp-";
constexpr std::size_t kTagSize = 8;

// A process id says whether its run is alive only on the host, and in the
// process id space, it was taken in. The host name tells hosts that share a
// directory apart, and containers too, which mostly have names of their own;
// a file of another host is never judged. FNV-1a, so that every build agrees.
const std::string& hostTag() {
  static const std::string tag = [] {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    std::uint32_t hash = 2166136261u;
    for (const char* c = name; *c != '\0'; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    return fmt::format("{:08x}", hash);
  }();
  return tag;
}

// Its creator is gone when no process of that id exists. A process of
// another user still answers (EPERM); an id taken again by another process
// keeps the file, which errs on the safe side. The age of a file says
// nothing sound: a run may hold a finished temporary file for as long as the
// rest of its tree takes.
bool processIsGone(std::string_view digits) {
  int pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return false;
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool isAlphanumeric(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

}  // namespace

std::string temporaryFilePrefix(const std::string& target) {
  // A path of the usual form is split as text: its directory is what stands
  // before the last "/" ("/" itself for a file at the root).
  if (isPlainPath(target)) {
    const std::size_t slash = target.rfind('/');
    std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash == 0 ? 1 : slash + 1);
    prefix += '.';
    prefix.append(target, slash == std::string::npos ? 0 : slash + 1);
    prefix += kMark;
    prefix += hostTag();
    prefix += '-';
    prefix += std::to_string(static_cast<long>(::getpid()));
    prefix += '-';
    return prefix;
  }
  const std::filesystem::path path(target);
  return (path.parent_path() /
          fmt::format(".{}{}{}-{}-", path.filename().string(), kMark, hostTag(), static_cast<long>(::getpid())))
      .string();
}

bool isStaleTemporaryFile(std::string_view name) {
  // ".<name>.oxbeam-tmp-<tag>-<pid>-<unique part>"
  const std::size_t mark = name.rfind(kMark);
  if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2) return false;
  std::string_view rest = name.substr(mark + kMark.size());
  if (rest.size() <= kTagSize || rest.substr(0, kTagSize) != hostTag() || rest[kTagSize] != '-') return false;
  rest.remove_prefix(kTagSize + 1);
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || !isAlphanumeric(rest.substr(dash + 1))) return false;
  const std::string_view pid = rest.substr(0, dash);
  return pid.find_first_not_of("0123456789") == std::string_view::npos && processIsGone(pid);
}

namespace {

// Closed however a listing ends.
struct Listing {
  ~Listing() {
    if (fd >= 0) ::close(fd);
  }
  const int fd;
};

// Reads the directory's entries with a buffer on the stack (opendir takes a
// block of 32 KB from the heap for each directory, and a tree has dozens),
// removing the stale temporary files and handing on every other entry. False
// when the directory cannot be read to its end, or holds a temporary file
// that is not stale: another run, going on, may rename or remove it at any
// moment.
template <typename Entry>
bool sweep(const std::string& directory, const Entry& onEntry) {
  bool settled = true;
  const Listing listing{::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  const int fd = listing.fd;
  if (fd < 0) return false;
  alignas(dirent64) char entries[4096];
  ssize_t size = 0;
  while ((size = ::getdents64(fd, entries, sizeof entries)) > 0) {
    for (ssize_t at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (name.find(kMark) != std::string_view::npos) {
        // Never through a link, and never a directory.
        struct stat info {};
        if (isStaleTemporaryFile(name) && ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && ::unlinkat(fd, entry->d_name, 0) == 0) {
          continue;
        }
        settled = false;
      }
      onEntry(name, entry->d_type);
    }
  }
  return size == 0 && settled;
}

}  // namespace

void removeStaleTemporaryFiles(const std::string& directory) noexcept {
  try {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
      const std::lock_guard lock(mutex);
      if (!swept.insert(directory.empty() ? std::string(".") : directory).second) return;
    }
    sweep(directory, [](std::string_view, unsigned char) {});
  } catch (...) {
  }
}

bool sweepDirectory(const std::string& directory,
                    const std::function<void(std::string_view name, unsigned char type)>& entry) noexcept {
  try {
    return sweep(directory, [&](std::string_view name, unsigned char type) {
      if (name != "." && name != "..") entry(name, type);
    });
  } catch (...) {
    return false;
  }
}

}  // namespace oxbeam::foundation
