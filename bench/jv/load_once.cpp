// Loads a document once and, with a second path, saves it there: the whole
// process is what a command pays.
#include <cstdio>
#include <exception>

#include "oxbeam/jv/deser.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: jv_load_once FILE [SAVE_AS]\n");
    return 2;
  }
  try {
    auto document = oxbeam::jv::load(argv[1]);
    if (argc > 2) oxbeam::jv::save(*document, argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
