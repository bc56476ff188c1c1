#include "oxbeam/jv/config_keys.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "oxbeam/jv/jv.hpp"

namespace oxbeam::jv {

namespace {

// One step of a section path: a member, then every element of it or one.
struct Step {
  std::string_view name;
  bool everyElement = false;
  bool oneElement = false;
  std::size_t index = 0;
};

std::vector<Step> stepsOf(const std::string_view whole) {
  std::vector<Step> steps;
  std::string_view path = whole;
  while (!path.empty()) {
    const std::size_t dot = path.find('.');
    std::string_view part = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    Step step;
    if (const std::size_t open = part.find('['); open != std::string_view::npos && part.ends_with(']')) {
      const std::string_view inside = part.substr(open + 1, part.size() - open - 2);
      part = part.substr(0, open);
      if (inside.empty()) {
        step.everyElement = true;
      } else {
        const auto [end, error] = std::from_chars(inside.data(), inside.data() + inside.size(), step.index);
        if (error != std::errc() || end != inside.data() + inside.size()) {
          throw std::logic_error(fmt::format("Invalid configuration section path: {}", whole));
        }
        step.oneElement = true;
      }
    }
    step.name = part;
    steps.push_back(step);
  }
  return steps;
}

struct Found {
  std::int32_t line;
  std::string text;
};

class Checker {
public:
  Checker(const std::string& path, const std::set<std::string_view>& keys, std::vector<Found>& found)
      : shown_(path.empty() ? std::string("at the top level") : "in " + path), keys_(keys), found_(found) {}

  // The path's steps are few: the walk goes no deeper than they lead.
  void walk(const JV& value, std::span<const Step> steps) {
    if (value.kind() != JVKind::Object) return;
    if (steps.empty()) {
      check(value);
      return;
    }
    const Step& step = steps.front();
    const JV* member = value.findMember(step.name);
    if (member == nullptr) return;
    if (!step.everyElement && !step.oneElement) {
      walk(*member, steps.subspan(1));
      return;
    }
    if (member->kind() != JVKind::Array) return;
    const Elements& elements = member->elements();
    if (step.oneElement) {
      if (step.index < elements.size()) walk(*elements[step.index], steps.subspan(1));
      return;
    }
    for (const JV* element : elements) walk(*element, steps.subspan(1));
  }

private:
  void check(const JV& object) {
    for (const auto& [key, member] : object.members()) {
      if (key.starts_with("x-") || keys_.contains(key)) continue;
      std::string text = fmt::format("Unknown key '{}' {}", key, shown_);
      if (member->line() >= 0) text += fmt::format(" (line {})", member->line());
      found_.push_back(Found{member->line(), std::move(text)});
    }
  }

  std::string shown_;
  const std::set<std::string_view>& keys_;
  std::vector<Found>& found_;
};

}  // namespace

std::vector<std::string> unknownConfigKeys(const JV& root, std::span<const ConfigSection> sections) {
  std::map<std::string_view, std::set<std::string_view>> byPath;
  for (const ConfigSection& section : sections) byPath[section.path].insert(section.keys.begin(), section.keys.end());
  std::vector<Found> found;
  for (const auto& [path, keys] : byPath) {
    const std::string shown(path);
    const std::vector<Step> steps = stepsOf(path);
    Checker(shown, keys, found).walk(root, steps);
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.line < b.line; });
  std::vector<std::string> warnings;
  warnings.reserve(found.size());
  for (Found& entry : found) warnings.push_back(std::move(entry.text));
  return warnings;
}

}  // namespace oxbeam::jv
