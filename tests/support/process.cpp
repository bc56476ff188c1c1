#include "process.hpp"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace oxbeam::test {

namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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

}  // namespace

ProcessResult runCommand(const std::string& commandLine, const std::string& workdir) {
  std::random_device rd;
  auto errPath = std::filesystem::temp_directory_path() / ("oxbeam-stderr-" + std::to_string(rd()));
  std::string full = commandLine + " 2>" + shellQuote(errPath.string());
  if (!workdir.empty()) full = "cd " + shellQuote(workdir) + " && " + full;
  ProcessResult result;
  FILE* pipe = popen(full.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 65536> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = readAll(errPath);
  std::error_code ec;
  std::filesystem::remove(errPath, ec);
  return result;
}

ProcessResult runOxbeam(const std::string& args, const std::string& workdir) {
  return runCommand(shellQuote(OXBEAM_BINARY_PATH) + " " + args, workdir);
}

}  // namespace oxbeam::test
