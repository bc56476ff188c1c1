#include <cstring>

#include <fmt/core.h>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
      fmt::print("0.8.0\n");
      return 0;
    }
  }
  return -1;
}
