#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "oxbeam/jv/document.hpp"

namespace oxbeam::jv {

/// Reads a YAML stream; of several documents the last one is kept, and the
/// document records how many the stream held. Empty when the stream holds no
/// document. Throws a ParseError saying what is wrong and where.
///
/// Aliases become copies of their anchored node (within a budget, so that
/// nested aliases cannot blow up), merge keys are ordinary keys, collections
/// used as keys are refused, and nesting is limited to 1,000 collections.
std::unique_ptr<JVDocument> readYaml(std::istream& in);
std::unique_ptr<JVDocument> readYaml(std::string_view text);

namespace detail {
/// The same without the locations: the caller may release the text first and
/// then rebuild them, which lowers the peak memory of a load.
std::unique_ptr<JVDocument> readYamlUnindexed(std::string_view text);
/// The same through libyaml's events alone, whose answers the reader's own
/// reading of block text must give.
std::unique_ptr<JVDocument> readYamlThroughEvents(std::string_view text);
/// The same, the document also recording where each member's key stands.
std::unique_ptr<JVDocument> readYamlWithKeyPositions(std::string_view text);
/// The reader's own reading of block text alone: null where it leaves the
/// text to libyaml.
std::unique_ptr<JVDocument> readYamlBlock(std::string_view text);
}  // namespace detail

class YAMLWriter;

namespace detail {
/// The writer's text as the libyaml emitter alone gives it, which the block
/// text written directly must match byte for byte.
std::string writeYamlWithEmitter(const JVDocument& document, uint32_t indent);
}  // namespace detail

/// Writes a document as YAML: block style directly, flow style through the
/// libyaml emitter, whose text the block style reproduces. One writer serves
/// one document.
class YAMLWriter {
public:
  YAMLWriter();
  ~YAMLWriter();
  YAMLWriter(const YAMLWriter&) = delete;
  YAMLWriter& operator=(const YAMLWriter&) = delete;

  /// An empty function selects the document's default order.
  void setKeyOrder(KeyOrderFunction keyOrder);
  /// Spaces per level; 0 writes every collection in flow style.
  void setIndent(uint32_t count);
  /// Throws std::runtime_error naming the event that failed; the output is
  /// then incomplete and must be discarded.
  void write(const JVDocument& document);
  const std::string& output() const;
  /// The output, moved out of the writer.
  std::string takeOutput();

  /// True when the string must be double-quoted to read back as this string.
  static bool needsQuotes(std::string_view text);

private:
  friend std::string detail::writeYamlWithEmitter(const JVDocument& document, uint32_t indent);
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace oxbeam::jv
