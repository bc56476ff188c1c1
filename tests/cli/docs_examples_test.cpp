// Runs the examples of README.md and docs/*.md, so that the documentation
// shows what the binary does. The convention, per page:
//
// - The page runs in a fresh directory that holds a copy of examples/.
// - A fenced block whose info text has `file=NAME` (```yaml file=oxbeam.yaml)
//   is written to NAME there, in the order of the page.
// - A ```console block holds commands, each on a line starting with "$ " (a
//   line ending in "\" goes on on the next line), each followed by the output
//   it shows: standard output and standard error together, without colours,
//   CR LF line ends shown as LF, with the directory shown as
//   /home/user/oxbeam. A line "..." stands for any number of lines. The
//   commands of a block run one after the other in one bash, with `oxbeam` on
//   the PATH; the files they leave stay for the next blocks of the page.
// - A command that exits with another status than 0 is followed by
//   "$ echo $?" and the status it shows.
// Other blocks (```sh, ```yaml without a file name) are not run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "markdown_page.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::test::MarkdownBlock;
using oxbeam::test::MarkdownPage;
using oxbeam::test::readMarkdownPage;
using oxbeam::test::runCommand;
using oxbeam::test::shellQuote;
using oxbeam::test::TempDir;

const fs::path kRoot = oxbeam::test::projectRoot(OXBEAM_TEST_SOURCE_DIR);
constexpr std::string_view kShownDirectory = "/home/user/oxbeam";
constexpr std::string_view kEndMark =
    "\x1e"
    "end of command";

struct Command {
  std::string text;
  std::vector<std::string> expected;
  std::size_t line = 0;
};

std::vector<Command> commandsOf(const MarkdownBlock& block) {
  std::vector<Command> commands;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < block.text.size()) {
    const std::size_t end = block.text.find('\n', start);
    lines.push_back(block.text.substr(start, end - start));
    start = end + 1;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("$ ")) {
      Command& command = commands.emplace_back();
      command.line = block.line + 1 + i;
      command.text = lines[i].substr(2);
      while (command.text.ends_with('\\') && i + 1 < lines.size()) command.text += "\n" + lines[++i];
    } else if (!commands.empty()) {
      commands.back().expected.push_back(lines[i]);
    } else {
      ADD_FAILURE() << "output before the first command at line " << block.line + 1 + i;
    }
  }
  return commands;
}

std::string withoutColours(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
      if (end < text.size() && text[end] == 'm') {
        i = end;
        continue;
      }
    }
    plain += text[i];
  }
  return plain;
}

// Lines without their trailing blanks, and without blank lines at the end.
std::vector<std::string> normalLines(const std::vector<std::string>& lines) {
  std::vector<std::string> normal;
  for (const std::string& line : lines) normal.push_back(line.substr(0, line.find_last_not_of(" \t") + 1));
  while (!normal.empty() && normal.back().empty()) normal.pop_back();
  return normal;
}

// The text with each CR LF line end as LF: a page cannot show the CR, and a
// terminal shows both alike.
std::string withLineFeeds(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  return plain;
}

std::vector<std::string> outputLines(std::string text, const std::string& directory) {
  text = withLineFeeds(withoutColours(text));
  for (std::size_t at = text.find(directory); at != std::string::npos; at = text.find(directory, at)) {
    text.replace(at, directory.size(), kShownDirectory);
    at += kShownDirectory.size();
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return normalLines(lines);
}

// Whether the lines match the pattern, whose "..." lines stand for any number
// of lines.
bool matches(const std::vector<std::string>& pattern, const std::vector<std::string>& lines) {
  // reachable[j]: the pattern so far can match the first j lines.
  std::vector<bool> reachable(lines.size() + 1, false);
  reachable[0] = true;
  for (const std::string& expected : pattern) {
    std::vector<bool> next(lines.size() + 1, false);
    for (std::size_t j = 0; j <= lines.size(); ++j) {
      if (expected == "...") {
        next[j] = reachable[j] || (j > 0 && next[j - 1]);
      } else {
        next[j] = j > 0 && reachable[j - 1] && lines[j - 1] == expected;
      }
    }
    reachable = std::move(next);
  }
  return reachable[lines.size()];
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<fs::path> pages() {
  std::vector<fs::path> found = {kRoot / "README.md"};
  std::vector<fs::path> docs;
  for (const auto& entry : fs::directory_iterator(kRoot / "docs")) {
    if (entry.path().extension() == ".md") docs.push_back(entry.path());
  }
  std::sort(docs.begin(), docs.end());
  found.insert(found.end(), docs.begin(), docs.end());
  return found;
}

void runPage(const fs::path& path) {
  const MarkdownPage page = readMarkdownPage(path);
  TempDir directory;
  TempDir scratch;
  fs::copy(kRoot / "examples", directory.path() / "examples", fs::copy_options::recursive);
  const std::string shown = fs::canonical(directory.path()).string();
  const std::string binDirectory = fs::path(OXBEAM_BINARY_PATH).parent_path().string();
  for (const MarkdownBlock& block : page.blocks) {
    const std::string where = path.filename().string() + ":" + std::to_string(block.line);
    if (const std::string name = block.attribute("file"); !name.empty()) {
      ASSERT_FALSE(fs::path(name).is_absolute() || name.find("..") != std::string::npos) << where;
      fs::create_directories((directory.path() / name).parent_path());
      directory.write(name, block.text);
      continue;
    }
    if (block.language() != "console") continue;
    const std::vector<Command> commands = commandsOf(block);
    if (commands.empty()) continue;
    std::string script = "export PATH=" + shellQuote(binDirectory) + ":\"$PATH\"\nexec 2>&1\nstatus=0\n";
    for (const Command& command : commands) {
      script += "(exit $status)\n" + command.text + "\nstatus=$?\nprintf '\\n%s %d\\n' " +
                shellQuote(std::string(kEndMark)) + " \"$status\"\n";
    }
    const fs::path scriptPath = scratch.write("block" + std::to_string(block.line) + ".sh", script);
    const oxbeam::test::ProcessResult result = runCommand("bash " + shellQuote(scriptPath.string()) + " </dev/null",
                                                          directory.str(), std::chrono::seconds(600));
    ASSERT_FALSE(result.timedOut) << where;
    std::string output = result.out;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const Command& command = commands[i];
      SCOPED_TRACE(path.filename().string() + ":" + std::to_string(command.line) + ": $ " + command.text);
      const std::size_t mark = output.find(std::string(kEndMark) + " ");
      ASSERT_NE(mark, std::string::npos) << "the command ended the shell\n" << output;
      const std::size_t end = output.find('\n', mark);
      const int status = std::stoi(output.substr(mark + kEndMark.size() + 1, end - mark - kEndMark.size() - 1));
      const std::vector<std::string> actual = outputLines(output.substr(0, mark), shown);
      output.erase(0, end + 1);
      const std::vector<std::string> expected = normalLines(command.expected);
      EXPECT_TRUE(matches(expected, actual)) << "shown:\n" << joined(expected) << "printed:\n" << joined(actual);
      if (status != 0) {
        EXPECT_TRUE(i + 1 < commands.size() && commands[i + 1].text == "echo $?")
            << "exits with " << status << ", which the page does not show with \"$ echo $?\"";
      }
    }
  }
}

class DocumentationExamples : public testing::TestWithParam<fs::path> {};

TEST_P(DocumentationExamples, RunAsShown) { runPage(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Pages, DocumentationExamples, testing::ValuesIn(pages()),
                         [](const testing::TestParamInfo<fs::path>& info) {
                           std::string name;
                           for (char c : info.param.stem().string()) {
                             name += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '_';
                           }
                           return name;
                         });

}  // namespace
