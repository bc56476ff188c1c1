#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "oxbeam/foundation/file_system.hpp"

/// One output file written as one change (a generated sample), as a tree of
/// that one file below its directory would be (see FileTreeWriter): the new
/// content goes under a temporary name beside the file and is renamed over
/// it, and a replaced file's directory is synced, so that a crash or an
/// interruption leaves the old file or the new one, never a part. Through a
/// symbolic link the file it names is written, and the link stays; what is
/// no regular file (a FIFO, a device, a directory) is refused before anything
/// is written, and so is a file whose folder does not exist.
namespace oxbeam {

/// Writes the content over the file at the path, unless it holds it already.
void replaceOutputFile(FileSystem& files, const std::string& path, std::string_view content);

using PieceSink = std::function<void(std::string_view)>;

/// The same for content too large to hold at once: `produce` hands it to the
/// sink piece by piece. An exception from `produce` passes, and leaves the
/// file as it was.
void streamOutputFile(FileSystem& files, const std::string& path, const std::function<void(const PieceSink&)>& produce);

}  // namespace oxbeam
