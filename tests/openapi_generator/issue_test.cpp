#include "oxbeam/openapi_generator/issue.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace oxbeam::openapi_generator {
namespace {

std::string printed(const std::vector<Issue>& issues) {
  std::ostringstream out;
  printIssues(out, issues);
  return out.str();
}

TEST(PrintIssues, SortsByPositionThenSeverityAndAligns) {
  using enum IssueSeverity;
  EXPECT_EQ(printed({}), "");
  EXPECT_EQ(printed({{Error, "third", {3, 1}}, {Warning, "second", {1, 5}}, {Info, "first", {1, 5}}}),
            "\x1b[37m1:5 Info    first\n\x1b[0m"
            "\x1b[33m1:5 Warning second\n\x1b[0m"
            "\x1b[31m3:1 Error   third\n\x1b[0m");
  // Issues without a position come first; equal keys keep their order.
  EXPECT_EQ(printed({{Fatal, "b", {12, 5}}, {Error, "x", {2, 2}}, {Error, "y", {2, 2}}, {Error, "a", {-1, -1}}}),
            "\x1b[31m-1:-1 Error a\n\x1b[0m"
            "\x1b[31m2:2   Error x\n\x1b[0m"
            "\x1b[31m2:2   Error y\n\x1b[0m"
            "\x1b[31m12:5  Fatal b\n\x1b[0m");
}

}  // namespace
}  // namespace oxbeam::openapi_generator
