#include <string>
#include <string_view>
#include <unordered_set>

#include "oxbeam/openapi_generator_server_express/plugin.hpp"

namespace oxbeam::openapi_generator::server_express {

namespace {

bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Express 4 compiles a route to a regular expression; these characters, and
// ":" which starts a parameter, stand for themselves only behind a backslash.
bool isPatternCharacter(char c) { return std::string_view("\\^$.|?*+()[]:").find(c) != std::string_view::npos; }

/// A parameter name is the longest run of word characters after ":".
std::string parameterName(std::string_view text, std::unordered_set<std::string>& taken) {
  std::string name;
  for (char c : text) {
    // One "_" for each character: the bytes after the first of a UTF-8
    // sequence add none.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    name += isWordCharacter(c) ? c : '_';
  }
  const std::string base = name;
  for (int repeat = 2; !taken.insert(name).second; ++repeat) name = base + std::to_string(repeat);
  return name;
}

}  // namespace

std::string expressRoutePath(const std::string& path) {
  std::string out;
  out.reserve(path.size() + path.size() / 4);
  std::unordered_set<std::string> names;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '{') {
      const std::size_t close = path.find('}', i + 1);
      if (close != std::string::npos && close > i + 1) {
        out += ':';
        out += parameterName(std::string_view(path).substr(i + 1, close - i - 1), names);
        // A word character next would extend the name: the pattern of the
        // value ends it.
        if (close + 1 < path.size() && isWordCharacter(path[close + 1])) out += "([^/]+?)";
        i = close;
        continue;
      }
    }
    if (isPatternCharacter(c)) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace oxbeam::openapi_generator::server_express
