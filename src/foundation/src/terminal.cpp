/*
 * Decides whether output to a descriptor is coloured: a non-empty FORCE_COLOR other than "0" wins
 * over a non-empty NO_COLOR, and otherwise the terminal check decides.
 */
#include "oxbeam/foundation/terminal.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace oxbeam::foundation {

namespace {

bool setTo(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool colourFor(int fd) {
  if (setTo("FORCE_COLOR") && std::string_view(std::getenv("FORCE_COLOR")) != "0") return true;
  if (setTo("NO_COLOR")) return false;
  return ::isatty(fd) == 1;
}

}  // namespace oxbeam::foundation
