#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace oxbeam::test {

struct ProcessResult {
  std::string out;        // standard output
  std::string err;        // standard error
  int status = -1;        // exit status, -1 when the process did not exit normally
  bool timedOut = false;  // the deadline ended the command (and everything it started)
};

/// No deadline: the command runs until it ends.
inline constexpr std::chrono::seconds kNoDeadline{0};

/// Runs a shell command line in `workdir` (the current directory when empty),
/// capturing both streams. With a deadline the command runs under coreutils'
/// `timeout`, which ends it and every process it started (its process group)
/// when the time is up; the result then says `timedOut`.
ProcessResult runCommand(const std::string& commandLine, const std::string& workdir = {},
                         std::chrono::seconds deadline = kNoDeadline);

/// Runs the oxbeam binary with the given argument text.
ProcessResult runOxbeam(const std::string& args, const std::string& workdir = {});
/// The same with FORCE_COLOR set: the reports for a terminal keep their
/// colours in the pipe, as tests that find their columns by them need.
ProcessResult runOxbeamColoured(const std::string& args, const std::string& workdir = {});

/// A run of the oxbeam binary and the most memory its process held.
struct MeasuredRun {
  ProcessResult result;
  long peakKiB = 0;  // the peak resident set size
};

/// Runs the oxbeam binary as runOxbeam does, as a process of its own whose
/// peak memory the system reports when it ends.
MeasuredRun runOxbeamMeasured(const std::string& args, const std::string& workdir = {});

/// Standard output, then each line of standard error after "! ": what a
/// golden file records of a run, the messages told apart from the output.
std::string outputAndMessages(const ProcessResult& result);

/// Quotes a text as one word for /bin/sh.
std::string shellQuote(const std::string& text);

/// A command running in the background (a server, a watcher) while the test
/// talks to it. It is held by its pid and always ends: at `stop`, when the
/// object is destroyed, and by itself when its deadline passes, even if the
/// test process dies first. Standard output and error go to `logPath`.
class BackgroundProcess {
public:
  BackgroundProcess(const std::string& commandLine, const std::string& workdir, std::filesystem::path logPath,
                    std::chrono::seconds deadline);
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  pid_t pid() const { return pid_; }
  /// Whether the command is still running (reaps it when it has ended).
  bool running();
  /// Waits until the log holds `text`; false when the command ended or
  /// `wait` passed first.
  bool waitForOutput(const std::string& text, std::chrono::milliseconds wait);
  /// What the command has written so far.
  std::string output() const;
  /// Ends the command and everything it started: SIGTERM, then SIGKILL after a
  /// grace period. Returns the exit status as `ProcessResult::status` has it.
  int stop();

private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::filesystem::path logPath_;
};

}  // namespace oxbeam::test
