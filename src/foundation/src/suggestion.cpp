#include "oxbeam/foundation/suggestion.hpp"

#include <algorithm>
#include <numeric>

namespace oxbeam::foundation {

namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are short: a name that is longer than this is never a typo of a
// command, option or rule, and the table stays small.
constexpr std::size_t kLongest = 128;

// How many edits still make a typo of a name of that length.
std::size_t tolerance(std::size_t length) { return std::clamp<std::size_t>(length / 3, 1, 3); }

}  // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: two back for a swap of neighbours.
  std::vector<std::size_t> before(b.size() + 1);
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> current(b.size() + 1);
  std::iota(previous.begin(), previous.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::vector<std::string_view> namesByCloseness(std::string_view word, std::span<const std::string_view> names) {
  std::vector<std::pair<std::size_t, std::string_view>> ranked;
  ranked.reserve(names.size());
  const std::string_view clipped = word.substr(0, kLongest);
  for (std::string_view name : names) ranked.emplace_back(editDistance(clipped, name.substr(0, kLongest)), name);
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string_view> sorted;
  sorted.reserve(ranked.size());
  for (const auto& entry : ranked) sorted.push_back(entry.second);
  return sorted;
}

std::vector<std::string_view> closestNames(std::string_view word, std::span<const std::string_view> names) {
  std::vector<std::pair<std::size_t, std::string_view>> near;
  // A word of one or two letters ("-x") is within reach of too many names.
  if (word.size() < 3 || word.size() > kLongest) return {};
  for (std::string_view name : names) {
    if (name.empty() || name == word) continue;
    std::size_t distance = editDistance(word, name.substr(0, kLongest));
    const bool within = distance <= tolerance(std::max(word.size(), name.size()));
    // A name cut short, or one with a prefix left out ("defined" for
    // "servers-defined"), is near whatever the length.
    const bool part = word.size() >= 3 && (name.starts_with(word) || name.ends_with(word));
    if (!within && !part) continue;
    if (!within) distance = tolerance(name.size()) + 1;
    near.emplace_back(distance, name);
  }
  std::stable_sort(near.begin(), near.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  constexpr std::size_t kShown = 3;
  std::vector<std::string_view> chosen;
  for (std::size_t i = 0; i < near.size() && i < kShown; ++i) chosen.push_back(near[i].second);
  return chosen;
}

std::string quotedChoice(std::span<const std::string_view> names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += '\'';
    text += names[i];
    text += '\'';
  }
  return text;
}

}  // namespace oxbeam::foundation
