#include "oxbeam/foundation/file_match.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "write_all.hpp"

namespace oxbeam {

namespace {

bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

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
  // A small text is read through a small buffer: the large one reaches pages
  // of the stack that nothing else touches, and the first touch of a page
  // costs more than reading a small file.
  const Agreement agreement =
      piece.size() < kSmallChunk ? compareWith<kSmallChunk>(piece, last) : compareWith<kChunk>(piece, last);
  if (agreement == Agreement::None) {
    same_ = false;
    return;
  }
  agreed_ = end;
  if (agreement == Agreement::FileGoesOn) same_ = false;
}

template <std::size_t kSize>
[[gnu::noinline]] FileMatch::Agreement FileMatch::compareWith(std::string_view piece, bool last) {
  char chunk[kSize];
  std::size_t offset = 0;
  // Nothing more than the text: the file may have grown since. The last read
  // asks for a byte more than the text has left, and one that comes back
  // short has met the end, so that a small file takes one read.
  bool atEnd = false;
  while (offset < piece.size()) {
    const std::size_t want = std::min(sizeof chunk, piece.size() - offset);
    const bool probe = last && want == piece.size() - offset && want < sizeof chunk;
    const ssize_t done = ::read(fd_, chunk, want + (probe ? 1 : 0));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0 || static_cast<std::size_t>(done) > want ||
        std::memcmp(chunk, piece.data() + offset, static_cast<std::size_t>(done)) != 0) {
      return Agreement::None;
    }
    offset += static_cast<std::size_t>(done);
    atEnd = probe && offset == piece.size();
  }
  if (last && !atEnd && ::read(fd_, chunk, 1) != 0) return Agreement::FileGoesOn;
  return Agreement::Whole;
}

bool FileMatch::copyAgreed(int out) {
  if (agreed_ == 0) return true;
  if (fd_ < 0) return false;
  loff_t from = 0;
  // The kernel copies without a trip through this process where it can.
  while (static_cast<uint64_t>(from) < agreed_) {
    const ssize_t done =
        ::copy_file_range(fd_, &from, out, nullptr, static_cast<std::size_t>(agreed_ - static_cast<uint64_t>(from)), 0);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
  }
  char chunk[kChunk];
  while (static_cast<uint64_t>(from) < agreed_) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<uint64_t>(sizeof chunk, agreed_ - static_cast<uint64_t>(from)));
    const ssize_t done = ::pread(fd_, chunk, want, from);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0 || !foundation::writeAll(out, std::string_view(chunk, static_cast<std::size_t>(done)))) return false;
    from += done;
  }
  struct stat now {};
  return ::fstat(fd_, &now) == 0 && now.st_size == status_.st_size && sameTime(now.st_mtim, status_.st_mtim) &&
         sameTime(now.st_ctim, status_.st_ctim);
}

void FileMatch::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  same_ = false;
}

}  // namespace oxbeam
