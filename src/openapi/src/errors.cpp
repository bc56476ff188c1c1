/*
 * Each function here does nothing but throw, so control never returns to the caller: two raise the
 * module's own exceptions, the other four a std::out_of_range told apart only by its message.
 */
#include "oxbeam/openapi/errors.hpp"

#include "oxbeam/jv/jv.hpp"

namespace oxbeam::openapi {

void throwBadVariantAccess() { throw BadVariantAccess(); }
void throwBadOptionalAccess() { throw BadOptionalAccess(); }
void throwInvalidVectorSubscript() { throw std::out_of_range("invalid vector subscript"); }
void throwInvalidStringPosition() { throw std::out_of_range("invalid string position"); }
void throwInvalidMapKey() { throw std::out_of_range("invalid map<K, T> key"); }
void throwInvalidUnorderedMapKey() { throw std::out_of_range("invalid unordered_map<K, T> key"); }

}  // namespace oxbeam::openapi
