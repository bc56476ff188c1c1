/*
 * Declares one formatter for each pairing of three output forms with three kinds of report. They
 * add no state of their own: the inherited constructor sets up the base, and format takes the
 * report by const reference. The status classes read only the status of the base Report, while the
 * changelog and details classes need the matching derived report.
 */
#pragma once

// The status, changelog and details reports as whole documents: JSON
// ("json"), Markdown ("markdown") and an HTML page ("html"). Each builds its
// output whole and writes it once.

#include "oxbeam/openapi_diff/formatter.hpp"

namespace oxbeam::openapi_diff {

class JSONStatusFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

// The report must be a ChangelogReport; the cast in format throws std::bad_cast for another type.
class JSONChangelogFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

// The report must be a DetailedReport, whose changes become the elements of one array.
class JSONDetailsFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class MarkdownStatusFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class MarkdownChangelogFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class MarkdownDetailsFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class HTMLStatusFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class HTMLChangelogFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class HTMLDetailsFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

}  // namespace oxbeam::openapi_diff
