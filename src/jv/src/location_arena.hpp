#pragma once

// Storage for the location texts of a tree.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "oxbeam/foundation/memory.hpp"

namespace oxbeam::jv::detail {

/// Storage for the locations of one indexing pass; chunks never move.
class LocationArena {
public:
  LocationArena() = default;
  LocationArena(const LocationArena&) = delete;
  LocationArena& operator=(const LocationArena&) = delete;
  ~LocationArena() {
    for (auto& [chunk, size] : chunks_) release(chunk, size);
  }

  char* allocate(size_t size) {
    if (size > remaining_) {
      // Small documents stay small; big ones soon take whole huge pages.
      nextChunk_ = std::min(nextChunk_ * 2, kChunk);
      size_t chunkSize = std::max(size, nextChunk_);
      cursor_ = static_cast<char*>(chunkSize == kChunk ? reuse() : foundation::allocateChunk(chunkSize));
      remaining_ = chunkSize;
      chunks_.emplace_back(cursor_, chunkSize);
    }
    char* result = cursor_;
    cursor_ += size;
    remaining_ -= size;
    return result;
  }

  /// The location of a child: the parent's, a slash and the token, with "~"
  /// and "/" escaped. Its length stands in the four bytes before it, where a
  /// value that holds only the text's address finds it; the texts start four
  /// bytes apart at least, so the lowest bit of their address is free.
  std::string_view extend(std::string_view parent, std::string_view token) {
    size_t escapes = 0;
    for (char c : token) escapes += (c == '~' || c == '/') ? 1 : 0;
    const size_t length = parent.size() + 1 + token.size() + escapes;
    if (length > UINT32_MAX) throw std::length_error("a location longer than 4 GB");
    char* record = allocate((sizeof(uint32_t) + length + 3) / 4 * 4);
    const auto stored = static_cast<uint32_t>(length);
    std::memcpy(record, &stored, sizeof stored);
    char* out = record + sizeof stored;
    if (!parent.empty()) std::memcpy(out, parent.data(), parent.size());
    char* cursor = out + parent.size();
    *cursor++ = '/';
    if (escapes == 0) {
      if (!token.empty()) std::memcpy(cursor, token.data(), token.size());
    } else {
      for (char c : token) {
        if (c == '~') {
          *cursor++ = '~';
          *cursor++ = '0';
        } else if (c == '/') {
          *cursor++ = '~';
          *cursor++ = '1';
        } else {
          *cursor++ = c;
        }
      }
    }
    return {out, length};
  }

private:
  static constexpr size_t kChunk = size_t{2} << 20;
  /// Whole chunks a released arena left to the next one of its thread: a
  /// fresh page costs more to clear than its locations cost to write.
  static constexpr size_t kKeptChunks = 128;

  struct Kept {
    std::vector<char*> chunks;
    ~Kept() {
      for (char* chunk : chunks) foundation::freeChunk(chunk, kChunk);
    }
  };
  static std::vector<char*>& kept() {
    thread_local Kept kept;
    return kept.chunks;
  }
  static void* reuse() {
    std::vector<char*>& chunks = kept();
    if (chunks.empty()) {
      // Room for the chunks to come back, made here since a release may not fail.
      chunks.reserve(kKeptChunks);
      return foundation::allocateChunk(kChunk);
    }
    char* chunk = chunks.back();
    chunks.pop_back();
    return chunk;
  }
  static void release(char* chunk, size_t size) noexcept {
    if (size == kChunk && !foundation::kPlainHeap) {
      std::vector<char*>& chunks = kept();
      if (chunks.size() < chunks.capacity()) {
        chunks.push_back(chunk);
        return;
      }
    }
    foundation::freeChunk(chunk, size);
  }

  size_t nextChunk_ = 2048;
  std::vector<std::pair<char*, size_t>> chunks_;
  char* cursor_ = nullptr;
  size_t remaining_ = 0;
};

}  // namespace oxbeam::jv::detail
