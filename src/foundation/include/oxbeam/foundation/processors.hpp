#pragma once

namespace oxbeam::foundation {

/// The processors the process may run on (its affinity, as `taskset` sets
/// it), at least one: work split over more threads than that only takes turns.
unsigned usableProcessors();

}  // namespace oxbeam::foundation
