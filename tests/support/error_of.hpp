#pragma once

// The message of the error an action raises, for tests that compare it.

#include <exception>
#include <string>
#include <string_view>

namespace oxbeam::test {

/// The what() text of the Error the action raises, or `none` when it raises
/// nothing. Errors of other types pass through.
template <class Error = std::exception, class Action>
std::string errorOf(Action&& action, std::string_view none = "no error") {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return std::string(none);
}

}  // namespace oxbeam::test
