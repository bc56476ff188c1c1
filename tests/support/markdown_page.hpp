#pragma once
// The parts of a Markdown page of the documentation that tests read back:
// its headings and its fenced code blocks, each with the line it starts on.

#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "temp_dir.hpp"

namespace oxbeam::test {

struct MarkdownHeading {
  int level = 0;
  std::string text;
  std::size_t line = 0;  // from 1
};

struct MarkdownBlock {
  std::string info;      // the text after the opening fence, e.g. "yaml file=oxbeam.yaml"
  std::string text;      // the lines between the fences, each ending in a newline
  std::size_t line = 0;  // of the opening fence, from 1
  /// The first word of the info text: the block's language.
  std::string language() const { return info.substr(0, info.find(' ')); }
  /// The value of a `key=value` word of the info text, empty when absent.
  std::string attribute(std::string_view key) const {
    std::istringstream words(info);
    std::string word;
    while (words >> word) {
      if (word.size() > key.size() && word.compare(0, key.size(), key) == 0 && word[key.size()] == '=') {
        return word.substr(key.size() + 1);
      }
    }
    return {};
  }
};

struct MarkdownPage {
  std::filesystem::path path;
  std::vector<std::string> lines;
  std::vector<MarkdownHeading> headings;
  std::vector<MarkdownBlock> blocks;

  /// The blocks between the heading and the next heading of the same or a
  /// higher level.
  std::vector<const MarkdownBlock*> blocksUnder(const MarkdownHeading& heading) const {
    std::size_t end = lines.size() + 1;
    for (const MarkdownHeading& other : headings) {
      if (other.line > heading.line && other.level <= heading.level) {
        end = other.line;
        break;
      }
    }
    std::vector<const MarkdownBlock*> found;
    for (const MarkdownBlock& block : blocks) {
      if (block.line > heading.line && block.line < end) found.push_back(&block);
    }
    return found;
  }
};

/// Reads the page; fences are lines starting with three backquotes.
inline MarkdownPage readMarkdownPage(const std::filesystem::path& path) {
  MarkdownPage page;
  page.path = path;
  std::istringstream in(readFile(path));
  std::string line;
  while (std::getline(in, line)) page.lines.push_back(line);
  MarkdownBlock* open = nullptr;
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    const std::string& text = page.lines[i];
    if (text.starts_with("```")) {
      if (open == nullptr) {
        open = &page.blocks.emplace_back();
        open->info = text.substr(3);
        open->line = i + 1;
      } else {
        open = nullptr;
      }
    } else if (open != nullptr) {
      open->text += text + "\n";
    } else if (text.starts_with('#')) {
      const std::size_t level = text.find_first_not_of('#');
      if (level != std::string::npos && text[level] == ' ') {
        page.headings.push_back({static_cast<int>(level), text.substr(level + 1), i + 1});
      }
    }
  }
  return page;
}

/// The project's source tree, from a test's source directory two levels down.
inline std::filesystem::path projectRoot(const std::filesystem::path& testSourceDir) {
  return testSourceDir.parent_path().parent_path();
}

}  // namespace oxbeam::test
