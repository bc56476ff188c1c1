/*
 * Holds the meta-schema URIs that identify JSON Schema dialects, one string per draft.
 */
#include "oxbeam/jv/dialect_ids.hpp"

namespace oxbeam::jv::schema {

const std::string dialectIdDraft4 = "http://json-schema.org/draft-04/schema#";
const std::string dialectIdDraft6 = "http://json-schema.org/draft-06/schema#";
const std::string dialectIdDraft7 = "http://json-schema.org/draft-07/schema#";
// From 2019-09 on the URI uses https and has no trailing '#'.
const std::string dialectId201909 = "https://json-schema.org/draft/2019-09/schema";
const std::string dialectId202012 = "https://json-schema.org/draft/2020-12/schema";

}  // namespace oxbeam::jv::schema
