#include "oxbeam/foundation/file_match.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace oxbeam {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

}  // namespace

void FileMatch::open(const char* path) {
  close();
  agreed_ = 0;
  fd_ = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  same_ = fd_ >= 0 && ::fstat(fd_, &status_) == 0 && S_ISREG(status_.st_mode);
  if (!same_) close();
}

void FileMatch::follow(std::string_view piece, bool last) {
  if (!same_) return;
  const uint64_t size = static_cast<uint64_t>(status_.st_size);
  const uint64_t end = agreed_ + piece.size();
  if (last ? end != size : end > size) {
    same_ = false;
    return;
  }
  char chunk[kChunk];
  std::size_t offset = 0;
  while (offset < piece.size()) {
    const ssize_t done = ::read(fd_, chunk, std::min(sizeof chunk, piece.size() - offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0 || std::memcmp(chunk, piece.data() + offset, static_cast<std::size_t>(done)) != 0) {
      same_ = false;
      return;
    }
    offset += static_cast<std::size_t>(done);
  }
  agreed_ = end;
  // Nothing more than the text: the file may have grown since.
  if (last && ::read(fd_, chunk, 1) != 0) same_ = false;
}

void FileMatch::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  same_ = false;
}

}  // namespace oxbeam
