#pragma once

#include <string_view>

#include "oxbeam/jv/jv.hpp"

namespace oxbeam::jv::schema {

/// One entry of the format table.
struct FormatCheck {
  bool (*check)(const JV* value);
  JVKind kind;
  const char* name;
};

/// The first entry of that name, or null.
const FormatCheck* findFormat(std::string_view name);
/// The first entry of that name and kind, or null.
const FormatCheck* findFormat(std::string_view name, JVKind kind);

}  // namespace oxbeam::jv::schema
