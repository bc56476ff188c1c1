/*
 * Loads flat objects of keys and texts into a LocaleCatalogue under a locale name and looks them
 * up again; a lookup without a match gives no value rather than an error, while data of the wrong
 * kind makes load() throw.
 */
#include "oxbeam/openapi_generator/locale_catalogue.hpp"

#include <gtest/gtest.h>

namespace oxbeam::openapi_generator {
namespace {

TEST(LocaleCatalogue, LoadsAndFindsByLocaleAndKey) {
  LocaleCatalogue catalogue;
  jv::JV de(jv::ObjectTag{});
  de.addString("/info/title", "Titel");
  de.addString("/info/description", "Beschreibung");
  jv::JV fr(jv::ObjectTag{});
  fr.addString("/info/title", "Titre");
  catalogue.load("de", de);
  catalogue.load("fr", fr);
  catalogue.load("en", jv::JV(jv::ObjectTag{}));
  EXPECT_EQ(catalogue.find("de", "/info/title"), "Titel");
  EXPECT_EQ(catalogue.find("fr", "/info/title"), "Titre");
  EXPECT_EQ(catalogue.find("fr", "/info/description"), std::nullopt);
  EXPECT_EQ(catalogue.find("en", "/info/title"), std::nullopt);
  EXPECT_EQ(catalogue.find("it", "/info/title"), std::nullopt);
  jv::JV again(jv::ObjectTag{});
  again.addString("/info/title", "Neu");
  // A second load for the same locale merges key by key: the new title replaces the old one and
  // the description stays.
  catalogue.load("de", again);
  EXPECT_EQ(catalogue.find("de", "/info/title"), "Neu");
  EXPECT_EQ(catalogue.find("de", "/info/description"), "Beschreibung");
}

TEST(LocaleCatalogue, RejectsWhatIsNoObjectOfStrings) {
  LocaleCatalogue catalogue;
  try {
    catalogue.load("de", jv::JV(jv::ArrayTag{}));
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Invalid locale data");
  }
  // A value that is no string is refused, and the message names its key.
  jv::JV numbers(jv::ObjectTag{});
  numbers.addInteger("a", 1);
  try {
    catalogue.load("de", numbers);
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Invalid literal for key: a");
  }
}

}  // namespace
}  // namespace oxbeam::openapi_generator
