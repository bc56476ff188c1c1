#pragma once

#include <cstdint>

namespace oxbeam::foundation {

/// 64 random bits from the kernel, to seed an engine. std::random_device
/// first asks the processor which random instructions it has, and in a virtual
/// machine each such question traps to the host: a cost that every short run
/// paid, before main, for a few bytes.
std::uint64_t randomSeed();

}  // namespace oxbeam::foundation
