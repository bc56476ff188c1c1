#pragma once

// Allocation for value trees: pooled nodes and map nodes, and large chunks that
// ask for transparent huge pages. A process runs on one thread, so nothing here
// locks. Under AddressSanitizer everything goes to the ordinary heap so that the
// sanitizer sees every node on its own.

#include <cstddef>
#include <memory_resource>
#include <string>

namespace oxbeam::jv::detail {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPlainHeap = true;
#else
inline constexpr bool kPlainHeap = false;
#endif

/// A block of at least `size` bytes for bulk data; release with freeChunk.
void* allocateChunk(size_t size);
void freeChunk(void* chunk, size_t size) noexcept;

/// Fixed-size blocks for value nodes.
void* allocateNode(size_t size);
void freeNode(void* pointer, size_t size) noexcept;

/// Reserves room in a text that may grow to megabytes, asking for huge pages
/// on it: a fresh buffer is otherwise paid for one small page at a time.
void reserveText(std::string& text, size_t capacity);

/// The resource behind member maps, object data and key-order lists.
std::pmr::memory_resource* memberResource();

}  // namespace oxbeam::jv::detail
