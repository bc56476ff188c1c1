/*
 * Checks what unreachable prints before it ends the process, each time in a child process started
 * by the death test. A null message leaves out the colon and the parentheses.
 */
#include "oxbeam/foundation/unreachable.hpp"

#include <gtest/gtest.h>

namespace oxbeam::foundation {
namespace {

TEST(UnreachableDeathTest, PrintsMessageAndLocationThenAborts) {
  EXPECT_DEATH(unreachable("Handle all cases", "src/x.cpp", 42),
               "^Unreachable code: \\(Handle all cases\\) at src/x\\.cpp:42\n$");
  EXPECT_DEATH(unreachable(nullptr, "a.cpp", 7), "^Unreachable code at a\\.cpp:7\n$");
}

TEST(UnreachableDeathTest, CallSiteFormTakesTheCallersLine) {
  // The sum is the number of the next line, where EXPECT_DEATH starts, so nothing may come between
  // them.
  const int line = __LINE__ + 1;
  EXPECT_DEATH(
      unreachable("Not implemented yet"),
      "Unreachable code: \\(Not implemented yet\\) at .*unreachable_test\\.cpp:" + std::to_string(line) + "\n");
}

}  // namespace
}  // namespace oxbeam::foundation
