#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace oxbeam::test {

/// A fresh empty directory, removed with the object.
class TempDir {
public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("oxbeam-cli-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  void write(const std::string& name, const std::string& content) const {
    std::ofstream(path_ / name, std::ios::binary) << content;
  }

private:
  std::filesystem::path path_;
};

/// The whole content of a file, empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct SpanRecord {
  std::string name;
  std::string spanId;
  std::string parentSpanId;
};

/// The span records of a trace file, in the order they were written.
inline std::vector<SpanRecord> readTrace(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<SpanRecord> records;
  std::string line;
  auto value = [&line] { return line.substr(line.find(": ") + 2); };
  while (std::getline(in, line)) {
    if (line == "{") records.emplace_back();
    else if (line.starts_with("  name          : ")) records.back().name = value();
    else if (line.starts_with("  span_id       : ")) records.back().spanId = value();
    else if (line.starts_with("  parent_span_id: ")) records.back().parentSpanId = value();
  }
  return records;
}

}  // namespace oxbeam::test
