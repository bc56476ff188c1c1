#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace oxbeam::openapi_lint {

/// The literal text of a report template between its tags. The template
/// formatters write these pieces in order and put their own values where the
/// tags stand, which renders the template byte for byte without building its
/// data for a template engine.
class TemplateText {
public:
  /// Splits the template at every "{{ }}" and "{% %}" tag. Throws
  /// std::logic_error when the tags, without their delimiters and outer
  /// spaces, are not `tags` in this order.
  TemplateText(std::string_view text, std::initializer_list<std::string_view> tags);

  /// The text before the tag at `index`; at the number of tags, the text
  /// after the last one.
  std::string_view operator[](std::size_t index) const { return pieces_[index]; }

private:
  std::vector<std::string_view> pieces_;
};

/// The embedded template of the given name ("checkstyle.jinja").
std::string_view reportTemplate(std::string_view name);

}  // namespace oxbeam::openapi_lint
