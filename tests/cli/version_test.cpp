/*
 * Runs the program with each spelling of the version flag and expects identical output and status
 * 0.
 */
#include <gtest/gtest.h>

#include "process.hpp"

namespace {

TEST(CliVersion, PrintsVersion) {
  for (const char* flag : {"--version", "-v"}) {
    SCOPED_TRACE(flag);
    auto result = oxbeam::test::runOxbeam(flag);
    EXPECT_EQ(result.out, "0.8.0\n");
    EXPECT_EQ(result.status, 0);
  }
}

}  // namespace
