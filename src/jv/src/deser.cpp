#include "oxbeam/jv/deser.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/jv/yaml.hpp"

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
  foundation::unreachable(nullptr, "src/jv/src/deser", 161);
}

namespace {

// A file's bytes in memory that asks for huge pages: a big document is read
// once, in one read of its size.
class FileText {
public:
  FileText() = default;
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;
  ~FileText() { release(); }

  std::string_view text() const { return {data_, size_}; }

  // False when the path names no regular file that can be opened.
  bool read(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // A directory opens on Linux; only a regular file counts as readable.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return false;
    }
    reserve(static_cast<size_t>(info.st_size) + 1);
    while (true) {
      if (size_ == capacity_) reserve(capacity_ * 2);
      ssize_t got = ::read(fd, data_ + size_, capacity_ - size_);
      if (got < 0) {
        if (errno == EINTR) continue;
        ::close(fd);
        throw std::runtime_error("Failed to read file: " + path.string());
      }
      if (got == 0) break;
      size_ += static_cast<size_t>(got);
    }
    ::close(fd);
    return true;
  }

  void release() {
    if (data_ != nullptr) foundation::freeChunk(data_, capacity_);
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
  foundation::unreachable(nullptr, "src/jv/src/deser", 49);
}

void checkIndent(int32_t indent) {
  if (indent < 0 || indent > 16) throw std::runtime_error("Invalid indent: " + std::to_string(indent));
}

}  // namespace

LoadedDocument load(const fs::path& path, const LoadOptions& options) {
  FileText file;
  if (!file.read(path)) throw std::runtime_error("Cannot open file: " + path.string());
  std::optional<DocumentFormat> format = options.format ? options.format : formatFromPath(path);
  if (!format) throw std::runtime_error("Unsupported file format: " + path.string());
  if (*format == DocumentFormat::Json) {
    std::unique_ptr<JVDocument> document = detail::readJsonUnindexed(file.text());
    file.release();
    if (options.locations) document->rebuildLocations();
    return LoadedDocument{std::move(document), *format};
  }
  std::unique_ptr<JVDocument> document = detail::readYamlUnindexed(file.text());
  file.release();
  if (document && options.locations) document->rebuildLocations();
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
  foundation::unreachable(nullptr, "src/jv/src/deser", 94);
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
  std::string text;
  writeString(document, text, WriteOptions{*format, options.indent, options.keyOrder});
  replaceFile(path, text);
}

void save(const JVDocument& document, const fs::path& path) { save(document, path, SaveOptions{}); }

namespace {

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
void writeInPlace(const fs::path& path, std::string_view content, const std::string& shown) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("Failed to open file: " + shown);
  bool ok = writeAll(fd, content);
  if (::close(fd) != 0) ok = false;
  if (!ok) throw std::runtime_error("Failed to write file: " + shown);
}

}  // namespace

void replaceFile(const fs::path& path, std::string_view content) {
  const std::string shown = path.string();
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) throw std::runtime_error("Failed to open file: " + shown);
    writeInPlace(path, content, shown);
    return;
  }
  // Through a symbolic link the file it names is replaced, not the link.
  std::error_code ec;
  fs::path target = fs::is_symlink(fs::symlink_status(path, ec)) ? fs::canonical(path, ec) : path;
  if (ec) target = path;
  if (fs::is_directory(target, ec)) throw std::runtime_error("Failed to open file: " + shown);
  // A file its owner made read-only stays as it is, as when it is opened for
  // writing; the rename alone would not ask.
  if (::faccessat(AT_FDCWD, target.c_str(), F_OK, AT_EACCESS) == 0 &&
      ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    throw std::runtime_error("Failed to open file: " + shown);
  }
  fs::path directory = target.parent_path();
  std::string pattern = (directory.empty() ? fs::path(".") : directory).string() + "/." +
                        target.filename().string() + ".XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("Failed to open file: " + shown);
  auto fail = [&](const char* message) {
    ::close(fd);
    ::unlink(pattern.c_str());
    throw std::runtime_error(message + shown);
  };
  // The new file keeps the old one's permissions, or takes the usual ones.
  struct stat info {};
  mode_t mode;
  if (::stat(target.c_str(), &info) == 0) {
    mode = info.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) fail("Failed to write file: ");
  if (!writeAll(fd, content)) fail("Failed to write file: ");
  if (::fsync(fd) != 0) fail("Failed to write file: ");
  if (::close(fd) != 0) {
    ::unlink(pattern.c_str());
    throw std::runtime_error("Failed to write file: " + shown);
  }
  if (std::rename(pattern.c_str(), target.c_str()) != 0) {
    ::unlink(pattern.c_str());
    throw std::runtime_error("Failed to write file: " + shown);
  }
}

}  // namespace oxbeam::jv
