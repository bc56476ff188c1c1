/*
 * Writes the description of a report's overall status as one line, the same for the three
 * formatters here; std::endl also flushes the stream.
 */
#include <ostream>

#include "formatters/text_formatters.hpp"

namespace oxbeam::openapi_diff {

namespace {

void writeStatus(std::ostream& stream, const Report& report) {
  stream << statusDescription(report.status) << std::endl;
}

}  // namespace

void StylishStatusFormatter::format(const Report& report) { writeStatus(*stream, report); }
void UnixStatusFormatter::format(const Report& report) { writeStatus(*stream, report); }
void VisualStudioStatusFormatter::format(const Report& report) { writeStatus(*stream, report); }

}  // namespace oxbeam::openapi_diff
