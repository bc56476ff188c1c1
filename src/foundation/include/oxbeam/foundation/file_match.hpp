#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace oxbeam {

/// The bytes a regular file holds, read alongside a text made for it while
/// the two agree: a file that holds the text already need not be written.
class FileMatch {
public:
  FileMatch() = default;
  FileMatch(const FileMatch&) = delete;
  FileMatch& operator=(const FileMatch&) = delete;
  ~FileMatch() { close(); }

  /// Opens the file without following a symbolic link and without blocking,
  /// so that a FIFO put at the path cannot stall the run; anything but a
  /// regular file differs from every text.
  void open(const char* path);

  /// Whether every piece followed so far is what the file holds there.
  bool same() const { return same_; }

  /// The file as opened; meaningful while same() holds.
  const struct stat& status() const { return status_; }

  /// Compares the file's next bytes with a piece of the text; the last piece
  /// must end where the file does. The size decides first, so a file of
  /// another size is not read past the text.
  void follow(std::string_view piece, bool last);

  /// How many bytes from the start the file was found to share with the
  /// pieces followed, up to the piece that first differed.
  uint64_t agreed() const { return agreed_; }

  /// Writes the agreed bytes, read again from the file, to the descriptor at
  /// its offset. False when they cannot be copied whole, or when the file
  /// changed since it was opened, since the bytes read now might not be the
  /// ones compared.
  bool copyAgreed(int fd);

  /// Lets go of the file; same() is false from then on.
  void close();

private:
  static constexpr std::size_t kChunk = std::size_t{1} << 16;
  static constexpr std::size_t kSmallChunk = std::size_t{1} << 12;

  /// Whether the file's next bytes are the piece, read through a buffer of
  /// the size on the stack; a last piece may agree with a file that goes on
  /// past it, one that grew since it was opened.
  enum class Agreement { None, Whole, FileGoesOn };
  template <std::size_t kSize>
  Agreement compareWith(std::string_view piece, bool last);

  int fd_ = -1;
  bool same_ = false;
  struct stat status_ {};
  uint64_t agreed_ = 0;
};

}  // namespace oxbeam
