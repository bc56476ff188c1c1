#pragma once

#include <exception>
#include <string>

namespace oxbeam::test {

/// The message of the exception the call raises, empty when it raises none.
template <class Call>
std::string exceptionMessage(Call&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

}  // namespace oxbeam::test
