/*
 * Keeps a whole directory tree in one sorted map from absolute path to entry, so that code which
 * writes files can run without a disk. A call that takes a path first turns it into such a key
 * with resolve, which follows symbolic links, and then looks at or changes entries_. The calls
 * differ in how they treat a link in the last place: reading, writing and exists go through it,
 * while rename, remove, createFile and entryKind act on the link itself. Two optional counters
 * make writes and renames fail after a set number; addFile and addSymlink leave them alone.
 */
#include "memory_file_system.hpp"

#include <filesystem>
#include <system_error>

namespace oxbeam::test {

namespace fs = std::filesystem;

namespace {

std::string parentOf(const std::string& absolute) { return fs::path(absolute).parent_path().string(); }

}  // namespace

MemoryFileSystem::MemoryFileSystem() { entries_["/"] = Entry{Kind::Directory, {}}; }

// The pointer leads into the map, whose nodes do not move, so it stays valid until that very entry
// is erased.
const MemoryFileSystem::Entry* MemoryFileSystem::find(const std::string& absolute) const {
  auto found = entries_.find(absolute);
  return found == entries_.end() ? nullptr : &found->second;
}

bool MemoryFileSystem::isDirectoryAt(const std::string& absolute) const {
  const Entry* entry = find(absolute);
  return entry != nullptr && entry->kind == Kind::Directory;
}

// Walks the path from "/", following every link met (the last one only when
// asked). As on the disk, a link whose target does not exist is not followed,
// and once a part does not exist the rest is appended as written.
std::string MemoryFileSystem::resolve(const std::string& path, bool followLast, int depth) const {
  // The depth grows by one for each nested link, so a link to itself ends here at depth 41 instead
  // of recursing without end.
  if (depth > 40) throw FileError(FileOperation::Open, path, "Too many levels of symbolic links: " + path);
  std::vector<std::string> pending;  // the parts still to walk, the next one last
  // Each part goes in at the front, so pending.back() is the next one to walk: "/a/b/c" is held as
  // c, b, a.
  for (const fs::path& part : fs::path(path).relative_path()) pending.insert(pending.begin(), part.string());
  fs::path current("/");
  bool existing = true;
  while (!pending.empty()) {
    const std::string part = pending.back();
    pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Links before this part are already replaced by their targets: with /link leading to the
      // directory /x/y, "/link/../z" becomes "/x/z". At "/" the parent is "/" again.
      current = current.parent_path();
      continue;
    }
    const fs::path next = current / part;
    const Entry* entry = existing ? find(next.string()) : nullptr;
    existing = entry != nullptr;
    if (entry != nullptr && entry->kind == Kind::Symlink && (followLast || !pending.empty())) {
      const fs::path target(entry->content);
      const std::string resolved =
          resolve((target.is_absolute() ? target : current / target).string(), true, depth + 1);
      // A nested walk that ends at a dangling link returns that link's own path, so finding a
      // symlink here means no target was reached. The link then stays in the path as an ordinary
      // part.
      const Entry* named = find(resolved);
      if (named != nullptr && named->kind != Kind::Symlink) {
        current = resolved;
        continue;
      }
      existing = false;
    }
    current = next;
  }
  return current.string();
}

bool MemoryFileSystem::exists(const std::string& path) {
  const Entry* entry = find(resolve(path, true, 0));
  // A dangling link resolves to itself, so the kind check makes it count as absent.
  return entry != nullptr && entry->kind != Kind::Symlink;
}

bool MemoryFileSystem::isDirectory(const std::string& path) { return isDirectoryAt(resolve(path, true, 0)); }

// The last link is not followed, so a link to a file with this very content gives false.
bool MemoryFileSystem::holdsContent(const std::string& path, std::string_view content) {
  const Entry* entry = find(resolve(path, false, 0));
  return entry != nullptr && entry->kind == Kind::File && entry->content == content;
}

std::string MemoryFileSystem::readFile(const std::string& path) {
  const Entry* entry = find(resolve(path, true, 0));
  if (entry == nullptr || entry->kind != Kind::File) {
    throw FileError(FileOperation::Open, path, "File does not exist: " + path);
  }
  return entry->content;
}

// Takes the path of a file and makes only the directories above it: "/a/b/c.txt" gives "/a" and
// "/a/b".
void MemoryFileSystem::createDirectories(const std::string& filePath) {
  const fs::path parent = fs::path(filePath).parent_path();
  fs::path prefix;
  for (const fs::path& part : parent) {
    prefix /= part;
    if (isDirectory(prefix.string())) continue;
    // Resolved without following the last link, so that a file or a dangling link in the way is
    // found and reported instead of being replaced by a directory.
    const std::string place = resolve(prefix.string(), false, 0);
    if (find(place) != nullptr) {
      throw fs::filesystem_error("create_directories", parent, std::make_error_code(std::errc::not_a_directory));
    }
    entries_[place] = Entry{Kind::Directory, {}};
  }
}

void MemoryFileSystem::writeFile(const std::string& path, const std::string& content) {
  const std::string place = resolve(path, true, 0);
  // Both checks of the place come before the counter, so a write refused here uses up none of the
  // allowed ones.
  if (isDirectoryAt(place)) throw outputFileError(FileOperation::Open, path, "a directory");
  if (!isDirectoryAt(parentOf(place))) throw outputFileError(FileOperation::Open, path, "no such folder");
  if (writesLeft_) {
    // After failWritesAfter(1) the first write lowers the counter to 0; a second one of "abcdef"
    // stores "abc" and throws. The counter stays at 0, so later writes fail too.
    if (*writesLeft_ == 0) {
      entries_[place] = Entry{Kind::File, content.substr(0, content.size() / 2)};
      throw outputFileError(FileOperation::Write, path, "no space left");
    }
    --*writesLeft_;
  }
  entries_[place] = Entry{Kind::File, content};
}

bool MemoryFileSystem::createFile(const std::string& path, const std::string& content) {
  const std::string place = resolve(path, false, 0);
  // An entry of whatever kind, even a dangling link, ends the call before the counter is touched.
  if (find(place) != nullptr) return false;
  if (!isDirectoryAt(parentOf(place))) throw outputFileError(FileOperation::Open, path, "no such folder");
  if (writesLeft_) {
    if (*writesLeft_ == 0) throw outputFileError(FileOperation::Write, path, "no space left");
    --*writesLeft_;
  }
  entries_[place] = Entry{Kind::File, content};
  return true;
}

bool MemoryFileSystem::createDirectory(const std::string& path) {
  const std::string place = resolve(path, false, 0);
  if (find(place) != nullptr) {
    // isDirectory follows links, so a link to a directory also counts as already made.
    if (isDirectory(path)) return false;
    throw FileError(FileOperation::Write, path, "Failed to create output folder " + path + " (a file)");
  }
  if (!isDirectoryAt(parentOf(place))) {
    throw FileError(FileOperation::Write, path, "Failed to create output folder " + path + " (no such folder)");
  }
  entries_[place] = Entry{Kind::Directory, {}};
  return true;
}

std::string MemoryFileSystem::resolvePath(const std::string& path) { return resolve(path, true, 0); }

void MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  const std::string source = resolve(from, false, 0);
  const std::string target = resolve(to, false, 0);
  const Entry* entry = find(source);
  // A directory is refused as the source: its entries have its path in their own keys, and moving
  // this one key would leave them behind.
  bool ok =
      entry != nullptr && entry->kind != Kind::Directory && isDirectoryAt(parentOf(target)) && !isDirectoryAt(target);
  if (ok && renamesLeft_) {
    if (*renamesLeft_ == 0)
      ok = false;
    else
      --*renamesLeft_;
  }
  if (!ok) throw outputFileError(FileOperation::Rename, to, entry == nullptr ? "no such folder" : "not writable");
  // Without this return the erase below would delete the only entry. It comes after the counter,
  // so renaming a path to itself still uses up one rename.
  if (source == target) return;
  entries_[target] = *entry;
  entries_.erase(source);
}

bool MemoryFileSystem::remove(const std::string& path) {
  const std::string place = resolve(path, false, 0);
  auto found = entries_.find(place);
  if (found == entries_.end() || place == "/") return false;
  if (found->second.kind == Kind::Directory) {
    // The first key at or after "/a/" is looked up, not simply the one after "/a", because
    // "/a.txt" sorts between "/a" and "/a/b".
    auto next = entries_.lower_bound(place + "/");
    if (next != entries_.end() && next->first.starts_with(place + "/")) return false;
  }
  entries_.erase(found);
  return true;
}

void MemoryFileSystem::syncDirectory(const std::string& path) {
  const std::string place = resolve(path, true, 0);
  if (!isDirectoryAt(place)) throw FileError(FileOperation::Write, path, "Failed to sync directory: " + path);
  synced_.push_back(place);
}

void MemoryFileSystem::addFile(const std::string& path, const std::string& content) {
  createDirectories(path);
  entries_[resolve(path, true, 0)] = Entry{Kind::File, content};
}

void MemoryFileSystem::addSymlink(const std::string& path, const std::string& target) {
  createDirectories(path);
  entries_[resolve(path, false, 0)] = Entry{Kind::Symlink, target};
}

std::map<std::string, std::string> MemoryFileSystem::files() const {
  std::map<std::string, std::string> result;
  for (const auto& [path, entry] : entries_) {
    if (entry.kind == Kind::File) result.emplace(path, entry.content);
  }
  return result;
}

std::vector<std::string> MemoryFileSystem::paths() const {
  std::vector<std::string> result;
  for (const auto& [path, entry] : entries_) {
    if (path != "/") result.push_back(path);
  }
  return result;
}

FileSystem::EntryKind MemoryFileSystem::entryKind(const std::string& path) {
  const Entry* entry = find(resolve(path, false, 0));
  if (entry == nullptr) return EntryKind::Absent;
  switch (entry->kind) {
    case Kind::File: return EntryKind::RegularFile;
    case Kind::Directory: return EntryKind::Directory;
    case Kind::Symlink: return EntryKind::SymbolicLink;
  }
  return EntryKind::Unknown;
}

bool MemoryFileSystem::sweepDirectory(const std::string& directory, const DirectoryEntry& entry) {
  const std::string place = resolve(directory, true, 0);
  if (!isDirectoryAt(place)) return false;
  for (const auto& [path, each] : entries_) {
    // The parent of "/" is "/" itself, so without the first test the root would be listed as its
    // own entry. Regular files are passed over; the callback gets directories and links.
    if (path == "/" || parentOf(path) != place || each.kind == Kind::File) continue;
    entry(fs::path(path).filename().string(),
          each.kind == Kind::Directory ? EntryKind::Directory : EntryKind::SymbolicLink);
  }
  return true;
}

}  // namespace oxbeam::test
