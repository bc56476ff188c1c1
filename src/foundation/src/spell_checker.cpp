#include "oxbeam/foundation/spell_checker.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <hunspell/hunspell.hxx>
#include <stdexcept>
#include <string_view>

namespace oxbeam::foundation {

SpellChecker::SpellChecker() = default;
SpellChecker::~SpellChecker() = default;
SpellChecker::SpellChecker(SpellChecker&&) noexcept = default;
SpellChecker& SpellChecker::operator=(SpellChecker&&) noexcept = default;

namespace {

// Hunspell accepts a directory without complaint and then rejects every
// word, so only a regular file (or a link to one) counts as present.
// What keeps a path from being read as a dictionary file, as the message
// says it ("does not exist: words.dic", "is a directory: words/"); empty when
// it is a regular file.
std::string_view whatIsWrong(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(std::filesystem::path(path), error);
  if (error && status.type() != std::filesystem::file_type::not_found) {
    throw std::filesystem::filesystem_error("status", std::filesystem::path(path), error);
  }
  switch (status.type()) {
    case std::filesystem::file_type::regular: return {};
    case std::filesystem::file_type::not_found: return "does not exist";
    case std::filesystem::file_type::directory: return "is a directory";
    default: return "is not a regular file";
  }
}

}  // namespace

void SpellChecker::load(const std::string& dictionaryPath, const std::string& affixPath) {
  if (const auto wrong = whatIsWrong(dictionaryPath); !wrong.empty()) {
    throw std::runtime_error(fmt::format("Dictionary file {}: {}", wrong, dictionaryPath));
  }
  if (const auto wrong = whatIsWrong(affixPath); !wrong.empty()) {
    throw std::runtime_error(fmt::format("Affix file {}: {}", wrong, affixPath));
  }
  hunspell_ = std::make_unique<Hunspell>(affixPath.c_str(), dictionaryPath.c_str());
}

bool SpellChecker::spell(const std::string& word) const {
  if (!hunspell_) throw std::logic_error("No dictionary is loaded");
  return hunspell_->spell(word);
}

}  // namespace oxbeam::foundation
