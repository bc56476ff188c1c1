#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace oxbeam::foundation {

/// The edits (a byte inserted, removed, replaced, or two neighbours swapped)
/// that turn one text into the other, letters compared without their case.
std::size_t editDistance(std::string_view a, std::string_view b);

/// The names a mistyped `word` may have meant, closest first (ties in the
/// order given, three at most): those within a few edits of it, or that it
/// begins or ends. Empty when none is near, or the word is shorter than three
/// letters.
std::vector<std::string_view> closestNames(std::string_view word, std::span<const std::string_view> names);

/// Every name, closest to `word` first (ties in the order given).
std::vector<std::string_view> namesByCloseness(std::string_view word, std::span<const std::string_view> names);

/// "'a'", "'a' or 'b'", "'a', 'b' or 'c'".
std::string quotedChoice(std::span<const std::string_view> names);

}  // namespace oxbeam::foundation
