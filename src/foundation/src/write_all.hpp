#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace oxbeam::foundation {

/// Writes the whole content to the descriptor, again after a signal cut a
/// write short; false when that fails, with errno saying why (EIO for a
/// write that took nothing).
inline bool writeAll(int fd, std::string_view content) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t done = ::write(fd, data, left);
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) errno = EIO;
    if (done <= 0) return false;
    data += done;
    left -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace oxbeam::foundation
