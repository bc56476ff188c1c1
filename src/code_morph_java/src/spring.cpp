/*
 * Builds the text of validation, Spring and Jackson annotations together with the classes they
 * need imported. The functions share one habit: they write an attribute only where it differs from
 * the annotation's default or where the Java name differs from the name in the document. They
 * return text and import names and leave recording the imports to the caller.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "oxbeam/code_morph_java/java.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::code_morph::java {

// The extern declarations in the header give these constants external linkage; a const object at
// namespace scope would otherwise be private to its source file.
const AnnotationDescriptor NotNull{"@NotNull", "jakarta.validation.constraints.NotNull"};
const AnnotationDescriptor Pattern{"@Pattern", "jakarta.validation.constraints.Pattern"};
const AnnotationDescriptor Size{"@Size", "jakarta.validation.constraints.Size"};
const AnnotationDescriptor Test{"@Test", "org.junit.jupiter.api.Test"};

namespace {

// @Size takes int bounds; javac refuses a larger literal.
std::uint64_t intBound(std::uint64_t value) {
  // A bound of 3000000000 becomes 2147483647; comparing as 64-bit values keeps it from being cut
  // off first.
  return std::min<std::uint64_t>(value, static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::string sizeAnnotation(std::optional<std::uint64_t> min, std::optional<std::uint64_t> max) {
  if (!min && !max) return "";
  std::string text = Size.annotation + "(";
  // Bounds 0 and 5 give "@Size(max = 5)". A minimum of 0 alone gives "@Size()", which is valid
  // Java because both attributes have defaults.
  const bool withMin = min && *min > 0;
  if (withMin) text += fmt::format("min = {}", intBound(*min));
  if (withMin && max) text += ", ";
  if (max) text += fmt::format("max = {}", intBound(*max));
  return text + ")";
}

MappingAnnotation mappingAnnotation(openapi::OperationKey method, std::string_view path) {
  using Key = openapi::OperationKey;
  // Exactly one of these two is set by the switch, and that decides which form of annotation is
  // returned.
  const char* shortcut = nullptr;
  const char* requestMethod = nullptr;
  switch (method) {
    case Key::Get: shortcut = "GetMapping"; break;
    case Key::Put: shortcut = "PutMapping"; break;
    case Key::Post: shortcut = "PostMapping"; break;
    case Key::Delete: shortcut = "DeleteMapping"; break;
    case Key::Patch: shortcut = "PatchMapping"; break;
    // Spring has no shortcut annotations for these three.
    case Key::Options: requestMethod = "OPTIONS"; break;
    case Key::Head: requestMethod = "HEAD"; break;
    case Key::Trace: requestMethod = "TRACE"; break;
    default: foundation::unreachable();
  }
  if (shortcut != nullptr) {
    static const std::string_view imports[] = {
        "org.springframework.web.bind.annotation.GetMapping", "org.springframework.web.bind.annotation.PutMapping",
        "org.springframework.web.bind.annotation.PostMapping", "org.springframework.web.bind.annotation.DeleteMapping",
        "org.springframework.web.bind.annotation.PatchMapping"};
    // The result is dereferenced without a check, so a shortcut added to the switch needs its
    // class in this list as well. The views refer to string literals and so outlive the call.
    const auto* found = std::find_if(std::begin(imports), std::end(imports),
                                     [&](std::string_view name) { return name.ends_with(shortcut); });
    return {*found, fmt::format("@{}({})", shortcut, foundation::doubleQuoted(path)), {}};
  }
  return {"org.springframework.web.bind.annotation.RequestMapping",
          fmt::format("@RequestMapping(path = {}, method = RequestMethod.{})", foundation::doubleQuoted(path),
                      requestMethod),
          "org.springframework.web.bind.annotation.RequestMethod"};
}

AnnotatedName parameterAnnotation(const std::string& name, int kind, bool required,
                                  const std::optional<std::string>& javaName) {
  static constexpr std::string_view kinds[][2] = {
      {"@PathVariable", "org.springframework.web.bind.annotation.PathVariable"},
      {"@RequestParam", "org.springframework.web.bind.annotation.RequestParam"},
      {"@RequestHeader", "org.springframework.web.bind.annotation.RequestHeader"},
      {"@CookieValue", "org.springframework.web.bind.annotation.CookieValue"},
      {"@RequestBody", "org.springframework.web.bind.annotation.RequestBody"},
  };
  // kind indexes the table directly, so the order of its rows is part of the contract with
  // callers.
  if (kind < 0 || kind > 4) foundation::unreachable();
  AnnotatedName result{kinds[kind][1], std::string(kinds[kind][0]), javaName.value_or(javaIdentifier(name))};
  const bool same = result.javaName == name;
  if (same && required) return result;
  result.annotation += '(';
  // For "user-id" under another Java name, a required query parameter gives
  // @RequestParam("user-id") and an optional one @RequestParam(name="user-id", required=false):
  // Java allows a value without its attribute name only when it stands alone. A request body has
  // no name to bind, so a differing Java name adds nothing there.
  if (!same && kind != 4) {
    if (!required) result.annotation += "name=";
    result.annotation += foundation::doubleQuoted(name);
    if (!required) result.annotation += ", required=false";
  } else if (!required) {
    result.annotation += "required=false";
  }
  result.annotation += ')';
  return result;
}

AnnotatedName jsonPropertyAnnotation(const std::string& name, bool required,
                                     const std::optional<std::string>& javaName) {
  AnnotatedName result{{}, {}, javaName.value_or(javaIdentifier(name))};
  const bool same = result.javaName == name;
  // Past this point the names differ or the property is required, so the parentheses below are
  // never empty.
  if (same && !required) return result;
  result.import = "com.fasterxml.jackson.annotation.JsonProperty";
  result.annotation = "@JsonProperty(";
  // An optional "user-id" gives @JsonProperty(value="user-id"); a required one adds ",
  // required=true". With equal names only required=true is written.
  if (!same) result.annotation += "value=" + foundation::doubleQuoted(name);
  if (!same && required) result.annotation += ", ";
  if (required) result.annotation += "required=true";
  result.annotation += ')';
  return result;
}

}  // namespace oxbeam::code_morph::java
