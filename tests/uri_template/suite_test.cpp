// Runs the uritemplate-test suite; cases where this library deliberately
// differs are listed with reasons in expected_deviations.json.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>

#include "oxbeam/uri_template/uri_template.hpp"

namespace {

namespace tpl = oxbeam::URI::Template;
using Json = nlohmann::json;
using Key = std::tuple<std::string, std::string, std::string>;  // file, group, template

// Each name is used twice: to build the path, and as the first member of the Key. Entries in the
// deviations list must therefore spell it the same way.
const char* const kFiles[] = {"spec-examples.json", "spec-examples-by-section.json", "extended-tests.json",
                              "negative-tests.json"};

// A missing file throws, and main does not catch it, so the run stops instead of passing with
// fewer cases.
Json readJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  return Json::parse(in);
}

// Strings are taken out with get because dump would add JSON quotes; other scalars use their JSON
// text, so the number 5 becomes "5".
std::string scalarText(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

tpl::Variables toVariables(const Json& object) {
  tpl::Variables variables;
  for (const auto& [name, value] : object.items()) {
    // A null value leaves the name out of the map, which makes it undefined during expansion.
    if (value.is_null()) continue;
    if (value.is_array()) {
      tpl::VarValue list(tpl::VarValue::List);
      for (const auto& item : value) list.list().push_back(scalarText(item));
      variables.emplace(name, std::move(list));
    } else if (value.is_object()) {
      tpl::VarValue map(tpl::VarValue::Map);
      for (const auto& [key, item] : value.items()) map.map().emplace(key, scalarText(item));
      variables.emplace(name, std::move(map));
    } else {
      variables.emplace(name, tpl::VarValue(scalarText(value)));
    }
  }
  return variables;
}

// Returns an empty text when the case passes, else what went wrong.
std::string runCase(const std::string& templ, const Json& expected, const tpl::Variables& variables) {
  std::string result;
  try {
    result = tpl::expand(tpl::parse(templ), variables);
  } catch (const std::exception& e) {
    // The suite marks a template that must fail with the value false, so an exception from either
    // parse or expand is a pass there.
    if (expected.is_boolean() && !expected.get<bool>()) return {};
    return std::string("threw: ") + e.what();
  }
  if (expected.is_string()) {
    // The added words and quotes keep a failure text non-empty even when the result itself is
    // empty, since empty means success.
    return result == expected.get<std::string>() ? "" : "gave '" + result + "'";
  }
  if (expected.is_array()) {
    // An array lists alternative outputs, and matching one of them is enough.
    for (const auto& candidate : expected) {
      if (candidate == result) return {};
    }
    return "gave '" + result + "'";
  }
  return "gave '" + result + "' where an error was expected";
}

// One registered suite case. With no reason the case must pass; with a reason it must fail, so an
// entry that is no longer needed shows up as a test failure.
class SuiteCase : public testing::Test {
public:
  SuiteCase(std::string templ, Json expected, tpl::Variables variables, const std::string* reason)
      : templ_(std::move(templ)), expected_(std::move(expected)), variables_(std::move(variables)), reason_(reason) {}

  void TestBody() override {
    const std::string failure = runCase(templ_, expected_, variables_);
    if (reason_ == nullptr) {
      EXPECT_EQ(failure, "") << "template " << templ_ << ", expected " << expected_.dump();
    } else {
      EXPECT_NE(failure, "") << "listed as an expected deviation (" << *reason_
                             << ") but passes: remove it from the list";
    }
  }

private:
  std::string templ_;
  Json expected_;
  tpl::Variables variables_;
  // Borrowed from the deviations map in main, which has to outlive the test; null means no
  // deviation is listed.
  const std::string* reason_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::string suiteDir = std::string(OXBEAM_TESTDATA_DIR) + "/uritemplate-test/";

  // Static storage lets the captureless lambda at the end of main use this map. The reason
  // pointers also stay valid while later code runs, because map nodes do not move.
  static std::map<Key, std::string> deviations;
  for (const auto& entry : readJson(std::string(OXBEAM_TEST_SOURCE_DIR) + "/expected_deviations.json")) {
    deviations.emplace(Key{entry.at("file"), entry.at("group"), entry.at("template")},
                       entry.at("reason").get<std::string>());
  }

  // Collects the key of every suite case, so the final test can find entries that match none.
  static std::set<Key> seen;
  for (const char* file : kFiles) {
    const Json suite = readJson(suiteDir + file);
    for (const auto& [group, body] : suite.items()) {
      const tpl::Variables variables = toVariables(body.at("variables"));
      int index = 0;
      for (const auto& testcase : body.at("testcases")) {
        const std::string templ = testcase.at(0);
        const Key key{file, group, templ};
        seen.insert(key);
        const auto found = deviations.find(key);
        const std::string* reason = found == deviations.end() ? nullptr : &found->second;
        // The running number tells apart cases in a group that repeat a template. The Key has no
        // such number, so those cases share one deviation entry.
        const std::string name = group + " #" + std::to_string(index++) + " " + templ;
        const Json expected = testcase.at(1);
        // The lambda captures by value because suite and the loop variables are gone by the time
        // RUN_ALL_TESTS calls it. GoogleTest deletes the returned object.
        testing::RegisterTest(file, name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [=]() -> testing::Test* { return new SuiteCase(templ, expected, variables, reason); });
      }
    }
  }

  // A misspelled entry would otherwise match nothing and be ignored silently.
  testing::RegisterTest("expected_deviations", "every entry names a suite case", nullptr, nullptr, __FILE__, __LINE__,
                        []() -> testing::Test* {
                          struct Check : testing::Test {
                            void TestBody() override {
                              for (const auto& [key, reason] : deviations) {
                                EXPECT_TRUE(seen.count(key)) << "no such case: " << std::get<0>(key) << " / "
                                                             << std::get<1>(key) << " / " << std::get<2>(key);
                              }
                            }
                          };
                          return new Check;
                        });
  // Registration has to be finished before this call, and its result becomes the exit code.
  return RUN_ALL_TESTS();
}
