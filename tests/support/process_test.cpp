/*
 * Checks the deadlines, output capture and clean-up of the process helpers with real shell
 * commands. Tests that must show a grandchild died have the shell write the pid of a background
 * sleep to child.pid, then poll /proc for it. The sleeps last 60 seconds and the polling bounds
 * are 30, so a pass shows that the sleep was ended and did not run out.
 */
#include "process.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>
#include <thread>

#include "temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using oxbeam::test::BackgroundProcess;
using oxbeam::test::runCommand;
using oxbeam::test::TempDir;

// Whether a process is still alive; a zombie waiting for its parent to reap
// it has ended.
bool alive(const std::string& pid) {
  // The line reads like "42 (sleep) S ...", so the third word is the state as long as the name has
  // no space. A process already reaped has no such file, and the read fails.
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string pidField, name, state;
  if (!(stat >> pidField >> name >> state)) return false;
  return state != "Z" && state != "X";
}

std::string firstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// Waits, within a bound, for a process to end by itself.
bool endsWithin(const std::string& pid, std::chrono::seconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (alive(pid) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
  return !alive(pid);
}

TEST(RunCommand, ResultWithAndWithoutDeadline) {
  struct Case {
    const char* name;
    std::string command;
    std::chrono::seconds deadline;
    std::string out;
    int status;
    bool timedOut;
  };
  // Status 124 without a deadline must not count as a timeout, while the same status from timeout
  // itself must.
  const Case cases[] = {
      {"ends in time", "echo out; echo err >&2; exit 3", 60s, "out\n", 3, false},
      {"no deadline", "echo out; exit 124", oxbeam::test::kNoDeadline, "out\n", 124, false},
      {"quotes survive the wrapper", "printf '%s\\n' \"a 'b' c\"", 60s, "a 'b' c\n", 0, false},
      {"ended by the deadline", "echo started; exec sleep 60", 1s, "started\n", 124, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = runCommand(c.command, {}, c.deadline);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.timedOut, c.timedOut);
  }
}

TEST(RunCommand, DeadlineEndsWhatTheCommandStarted) {
  TempDir dir;
  const auto result = runCommand("sleep 60 & echo $! > child.pid; wait", dir.str(), 1s);
  EXPECT_TRUE(result.timedOut);
  const std::string child = firstLine(dir.path() / "child.pid");
  ASSERT_FALSE(child.empty());
  EXPECT_TRUE(endsWithin(child, 30s));
}

TEST(BackgroundProcess, StopEndsTheCommandAndItsChildren) {
  TempDir dir;
  // The shell prints ready after it has written child.pid, so waiting for that word makes the file
  // complete before it is read.
  BackgroundProcess server("sleep 60 & echo $! > child.pid; echo ready; wait", dir.str(), dir.path() / "log", 120s);
  ASSERT_TRUE(server.waitForOutput("ready", 30s)) << server.output();
  EXPECT_TRUE(server.running());
  const std::string child = firstLine(dir.path() / "child.pid");
  server.stop();
  EXPECT_FALSE(server.running());
  EXPECT_TRUE(endsWithin(child, 30s));
}

TEST(BackgroundProcess, EndsByItselfAtItsDeadline) {
  TempDir dir;
  BackgroundProcess server("echo $$ > shell.pid; exec sleep 60", dir.str(), dir.path() / "log", 1s);
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (server.running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(server.running());
  // The loop's running() already reaped the process, so stop() signals nothing and returns the
  // status kept then, 124 from timeout.
  EXPECT_EQ(server.stop(), 124);
}

TEST(BackgroundProcess, OutputOfACommandThatEnded) {
  TempDir dir;
  BackgroundProcess job("echo one; echo two >&2; exit 5", dir.str(), dir.path() / "log", 60s);
  EXPECT_FALSE(job.waitForOutput("three", 30s));
  EXPECT_EQ(job.output(), "one\ntwo\n");
  EXPECT_EQ(job.stop(), 5);
}

}  // namespace
