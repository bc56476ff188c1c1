#pragma once

#include <span>
#include <string_view>

namespace oxbeam::template_engine::detail {
struct TemplateImage;
}  // namespace oxbeam::template_engine::detail

namespace oxbeam::openapi_generator::doc_html {

struct TemplateImageEntry {
  std::string_view name;  ///< the file name under resources/templates
  std::string_view text;  ///< CR LF line ends, which reach the generated files
  const template_engine::detail::TemplateImage* image;
};

/// The site's templates, parsed when the program was built, in the order of
/// their names.
std::span<const TemplateImageEntry> templateImages();

}  // namespace oxbeam::openapi_generator::doc_html
