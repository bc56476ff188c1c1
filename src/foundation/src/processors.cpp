/*
 * Counts the processors the calling thread may be scheduled on, at least one.
 */
#include "oxbeam/foundation/processors.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace oxbeam::foundation {

unsigned usableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
  // The call fails if the kernel's mask outgrows cpu_set_t; hardware_concurrency may return 0.
  return std::max(std::thread::hardware_concurrency(), 1U);
}

}  // namespace oxbeam::foundation
