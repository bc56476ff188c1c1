#pragma once

#include <cstdint>

namespace oxbeam::jv {
class JV;
}

namespace oxbeam::jv::schema {

/// A structural hash under which values that JV::equals calls equal always
/// collide, whatever the kinds of their numbers (1, 1.0 and the unsigned 1
/// hash alike). Candidates must still be confirmed with JV::equals.
std::uint64_t instanceHash(const JV* value);

}  // namespace oxbeam::jv::schema
