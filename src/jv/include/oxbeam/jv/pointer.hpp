#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace oxbeam::jv {

/// A malformed JSON pointer text, or the parent of the empty pointer.
class JVPointerError : public std::exception {
public:
  explicit JVPointerError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

/// A parsed JSON pointer (RFC 6901): its reference tokens, unescaped.
class JVPointer {
public:
  JVPointer() = default;

  /// Replaces the tokens with those of the text; the empty text names the whole document.
  JVPointer& parse(std::string_view text);
  JVPointer& append(std::string token);
  JVPointer parent() const;
  std::string toString() const;

  const std::vector<std::string>& tokens() const { return tokens_; }
  size_t size() const { return tokens_.size(); }
  bool empty() const { return tokens_.empty(); }
  bool operator==(const JVPointer&) const = default;

private:
  std::vector<std::string> tokens_;
};

/// Appends the token with "~" written as "~0" and "/" as "~1".
void appendEscapedToken(std::string& out, std::string_view token);
/// Reads "~0" as "~" and "~1" as "/"; any other "~" raises "Invalid JSON pointer".
std::string unescapeToken(std::string_view token);
/// out = parent + "/" + the escaped key.
void childPointer(std::string& out, std::string_view parent, std::string_view key);
/// out = parent + "/" + the decimal index.
void childPointer(std::string& out, std::string_view parent, size_t index);
/// Every piece between separators, empty ones included.
std::vector<std::string> split(std::string_view text, char separator);
/// Slash-separated path against a pattern of literal segments, "*" and "{a,b}" alternatives.
bool pathMatches(std::string_view path, std::string_view pattern);

}  // namespace oxbeam::jv
