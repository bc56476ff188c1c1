// The main of the test programs: GoogleTest's, with the tests registered at
// run time added once the flags are read.

#include <gtest/gtest.h>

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

}  // namespace oxbeam::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  oxbeam::test::runRegistrations();
  return RUN_ALL_TESTS();
}
