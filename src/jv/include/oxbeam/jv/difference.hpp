#pragma once

#include "oxbeam/jv/document.hpp"

namespace oxbeam::jv {

/// Changes `target` by exactly what changed from `before` to `after`: members
/// added, removed or changed, array elements changed, and the key order of an
/// object. `target` is the tree `before` was made from and may hold more than
/// it (members `before` leaves out); that stays as it is. A value that only
/// moved (an array element in another place, a member under a new key with an
/// equal value) keeps the target's own value. Nesting deeper than the readers
/// allow throws std::runtime_error.
void applyDifference(const JVDocument& before, const JVDocument& after, JVDocument& target);

}  // namespace oxbeam::jv
