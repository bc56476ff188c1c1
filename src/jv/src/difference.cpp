// Applying the difference between two renderings of a model to the source
// tree they were made from, so a rewrite changes nothing else.

#include "oxbeam/jv/difference.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "oxbeam/jv/json_writer.hpp"

namespace oxbeam::jv {

namespace {

// The readers refuse deeper trees; the walk below recurses once per level.
constexpr size_t kMaxRewriteDepth = 1000;

// The value as compact JSON with keys in byte order: equal values give equal
// texts, so values can be matched through a hash map.
std::string fingerprint(const JV& value) {
  JSONWriter writer;
  writer.setIndent(0);
  writer.setKeyOrder([](const JV* object) { return SortedProperties(object); });
  writer.writeValue(value);
  return writer.takeOutput();
}

// How alike two keys are, ignoring case: their common start and end.
size_t similarity(std::string_view x, std::string_view y) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const size_t shorter = std::min(x.size(), y.size());
  size_t start = 0;
  while (start < shorter && lower(x[start]) == lower(y[start])) ++start;
  size_t end = 0;
  while (end < shorter - start && lower(x[x.size() - 1 - end]) == lower(y[y.size() - 1 - end])) ++end;
  return start + end;
}

std::vector<std::string> keysInOrder(const JVDocument& document, const JV& object) {
  std::vector<std::string> keys;
  keys.reserve(object.size());
  document.sortedProperties(&object).forEach([&](std::string_view key, const JV*) { keys.emplace_back(key); });
  return keys;
}

class Patcher {
public:
  Patcher(const JVDocument& before, const JVDocument& after, JVDocument& target)
      : before_(before), after_(after), target_(target) {}

  void run() {
    const JV* a = before_.root();
    const JV* b = after_.root();
    JV* s = target_.root();
    if (a == nullptr || b == nullptr || s == nullptr) {
      if (b != nullptr && (a == nullptr || !a->equals(*b))) target_.setRoot(copyOf(after_, *b), false);
      return;
    }
    if (a->equals(*b)) return;
    if (JV* replacement = patchValue(*a, *b, *s, 0)) target_.setRoot(replacement, false);
  }

private:
  // Patches `s` in place and gives null, or gives the value to put in its place.
  JV* patchValue(const JV& a, const JV& b, JV& s, size_t depth) {
    if (depth >= kMaxRewriteDepth) throw std::runtime_error("Document nested too deeply to rewrite");
    if (a.kind() == JVKind::Object && b.kind() == JVKind::Object && s.kind() == JVKind::Object) {
      patchObject(a, b, s, depth + 1);
      return nullptr;
    }
    if (a.kind() == JVKind::Array && b.kind() == JVKind::Array && s.kind() == JVKind::Array) {
      return patchedArray(a, b, s, depth + 1);
    }
    return copyOf(after_, b);
  }

  void patchObject(const JV& a, const JV& b, JV& s, size_t depth) {
    const std::vector<std::string> aOrder = keysInOrder(before_, a);
    const std::vector<std::string> bOrder = keysInOrder(after_, b);
    const std::vector<std::string> sOrder = keysInOrder(target_, s);

    std::vector<std::string_view> removed;
    for (const std::string& key : aOrder) {
      if (!b.hasMember(key)) removed.push_back(key);
    }
    std::vector<std::string_view> added;
    for (const std::string& key : bOrder) {
      if (!a.hasMember(key)) added.push_back(key);
    }
    // The common keys in the same relative order on both sides?
    bool reordered = false;
    {
      size_t i = 0;
      for (const std::string& key : bOrder) {
        if (!a.hasMember(key)) continue;
        while (i < aOrder.size() && !b.hasMember(aOrder[i])) ++i;
        if (i == aOrder.size() || aOrder[i] != key) {
          reordered = true;
          break;
        }
        ++i;
      }
    }

    // A member under a new key whose value equals a removed member's value
    // moved: the target's own value goes along.
    std::unordered_map<std::string, std::vector<std::string_view>> removedByValue;
    if (!removed.empty() && !added.empty()) {
      for (std::string_view key : removed) removedByValue[fingerprint(*a.findMember(key))].push_back(key);
    }
    std::unordered_map<std::string_view, std::string_view> renamed;
    std::vector<std::string_view> unmatched;
    for (std::string_view key : added) {
      const JV& value = *b.findMember(key);
      if (!removedByValue.empty()) {
        auto found = removedByValue.find(fingerprint(value));
        if (found != removedByValue.end() && !found->second.empty()) {
          // Of several equal values, the one under the most similar key.
          auto best = std::max_element(
              found->second.begin(), found->second.end(),
              [&](std::string_view x, std::string_view y) { return similarity(x, key) < similarity(y, key); });
          const std::string_view from = *best;
          found->second.erase(best);
          if (JV* own = s.findMember(from)) {
            s.setMember(key, copyOf(target_, *own));
            renamed[from] = key;
            continue;
          }
        }
      }
      unmatched.push_back(key);
    }
    // One member left on each side: renamed and changed (a path renamed in
    // the same pass as an edit inside it), so the target's value is patched.
    std::vector<std::string_view> left;
    for (const auto& [text, keys] : removedByValue) left.insert(left.end(), keys.begin(), keys.end());
    if (removedByValue.empty()) left = removed;
    if (unmatched.size() == 1 && left.size() == 1 && s.findMember(left.front()) != nullptr) {
      const JV& from = *a.findMember(left.front());
      const JV& to = *b.findMember(unmatched.front());
      std::unique_ptr<JV> own(copyOf(target_, *s.findMember(left.front())));
      if (JV* replacement = patchValue(from, to, *own, depth)) own.reset(replacement);
      s.setMember(unmatched.front(), own.release());
      renamed[left.front()] = unmatched.front();
      unmatched.clear();
    }
    for (std::string_view key : unmatched) s.setMember(key, copyOf(after_, *b.findMember(key)));
    for (std::string_view key : removed) s.removeMember(key);

    for (const std::string& key : bOrder) {
      const JV* from = a.findMember(key);
      if (from == nullptr) continue;
      const JV& to = *b.findMember(key);
      if (from->equals(to)) continue;
      JV* own = s.findMember(key);
      if (own == nullptr) {
        s.setMember(key, copyOf(after_, to));
      } else if (JV* replacement = patchValue(*from, to, *own, depth)) {
        s.setMember(key, replacement);
      }
    }

    if (added.empty() && removed.empty() && !reordered) return;
    std::vector<std::string> order;
    if (reordered) {
      // The rendering's order, then what only the target holds.
      order = bOrder;
      for (const std::string& key : sOrder) {
        if (!b.hasMember(key) && !a.hasMember(key)) order.push_back(key);
      }
    } else {
      // The target's order, a renamed member in its old place and new ones last.
      std::unordered_map<std::string_view, bool> placed;
      for (const std::string& key : sOrder) {
        if (auto to = renamed.find(key); to != renamed.end()) {
          order.emplace_back(to->second);
          placed[to->second] = true;
        } else if (s.hasMember(key)) {
          order.push_back(key);
          placed[key] = true;
        }
      }
      for (const std::string& key : bOrder) {
        if (!placed.count(key)) order.push_back(key);
      }
    }
    target_.clearKeyOrder(&s);
    target_.recordKeys(&s, order);
  }

  JV* patchedArray(const JV& a, const JV& b, const JV& s, size_t depth) {
    const Elements& as = a.elements();
    const Elements& bs = b.elements();
    const Elements& ss = s.elements();
    // Without one target element per rendered element there is nothing to
    // match them by.
    if (ss.size() != as.size()) return copyOf(after_, b);
    std::unordered_map<std::string, std::vector<size_t>> byValue;
    for (size_t i = as.size(); i-- > 0;) byValue[fingerprint(*as[i])].push_back(i);
    std::unique_ptr<JV> fresh(new JV(ArrayTag{}));
    for (size_t j = 0; j < bs.size(); ++j) {
      auto found = byValue.find(fingerprint(*bs[j]));
      if (found != byValue.end() && !found->second.empty()) {
        const size_t i = found->second.back();
        found->second.pop_back();
        fresh->append(copyOf(target_, *ss[i]));
        continue;
      }
      if (j < as.size()) {
        std::unique_ptr<JV> own(copyOf(target_, *ss[j]));
        if (JV* replacement = patchValue(*as[j], *bs[j], *own, depth)) own.reset(replacement);
        fresh->append(own.release());
        continue;
      }
      fresh->append(copyOf(after_, *bs[j]));
    }
    return fresh.release();
  }

  // A deep copy of a value of `from`, its objects keeping their key order.
  JV* copyOf(const JVDocument& from, const JV& value) {
    std::unique_ptr<JV> copy(value.clone());
    std::vector<std::pair<const JV*, JV*>> work{{&value, copy.get()}};
    while (!work.empty()) {
      auto [source, made] = work.back();
      work.pop_back();
      if (source->kind() == JVKind::Object) {
        if (!from.keyOrder(source).empty()) target_.recordKeys(made, keysInOrder(from, *source));
        auto target = made->members().begin();
        for (const auto& member : source->members()) {
          if (member.second->kind() >= JVKind::Array) work.emplace_back(member.second, target->second);
          ++target;
        }
      } else if (source->kind() == JVKind::Array) {
        const Elements& sources = source->elements();
        const Elements& targets = made->elements();
        for (size_t i = 0; i < sources.size(); ++i) {
          if (sources[i]->kind() >= JVKind::Array) work.emplace_back(sources[i], targets[i]);
        }
      }
    }
    return copy.release();
  }

  const JVDocument& before_;
  const JVDocument& after_;
  JVDocument& target_;
};

}  // namespace

void applyDifference(const JVDocument& before, const JVDocument& after, JVDocument& target) {
  Patcher(before, after, target).run();
}

}  // namespace oxbeam::jv
