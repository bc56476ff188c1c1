/*
 * Reports to stderr that control reached a place it must not, with file, line and an optional
 * message, then aborts, so it never returns.
 */
#include "oxbeam/foundation/unreachable.hpp"

#include <cstdio>
#include <cstdlib>

namespace oxbeam::foundation {

void unreachable(const char* message, const char* file, int line) {
  if (message != nullptr) {
    std::fprintf(stderr, "Unreachable code: (%s) at %s:%d\n", message, file, line);
  } else {
    std::fprintf(stderr, "Unreachable code at %s:%d\n", file, line);
  }
  // abort() need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

}  // namespace oxbeam::foundation
