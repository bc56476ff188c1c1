#pragma once

// Library errors whose texts reach users through reader reports. The standard
// library's own texts differ between implementations, so the model throws
// these instead; the bases stay the standard ones so that catch clauses keep
// working.

#include <optional>
#include <stdexcept>

namespace oxbeam::jv {
class BadVariantAccess;
}  // namespace oxbeam::jv

namespace oxbeam::openapi {

/// A value of one kind was read as another: the value layer's error, so that
/// one class carries the text wherever it is raised.
using BadVariantAccess = oxbeam::jv::BadVariantAccess;

/// An optional that holds nothing was read.
class BadOptionalAccess : public std::bad_optional_access {
public:
  const char* what() const noexcept override { return "Bad optional access"; }
};

[[noreturn]] void throwBadVariantAccess();
[[noreturn]] void throwBadOptionalAccess();
/// std::out_of_range "invalid vector subscript".
[[noreturn]] void throwInvalidVectorSubscript();
/// std::out_of_range "invalid string position".
[[noreturn]] void throwInvalidStringPosition();
/// std::out_of_range "invalid map<K, T> key".
[[noreturn]] void throwInvalidMapKey();
/// std::out_of_range "invalid unordered_map<K, T> key".
[[noreturn]] void throwInvalidUnorderedMapKey();

}  // namespace oxbeam::openapi
