/*
 * Looks up functions in shared libraries by library name and symbol name. The success case calls
 * the pointer it got, so a wrong address would show; the failure cases compare the start of the
 * exception text.
 */
#include "oxbeam/foundation/shared_library.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace oxbeam::foundation {
namespace {

TEST(SharedLibraryTest, ResolvesAFunctionOfALibraryLoadedOnRequest) {
  auto* length = sharedLibraryFunction<decltype(std::strlen)>("libc.so.6", "strlen");
  EXPECT_EQ(length("four"), 4u);
}

TEST(SharedLibraryTest, AFailureNamesTheLibraryAndWhatIsMissing) {
  struct Case {
    const char* library;
    const char* symbol;
    std::string expectedStart;
  };
  const Case cases[] = {
      {"liboxbeam-absent.so.7", "anything", "Cannot load liboxbeam-absent.so.7: "},
      {"libc.so.6", "oxbeam_no_such_function", "No oxbeam_no_such_function in libc.so.6"},
  };
  for (const Case& c : cases) {
    try {
      sharedLibrarySymbol(c.library, c.symbol);
      // Reached only if the lookup did not throw; the loop then goes on to the next case.
      ADD_FAILURE() << c.library << " " << c.symbol << " resolved";
    } catch (const std::runtime_error& error) {
      // Only the expected start is compared, so what follows the colon in a load failure may vary.
      EXPECT_EQ(std::string(error.what()).substr(0, c.expectedStart.size()), c.expectedStart) << error.what();
    }
  }
}

}  // namespace
}  // namespace oxbeam::foundation
