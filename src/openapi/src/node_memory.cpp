// Model nodes come from chunks that ask for transparent huge pages: a large
// document makes a few hundred thousand of them, and first touching that
// many ordinary 4 KiB pages costs more than building the nodes. Under
// AddressSanitizer every node goes to the ordinary heap so that the sanitizer
// sees each one on its own.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "oxbeam/openapi/node.hpp"

namespace oxbeam::openapi {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainHeap = true;
#else
constexpr bool kPlainHeap = false;
#endif

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kStep = 16;
constexpr std::size_t kSlots = 48;  // blocks up to 752 bytes; larger ones use the heap

struct FreeBlock {
  FreeBlock* next;
};

// One free list per block size, all carved from the same chunks. Each thread
// has its own; a block freed on another thread joins that thread's lists.
// Chunks are never returned, since a live node of any thread may sit in one.
class NodePool {
public:
  void* allocate(std::size_t size) {
    const std::size_t slot = (size + kStep - 1) / kStep;
    if (slot >= kSlots) return ::operator new(size);
    if (FreeBlock* block = free_[slot]) {
      free_[slot] = block->next;
      return block;
    }
    const std::size_t bytes = slot * kStep;
    if (remaining_ < bytes) refill();
    void* result = cursor_;
    cursor_ += bytes;
    remaining_ -= bytes;
    return result;
  }

  void release(void* pointer, std::size_t size) noexcept {
    const std::size_t slot = (size + kStep - 1) / kStep;
    if (slot >= kSlots) {
      ::operator delete(pointer);
      return;
    }
    auto* block = static_cast<FreeBlock*>(pointer);
    block->next = free_[slot];
    free_[slot] = block;
  }

private:
  // One huge page, aligned so that the kernel can back it with one.
  void refill() {
    void* mapping = mmap(nullptr, 2 * kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(mapping, aligned - start);
    const std::uintptr_t end = start + 2 * kHugePage;
    if (end > aligned + kHugePage) munmap(reinterpret_cast<void*>(aligned + kHugePage), end - aligned - kHugePage);
    madvise(reinterpret_cast<void*>(aligned), kHugePage, MADV_HUGEPAGE);
    cursor_ = reinterpret_cast<char*>(aligned);
    remaining_ = kHugePage;
  }

  FreeBlock* free_[kSlots] = {};
  char* cursor_ = nullptr;
  std::size_t remaining_ = 0;
};

thread_local NodePool pool;

}  // namespace

void* Node::operator new(std::size_t size) {
  if constexpr (kPlainHeap) return ::operator new(size);
  return pool.allocate(size);
}

void Node::operator delete(void* pointer, std::size_t size) noexcept {
  if constexpr (kPlainHeap) {
    ::operator delete(pointer);
  } else {
    pool.release(pointer, size);
  }
}

}  // namespace oxbeam::openapi
