// GCC 12 reports a false maybe-uninitialized inside <regex> instantiations,
// which are emitted at the end of this file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "oxbeam/foundation/validators.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace oxbeam::foundation {
namespace {

using Predicate = std::function<bool(std::string_view)>;

// Runs one predicate over both lists. The trace quotes the text in question, and expectations let
// the remaining texts run after a failure.
void expectVerdicts(const Predicate& predicate, const std::vector<std::string>& accepted,
                    const std::vector<std::string>& refused) {
  for (const auto& text : accepted) {
    SCOPED_TRACE("should accept: " + text);
    EXPECT_TRUE(predicate(text));
  }
  for (const auto& text : refused) {
    SCOPED_TRACE("should refuse: " + text);
    EXPECT_FALSE(predicate(text));
  }
}

TEST(ValidatorsTest, Date) {
  // 2000 is a leap year because 400 divides it, while 1900 is divisible by 100 only. The whole
  // text must be the date, in ASCII digits: a trailing space or a full-width "２" is refused.
  expectVerdicts(isDate, {"2020-02-29", "2000-02-29", "0000-01-01", "9999-12-31", "2021-04-30"},
                 {"2019-02-29", "1900-02-29", "2020-1-05", "2020-01-00", "2020-13-01", "2021-04-31",
                  "2020-01-01T00:00:00Z", "", "2020-01-01 ", "２020-01-01", "2020/01/01"});
}

TEST(ValidatorsTest, DateTime) {
  // An offset or Z is required, but not both, and offsets reach up to 23:59. The fraction may have
  // many digits but not none, and the letters T and Z may be lower case.
  expectVerdicts(isDateTime,
                 {"1963-06-19t08:30:06.283185z", "1963-06-19T08:30:06Z", "1990-12-31T15:59:59-23:59",
                  "2020-01-01T00:00:00.123456789012+05:30"},
                 {"1963-06-19T08:30:06", "1963-06-19T08:30:06.5", "1990-12-31T15:59:59-24:00",
                  "1990-12-31T15:59:59+01:60", "1963-06-19T08:30:06.28123+01:00Z", "1963-06-19 08:30:06Z",
                  "1963-06-19T24:00:00Z", "1963-06-19T08:60:00Z", "1963-06-19T08:30:06.Z", "1963-06-19T8:30:06Z"});
}

TEST(ValidatorsTest, LeapSecondsOnlyAtMidnightUtcOfALeapDay) {
  // Second 60 is judged in UTC: 15:59:60 at -08:00 is 23:59:60Z. The day must also have had a leap
  // second, as 1998-12-31 did and 1999-12-31 did not.
  expectVerdicts(
      isDateTime,
      {"1998-12-31T23:59:60Z", "1998-12-31T15:59:60.123-08:00", "2016-12-31T23:59:60z", "1972-06-30T23:59:60Z"},
      {"1998-12-31T23:58:60Z", "1998-12-31T22:59:60Z", "1999-12-31T23:59:60Z", "1998-12-31T23:59:61Z",
       "1972-06-29T23:59:60Z"});
  // A time has no day to look up, so only the UTC minute counts: 01:29:60 at +01:30 is 23:59:60 of
  // the day before.
  expectVerdicts(isTime, {"23:59:60Z", "23:59:60+00:00", "01:29:60+01:30", "15:59:60-08:00"},
                 {"22:59:60Z", "12:00:00", "12:00:00.Z", "12:00:00+01:", "12:00:00+01:00 ", "2020-01-01T12:00:00Z"});
}

TEST(ValidatorsTest, DaysInMonth) {
  EXPECT_EQ(daysInMonth(2000, 2), 29u);
  EXPECT_EQ(daysInMonth(1900, 2), 28u);
  EXPECT_EQ(daysInMonth(2024, 2), 29u);
  EXPECT_EQ(daysInMonth(2023, 11), 30u);
  EXPECT_EQ(daysInMonth(2023, 12), 31u);
}

TEST(ValidatorsTest, Duration) {
  // Units come in a fixed order and at most once, weeks stand alone, and a T needs a part after
  // it. M means months before the T and minutes after it, so "P1M" and "PT1M" are both valid.
  expectVerdicts(
      isDuration, {"P4Y", "PT0S", "P1Y2M3DT4H5M6S", "P4W", "P1M", "PT1M", "P1DT1H", "P10Y10D"},
      {"P", "PT", "P1YT", "P1W2D", "PT0.5S", "p1y", "", "P1D1Y", "P1Y1Y", "PT1H1D", "PW", "P1", "1Y", "P1Y ", "P-1Y"});
}

TEST(ValidatorsTest, Email) {
  // A quoted local part may hold spaces or be empty, but its closing quote must be followed by the
  // @. What comes after the @ is checked loosely: "a@b" passes as a domain, while a space, a
  // bracket or a backslash does not.
  expectVerdicts(isEmail,
                 {"joe.bloggs@example", "\"joe bloggs\"@x", "joe@a@b", "a!#$%&'*+-/=?^_`{|}~@x", "\"\"@x", "x@1.2.3.4"},
                 {".joe@x", "joe.@x", "jo..e@x", "joe@", "joe", "", "@x", "a b@x", "\"open@x", "a@b c", "a@[", "a@b[",
                  "a@b\\", "a@b]", "\"q\"x@y"});
}

TEST(ValidatorsTest, Hostname) {
  // The longest label allowed and one byte more. Both are tried alone, first, last and in the
  // middle, so a count that does not restart at a dot, or skips the last label, shows up.
  const std::string label63(63, 'a');
  const std::string label64(64, 'a');
  expectVerdicts(isHostname,
                 {"a.example", "web9", "x-1.y", "a-.b", label63, label63 + ".b", "b." + label63, "a." + label63 + ".c"},
                 {"9a.example", "a..b", "a.", "a-", "", ".a", "a_b", "-a", label64, label64 + ".b", "b." + label64,
                  "a." + label64 + ".c", "caf\xC3\xA9"});
}

TEST(ValidatorsTest, IPv4) {
  expectVerdicts(isIPv4, {"192.168.0.1", "0.0.0.0", "255.255.255.255", "10.0.100.9"},
                 {"256.1.1.1", "01.1.1.1", "1.2.3", "1.2.3.4.", "1.2.3.4.5", "", "1..2.3", "1.2.3.04", "a.b.c.d",
                  "1.2.3.4 ", "1.2.3.1000"});
}

TEST(ValidatorsTest, IPv6) {
  // A dotted tail stands for two of the eight groups: six groups and an IPv4 address are complete,
  // while seven and an address are too many even with "::". The "::" may occur once, and the
  // dotted part must come last.
  expectVerdicts(isIPv6,
                 {"::1", "d6::", "1:d6::42", "::ffff:192.168.0.1", "1000:1000:1000:1000:1000:1000:255.255.255.255",
                  "::", "1:2:3:4:5:6:7:8", "ABCD:ef01::1", "::001.002.003.004"},
                 {"1::d6::42", "1:2:::3:4", ":2:3:4:5:6:7:8", "1:2:3:4:5:6:7:", "1:2:3:4:5:6:7", "12345::1",
                  "::999.1.1.1", "::1.2..3", "1::2:192.168.ff.1", "1:2:3:4:5:6:7::1.2.3.4", "", ":",
                  ":::", "1:2:3:4:5:6:7:8:9", "g::1", "::1.2.3.4:5", "1.2.3.4"});
}

TEST(ValidatorsTest, UriAndUriReference) {
  struct Case {
    const char* text;
    bool uri;
    bool reference;
  };
  // A reference may lack the scheme that a URI must have, so the two columns differ for "//a",
  // "a/b", "#f" and the empty text. A space, a backslash or an open bracket spoils both.
  const Case cases[] = {
      {"http://a/b", true, true},
      {"urn:uuid:f81d4fae-7dec-11d0-a765-00a0c91e6bf6", true, true},
      {"mailto:x@y", true, true},
      {"https://example.com:8080/p?q=1#f", true, true},
      {"//a", false, true},
      {"a/b", false, true},
      {"#f", false, true},
      {"", false, true},
      {"http://a/b\\c", false, false},
      {"a\\b", false, false},
      {"http://a/b c", false, false},
      {"a b", false, false},
      {"http://[::1", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isUri(c.text), c.uri);
    EXPECT_EQ(isUriReference(c.text), c.reference);
  }
  // An empty view without storage is the same empty text.
  EXPECT_FALSE(isUri(std::string_view()));
  EXPECT_TRUE(isUriReference(std::string_view()));
}

TEST(ValidatorsTest, UriTemplate) {
  expectVerdicts(isUriTemplate, {"/users/{id}", "", "/plain", "{?q,page*,lang:2}"},
                 {"{", "/a}b", "{a b}", "{}", "{a:12345678901}"});
}

TEST(ValidatorsTest, JsonPointer) {
  // A tilde must be followed by 0 or 1, and a pointer that is not empty starts with a slash. Other
  // bytes are free, and empty parts as in "//" are allowed.
  expectVerdicts(isJsonPointer, {"", "/", "/foo/0", "/a~0b/c~1d", "//", "/caf\xC3\xA9", "/ "},
                 {"foo", "/~", "/~2", "/a~", "#/a"});
}

TEST(ValidatorsTest, RelativeJsonPointer) {
  // The text starts with a number without leading zeros, then may have a signed shift that is not
  // zero, and then a pointer or "#". So "0+1/a" passes while "0+0" and "0+01" do not.
  expectVerdicts(isRelativeJsonPointer,
                 {"0", "1", "0#", "0/foo/bar", "2/0/baz/1/zip", "120/foo/bar", "0+1/a", "3-10#", "0/~0", "0#/"},
                 {"", "/foo/bar", "-1/foo", "+1/foo", "01/a", "01#", "0##", "abc", "0+0", "0+01", "0+", "1/~", "0 "});
}

TEST(ValidatorsTest, Uuid) {
  // The digit after the third hyphen must be 8, 9, a, b or 0, in either case. The 0 lets the
  // all-zero UUID through, while "c4aa" is refused.
  expectVerdicts(isUuid,
                 {"2EB8AA08-AA98-11EA-B4AA-73B441D16380", "2eb8aa08-aa98-11ea-b4aa-73b441d16380",
                  "00000000-0000-0000-0000-000000000000"},
                 {"2eb8aa08-aa98-11ea-c4aa-73b441d16380", "2eb8aa08aa9811eab4aa73b441d16380",
                  "2eb8aa08-aa98-11ea-b4aa-73b441d1638", "2eb8aa08-aa98-11ea-b4aa-73b441d16380a",
                  "2eb8aa0g-aa98-11ea-b4aa-73b441d16380", "{2eb8aa08-aa98-11ea-b4aa-73b441d16380}"});
}

TEST(ValidatorsTest, MediaType) {
  // A correct shape is not enough, since "application/foo" is refused. Parameters are taken
  // loosely, as "boundary" without a semicolon or value shows, but the names must be in lower
  // case.
  expectVerdicts(
      isMediaType,
      {"application/json", "text/plain; charset=utf-8", "*/*", "audio/json", "  image/png",
       "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "text/html;q=1",
       "multipart/form-data boundary"},
      {"Application/JSON", "text", "text /plain", "application/foo", "", "/json", "application/", "text/plain/x"});
}

TEST(ValidatorsTest, ContentEncodingAndLanguageCode) {
  expectVerdicts(isContentEncoding, {"7bit", "8bit", "binary", "quoted-printable", "base16", "base32", "base64"},
                 {"Base64", "base64 ", "", "gzip"});
  // Two letters are not enough either: "xx" has the right form and is still refused.
  expectVerdicts(isLanguageCode, {"en", "de", "aa", "zu", "nb"}, {"EN", "eng", "e", "", "xx", "en-US"});
}

TEST(ValidatorsTest, Regex) {
  expectVerdicts(isRegex, {"^[a-z]+$", "", "a|b", "(a)(?:b)\\d{2,3}", "\\((x)\\)"},
                 {"(", "[a-", "a{2,1}", "*a", "(?<"});
}

TEST(ValidatorsTest, Base64Verdict) {
  // The length must be a multiple of four, and padding may only close the text: "TW=u" has data
  // after it.
  expectVerdicts(isBase64, {"", "TWFu", "TWE=", "TQ=="}, {"TWF", "T===", "TW=u", "TW!u"});
}

// The scanners accept exactly the languages of the regular expressions they
// replace: random short texts over each pattern's alphabet get the same verdict.
TEST(ValidatorsTest, ScannersAgreeWithTheirRegularExpressions) {
  const auto ecma = std::regex::ECMAScript;
  // The pattern is moved into the returned function, so it is compiled once per case and not for
  // each of the 20000 texts.
  const auto matcher = [](std::regex pattern) {
    return [pattern = std::move(pattern)](const std::string& text) { return std::regex_match(text, pattern); };
  };
  // Every part is optional here, so this pattern alone would accept "P", "PT" and "P1YT". The two
  // patterns durationBare and durationOpenTime exist to take those out again.
  const std::regex durationParts(R"(^P(\d+Y)?(\d+M)?(\d+D)?(T(\d+H)?(\d+M)?(\d+S)?)?$)", ecma);
  const std::regex durationWeeks(R"(^P\d+W$)", ecma);
  const std::regex durationBare("^PT?$", ecma);
  const std::regex durationOpenTime("^P.+T$", ecma);
  const auto duration = [&](const std::string& text) {
    if (!std::regex_match(text, durationParts) && !std::regex_match(text, durationWeeks)) return false;
    return !std::regex_match(text, durationBare) && !std::regex_match(text, durationOpenTime);
  };

  struct Case {
    const char* name;
    Predicate scanner;
    std::function<bool(const std::string&)> reference;
    // Each alphabet mixes characters that belong with some that do not, such as the "a" for IPv4
    // or the "g" for UUIDs, so that refusals are tested too.
    std::string alphabet;
    // A valid text that mutations start from, so that long accepted texts occur too.
    std::string seed;
  };
  const Case cases[] = {
      {"IPv4", isIPv4, matcher(std::regex(R"(^((25[0-5]|(2[0-4]|1\d|[1-9]|)\d)\.?\b){4}$)", ecma)), "012569.a",
       "192.168.0.1"},
      {"JSON pointer", isJsonPointer, matcher(std::regex(R"(^(\/([^/~]|~0|~1)*)*$)", ecma)), "/~01a", "/a~0/~1b"},
      {"UUID", isUuid,
       matcher(std::regex("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[089ab][0-9a-f]{3}-[0-9a-f]{12}$",
                          ecma | std::regex::icase)),
       "09aAbBcfFg-", "2eb8aa08-aa98-11ea-b4aa-73b441d16380"},
      {"duration", isDuration, duration, "PTYMDWHS01.p", "P1Y2M3DT4H5M6S"},
  };

  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 20000; ++i) {
      std::string text;
      // Even rounds build a text of 0 to 13 characters from nothing. Odd rounds change a valid one
      // one to three times, since a 36-character UUID could never come from the even rounds.
      if (i % 2 == 0) {
        const std::size_t length = rng() % 14;
        for (std::size_t k = 0; k < length; ++k) text += c.alphabet[rng() % c.alphabet.size()];
      } else {
        text = c.seed;
        for (unsigned edits = 1 + rng() % 3; edits > 0; --edits) {
          // The position may be one past the end. Inserting there appends, while erasing and
          // overwriting are skipped, because both would reach outside the text.
          const std::size_t at = rng() % (text.size() + 1);
          const char replacement = c.alphabet[rng() % c.alphabet.size()];
          switch (rng() % 3) {
            case 0: text.insert(at, 1, replacement); break;
            case 1:
              if (at < text.size()) text.erase(at, 1);
              break;
            default:
              if (at < text.size()) text[at] = replacement;
              break;
          }
        }
      }
      ASSERT_EQ(c.scanner(text), c.reference(text)) << "text: " << text;
    }
  }
}

// The validators judge document text: long inputs must not exhaust the stack.
TEST(ValidatorsTest, MegabyteInputsReturn) {
  const std::size_t n = 1 << 20;
  const std::string digits(n, '1');
  // Grows by five bytes a round and stops at the first length that reaches n: 209716 rounds give
  // 1048580 bytes.
  const std::string pointer = [&] {
    std::string s;
    while (s.size() < n) s += "/a~0b";
    return s;
  }();
  // The digits have no unit letter, which shows only after all of them have been read; with "Y" in
  // the next line the same run is valid.
  EXPECT_FALSE(isDuration("P" + digits + "T"));
  EXPECT_TRUE(isDuration("P" + digits + "Y"));
  EXPECT_FALSE(isDateTime(digits));
  EXPECT_TRUE(isJsonPointer(pointer));
  EXPECT_TRUE(isRelativeJsonPointer("0" + pointer));
  EXPECT_FALSE(isIPv4(digits));
  EXPECT_FALSE(isIPv6(digits));
  EXPECT_FALSE(isUuid(digits));
  EXPECT_FALSE(isEmail(digits));
  EXPECT_FALSE(isHostname(digits));
  EXPECT_FALSE(isMediaType(digits));
  EXPECT_FALSE(isUri(digits));
  // A run of digits is a valid relative path, so a reference accepts what isUri refuses for want
  // of a scheme.
  EXPECT_TRUE(isUriReference(digits));
  EXPECT_TRUE(isUriTemplate(digits));
  EXPECT_FALSE(isRegex(digits));  // over the length bound
  EXPECT_FALSE(isBase64(digits + "!"));
}

TEST(ValidatorsTest, DeeplyNestedRegexIsRefusedWithoutCompiling) {
  const std::string nested = std::string(100'000, '(') + std::string(100'000, ')');
  EXPECT_FALSE(isRegex(nested));
  // 1000 nested groups are the most that pass. The next case has 1001 and only 2003 characters, so
  // the depth refuses it and not the length.
  EXPECT_TRUE(isRegex(std::string(1000, '(') + "a" + std::string(1000, ')')));
  EXPECT_FALSE(isRegex(std::string(1001, '(') + "a" + std::string(1001, ')')));
  EXPECT_TRUE(isRegex(std::string(1001, '[') + "\\(a]"));  // brackets are not groups
  // The longest pattern still compiled, one term after another.
  EXPECT_TRUE(isRegex(std::string(8 * 1024, 'a')));
  EXPECT_FALSE(isRegex(std::string(8 * 1024 + 1, 'a')));
}

// Compiling the longest patterns recurses deeply; a caller with little stack
// left (here a thread with 256 KiB) still gets the verdict.
TEST(ValidatorsTest, LongRegexVerdictDoesNotDependOnTheCallersStack) {
  // Carries the input to the thread and the verdicts back through one pointer. No lock is needed,
  // because the test reads the verdicts only after the join.
  struct Job {
    std::vector<std::pair<std::string, bool>> cases;
    std::vector<bool> verdicts;
  } job;
  // 1000 + 6191 + 1000 is 8191 characters at the full nesting depth. The extra ")" of the third
  // case makes 8192, still within the length bound, so that refusal comes from the unmatched
  // parenthesis.
  const std::string nested = std::string(1000, '(') + std::string(6191, 'a') + std::string(1000, ')');
  job.cases = {
      {std::string(8 * 1024, 'a'), true},    {nested, true}, {nested + ")", false},
      {std::string(4000, 'a') + "(", false}, {"(a)", true},  {std::string(32, '(') + std::string(32, ')'), true}};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* argument) -> void* {
                  auto* j = static_cast<Job*>(argument);
                  // The thread only stores its verdicts; they are compared in the test's own
                  // thread, where a failure can name the case.
                  for (const auto& [pattern, expected] : j->cases) j->verdicts.push_back(isRegex(pattern));
                  return nullptr;
                },
                &job),
            0);
  // The job lives on this function's stack, so the thread must have ended before the test goes on
  // or returns.
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  // Checked first, so that the loop below cannot index past the verdicts.
  ASSERT_EQ(job.verdicts.size(), job.cases.size());
  for (std::size_t i = 0; i < job.cases.size(); ++i) {
    EXPECT_EQ(job.verdicts[i], job.cases[i].second) << "case " << i;
  }
}

}  // namespace
}  // namespace oxbeam::foundation
