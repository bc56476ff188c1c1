#pragma once

namespace oxbeam::foundation {

/// Whether what is written to the file descriptor may hold colour: when it is
/// a terminal and NO_COLOR is unset or empty. FORCE_COLOR, set to anything
/// but "" or "0", colours a file or a pipe as well.
bool colourFor(int fd);

}  // namespace oxbeam::foundation
