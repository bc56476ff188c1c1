#include "oxbeam/foundation/spell_checker.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <hunspell/hunspell.hxx>
#include <stdexcept>

namespace oxbeam::foundation {

SpellChecker::SpellChecker() = default;
SpellChecker::~SpellChecker() = default;
SpellChecker::SpellChecker(SpellChecker&&) noexcept = default;
SpellChecker& SpellChecker::operator=(SpellChecker&&) noexcept = default;

namespace {

// Hunspell accepts a directory without complaint and then rejects every
// word, so only a regular file (or a link to one) counts as present.
bool fileExists(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(std::filesystem::path(path), error);
  if (error && status.type() != std::filesystem::file_type::not_found) {
    throw std::filesystem::filesystem_error("status", std::filesystem::path(path), error);
  }
  return std::filesystem::is_regular_file(status);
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
