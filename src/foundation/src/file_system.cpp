#include "oxbeam/foundation/file_system.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

namespace oxbeam {

namespace fs = std::filesystem;

bool LocalFileSystem::exists(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return false;
  if (ec) throw fs::filesystem_error("exists", path, ec);
  return true;
}

std::string LocalFileSystem::readFile(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec && status.type() != fs::file_type::not_found) {
    throw fs::filesystem_error("status", path, ec);
  }
  if (status.type() != fs::file_type::regular) {
    throw std::runtime_error(fmt::format("File does not exist: {}", path));
  }
  const auto size = fs::file_size(path, ec);
  if (ec) throw fs::filesystem_error("file_size", path, ec);

  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(fmt::format("Failed to open file for reading: {}", path));
  std::string content;
  content.resize(static_cast<std::size_t>(size));
  in.read(content.data(), static_cast<std::streamsize>(size));
  content.resize(static_cast<std::size_t>(in.gcount()));
  // The file may have grown since its size was taken.
  if (!in.bad() && in.peek() != std::ifstream::traits_type::eof()) {
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
      content.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
  }
  if (in.bad()) throw std::runtime_error(fmt::format("Failed to read file: {}", path));
  return content;
}

void LocalFileSystem::createDirectories(const std::string& filePath) {
  const fs::path parent = fs::path(filePath).parent_path();
  if (parent.empty()) return;
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) throw fs::filesystem_error("create_directories", parent, ec);
}

void LocalFileSystem::writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error(fmt::format("Failed to open file for writing: {}", path));
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) throw std::runtime_error(fmt::format("Failed to write file: {}", path));
}

}  // namespace oxbeam
