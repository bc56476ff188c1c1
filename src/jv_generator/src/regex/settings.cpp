/*
 * Keeps the state that the steps of a regex run share: the modes, the alerts collected so far, the
 * size budget and the statistics. EgretSettings is a single instance that reset prepares before
 * each run; addAlert then filters alerts by type and stores them as finished text, in plain or
 * HTML form. TextBudget and appendRepeated stop a run whose strings would grow too large by
 * throwing an EgretException.
 */
#include "oxbeam/jv_generator/regex/settings.hpp"

#include <iomanip>

namespace oxbeam::jv_generator {

RegexAlert::RegexAlert(std::string type, std::string message, RegexSpan span)
    : type(std::move(type)), message(std::move(message)), span1(span) {}

// Passing a fix sets hasFix, and that flag, not the text, makes format print the suggestion line.
RegexAlert::RegexAlert(std::string type, std::string message, std::string fix, RegexSpan span)
    : type(std::move(type)), message(std::move(message)), hasFix(true), suggestedFix(std::move(fix)), span1(span) {}

RegexAlert::RegexAlert(std::string type, std::string message, RegexSpan span1, RegexSpan span2)
    : type(std::move(type)), message(std::move(message)), span1(span1), span2(span2) {}

RegexAlert::RegexAlert(std::string type, std::string message, std::string fix, RegexSpan span1, RegexSpan span2)
    : type(std::move(type)),
      message(std::move(message)),
      hasFix(true),
      suggestedFix(std::move(fix)),
      span1(span1),
      span2(span2) {}

RegexAlert::RegexAlert(std::string type, std::string message, std::string fix)
    : type(std::move(type)), message(std::move(message)), hasFix(true), suggestedFix(std::move(fix)) {}

// Tests a planned length, so callers can ask before they allocate. A string of exactly the limit
// is accepted.
void TextBudget::checkLength(std::size_t length) {
  if (length > kMaxTestStringBytes) {
    throw EgretException("ERROR (unsupported): a test string would be longer than " +
                         std::to_string(kMaxTestStringBytes) + " bytes");
  }
}

// Keeps a running total over the strings of a run; reset clears the budget for the next one.
void TextBudget::charge(std::size_t bytes) {
  used_ += bytes;
  if (used_ > kMaxResultBytes) {
    throw EgretException("ERROR (unsupported): the test strings would take more than " +
                         std::to_string(kMaxResultBytes) + " bytes");
  }
}

void appendRepeated(std::string& out, std::string_view piece, std::uint64_t times) {
  if (piece.empty() || times == 0) return;
  // Dividing first keeps the multiplication below from wrapping. If the cap were 10, a piece of 3
  // bytes could repeat 10 / 3 = 3 times, and a fourth would need 12. The call asks for one byte
  // over the cap just to raise the error.
  if (times > kMaxTestStringBytes / piece.size()) TextBudget::checkLength(kMaxTestStringBytes + 1);
  TextBudget::checkLength(out.size() + piece.size() * times);
  out.reserve(out.size() + piece.size() * times);
  for (std::uint64_t i = 0; i < times; ++i) out.append(piece);
}

EgretSettings& EgretSettings::instance() {
  // Never destroyed, so that no run can meet a destroyed object at exit.
  static EgretSettings* settings = new EgretSettings();
  return *settings;
}

// Clearing reportedTypes matters as much as clearing the alerts: a type left from an earlier run
// would silence the same alert in this one.
void EgretSettings::reset(std::string regex, bool checkMode, bool webMode, std::string baseSubstring) {
  this->regex = std::move(regex);
  this->checkMode = checkMode;
  this->webMode = webMode;
  this->baseSubstring = std::move(baseSubstring);
  alerts.clear();
  reportedTypes.clear();
  budget.reset();
}

void EgretSettings::addAlert(const RegexAlert& alert) {
  // The first alert of a type wins, and later ones are dropped even when they point elsewhere in
  // the regex.
  if (reportedTypes.contains(alert.type)) return;
  reportedTypes.emplace(alert.type, alert.span1.start);
  // A suppressed warning keeps its type entered, so it still hides later
  // alerts of the same type.
  if (alert.isWarning && checkMode) return;
  // The text is built now, from the current regex and web mode, so both must be in place before
  // the first alert.
  alerts.push_back(format(alert));
}

namespace {

// In web form the alert is HTML: what comes from the regex must not become
// markup, only the alert's own line breaks and highlights.
void appendText(std::string& out, std::string_view text, bool web) {
  if (web) {
    appendEscapedHtml(out, text);
  } else {
    out.append(text);
  }
}

}  // namespace

void appendEscapedHtml(std::string& out, std::string_view text) {
  // Works on input bytes one at a time, so the & of an entity just written is not escaped again.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

std::string EgretSettings::format(const RegexAlert& alert) const {
  const std::string_view lineBreak = webMode ? "<br>" : "\n";
  const std::string_view markStart = webMode ? "<mark>" : "\x1b[33;44;1m";
  const std::string_view markEnd = webMode ? "</mark>" : "\x1b[0m";
  std::string text = alert.isWarning ? "WARNING (" : "VIOLATION (";
  appendText(text, alert.type, webMode);
  text += "): ";
  // A message flagged as formatted goes in untouched, so in web mode its creator has to escape the
  // foreign text in it.
  if (alert.messageIsFormatted) {
    text += alert.message;
  } else {
    appendText(text, alert.message, webMode);
  }
  text += lineBreak;
  if (alert.span1.start != -1) {
    text += "...Regex: ";
    for (std::size_t i = 0; i < regex.size(); ++i) {
      const auto position = static_cast<std::int32_t>(i);
      // Spans are inclusive, so the start mark goes before its character and the end mark after
      // it. For ab* with span 1-1 the web form is a<mark>b</mark>*.
      if (position == alert.span1.start || position == alert.span2.start) text += markStart;
      appendText(text, std::string_view(&regex[i], 1), webMode);
      if (position == alert.span1.end || position == alert.span2.end) text += markEnd;
    }
    text += lineBreak;
  }
  if (alert.hasFix) {
    text += "...Suggested fix: ";
    appendText(text, alert.suggestedFix, webMode);
    text += lineBreak;
  }
  if (alert.hasExample) {
    text += "...Example accepted string: ";
    appendText(text, alert.example, webMode);
    text += lineBreak;
  }
  return text;
}

void EgretStats::add(std::string group, std::string label, std::int32_t count) {
  entries_.push_back({std::move(group), std::move(label), count});
}

void EgretStats::print(std::ostream& out) const {
  const std::string* previous = nullptr;
  for (const StatEntry& entry : entries_) {
    // A rule is drawn where the group changes between neighbouring entries, so entries of one
    // group should be added together. No rule follows an entry whose group is empty.
    if (previous != nullptr && !previous->empty() && *previous != entry.group) out << std::string(38, '-') << '\n';
    out << std::left << std::setw(30) << entry.label << std::right << "| " << entry.count << '\n';
    previous = &entry.group;
  }
}

}  // namespace oxbeam::jv_generator
