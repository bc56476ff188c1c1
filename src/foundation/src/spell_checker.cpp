#include "oxbeam/foundation/spell_checker.hpp"

#include <hunspell/hunspell.hxx>

#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

namespace oxbeam::foundation {

SpellChecker::SpellChecker() = default;
SpellChecker::~SpellChecker() = default;
SpellChecker::SpellChecker(SpellChecker&&) noexcept = default;
SpellChecker& SpellChecker::operator=(SpellChecker&&) noexcept = default;

namespace {

bool fileExists(const std::string& path) {
  std::error_code error;
  const bool exists = std::filesystem::exists(std::filesystem::path(path), error);
  if (error) throw std::filesystem::filesystem_error("exists", std::filesystem::path(path), error);
  return exists;
}

}  // namespace

void SpellChecker::load(const std::string& dictionaryPath, const std::string& affixPath) {
  if (!fileExists(dictionaryPath)) {
    throw std::runtime_error(fmt::format("Dictionary file does not exist: {}", dictionaryPath));
  }
  if (!fileExists(affixPath)) {
    throw std::runtime_error(fmt::format("Affix file does not exist: {}", affixPath));
  }
  hunspell_ = std::make_unique<Hunspell>(affixPath.c_str(), dictionaryPath.c_str());
}

bool SpellChecker::spell(const std::string& word) const {
  if (!hunspell_) throw std::logic_error("No dictionary is loaded");
  return hunspell_->spell(word);
}

}  // namespace oxbeam::foundation
