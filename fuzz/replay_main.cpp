// Replays files (or every file of a directory) through a fuzz target, so that
// the seed corpus runs under the sanitizers without libFuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Defined by the fuzz target linked into this program, so one binary replays for one target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Returns 1 only when the file cannot be opened. A target that calls abort ends the whole process,
// so that never reaches the count of failures.
int replayFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int failures = 0;
  size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      // Directory iteration has no specified order; sorting makes every replay run the files in
      // the same one.
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        failures += replayFile(file);
        ++count;
      }
    } else {
      failures += replayFile(arg);
      ++count;
    }
  }
  // Files that could not be opened are counted too.
  std::printf("replayed %zu inputs\n", count);
  return failures == 0 ? 0 : 1;
}
