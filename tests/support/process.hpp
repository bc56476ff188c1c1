#pragma once

#include <string>

namespace oxbeam::test {

struct ProcessResult {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = -1;  // exit status, -1 when the process did not exit normally
};

/// Runs a shell command line in `workdir` (the current directory when empty),
/// capturing both streams.
ProcessResult runCommand(const std::string& commandLine, const std::string& workdir = {});

/// Runs the oxbeam binary with the given argument text.
ProcessResult runOxbeam(const std::string& args, const std::string& workdir = {});

}  // namespace oxbeam::test
