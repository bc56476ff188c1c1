#pragma once

#include <string_view>
#include <vector>

namespace oxbeam::cli {

/// A credited open-source library.
struct Library {
  std::string_view name;         ///< printed and matched by "--library"
  std::string_view address;      ///< project home page
  std::string_view description;  ///< one line under the name in the credits
  std::string_view licence;      ///< the published text with the library's notice lines
};

/// The libraries oxbeam is built and tested with, in printing order.
const std::vector<Library>& libraryTable();

/// oxbeam's own licence.
std::string_view ownLicence();

}  // namespace oxbeam::cli
