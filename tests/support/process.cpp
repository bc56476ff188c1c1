/*
 * Runs shell commands for the tests and collects their output and exit status. runCommand builds
 * one shell line out of the command, an optional timeout wrapper and a redirection of standard
 * error to a temporary file, and reads standard output through a pipe. The measured run and
 * BackgroundProcess fork for themselves because they need the child's pid. In BackgroundProcess a
 * positive pid_ means a child not yet reaped; once it is reaped, status_ keeps the result.
 */
#include "process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

namespace oxbeam::test {

namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// `timeout` ends its command with SIGTERM, then SIGKILL after this grace.
constexpr int kKillAfterSeconds = 10;
// `timeout` exits with 124 when it ended the command, 128+9 when SIGKILL was needed.
constexpr int kTimeoutStatus = 124;
constexpr int kKilledStatus = 128 + SIGKILL;

// The whole line is quoted as one word for an inner shell, so the deadline covers all of it: "a;
// b" with 60 seconds becomes timeout -k 10 60 /bin/sh -c 'a; b'. Unquoted, b would run outside the
// limit.
std::string withDeadline(const std::string& commandLine, std::chrono::seconds deadline) {
  return "timeout -k " + std::to_string(kKillAfterSeconds) + " " + std::to_string(deadline.count()) + " /bin/sh -c " +
         shellQuote(commandLine);
}

}  // namespace

std::string outputAndMessages(const ProcessResult& result) {
  std::string text = result.out;
  for (std::size_t at = 0; at < result.err.size();) {
    std::size_t end = result.err.find('\n', at);
    // A last line without a line end runs to the last character. For "a\nb" the loop takes "a\n"
    // at 0, finds no line end from 2 on, sets the end to 2 and adds "b"; the position then reaches
    // the size, 3, and the loop stops.
    if (end == std::string::npos) end = result.err.size() - 1;
    text += "! " + result.err.substr(at, end + 1 - at);
    at = end + 1;
  }
  return text;
}

// Inside single quotes the shell treats nothing as special but the quote itself, so each one
// closes the word, adds an escaped quote and opens the word again: it's becomes 'it'\''s'. An
// empty text becomes '', still one word.
std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

ProcessResult runCommand(const std::string& commandLine, const std::string& workdir, std::chrono::seconds deadline) {
  std::random_device rd;
  auto errPath = std::filesystem::temp_directory_path() / ("oxbeam-stderr-" + std::to_string(rd()));
  const bool limited = deadline > kNoDeadline;
  std::string full =
      (limited ? withDeadline(commandLine, deadline) : commandLine) + " 2>" + shellQuote(errPath.string());
  if (!workdir.empty()) full = "cd " + shellQuote(workdir) + " && " + full;
  ProcessResult result;
  FILE* pipe = popen(full.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 65536> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  result.status = exitStatus(pclose(pipe));
  // With a deadline, status 124 counts as a timeout even if the command itself chose it; without
  // one it is an ordinary status.
  result.timedOut = limited && (result.status == kTimeoutStatus || result.status == kKilledStatus);
  result.err = readAll(errPath);
  std::error_code ec;
  std::filesystem::remove(errPath, ec);
  return result;
}

ProcessResult runOxbeam(const std::string& args, const std::string& workdir) {
  return runCommand(shellQuote(OXBEAM_BINARY_PATH) + " " + args, workdir);
}

MeasuredRun runOxbeamMeasured(const std::string& args, const std::string& workdir) {
  std::random_device rd;
  const std::string stem = "oxbeam-measured-" + std::to_string(rd());
  const auto outPath = std::filesystem::temp_directory_path() / (stem + ".out");
  const auto errPath = std::filesystem::temp_directory_path() / (stem + ".err");
  // The shell becomes the program (exec), so the usage of the process waited
  // for is the program's own.
  const std::string commandLine = "exec " + shellQuote(OXBEAM_BINARY_PATH) + " " + args;
  MeasuredRun run;
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(127);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  // wait4 reports the usage of this one child, where getrusage for children would give the largest
  // of those waited for so far. A signal can interrupt the wait, hence the retry.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.result.status = exitStatus(status);
  run.result.out = readAll(outPath);
  run.result.err = readAll(errPath);
  run.peakKiB = usage.ru_maxrss;
  std::error_code ec;
  std::filesystem::remove(outPath, ec);
  std::filesystem::remove(errPath, ec);
  return run;
}

ProcessResult runOxbeamColoured(const std::string& args, const std::string& workdir) {
  return runCommand("FORCE_COLOR=1 " + shellQuote(OXBEAM_BINARY_PATH) + " " + args, workdir);
}

BackgroundProcess::BackgroundProcess(const std::string& commandLine, const std::string& workdir,
                                     std::filesystem::path logPath, std::chrono::seconds deadline)
    : logPath_(std::move(logPath)) {
  // timeout takes a duration of 0 as no limit, so the process could outlive the test.
  if (deadline <= kNoDeadline) throw std::invalid_argument("a background process needs a deadline");
  // Everything the child needs is prepared before fork: after it only
  // async-signal-safe calls are allowed.
  const std::string seconds = std::to_string(deadline.count());
  const std::string killAfter = std::to_string(kKillAfterSeconds);
  const std::string log = logPath_.string();
  const std::string dir = workdir.empty() ? std::string(".") : workdir;
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Its own process group, so that stop() reaches every process it starts.
    setpgid(0, 0);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execlp("timeout", "timeout", "-k", killAfter.c_str(), seconds.c_str(), "/bin/sh", "-c", commandLine.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // Parent and child both set the group, so it exists before stop() signals it, whichever runs
  // first; a call made here after the child's exec fails without harm.
  setpgid(pid_, pid_);
}

BackgroundProcess::~BackgroundProcess() { stop(); }

bool BackgroundProcess::running() {
  if (pid_ < 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = exitStatus(status);
    // The system may reuse the pid once it is reaped, so it is forgotten here and not signalled or
    // waited for again.
    pid_ = -1;
    return false;
  }
  return true;
}

bool BackgroundProcess::waitForOutput(const std::string& text, std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (output().find(text) != std::string::npos) return true;
    // The command may have written the text between the first look and its end, so the log is read
    // once more.
    if (!running()) return output().find(text) != std::string::npos;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string BackgroundProcess::output() const { return readAll(logPath_); }

int BackgroundProcess::stop() {
  if (!running()) return status_;
  kill(-pid_, SIGTERM);
  const auto grace = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (running() && std::chrono::steady_clock::now() < grace)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A pid still set means the grace passed without the process being reaped. SIGKILL cannot be
  // caught, so this wait can do without WNOHANG.
  if (pid_ > 0) {
    kill(-pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = exitStatus(status);
    pid_ = -1;
  }
  return status_;
}

}  // namespace oxbeam::test
