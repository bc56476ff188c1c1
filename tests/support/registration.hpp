#pragma once

// Tests known only at run time (one per fixture directory, per corpus
// document, ...) are registered from a function that every test program's
// main calls after GoogleTest has read its flags:
//
//   void registerCases() { ... testing::RegisterTest(...); ... }
//   const bool registered = oxbeam::test::registerAtStart(registerCases);
//
// so that one program can hold the tests of several files of a module.

#include <string>
#include <string_view>

namespace oxbeam::test {

/// The name to register a test under: CTest runs each test through a filter
/// of its name, where '-' starts the names to leave out and ':' separates
/// patterns, so a name holding either would run nothing and pass.
inline std::string runTimeTestName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    if (c == '-' || c == ':') c = '_';
  }
  return safe;
}

/// Queues `registerTests` to be run by main before the tests run; returns
/// true, for a namespace-scope constant to hold the call.
bool registerAtStart(void (*registerTests)());

/// Runs the queued functions in the order of their queueing.
void runRegistrations();

}  // namespace oxbeam::test
