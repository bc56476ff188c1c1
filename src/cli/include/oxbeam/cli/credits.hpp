#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oxbeam::cli {

/// A credited open-source library.
struct Library {
  std::string_view name;         ///< printed and matched by "--library"
  std::string_view address;      ///< project home page
  std::string_view description;  ///< one line under the name in the credits
  std::string_view licence;      ///< stored layout: every line indented by eight spaces
  std::optional<std::string_view> continuation;  ///< the rest of a licence stored in two pieces
};

/// The libraries oxbeam is built and tested with, in printing order.
const std::vector<Library>& libraryTable();

/// oxbeam's own licence, in the stored layout.
std::string_view ownLicence();

/// Removes one indentation step of `width` spaces after every line break;
/// lines indented by less keep their indentation.
std::string dedent(std::string_view text, std::size_t width);

}  // namespace oxbeam::cli
