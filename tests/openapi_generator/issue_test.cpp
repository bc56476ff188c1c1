#include "oxbeam/openapi_generator/issue.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace oxbeam::openapi_generator {
namespace {

std::string printed(const std::vector<Issue>& issues, bool colour = false) {
  std::ostringstream out;
  printIssues(out, issues, colour);
  return out.str();
}

TEST(PrintIssues, SortsByPositionThenSeverityAndAligns) {
  using enum IssueSeverity;
  EXPECT_EQ(printed({}), "");
  EXPECT_EQ(printed({{Error, "third", {3, 1}}, {Warning, "second", {1, 5}}, {Info, "first", {1, 5}}}),
            "1:5 Info    first\n"
            "1:5 Warning second\n"
            "3:1 Error   third\n");
  // Issues without a position come first, without one; equal keys keep their
  // order.
  EXPECT_EQ(printed({{Fatal, "b", {12, 5}}, {Error, "x", {2, 2}}, {Error, "y", {2, 2}}, {Error, "a", {-1, -1}}}),
            "     Error a\n"
            "2:2  Error x\n"
            "2:2  Error y\n"
            "12:5 Fatal b\n");
}

// On a terminal each row has the colour of its severity, which ends with the
// row.
TEST(PrintIssues, ColoursEndWithTheirRow) {
  using enum IssueSeverity;
  EXPECT_EQ(printed({{Error, "third", {3, 1}}, {Warning, "second", {1, 5}}, {Info, "first", {1, 5}}}, true),
            "\x1b[37m1:5 Info    first\x1b[0m\n"
            "\x1b[33m1:5 Warning second\x1b[0m\n"
            "\x1b[31m3:1 Error   third\x1b[0m\n");
}

}  // namespace
}  // namespace oxbeam::openapi_generator
