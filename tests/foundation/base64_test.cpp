/*
 * Runs decode() over two tables: texts paired with the bytes they must give, and malformed texts
 * paired with the exact message of the std::runtime_error they must raise.
 */
#include "oxbeam/foundation/base64.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace oxbeam::base64 {
namespace {

TEST(Base64Test, Decodes) {
  struct Case {
    const char* text;
    // Holds its length, so a result may contain a zero byte: "AP8=" gives 0x00 0xFF, which a plain
    // C string would end at once.
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"TWFu", "Man"},
      {"TWE=", "Ma"},
      {"TQ==", "M"},
      {"TWFuTWFu", "ManMan"},
      {"AP8=", std::string("\0\xFF", 2)},
      {"+/+/", "\xFB\xFF\xBF"},
      {"TR==", "M"},  // low bits beyond the result are ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decode(c.text), c.expected);
  }
}

TEST(Base64Test, Errors) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The size is judged before the characters: "TWFu\nTWFu" has nine, so its newline is never the
  // reported reason.
  const Case cases[] = {
      {"TWF", "Invalid base64 encoded data - Size not divisible by 4"},
      {"TWFuT", "Invalid base64 encoded data - Size not divisible by 4"},
      {"T===", "Invalid base64 encoded data - Found more than 2 padding signs"},
      {"====", "Invalid base64 encoded data - Found more than 2 padding signs"},
      {"TW=u", "Invalid base64 encoded data - Invalid character"},
      {"TW!u", "Invalid base64 encoded data - Invalid character"},
      {"TQ==TWFu", "Invalid base64 encoded data - Invalid character"},  // padding inside
      {"TWFu\nTWFu", "Invalid base64 encoded data - Size not divisible by 4"},
      {"TWF\xC3", "Invalid base64 encoded data - Invalid character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      decode(c.text);
      // Without this, a decode that returns normally would pass, as the message is compared only
      // in the handler.
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace oxbeam::base64
