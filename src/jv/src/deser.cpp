#include "oxbeam/jv/deser.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "oxbeam/foundation/file_error.hpp"
#include "oxbeam/foundation/file_match.hpp"
#include "oxbeam/foundation/file_system.hpp"
#include "oxbeam/foundation/interruption.hpp"
#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/foundation/temporary_files.hpp"
#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/jv/parse_error.hpp"
#include "oxbeam/jv/replace_file.hpp"
#include "oxbeam/jv/yaml.hpp"
#include "stops.hpp"

namespace oxbeam::jv {

namespace fs = std::filesystem;

std::optional<DocumentFormat> formatFromPath(const fs::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (extension == ".json") return DocumentFormat::Json;
  if (extension == ".yaml" || extension == ".yml") return DocumentFormat::Yaml;
  return std::nullopt;
}

const char* extensionOf(DocumentFormat format) {
  switch (format) {
    case DocumentFormat::Json: return ".json";
    case DocumentFormat::Yaml: return ".yaml";
  }
  stops::stop(stops::kExtension);
}

namespace {

// Why a file could not be opened, as a user can mend it.
std::string openFailure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case EACCES:
    case EPERM: return "not readable";
    default: return std::error_code(error, std::generic_category()).message();
  }
}

[[noreturn]] void notRegular(const fs::path& path, std::string_view role, mode_t mode) {
  const char* kind = S_ISDIR(mode)    ? "a directory"
                     : S_ISFIFO(mode) ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "not a file";
  throw NotRegularFileError(FileOperation::Open, path.string(),
                            fmt::format("Cannot open {}: {} ({})", role, path.string(), kind));
}

// A text at least this large certainly builds a tree past the first huge
// page of its thread's heap.
constexpr uintmax_t kLargeText = uintmax_t{1} << 20;

// A file's bytes in memory that asks for huge pages: a big document is read
// once, in one read of its size. The bytes are copied rather than mapped: a
// file truncated or rewritten in place by another program while it is parsed
// would otherwise end the run with SIGBUS, or change the text under the parser.
class FileText {
public:
  FileText() = default;
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;
  ~FileText() { release(); }

  std::string_view text() const { return {data_, size_}; }

  // Throws FileError when the path names no regular file that can be
  // opened, saying which file it is to the run and why.
  void read(const fs::path& path, std::string_view role) {
    // A FIFO or a device would block the open, or the read, for as long as
    // nobody writes to it: it is refused before it is opened. The open does
    // not wait either, should the path be replaced in between.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) notRegular(path, role, info.st_mode);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      const int error = errno;
      throw FileError(FileOperation::Open, path.string(),
                      fmt::format("Cannot open {}: {} ({})", role, path.string(), openFailure(error)));
    }
    // A directory opens on Linux; only a regular file counts as readable.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      notRegular(path, role, info.st_mode);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (static_cast<uintmax_t>(info.st_size) >= kLargeText) foundation::expectLargeTree();
    reserve(static_cast<size_t>(info.st_size) + 1);
    while (true) {
      if (size_ == capacity_) reserve(capacity_ * 2);
      ssize_t got = ::read(fd, data_ + size_, capacity_ - size_);
      if (got < 0) {
        if (errno == EINTR) continue;
        ::close(fd);
        throw FileError(FileOperation::Read, path.string(), "Failed to read file: " + path.string());
      }
      if (got == 0) break;
      size_ += static_cast<size_t>(got);
    }
    ::close(fd);
  }

  // toPool: the memory goes to the node pool for the nodes built next.
  void release(bool toPool = false) {
    if (data_ != nullptr) {
      if (toPool) {
        foundation::recycleChunk(data_, capacity_);
      } else {
        foundation::freeChunk(data_, capacity_);
      }
    }
    data_ = nullptr;
    size_ = 0;
  }

private:
  void reserve(size_t capacity) {
    char* bigger = static_cast<char*>(foundation::allocateChunk(capacity));
    if (size_ > 0) std::memcpy(bigger, data_, size_);
    size_t size = size_;
    release();
    data_ = bigger;
    size_ = size;
    capacity_ = capacity;
  }

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// A stream without a document still gives a document, one without a root.
std::unique_ptr<JVDocument> documentOrEmpty(std::unique_ptr<JVDocument> document) {
  if (document) return document;
  document = std::make_unique<JVDocument>();
  document->setDocumentCount(0);
  return document;
}

std::unique_ptr<JVDocument> parseText(std::string_view text, DocumentFormat format) {
  switch (format) {
    case DocumentFormat::Json: return readJson(text);
    case DocumentFormat::Yaml: return documentOrEmpty(readYaml(text));
  }
  stops::stop(stops::kParseFormat);
}

void checkIndent(int32_t indent) {
  if (indent < 0 || indent > 16) throw std::runtime_error("Invalid indent: " + std::to_string(indent));
}

// The output named as the user gave it, and why it cannot be made there.
[[noreturn]] void failToOpen(const std::string& shown, int error = 0) {
  throw outputFileError(FileOperation::Open, shown, error);
}

// Writes every byte to an open descriptor; false on the first failure.
bool writeAll(int fd, std::string_view content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t done = ::write(fd, data, left);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    left -= static_cast<size_t>(done);
  }
  return true;
}

// A device or a pipe (/dev/stdout, a FIFO) is written in place: renaming a
// file over it would replace the device node itself.
// A FIFO that no process reads is refused rather than waited for.
void writeInPlace(const fs::path& path, std::string_view content, const std::string& shown) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENXIO) throw notARegularFile(FileOperation::Open, shown, "a FIFO that no process reads");
  if (fd < 0) failToOpen(shown, errno);
  // The text is then written as to any file, waiting while the reader catches up.
  if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  int error = writeAll(fd, content) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throw outputFileError(FileOperation::Write, shown, error);
}

std::string directoryOf(const fs::path& target) {
  const fs::path directory = target.parent_path();
  return directory.empty() ? std::string(".") : directory.string();
}

// Where a new text goes: the file itself, or the file a symbolic link names.
struct Replacement {
  fs::path target;
  std::string shown;  // the path as given
  bool inPlace = false;
};

// Everything that opening the file for writing would refuse is refused here,
// before anything is written. The rename that replaces a file would not stop
// at a read-only file, so that is asked too.
Replacement prepareReplacement(const fs::path& path) {
  const std::string shown = path.string();
  if (path.empty()) failToOpen(shown);
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) failToOpen(shown);
  if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) failToOpen(shown, errno);
  if (exists && !S_ISREG(existing.st_mode)) return Replacement{path, shown, true};
  // Through a symbolic link the file it names is replaced, not the link.
  // A link that names no file yet makes the file it names.
  std::optional<std::string> end = symbolicLinkEnd(path.string());
  if (!end) failToOpen(shown, ELOOP);
  const fs::path target(std::move(*end));
  std::error_code ec;
  // The temporary file is made beside the target.
  const fs::path directory = target.parent_path();
  if (!directory.empty() && !fs::is_directory(directory, ec)) failToOpen(shown);
  return Replacement{target, shown, false};
}

// The new text of a file, taken in pieces into a temporary file beside it,
// which replaces the file once the text is complete. A failure to make or
// write the temporary file is kept until then: whatever makes the text fails
// first, as it would if the whole text had been made before writing. A file
// that already holds the text is left as it is, its time stamp, owner and
// links included, and no temporary file is made for it. A device or a pipe
// gets the whole text at the end, written in place.
class ReplacementWriter {
public:
  explicit ReplacementWriter(Replacement replacement) : replacement_(std::move(replacement)) {
    if (!replacement_.inPlace) foundation::removeStaleTemporaryFiles(directoryOf(replacement_.target));
  }
  ReplacementWriter(const ReplacementWriter&) = delete;
  ReplacementWriter& operator=(const ReplacementWriter&) = delete;
  ~ReplacementWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (temporary_) ::unlink(pattern_.c_str());
  }

  void append(std::string_view text) {
    foundation::throwIfInterrupted();
    if (replacement_.inPlace) {
      held_.append(text);
      return;
    }
    take(text, false);
  }

  void commit(std::string_view last) {
    const std::string& shown = replacement_.shown;
    if (replacement_.inPlace) {
      if (held_.empty()) {
        writeInPlace(replacement_.target, last, shown);
      } else {
        held_.append(last);
        writeInPlace(replacement_.target, held_, shown);
      }
      return;
    }
    take(last, true);
    if (current_.same()) return;
    if (fd_ < 0) failToOpen(shown, error_);
    if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && error_ == 0) error_ = errno;
    if (error_ != 0) fail(FileOperation::Write);
    // A signal during the write takes the temporary file back; after the
    // rename the new text is complete and stays.
    foundation::throwIfInterrupted();
    if (std::rename(pattern_.c_str(), replacement_.target.c_str()) != 0) {
      error_ = errno;
      fail(FileOperation::Rename);
    }
    temporary_ = false;
  }

private:
  // While the file holds every piece so far nothing is written; at the
  // first difference the temporary file takes the agreed bytes from it.
  void take(std::string_view text, bool last) {
    if (!compared_) {
      compared_ = true;
      current_.open(replacement_.target.c_str());
    }
    if (current_.same()) {
      const uint64_t before = current_.agreed();
      current_.follow(text, last);
      if (current_.same()) return;
      open();
      errno = 0;
      if (fd_ >= 0 && error_ == 0 && !current_.copyAgreed(fd_)) {
        // Without a failed call the file itself changed under the copy.
        changed_ = errno == 0;
        error_ = changed_ ? EIO : errno;
      }
      // A file that only grew past the text agreed with all of it.
      text.remove_prefix(static_cast<size_t>(current_.agreed() - before));
      current_.close();
    }
    write(text);
  }

  void write(std::string_view text) {
    if (!opened_) open();
    if (fd_ >= 0 && error_ == 0 && !writeAll(fd_, text)) error_ = errno;
  }

  void open() {
    opened_ = true;
    const fs::path& target = replacement_.target;
    pattern_ = foundation::temporaryFilePrefix((fs::path(directoryOf(target)) / target.filename()).string()) + "XXXXXX";
    fd_ = mkstemp(pattern_.data());
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    temporary_ = true;
    // The new file keeps the old one's owner, group and permissions, or
    // takes the usual ones. Owner and group are kept where the process may
    // give them (a run as root); elsewhere the file is the process's own, as
    // any file it writes. They go first: a change of owner clears the
    // set-user-ID and set-group-ID bits.
    struct stat info {};
    mode_t mode;
    if (::stat(target.c_str(), &info) == 0) {
      mode = info.st_mode & 07777;
      if (::fchown(fd_, info.st_uid, info.st_gid) != 0) {
        // Another group the process belongs to may still be given.
        [[maybe_unused]] const int ignored = ::fchown(fd_, static_cast<uid_t>(-1), info.st_gid);
      }
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0) error_ = errno;
  }

  [[noreturn]] void fail(FileOperation operation) {
    if (std::exchange(temporary_, false)) ::unlink(pattern_.c_str());
    if (changed_) throw outputFileError(operation, replacement_.shown, "changed by another program meanwhile");
    throw outputFileError(operation, replacement_.shown, error_);
  }

  // SIGINT and SIGTERM wait for the next piece, so that the temporary file
  // is removed rather than left behind.
  foundation::DeferInterrupts deferred_;
  Replacement replacement_;
  std::string pattern_;
  int fd_ = -1;
  bool temporary_ = false;
  bool opened_ = false;
  int error_ = 0;  // errno of the first failure
  bool changed_ = false;
  std::string held_;
  FileMatch current_;
  bool compared_ = false;
};

}  // namespace

LoadedDocument load(const fs::path& path, const LoadOptions& options) {
  FileText file;
  file.read(path, options.role);
  std::optional<DocumentFormat> format = options.format ? options.format : formatFromPath(path);
  if (!format) throw std::runtime_error("Unsupported file format: " + path.string());
  std::unique_ptr<JVDocument> document;
  try {
    // Locations written as the nodes are made cost a third of a second pass
    // over the finished tree, whose nodes are no longer in the cache; the
    // text then lives until they are written.
    if (*format == DocumentFormat::Json && options.partial && (document = options.partial(file.text()))) {
      if (options.locations) document->rebuildLocations();
    } else if (*format == DocumentFormat::Json) {
      document = options.locations ? readJson(file.text()) : detail::readJsonUnindexed(file.text());
    } else {
      if (options.keyPositions) {
        document = detail::readYamlWithKeyPositions(file.text());
        if (document && options.locations) document->rebuildLocations();
      } else {
        document = options.locations ? readYaml(file.text()) : detail::readYamlUnindexed(file.text());
      }
    }
  } catch (ParseError& error) {
    // The readers know the text only; the report names the file.
    error.setFile(path.string());
    throw;
  }
  file.release(options.recycleText);
  // Only a YAML stream may hold no document.
  return LoadedDocument{documentOrEmpty(std::move(document)), *format};
}

std::unique_ptr<JVDocument> load(const fs::path& path) { return load(path, LoadOptions{}).document; }

LoadedDocument loadWithFormat(const fs::path& path) { return load(path, LoadOptions{}); }

std::unique_ptr<JVDocument> parse(std::istream& input, const ParseOptions& options) {
  // A stream that fails fails the read, rather than reading as an empty text.
  if (options.format == DocumentFormat::Yaml) return documentOrEmpty(readYaml(input));
  return readJson(input);
}

std::unique_ptr<JVDocument> parse(std::string_view text, DocumentFormat format) { return parseText(text, format); }

void writeString(const JVDocument& document, std::string& output, const WriteOptions& options) {
  checkIndent(options.indent);
  switch (options.format) {
    case DocumentFormat::Json: {
      JSONWriter writer;
      writer.setKeyOrder(options.keyOrder);
      writer.setIndent(static_cast<uint32_t>(options.indent));
      writer.reserve(output.capacity());
      writer.write(document);
      output = writer.takeOutput();
      return;
    }
    case DocumentFormat::Yaml: {
      YAMLWriter writer;
      writer.setKeyOrder(options.keyOrder);
      writer.setIndent(static_cast<uint32_t>(options.indent));
      writer.write(document);
      output = writer.takeOutput();
      return;
    }
  }
  stops::stop(stops::kWriteFormat);
}

void writeString(const JVDocument& document, std::string& output, DocumentFormat format) {
  writeString(document, output, WriteOptions{format, 2, {}});
}

void write(const JVDocument& document, std::ostream& output, const WriteOptions& options) {
  std::string text;
  writeString(document, text, options);
  output.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void write(const JVDocument& document, std::ostream& output, DocumentFormat format) {
  write(document, output, WriteOptions{format, 2, {}});
}

void save(const JVDocument& document, const fs::path& path, const SaveOptions& options) {
  std::optional<DocumentFormat> format = options.format ? options.format : formatFromPath(path);
  if (!format) throw std::runtime_error("Unsupported file format: " + path.string());
  checkIndent(options.indent);
  // A file that cannot be replaced is refused before the text is rendered.
  ReplacementWriter file(prepareReplacement(path));
  std::string text;
  writeString(document, text, WriteOptions{*format, options.indent, options.keyOrder});
  file.commit(text);
}

void save(const JVDocument& document, const fs::path& path) { save(document, path, SaveOptions{}); }

void checkRewritable(const JVDocument& document, std::string_view shown) {
  if (document.documentCount() > 1) {
    throw std::runtime_error(
        fmt::format("Cannot rewrite {} in place: it holds {} YAML documents and only the last one was read", shown,
                    document.documentCount()));
  }
}

void checkReplaceable(const fs::path& path) { prepareReplacement(path); }

void replaceFile(const fs::path& path, std::string_view content) {
  ReplacementWriter(prepareReplacement(path)).commit(content);
}

void replaceFileInPieces(const fs::path& path, const std::function<void(const PieceSink&)>& produce) {
  ReplacementWriter file(prepareReplacement(path));
  produce([&file](std::string_view piece) { file.append(piece); });
  file.commit({});
}

void writeFile(const JVDocument& document, const fs::path& path, const WriteOptions& options) {
  checkIndent(options.indent);
  ReplacementWriter file(prepareReplacement(path));
  if (options.format != DocumentFormat::Json) {
    std::string text;
    writeString(document, text, options);
    file.commit(text);
    return;
  }
  // The text goes out in pieces through one buffer that stays in the cache:
  // a buffer for all of it would take as many fresh pages as the file has.
  constexpr size_t kPiece = size_t{192} << 10;
  JSONWriter writer;
  writer.setKeyOrder(options.keyOrder);
  writer.setIndent(static_cast<uint32_t>(options.indent));
  writer.reserve(kPiece + kPiece / 2);
  writer.drainEvery(kPiece, [&file](std::string_view piece) { file.append(piece); });
  writer.write(document);
  file.commit(writer.output());
}

}  // namespace oxbeam::jv
