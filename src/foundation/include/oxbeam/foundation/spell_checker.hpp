#pragma once

#include <memory>
#include <string>

class Hunspell;

namespace oxbeam::foundation {

/// Spell checking over a Hunspell dictionary.
class SpellChecker {
public:
  SpellChecker();
  ~SpellChecker();
  SpellChecker(SpellChecker&&) noexcept;
  SpellChecker& operator=(SpellChecker&&) noexcept;

  /// Loads a dictionary, replacing the previous one. Throws std::runtime_error
  /// when either path is not a regular file.
  void load(const std::string& dictionaryPath, const std::string& affixPath);

  /// True when the word is spelled correctly. Throws std::logic_error before a
  /// successful load.
  bool spell(const std::string& word) const;

private:
  std::unique_ptr<Hunspell> hunspell_;
};

}  // namespace oxbeam::foundation
