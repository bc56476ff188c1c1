/*
 * Scans a text dump of spans line by line and keeps the name and ids that tie a span to its
 * parent.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.hpp"

namespace oxbeam::test {

struct SpanRecord {
  std::string name;
  std::string spanId;
  std::string parentSpanId;
};

/// The span records of a trace file, in the order they were written.
inline std::vector<SpanRecord> readTrace(const std::filesystem::path& file) {
  // A file that cannot be opened gives an empty list.
  std::ifstream in(file);
  std::vector<SpanRecord> records;
  std::string line;
  // Cuts after the first ": ", so a name such as "a: b" stays whole.
  auto value = [&line] { return line.substr(line.find(": ") + 2); };
  while (std::getline(in, line)) {
    // Field lines fill the newest record, so this brace must precede them.
    if (line == "{")
      records.emplace_back();
    else if (line.starts_with("  name          : "))
      records.back().name = value();
    else if (line.starts_with("  span_id       : "))
      records.back().spanId = value();
    else if (line.starts_with("  parent_span_id: "))
      records.back().parentSpanId = value();
  }
  return records;
}

}  // namespace oxbeam::test
