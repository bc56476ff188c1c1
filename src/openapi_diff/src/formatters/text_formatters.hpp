/*
 * Declares one final class for each pairing of the three reports with the three layouts, nine in
 * all, so choosing a class chooses both. Each class inherits the constructors of BasicFormatter
 * and overrides format, adding no fields of its own, so any state kept between construction and
 * the call belongs to the base. The report comes in by const reference and format returns nothing,
 * so the text is not handed back to the caller as a result.
 */
#pragma once

// The status, changelog and details reports as plain text: aligned columns
// ("stylish"), file:line:column lines ("unix") and file(line,column) lines
// ("visualstudio").

#include "oxbeam/openapi_diff/formatter.hpp"

namespace oxbeam::openapi_diff {

class StylishStatusFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  // Marked override, so a change to the signature in the base stops the build here instead of
  // leaving a second, unrelated format behind.
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class UnixStatusFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class VisualStudioStatusFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class StylishChangelogFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class UnixChangelogFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class VisualStudioChangelogFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class StylishDetailsFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class UnixDetailsFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

class VisualStudioDetailsFormatter final : public BasicFormatter {
public:
  using BasicFormatter::BasicFormatter;
  void format(const oxbeam::openapi_diff::Report& report) override;
};

}  // namespace oxbeam::openapi_diff
