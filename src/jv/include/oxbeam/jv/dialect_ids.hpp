#pragma once

#include <string>

// The identifiers of the five JSON Schema dialects, defined once for the
// schema validator and the OpenAPI reader. Their addresses are stable for the
// whole process, so models may keep pointers to them.

namespace oxbeam::jv::schema {

extern const std::string dialectIdDraft4;
extern const std::string dialectIdDraft6;
extern const std::string dialectIdDraft7;
extern const std::string dialectId201909;
extern const std::string dialectId202012;

}  // namespace oxbeam::jv::schema
