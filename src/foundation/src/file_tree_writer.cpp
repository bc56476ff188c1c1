#include "oxbeam/foundation/file_tree_writer.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>

#include "oxbeam/foundation/path_text.hpp"
#include "oxbeam/foundation/temporary_files.hpp"

namespace oxbeam {

namespace fs = std::filesystem;

namespace {

// "/a/b/" and "/a/b" name the same directory.
fs::path withoutTrailingSeparator(fs::path path) {
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

// Whether the path is the base or below it, compared component by component
// so that /out-2 is not taken for a place below /out.
bool isWithin(const fs::path& base, const fs::path& path) {
  const fs::path a = withoutTrailingSeparator(base);
  const fs::path b = withoutTrailingSeparator(path);
  return std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first == a.end();
}

[[noreturn]] void refuse(const std::string& path, const std::string& message) {
  throw FileError(FileOperation::Write, path, message + path);
}

// The path below the output directory, checked by its text alone.
fs::path relativeFilePath(const std::string& text) {
  if (foundation::isPlainRelativePath(text)) return fs::path(text);
  const fs::path path(text);
  if (path.has_root_path()) refuse(text, "Path leaves the output directory: ");
  for (const fs::path& part : path) {
    if (part == "..") refuse(text, "Path leaves the output directory: ");
  }
  fs::path normal = path.lexically_normal();
  if (text.empty() || !normal.has_filename() || normal == ".") refuse(text, "Not a file path: ");
  return normal;
}

// Cleaning up goes on past what cannot be removed; that stays.
void removeQuietly(FileSystem& files, const std::string& path) noexcept {
  try {
    files.remove(path);
  } catch (...) {
  }
}

// A temporary file is no name the user knows: its failure is the target's,
// for the same reason.
template <typename Write>
auto forTarget(const std::string& target, Write&& write) {
  try {
    return write();
  } catch (const FileError& error) {
    if (error.why().empty() || error.path() == target) throw;
    throw outputFileError(error.operation(), target, error.why());
  }
}

// Eight bytes a step; the texts are the program's own, chosen by no one to
// collide.
std::uint64_t mixed(std::uint64_t hash, std::string_view part) {
  std::size_t at = 0;
  for (; at + 8 <= part.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, part.data() + at, 8);
    hash = (hash ^ word) * 0xff51afd7ed558ccdull;
    hash ^= hash >> 32;
  }
  std::uint64_t tail = 0;
  if (at < part.size()) std::memcpy(&tail, part.data() + at, part.size() - at);
  hash = (hash ^ tail ^ (static_cast<std::uint64_t>(part.size()) << 40)) * 0xc4ceb9fe1a85ec53ull;
  return hash ^ (hash >> 29);
}

// The digest of a lasting text that came without one.
std::uint64_t textDigest(std::string_view text) { return mixed(0x2545f4914f6cdd1dull, text); }

// The key of a lasting file's stamp: its path and the digest of its text,
// which the stamp vouches for together. A directory's key has no text: its
// path ends with '/', as no file's does.
std::uint64_t lastingKey(std::string_view path, std::uint64_t digest) {
  const std::uint64_t hash = (mixed(0x9e3779b97f4a7c15ull, path) ^ digest) * 0xff51afd7ed558ccdull;
  return hash ^ (hash >> 32);
}

// The stamps as kept: a mark, then each stamp's key and fields as this host
// lays them out, by key.
constexpr std::string_view kStampMark = "oxstamp1";
constexpr std::size_t kStampSize = sizeof(std::uint64_t) * 6;

std::string parentOf(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

FileTreeWriter::FileTreeWriter(FileSystem& files, std::string outputDirectory)
    : files_(files), output_(outputDirectory.empty() ? std::string(".") : std::move(outputDirectory)) {}

FileTreeWriter::~FileTreeWriter() {
  if (!finished_) discard();
}

void FileTreeWriter::open() {
  if (opened_) return;
  deferInterrupts_.emplace();
  // An output directory that is there already, no link, is the usual case:
  // then there is nothing to make.
  if (files_.mayBeSymbolicLink(output_) || !files_.isDirectory(output_)) {
    fs::path prefix;
    for (const fs::path& part : fs::path(output_)) {
      prefix /= part;
      if (part.empty() || part == ".") continue;
      fresh_ = files_.createDirectory(prefix.string());
      if (fresh_) createdDirectories_.push_back(prefix.string());
    }
  }
  base_ = files_.resolvePath(output_);
  opened_ = true;
}

FileTreeWriter::Place FileTreeWriter::placeOf(const std::string& relativePath) {
  // The usual path is taken as it is written; any other is made normal, or
  // refused, first.
  if (foundation::isPlainRelativePath(relativePath)) {
    return Place{foundation::joinPlainPath(output_, relativePath), std::string(foundation::plainParent(relativePath))};
  }
  const fs::path relative = relativeFilePath(relativePath);
  return Place{(fs::path(output_) / relative).string(), relative.parent_path().string()};
}

void FileTreeWriter::makeDirectories(const std::string& relativeDirectory) {
  // Each directory is made, or found, once: a file in a known one has
  // nothing to do here.
  if (relativeDirectory.empty()) return;
  if (foundation::isPlainRelativePath(relativeDirectory) &&
      knownDirectories_.contains(foundation::joinPlainPath(output_, relativeDirectory))) {
    return;
  }
  fs::path directory(output_);
  for (const fs::path& part : fs::path(relativeDirectory)) {
    directory /= part;
    std::string text = directory.string();
    if (knownDirectories_.count(text) != 0) continue;
    if (files_.createDirectory(text)) createdDirectories_.push_back(text);
    knownDirectories_.insert(std::move(text));
  }
}

std::string FileTreeWriter::writeTemporary(const std::string& target, const std::string& content) {
  const std::string stem = foundation::temporaryFilePrefix(target);
  while (true) {
    std::string name = stem + std::to_string(temporaryCount_++);
    if (forTarget(target, [&] { return files_.createFile(name, content); })) return name;
  }
}

void FileTreeWriter::add(const std::string& relativePath, const std::string& content) {
  if (finished_) throw std::logic_error("The file tree was already written or discarded");
  const Place place = placeOf(relativePath);
  open();
  foundation::throwIfInterrupted();
  addAt(relativePath, place.target, enterDirectory(relativePath, place.directory), content, true);
}

void FileTreeWriter::addLasting(const std::string& relativePath, std::string_view content) {
  addLasting(relativePath, content, textDigest(content));
}

void FileTreeWriter::addLasting(const std::string& relativePath, std::string_view content, std::uint64_t digest) {
  if (finished_) throw std::logic_error("The file tree was already written or discarded");
  const Place place = placeOf(relativePath);
  open();
  foundation::throwIfInterrupted();
  if (!fresh_) readStamps();
  const std::string& target = place.target;
  const std::string& directory = enterDirectory(relativePath, place.directory);
  bool mayHold = true;
  if (!fresh_ && !stagedIndex_.contains(target)) {
    const std::uint64_t key = lastingKey(relativePath, digest);
    // Taken before the file is read, so that a change while it is read shows
    // at the next run.
    const std::optional<FileSystem::FileStamp> stamp = files_.settledStamp(target);
    if ((stamp && holdsOldStamp(key, &*stamp)) || files_.holdsContent(target, content)) {
      stagedIndex_.emplace(target, staged_.size());
      staged_.push_back(Staged{target, std::string(), false, true});
      if (stamp) stamps_.push_back(LastingStamp{key, *stamp});
      return;
    }
    mayHold = false;
  }
  // One copy's blocks serve every lasting text written in turn.
  lastingCopy_.assign(content);
  addAt(relativePath, target, directory, lastingCopy_, mayHold);
}

void FileTreeWriter::addAt(const std::string& relativePath, const std::string& target, const std::string& directory,
                           const std::string& content, bool mayHold) {
  if (auto found = stagedIndex_.find(target); found != stagedIndex_.end()) {
    Staged& staged = staged_[found->second];
    if (!staged.kept) {
      forTarget(target, [&] { files_.writeFile(staged.direct ? staged.target : staged.temporary, content); });
    } else if (!files_.holdsContent(target, content)) {
      staged.temporary = stageReplacement(relativePath, directory, target, content);
      staged.kept = false;
    }
    return;
  }
  // In an output directory this writer made there is nothing to keep: the
  // file goes straight to its place, and abandoning removes it again.
  if (fresh_ && files_.createFile(target, content)) {
    stagedIndex_.emplace(target, staged_.size());
    staged_.push_back(Staged{target, std::string(), true});
    return;
  }
  // A file written again with the bytes it holds: renaming a copy over it
  // would cost a write, a rename and the old file's blocks, and change
  // nothing.
  if (!fresh_ && mayHold && files_.holdsContent(target, content)) {
    stagedIndex_.emplace(target, staged_.size());
    staged_.push_back(Staged{target, std::string(), false, true});
    return;
  }
  std::string temporary = stageReplacement(relativePath, directory, target, content);
  stagedIndex_.emplace(target, staged_.size());
  staged_.push_back(Staged{target, std::move(temporary)});
}

std::string FileTreeWriter::directoryPath(const std::string& directory) const {
  if (directory.empty()) return (fs::path(output_) / "").string();
  if (foundation::isPlainRelativePath(directory)) return foundation::joinPlainPath(output_, directory);
  return (fs::path(output_) / fs::path(directory)).string();
}

FileSystem::EntryKind FileTreeWriter::listedKind(std::string_view directory, std::string_view name) const {
  const auto listing = swept_.find(std::string(directory));
  if (listing == swept_.end() || !listing->second) return FileSystem::EntryKind::Unknown;
  std::string path(directory);
  if (!path.empty()) path += '/';
  path += name;
  const auto found = notRegular_.find(path);
  // Absent from the listing's other entries: a regular file, or nothing.
  return found == notRegular_.end() ? FileSystem::EntryKind::RegularFile : found->second;
}

void FileTreeWriter::sweep(const std::string& directory) {
  const std::string prefix = directory.empty() ? std::string() : directory + "/";
  const bool whole =
      files_.sweepDirectory(directoryPath(directory), [&](std::string_view name, FileSystem::EntryKind kind) {
        notRegular_.emplace(prefix + std::string(name), kind);
      });
  swept_.emplace(directory, whole);
}

bool FileTreeWriter::staysBelow(const std::string& directory) {
  // One that is surely no link, in a directory that stays below, stays below
  // too: so checked, a directory costs at most one look at its own name, none
  // where the listing of its parent showed it, rather than one at each name
  // of its path. What may be a link is resolved whole.
  if (directory.empty() || checkedDirectories_.contains(directory)) return true;
  const std::string path = directoryPath(directory);
  if (foundation::isPlainRelativePath(directory)) {
    const std::string parent(foundation::plainParent(directory));
    if (staysBelow(parent)) {
      // The output directory takes files of its own in nearly every tree,
      // and is read for them then: read first, it tells of its
      // subdirectories too.
      if (parent.empty() && !fresh_ && !swept_.contains(parent)) sweep(parent);
      FileSystem::EntryKind kind =
          listedKind(parent, std::string_view(directory).substr(parent.empty() ? 0 : parent.size() + 1));
      // A directory with a stamp of the last run, in one whose names are as
      // that run found them, is the directory it was.
      if (kind == FileSystem::EntryKind::Unknown && unchangedDirectories_.contains(parent) &&
          holdsOldStamp(lastingKey(directory + "/", 0), nullptr)) {
        kind = FileSystem::EntryKind::Directory;
      }
      if (kind == FileSystem::EntryKind::Unknown) kind = files_.entryKind(path);
      switch (kind) {
        case FileSystem::EntryKind::Directory:
          // There already, and no link: nothing to make.
          knownDirectories_.insert(path);
          [[fallthrough]];
        case FileSystem::EntryKind::Absent:
        case FileSystem::EntryKind::RegularFile:
          // What is made there is made below; a file in the way is reported
          // when the directory is made.
          checkedDirectories_.insert(directory);
          return true;
        default: break;
      }
    }
  }
  if (!isWithin(base_, files_.resolvePath(path))) return false;
  checkedDirectories_.insert(directory);
  return true;
}

const std::string& FileTreeWriter::enterDirectory(const std::string& relativePath, const std::string& directory) {
  // The part of the path that exists already, its links followed, must stay
  // below the output directory; what is created below it then stays too. A
  // directory is checked, made and read once, however many files it takes;
  // the file's own name is looked at only when something is there, which may
  // be a link out.
  if (swept_.contains(directory)) return directory;
  if (!staysBelow(directory)) refuse(relativePath, "Path leaves the output directory: ");
  const std::size_t made = createdDirectories_.size();
  makeDirectories(directory);
  // What a killed run left goes before this one writes beside it; in an
  // output directory of this run's own, or one it just made, there is
  // nothing of another.
  if (fresh_ || (!directory.empty() && createdDirectories_.size() > made)) {
    swept_.emplace(directory, false);
  } else if (directory.empty() || !stampsRead_) {
    // The stamps are kept beside the output directory's names: writing them
    // would change its stamp at every run that does. A tree without lasting
    // files keeps none.
    sweep(directory);
  } else {
    sweepUnlessUnchanged(directory);
  }
  return directory;
}

void FileTreeWriter::sweepUnlessUnchanged(const std::string& directory) {
  const std::string path = directoryPath(directory);
  const std::uint64_t key = lastingKey(directory + "/", 0);
  // Taken before the directory is read, so that what comes into it after
  // shows at the next run.
  const std::optional<FileSystem::FileStamp> stamp = files_.settledStamp(path);
  if (stamp && holdsOldStamp(key, &*stamp)) {
    // No name came, went or was renamed in the directory since a run read it
    // whole, finding nothing of another run's: there is nothing to sweep, and
    // its subdirectories are the ones that run found.
    swept_.emplace(directory, false);
    unchangedDirectories_.insert(directory);
  } else {
    sweep(directory);
    if (!stamp || !swept_[directory]) return;
  }
  directoryStamps_.emplace_back(path, LastingStamp{key, *stamp});
}

void FileTreeWriter::reserve(std::size_t files) {
  staged_.reserve(staged_.size() + files);
  stagedIndex_.reserve(stagedIndex_.size() + files);
  stamps_.reserve(stamps_.size() + files);
}

void FileTreeWriter::addStreamed(const std::string& relativePath, const std::function<void(const Sink&)>& produce) {
  if (finished_) throw std::logic_error("The file tree was already written or discarded");
  const Place place = placeOf(relativePath);
  open();
  foundation::throwIfInterrupted();
  const std::string& target = place.target;
  if (stagedIndex_.contains(target)) throw std::logic_error("A streamed file is written once: " + relativePath);
  const std::string& directory = enterDirectory(relativePath, place.directory);
  // Staged before the first piece, so that a failure on the way removes it.
  std::string temporary = stageReplacement(relativePath, directory, target, std::string());
  stagedIndex_.emplace(target, staged_.size());
  staged_.push_back(Staged{target, temporary});
  std::string pending;
  const Sink sink = [&](std::string_view piece) {
    // A piece large enough goes out as it is, not copied first.
    if (!pending.empty() || piece.size() < kStreamPiece) {
      pending.append(piece);
      if (pending.size() < kStreamPiece) return;
      piece = pending;
    }
    // A long stream stops at the next piece, as a tree of many files does at
    // the next file.
    foundation::throwIfInterrupted();
    forTarget(target, [&] { files_.appendFile(temporary, piece); });
    pending.clear();
  };
  produce(sink);
  if (!pending.empty()) forTarget(target, [&] { files_.appendFile(temporary, pending); });
}

std::string FileTreeWriter::stageReplacement(const std::string& relativePath, const std::string& directory,
                                             const std::string& target, const std::string& content) {
  // The listing of the directory shows what was at the name when it was
  // read; a regular file or nothing needs no further look.
  const std::string_view name = std::string_view(target).substr(target.rfind('/') + 1);
  if (listedKind(directory, name) == FileSystem::EntryKind::RegularFile) return writeTemporary(target, content);
  const bool exists = files_.exists(target);
  // Its directory is checked already: only a link in its place can lead out.
  if (exists && files_.mayBeSymbolicLink(target) && !isWithin(base_, files_.resolvePath(target))) {
    refuse(relativePath, "Path leaves the output directory: ");
  }
  // A rename would fail on it only after every other file was written.
  if (exists && files_.isDirectory(target)) throw outputFileError(FileOperation::Open, target, "a directory");
  return writeTemporary(target, content);
}

void FileTreeWriter::remove(const std::string& relativePath) {
  if (finished_) throw std::logic_error("The file tree was already written or discarded");
  const fs::path relative = relativeFilePath(relativePath);
  open();
  const fs::path target = fs::path(output_) / relative;
  if (!files_.exists(target.string()) || files_.isDirectory(target.string())) return;
  if (!isWithin(base_, files_.resolvePath(target.parent_path().string()))) {
    refuse(relativePath, "Path leaves the output directory: ");
  }
  removals_.push_back(target.string());
}

void FileTreeWriter::commit() {
  if (finished_) throw std::logic_error("The file tree was already written or discarded");
  foundation::throwIfInterrupted();
  std::vector<Staged*> moves;
  for (Staged& staged : staged_) {
    if (!staged.direct && !staged.kept) moves.push_back(&staged);
  }
  std::vector<Moved> moved(moves.size(), Moved::No);
  if (const std::exception_ptr failure = renameIntoPlace(moves, moved)) {
    // The files renamed in where nothing was go again; a file that was
    // replaced already keeps its new content.
    for (std::size_t index = 0; index < moves.size(); ++index) {
      if (moved[index] == Moved::Added) removeQuietly(files_, moves[index]->target);
      if (moved[index] != Moved::No) moves[index]->temporary.clear();
    }
    discard();
    std::rethrow_exception(failure);
  }
  std::set<std::string> replacedIn;
  for (std::size_t index = 0; index < moves.size(); ++index) {
    moves[index]->temporary.clear();
    if (moved[index] == Moved::Replaced) replacedIn.insert(parentOf(moves[index]->target));
  }
  finished_ = true;
  committed_ = true;
  foundation::outputCommitted();
  deferInterrupts_.reset();
  // Where a file of before made way for the new one, a crash must not leave
  // neither; a name that is only new loses nothing of the user's.
  removeStale(replacedIn);
  for (const std::string& directory : replacedIn) files_.syncDirectory(directory);
  if (stampsRead_) {
    std::set<std::string> changed = std::move(replacedIn);
    for (const Staged* move : moves) changed.insert(parentOf(move->target));
    for (const std::string& directory : createdDirectories_) changed.insert(parentOf(directory));
    writeStamps(changed);
  }
}

void FileTreeWriter::readStamps() {
  if (stampsRead_) return;
  stampsRead_ = true;
  stampText_ = files_.readTreeStamps(output_);
  // Anything else (another version's, a damaged one) is as none.
  const std::string_view text = stampText_;
  if (text.starts_with(kStampMark) && (text.size() - kStampMark.size()) % kStampSize == 0) {
    oldStampCount_ = (text.size() - kStampMark.size()) / kStampSize;
  }
  stamps_.reserve(oldStampCount_);
}

bool FileTreeWriter::holdsOldStamp(std::uint64_t key, const FileSystem::FileStamp* stamp) const {
  // The stamps are looked up where they were read, in the order of their
  // keys; one out of order is missed, which costs only a closer look.
  const auto fieldsAt = [this](std::size_t index) {
    std::array<std::uint64_t, 6> fields{};
    std::memcpy(fields.data(), stampText_.data() + kStampMark.size() + index * kStampSize, kStampSize);
    return fields;
  };
  std::size_t low = 0;
  std::size_t high = oldStampCount_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const std::array<std::uint64_t, 6> fields = fieldsAt(middle);
    if (fields[0] < key) {
      low = middle + 1;
    } else if (fields[0] > key) {
      high = middle;
    } else {
      return stamp == nullptr ||
             *stamp == FileSystem::FileStamp{fields[1], fields[2], fields[3], static_cast<std::int64_t>(fields[4]),
                                             static_cast<std::int64_t>(fields[5])};
    }
  }
  return false;
}

void FileTreeWriter::writeStamps(const std::set<std::string>& changedDirectories) {
  // A directory this run changed has a stamp of before the change, which
  // the next run would not find.
  for (const auto& [path, stamp] : directoryStamps_) {
    if (!changedDirectories.contains(path)) stamps_.push_back(stamp);
  }
  std::sort(stamps_.begin(), stamps_.end(), [](const LastingStamp& a, const LastingStamp& b) { return a.key < b.key; });
  std::string text;
  text.reserve(kStampMark.size() + stamps_.size() * kStampSize);
  text.append(kStampMark);
  for (const LastingStamp& each : stamps_) {
    const std::uint64_t fields[6] = {each.key,
                                     each.stamp.device,
                                     each.stamp.inode,
                                     each.stamp.size,
                                     static_cast<std::uint64_t>(each.stamp.changedSeconds),
                                     static_cast<std::uint64_t>(each.stamp.changedNanoseconds)};
    text.append(reinterpret_cast<const char*>(fields), sizeof fields);
  }
  if (text != stampText_) files_.writeTreeStamps(output_, text);
}

std::exception_ptr FileTreeWriter::renameIntoPlace(const std::vector<Staged*>& moves, std::vector<Moved>& moved) {
  std::vector<std::exception_ptr> errors(moves.size());
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> failed = false;
  // Each thread takes the next move until every move is taken or one has
  // failed; the moves after a failed one may stay undone.
  const auto work = [&] {
    for (std::size_t index; !failed.load(std::memory_order_relaxed) && (index = next++) < moves.size();) {
      Staged& staged = *moves[index];
      try {
        const bool existed = files_.exists(staged.target);
        files_.rename(staged.temporary, staged.target);
        moved[index] = existed ? Moved::Replaced : Moved::Added;
      } catch (...) {
        errors[index] = std::current_exception();
        failed = true;
      }
    }
  };
  // A file renamed over another frees the old one's blocks, which on a file
  // system that discards freed blocks waits for its journal each time: a few
  // threads share those waits. They wait rather than compute, so this does
  // not depend on the processors the run may use.
  const std::size_t threads =
      files_.concurrentRenames() ? std::min<std::size_t>(kMaxRenameThreads, moves.size() / kRenamesPerThread) : 0;
  std::vector<std::thread> helpers;
  for (std::size_t i = 1; i < threads; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  for (const std::exception_ptr& error : errors) {
    if (error) return error;
  }
  return nullptr;
}

void FileTreeWriter::removeStale(std::set<std::string>& changedDirectories) {
  std::set<std::string> emptied;
  for (const std::string& target : removals_) {
    if (stagedIndex_.contains(target)) continue;
    if (!files_.remove(target)) continue;
    changedDirectories.insert(parentOf(target));
    emptied.insert(parentOf(target));
  }
  removals_.clear();
  // Deepest first, so that a directory emptied by the removal of its last
  // subdirectory goes too; removing one that holds anything fails and it
  // stays.
  const fs::path output = fs::path(output_).lexically_normal();
  std::set<fs::path> removed;
  for (auto it = emptied.rbegin(); it != emptied.rend(); ++it) {
    for (fs::path directory = fs::path(*it).lexically_normal();; directory = directory.parent_path()) {
      const fs::path below = directory.lexically_relative(output);
      if (below.empty() || below == "." || *below.begin() == "..") break;
      if (!files_.remove(directory.string())) break;
      removed.insert(directory);
      changedDirectories.insert(parentOf(directory.string()));
    }
  }
  // A directory that is gone has nothing left to sync.
  std::erase_if(changedDirectories,
                [&](const std::string& directory) { return removed.contains(fs::path(directory).lexically_normal()); });
}

void FileTreeWriter::discard() noexcept {
  if (committed_) return;
  finished_ = true;
  for (const Staged& staged : staged_) {
    if (staged.direct) {
      removeQuietly(files_, staged.target);
    } else if (!staged.temporary.empty()) {
      removeQuietly(files_, staged.temporary);
    }
  }
  for (auto it = createdDirectories_.rbegin(); it != createdDirectories_.rend(); ++it) removeQuietly(files_, *it);
  staged_.clear();
  stagedIndex_.clear();
  createdDirectories_.clear();
  knownDirectories_.clear();
  notRegular_.clear();
  deferInterrupts_.reset();
}

}  // namespace oxbeam
