#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "oxbeam/jv/document.hpp"

namespace oxbeam::jv {

enum class JSONWriterState : int32_t {
  Start = 0,
  MapStart = 1,
  MapKey = 2,
  MapValue = 3,
  ArrayStart = 4,
  InArray = 5,
  Complete = 6,
  Error = 7,
};

/// A refused token; what() names the code.
class JSONWriterError : public std::exception {
public:
  explicit JSONWriterError(int32_t code) : code_(code) {}
  int32_t code() const { return code_; }
  const char* what() const noexcept override;

private:
  int32_t code_;
};

/// Builds JSON text in memory, one token at a time, with a state per nesting level.
class JSONWriter {
public:
  /// Containers may nest at most this deep minus one: above the readers'
  /// limit, so that whatever was read can be written.
  static constexpr uint32_t kMaxDepth = 1024;

  JSONWriter();

  void setKeyOrder(KeyOrderFunction keyOrder);
  void setIndent(uint32_t count);
  /// With an indent, an empty array or object is written as "[]" or "{}"
  /// rather than over two lines; off by default.
  void setCompactEmpty(bool compact) { compactEmpty_ = compact; }
  /// Writes the root; a document without one is written as null.
  void write(const JVDocument& document);
  const std::string& output() const { return output_; }
  std::string takeOutput() { return std::move(output_); }
  void reserve(size_t bytes) { output_.reserve(bytes); }
  /// Hands the text written so far to `drain`, and goes on from an empty
  /// text, whenever it has reached `bytes` as a container starts: a large
  /// document then goes out in pieces through one small buffer. What is left
  /// at the end stays in output().
  void drainEvery(size_t bytes, std::function<void(std::string_view)> drain) {
    drainAt_ = bytes;
    drain_ = std::move(drain);
  }

  void writeValue(const JV& node);
  void openObject();
  void closeObject();
  void openArray();
  void closeArray();
  void writeNull();
  void writeBoolean(bool value);
  void writeNumber(const Number& value);
  void writeString(std::string_view text);

private:
  void checkState() const;
  void checkNotKey() const;
  void separatorAndIndent();
  void afterValue(JSONWriterState& state);
  void finalNewline();
  void open(JSONWriterState state, char bracket);
  void close(char bracket);
  void appendIndent(uint32_t depth);

  uint32_t depth_ = 0;
  uint64_t indent_ = 2;
  std::string indentString_ = "  ";
  JSONWriterState states_[kMaxDepth] = {};
  std::string output_;
  KeyOrderFunction keyOrder_;
  std::string indentRun_;
  bool compactEmpty_ = false;
  size_t drainAt_ = SIZE_MAX;
  std::function<void(std::string_view)> drain_;
};

/// Appends the text as JSONWriter writes a string: quoted and escaped.
void appendJsonString(std::string& out, std::string_view text);

/// Appends the value as a JSONWriter indenting by two spaces, keys in byte
/// order, writes it nested `depth` containers deep, from its first bracket or
/// token to its last: lines after the first take that depth's indentation.
void appendNestedJson(std::string& out, const JV& value, uint32_t depth);

}  // namespace oxbeam::jv
