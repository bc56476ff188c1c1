// The main of the test programs: GoogleTest's, with the tests registered at
// run time added once the flags are read.

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <string>
#include <utility>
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

namespace {

class CannotRegister : public testing::Test {
public:
  explicit CannotRegister(std::string why) : why_(std::move(why)) {}
  void TestBody() override { FAIL() << "the tests of this group could not be listed: " << why_; }

private:
  std::string why_;
};

}  // namespace

// A registration that throws (a missing test data directory, most often)
// leaves one failing test in place of its group, so that the program's other
// tests are still listed and run rather than the whole program aborting.
void runRegistrations() {
  int failed = 0;
  for (auto* registerTests : registrations()) {
    try {
      registerTests();
    } catch (const std::exception& error) {
      const std::string why = error.what();
      const std::string name = "Group" + std::to_string(++failed);
      testing::RegisterTest("CannotListTests", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [why]() -> testing::Test* { return new CannotRegister(why); });
    }
  }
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
