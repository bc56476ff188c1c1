#pragma once

#include <functional>
#include <string>
#include <string_view>

/// The temporary files that stand in for an output until it is renamed into
/// place. A run removes its own on failure or interruption; one killed
/// outright (SIGKILL, a crash, a power cut) cannot, so later runs remove what
/// it left in the directories they write to.
namespace oxbeam::foundation {

/// The start of the name of a temporary file for the target, in the target's
/// directory: "." + the target's file name + ".oxbeam-tmp-" + a tag of this
/// host + "-" + this process's id + "-". The caller ends it with a part that
/// makes it unique.
std::string temporaryFilePrefix(const std::string& target);

/// Whether the file name (no directory) is that of a temporary file made on
/// this host by a process that no longer exists.
bool isStaleTemporaryFile(std::string_view name);

/// Removes the regular files of the directory that isStaleTemporaryFile
/// names, once a directory in a process; what cannot be listed or removed
/// stays.
void removeStaleTemporaryFiles(const std::string& directory) noexcept;

/// Reads the directory once, each time it is called: removes what
/// removeStaleTemporaryFiles would, and hands every other entry but "." and
/// ".." to `entry` with its type as the listing gives it (a dirent's d_type,
/// DT_UNKNOWN where the file system does not say). False when the directory
/// cannot be read to its end, `entry` throws, or a temporary file that is
/// not stale stays in it (another run's, which may go at any moment).
bool sweepDirectory(const std::string& directory,
                    const std::function<void(std::string_view name, unsigned char type)>& entry) noexcept;

}  // namespace oxbeam::foundation
