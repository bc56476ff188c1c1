/*
 * Finds object keys in a parsed configuration that no given section lists. Both public functions
 * go through findUnknown, which merges the sections by path, turns each path into steps and lets a
 * Checker walk the tree along them. The walks append to one shared vector, sorted by line at the
 * end. With a document the findings carry recorded key positions; with a bare root they become
 * warning texts.
 */
#include "oxbeam/jv/config_keys.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "oxbeam/jv/document.hpp"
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

// "a.b[].c[2]" gives a, then b with every element, then c with the element at index 2. The empty
// path gives no steps and so means the root object. The names are views into the path, whose text
// must outlive the steps.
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
        // The whole bracket must be one number: "2x" stops early, and "-1" or an overflowing index
        // sets the error.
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

class Checker {
public:
  Checker(const std::string& path, const std::set<std::string_view>& keys, const JVDocument* document,
          std::vector<UnknownConfigKey>& found)
      : path_(path), keys_(keys), document_(document), found_(found) {}

  // The path's steps are few: the walk goes no deeper than they lead.
  void walk(const JV& value, std::span<const Step> steps) {
    // A value of another kind is passed over without a report, as are a missing member and an
    // index past the end.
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
      // An accepted key's value is not descended into; its keys are checked only where another
      // section's path leads there.
      if (key.starts_with("x-") || keys_.contains(key)) continue;
      // The value of a key that holds a block starts on a later line.
      std::optional<Position> position = document_ != nullptr ? document_->keyPosition(member) : std::nullopt;
      if (!position) position = member->position();
      found_.push_back(UnknownConfigKey{path_, key, position, {keys_.begin(), keys_.end()}});
    }
  }

  const std::string& path_;
  const std::set<std::string_view>& keys_;
  const JVDocument* document_;
  std::vector<UnknownConfigKey>& found_;
};

std::vector<UnknownConfigKey> findUnknown(const JV* root, const JVDocument* document,
                                          std::span<const ConfigSection> sections) {
  std::vector<UnknownConfigKey> found;
  if (root == nullptr) return found;
  std::map<std::string_view, std::set<std::string_view>> byPath;
  // Sections sharing a path pool their keys. If one lists x and another y, separate checks would
  // each report the other's key.
  for (const ConfigSection& section : sections) byPath[section.path].insert(section.keys.begin(), section.keys.end());
  for (const auto& [path, keys] : byPath) {
    const std::string shown(path);
    const std::vector<Step> steps = stepsOf(path);
    Checker(shown, keys, document, found).walk(*root, steps);
  }
  const auto line = [](const UnknownConfigKey& key) { return key.position ? key.position->line : -1; };
  // Findings without a position count as line -1 and come first. Stability keeps those on equal
  // lines in walk order, with section paths in the map's sorted order.
  std::stable_sort(found.begin(), found.end(),
                   [&](const UnknownConfigKey& a, const UnknownConfigKey& b) { return line(a) < line(b); });
  return found;
}

}  // namespace

std::string UnknownConfigKey::warning() const {
  std::string text = fmt::format("Unknown key '{}' {}", key, section.empty() ? "at the top level" : "in " + section);
  if (position) text += fmt::format(" (line {})", position->line);
  return text;
}

std::vector<UnknownConfigKey> findUnknownConfigKeys(const JVDocument& document,
                                                    std::span<const ConfigSection> sections) {
  return findUnknown(document.root(), &document, sections);
}

// Without a document each line is that of the key's value, which can be below the key itself.
std::vector<std::string> unknownConfigKeys(const JV& root, std::span<const ConfigSection> sections) {
  std::vector<std::string> warnings;
  for (const UnknownConfigKey& unknown : findUnknown(&root, nullptr, sections)) warnings.push_back(unknown.warning());
  return warnings;
}

}  // namespace oxbeam::jv
