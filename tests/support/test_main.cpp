// The main of the test programs: GoogleTest's, with the tests registered at
// run time added once the flags are read.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "registration.hpp"

namespace oxbeam::test {

namespace {

std::vector<void (*)()>& registrations() {
  static std::vector<void (*)()> functions;
  return functions;
}

}  // namespace

bool registerAtStart(void (*registerTests)()) {
  registrations().push_back(registerTests);
  return true;
}

void runRegistrations() {
  for (auto* registerTests : registrations()) registerTests();
}

namespace {

// CTest runs each test through a filter of its own name, in which '-' starts
// the names to leave out and ':' separates patterns: such a test would run
// nothing and pass. Refusing the whole program (listing included, which is how
// CTest finds the tests) makes the name fail loudly instead.
bool everyNameIsAFilterOfItself() {
  bool ok = true;
  const auto& unit = *testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const auto& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
      if (name.find_first_of("-:") != std::string::npos) {
        std::fprintf(stderr, "Test name %s holds '-' or ':': register it under runTimeTestName()\n", name.c_str());
        ok = false;
      }
    }
  }
  return ok;
}

}  // namespace

}  // namespace oxbeam::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  oxbeam::test::runRegistrations();
  if (!oxbeam::test::everyNameIsAFilterOfItself()) return 1;
  return RUN_ALL_TESTS();
}
