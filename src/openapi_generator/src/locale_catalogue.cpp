/*
 * Keeps the literals of all locales in one hash map keyed by locale and key; load fills it from an
 * object of strings and find reads it.
 */
#include "oxbeam/openapi_generator/locale_catalogue.hpp"

#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "oxbeam/jv/jv.hpp"

namespace oxbeam::openapi_generator {

namespace {

std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  // The unsigned char keeps bytes above 127 from being sign-extended where char is signed.
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// The standard library has no hash for pairs. The mix treats its halves differently, so swapping
// them generally changes the result.
struct PairHash {
  std::size_t operator()(const std::pair<std::string, std::string>& key) const {
    const std::uint64_t h1 = fnv1a(key.first);
    const std::uint64_t h2 = fnv1a(key.second);
    return static_cast<std::size_t>(h1 ^ (0x9e3779b9ull + (h1 >> 2) + (h1 << 6) + h2));
  }
};

}  // namespace

struct LocaleCatalogue::Impl {
  std::unordered_set<std::string> locales;
  std::unordered_map<std::pair<std::string, std::string>, std::string, PairHash> literals;
};

LocaleCatalogue::LocaleCatalogue() : impl_(std::make_unique<Impl>()) {}

LocaleCatalogue::~LocaleCatalogue() = default;

// A later load overwrites keys it repeats. When a member is not a string, those before it stay
// stored, but this call does not record the locale.
void LocaleCatalogue::load(const std::string& locale, const jv::JV& value) {
  if (value.kind() != jv::JVKind::Object) throw jv::JVError(&value, "Invalid locale data");
  for (const auto& [key, member] : value.members()) {
    if (member->kind() != jv::JVKind::String) throw jv::JVError(&value, &*member, "Invalid literal for key: " + key);
    impl_->literals[{locale, key}] = member->asString();
  }
  impl_->locales.insert(locale);
}

std::optional<std::string> LocaleCatalogue::find(const std::string& locale, const std::string& key) const {
  auto found = impl_->literals.find({locale, key});
  // The match is exact, with no fallback to another locale.
  if (found == impl_->literals.end()) return std::nullopt;
  return found->second;
}

}  // namespace oxbeam::openapi_generator
