#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "oxbeam/jv/jv.hpp"

namespace oxbeam::openapi_generator {

/// Translated texts by locale and key, loaded from --i18n files.
class LocaleCatalogue {
public:
  LocaleCatalogue();
  ~LocaleCatalogue();
  LocaleCatalogue(const LocaleCatalogue&) = delete;
  LocaleCatalogue& operator=(const LocaleCatalogue&) = delete;

  /// Stores every member of an object of strings under the locale, replacing
  /// earlier texts of the same keys. std::runtime_error "Invalid locale data"
  /// for a value that is no object, "Invalid literal for key: " + key for a
  /// member that is no string.
  void load(const std::string& locale, const jv::JV& value);
  /// The text of exactly that locale and key.
  std::optional<std::string> find(const std::string& locale, const std::string& key) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace oxbeam::openapi_generator
