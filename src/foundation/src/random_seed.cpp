#include "oxbeam/foundation/random_seed.hpp"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>

namespace oxbeam::foundation {

std::uint64_t randomSeed() {
  std::uint64_t seed = 0;
  if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed)) return seed;
  // Without entropy yet (early boot), the clock and the process still differ
  // from run to run.
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         (static_cast<std::uint64_t>(::getpid()) << 32);
}

}  // namespace oxbeam::foundation
