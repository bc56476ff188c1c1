/*
 * Checks what GenerationDriver calls, in which order, and how it reports trouble. Small plugins
 * defined here record their calls, throw or add issues while a driver runs them on documents
 * written to a temporary directory. Plugins are added and given options before run(); the run then
 * reads the input, configures the plugin, lets it set up itself and its parts, and has the parts
 * collect data before they generate code. Errors come out as exceptions, issues as the run's
 * return value.
 */
#include "oxbeam/openapi_generator/driver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "oxbeam/openapi/openapi.hpp"
#include "oxbeam/openapi_generator/announce.hpp"
#include "temp_dir.hpp"

namespace oxbeam::openapi_generator {
namespace {

// Id uses a format that the configuration has to declare, so reading it with one shows that custom
// formats reach the reader.
constexpr const char* petstore = R"({"openapi": "3.1.0", "info": {"title": "t", "version": "1"}, "paths": {},
  "components": {"schemas": {"Id": {"type": "string", "format": "ssh-key"}}}})";

/// Records what the driver and the base stages call.
class RecordingPlugin final : public Plugin {
public:
  RecordingPlugin(GenerationDriver& driver, std::vector<std::string>& log) : Plugin(driver), log_(log) {}

  // The base class goes first, so the entry shows the fields after the call; a name it does not
  // know leaves them as they were.
  void setOption(const std::string& name, const std::string& value) override {
    Plugin::setOption(name, value);
    log_.push_back("option " + outputPath + "|" + packageName + "|" + packageVersion);
  }
  void configure(const jv::JV& root) override {
    log_.push_back(findConfigSection(root, "/commands/generate/test") ? "configure section" : "configure");
  }
  void applyDefaults() override { log_.push_back("applyDefaults"); }

protected:
  void configureSelf() override {
    log_.push_back(std::string("configureSelf ") + (document != nullptr ? "document" : "none"));
    // The reader saw the custom format of the configuration.
    log_.push_back(driver->nodeAt("/components/schemas/Id") != nullptr ? "node" : "no node");
  }
  void configureParts() override {
    log_.push_back("configureParts");
    // Two parts are enough to show that collectData() runs on both before generateCode() starts on
    // either. The log is held by reference and must outlive the parts.
    struct Recorded final : Part {
      Recorded(std::vector<std::string>& log, int n) : log(log), n(n) {}
      void collectData() override { log.push_back("collect " + std::to_string(n)); }
      void generateCode() override { log.push_back("generate " + std::to_string(n)); }
      std::vector<std::string>& log;
      int n;
    };
    parts.push_back(std::make_unique<Recorded>(log_, 1));
    parts.push_back(std::make_unique<Recorded>(log_, 2));
  }

private:
  std::vector<std::string>& log_;
};

class DriverTest : public testing::Test {
protected:
  std::vector<std::string> run(const std::optional<std::string>& configuration) {
    // Declared before the driver, so it is destroyed after the plugin that holds a reference to
    // it.
    std::vector<std::string> log;
    std::ostringstream out;
    GenerationDriver driver(out);
    driver.setInputPath(directory_.write("doc.json", petstore).string());
    if (configuration) driver.setConfigPath(directory_.write("config.yaml", *configuration).string());
    Plugin* plugin = driver.addPlugin(std::make_unique<RecordingPlugin>(driver, log));
    plugin->setOption("OutputPath", "ignored");
    plugin->setOption("outputPath", "out");
    plugin->setOption("packageName", "p");
    plugin->setOption("unknown", "x");
    driver.run();
    // Node lookup works during the run alone: the call that succeeds in configureSelf() throws
    // once run() has returned.
    EXPECT_THROW(driver.nodeAt("/"), std::bad_function_call);
    return log;
  }

  test::TempDir directory_;
};

TEST_F(DriverTest, ConfigureOrDefaultsThenStagesInOrder) {
  // One entry for each setOption() call in run(). "OutputPath" sets nothing, as names are
  // case-sensitive, and "unknown" repeats the entry before it.
  const std::vector<std::string> options = {"option ||", "option out||", "option out|p|", "option out|p|"};
  auto withConfig = [&](std::vector<std::string> rest) {
    std::vector<std::string> all = options;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  const std::vector<std::string> stages = {
      "configureSelf document", "node", "configureParts", "collect 1", "collect 2", "generate 1", "generate 2"};
  auto expected = [&](const char* first) {
    std::vector<std::string> all = withConfig({first});
    all.insert(all.end(), stages.begin(), stages.end());
    return all;
  };
  const std::string formats = "openapi:\n  custom_formats:\n    - {name: ssh-key, type: string}\n";
  EXPECT_EQ(run(formats), expected("configure"));
  EXPECT_EQ(run(formats + "commands:\n  generate:\n    test: {}\n"), expected("configure section"));
  // Without a configuration the format is unknown: the schema is read by its
  // type alone and the stages run all the same.
  const std::vector<std::string> unconfigured = run(std::nullopt);
  // Asks for the stages as one unbroken stretch and leaves open what is logged before them.
  EXPECT_TRUE(std::search(unconfigured.begin(), unconfigured.end(), stages.begin(), stages.end()) !=
              unconfigured.end());
}

TEST_F(DriverTest, ConfigurationErrorsNameTheFile) {
  struct Rejecting final : Plugin {
    using Plugin::Plugin;
    // Points at the value of x when the section exists, so that its position can be checked, and
    // passes no node otherwise, for a message without a position.
    void configure(const jv::JV& root) override {
      const jv::JV* section = findConfigSection(root, "/commands/generate/test");
      if (section != nullptr) throw ConfigError("Bad value", section->findMember("x"));
      throw ConfigError("No section", nullptr);
    }
  };
  struct Case {
    const char* configuration;
    const char* message;  // after "Invalid configuration file {path}: "
  };
  for (const Case& c :
       {Case{"{\"commands\": {\n  \"generate\": {\n    \"test\": {\n      \"x\": 1}}}}\n", "Bad value at (4, 12)"},
        Case{"other: 1\n", "No section"},
        Case{"openapi:\n  custom_formats: 3\n", "An array is expected for 'openapi.custom_formats' at (2, 19)"}}) {
    SCOPED_TRACE(c.configuration);
    std::ostringstream out;
    GenerationDriver driver(out);
    driver.setInputPath(directory_.write("doc.json", petstore).string());
    const std::string path =
        directory_.write(*c.configuration == '{' ? "config.json" : "config.yaml", c.configuration).string();
    driver.setConfigPath(path);
    driver.addPlugin(std::make_unique<Rejecting>(driver));
    try {
      driver.run();
      ADD_FAILURE();
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), "Invalid configuration file " + path + ": " + c.message);
    }
  }
}

TEST_F(DriverTest, AnnouncingPluginsPrintAfterTheRead) {
  std::ostringstream out;
  {
    GenerationDriver driver(out);
    driver.setInputPath(
        directory_.write("doc.json", R"({"openapi": "3.1.0", "info": {"title": "t", "version": "1"}})").string());
    driver.addPlugin(std::make_unique<server_go::Plugin>(driver))->setOption("outputPath", "out");
    driver.addPlugin(std::make_unique<client_python::Plugin>(driver));
    driver.run();
  }
  EXPECT_EQ(out.str(), "Running ServerGoPlugin\nRunning ClientPythonPluin\n");
  EXPECT_EQ(directory_.entryCount(), 1u);

  // A plugin must not announce itself when the read fails. This run has its own stream, since out
  // already holds the lines of the first.
  std::ostringstream none;
  GenerationDriver driver(none);
  driver.setInputPath(directory_.write("broken.json", "{").string());
  driver.addPlugin(std::make_unique<server_go::Plugin>(driver));
  EXPECT_THROW(driver.run(), std::exception);
  EXPECT_EQ(none.str(), "");
}

TEST_F(DriverTest, IssuesComeBackFromTheRunInPluginOrder) {
  struct Finding final : Plugin {
    Finding(GenerationDriver& driver, const char* message) : Plugin(driver), message(message) {}
    void configureParts() override {
      // One issue with a node and one without; two plugins doing this make the four issues
      // expected below.
      addIssue(IssueSeverity::Warning, message, document->components());
      addIssue(IssueSeverity::Error, message, nullptr);
    }
    const char* message;
  };
  std::ostringstream out;
  GenerationDriver driver(out);
  driver.setInputPath(directory_
                          .write("doc.json",
                                 "{\"openapi\": \"3.1.0\", \"info\": {\"title\": \"t\", "
                                 "\"version\": \"1\"},\n  \"components\": {}}")
                          .string());
  driver.addPlugin(std::make_unique<Finding>(driver, "first"));
  driver.addPlugin(std::make_unique<Finding>(driver, "second"));
  const std::vector<Issue> issues = driver.run();
  ASSERT_EQ(issues.size(), 4u);
  // The node's pointer leads the message; an issue about no node has none.
  EXPECT_EQ(issues[0].message, "/components: first");
  EXPECT_EQ(issues[0].position.line, 2);
  EXPECT_EQ(issues[1].message, "first");
  EXPECT_EQ(issues[1].position.line, -1);
  EXPECT_EQ(issues[3].message, "second");
  // An issue of severity Error does not make run() throw, so a caller has to ask for it with
  // hasErrors().
  EXPECT_TRUE(hasErrors(issues));
  // The plugin prints nothing itself.
  EXPECT_EQ(out.str(), "");
}

// A step missing in the middle or at the very start gives null, so a plugin can tell an absent
// section from one of the wrong kind, which throws.
TEST(FindConfigSection, AbsentStepsGiveNull) {
  jv::JV root(jv::ObjectTag{});
  jv::JV* generate = root.addObject("commands")->addObject("generate");
  generate->addObject("data");
  generate->addInteger("doc_html", 1);
  EXPECT_NE(findConfigSection(root, "/commands/generate/data"), nullptr);
  // A section of another kind is refused, not taken for an absent one.
  EXPECT_THROW(findConfigSection(root, "/commands/generate/doc_html"), std::exception);
  EXPECT_EQ(findConfigSection(root, "/commands/other/data"), nullptr);
  EXPECT_EQ(findConfigSection(jv::JV(jv::ObjectTag{}), "/commands/generate/data"), nullptr);
}

}  // namespace
}  // namespace oxbeam::openapi_generator
