#include "oxbeam/openapi_lint/linter.hpp"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "formatters/stylish.hpp"
#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/writer.hpp"
#include "oxbeam/openapi_lint/registry.hpp"
#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

namespace {

// The rest of a YAML stream would be lost by a rewrite.
void checkRewritable(const openapi::Document& document, const std::string& shown) {
  const jv::JVDocument* source = document.jvDocument();
  if (source != nullptr && source->documentCount() > 1) {
    throw std::runtime_error(
        fmt::format("Cannot rewrite {} in place: it holds {} YAML documents and only the last one was read", shown,
                    source->documentCount()));
  }
}

// Ends the span when the stage is left, also by an exception.
class Stage {
public:
  explicit Stage(const char* name) : span_(tracing::startSpan(name)) {}
  ~Stage() { span_->end(); }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

private:
  std::shared_ptr<tracing::Span> span_;
};

}  // namespace

Linter::Linter(std::ostream& out) : out_(out), formatter_(std::make_unique<StylishFormatter>(out)) {}

Linter::~Linter() = default;

void Linter::setFormatter(std::string_view name) { formatter_ = createFormatter(name, out_); }

void Linter::configureDefault() {
  jv::JV section(jv::ObjectTag{});
  section.addArray("extends")->appendString("recommended");
  configure(&section);
}

void Linter::configure(const jv::JV* section) {
  if (section == nullptr) return;
  if (section->kind() != jv::JVKind::Object) throw jv::BadVariantAccess();
  applyExtends(*section);
  applyRules(*section);
}

void Linter::applyExtends(const jv::JV& section) {
  const jv::JV* extends = section.findArray("extends");
  if (extends == nullptr) return;
  for (const jv::JV* element : extends->elements()) {
    try {
      std::unique_ptr<Ruleset> ruleset = createRuleset(element->asString());
      for (const auto& [name, setting] : ruleset->settings()) {
        auto found = rules_.find(name);
        if (found == rules_.end()) {
          found = rules_.emplace(name, createRule(name, setting.severity)).first;
        } else {
          found->second->setSeverity(setting.severity);
        }
        if (setting.options) found->second->configure(*setting.options);
      }
    } catch (const std::exception& error) {
      out_ << "Cannot load ruleset: " << error.what() << '\n';
    }
  }
}

void Linter::applyRules(const jv::JV& section) {
  const jv::JV* rules = section.findMember("rules");
  if (rules == nullptr) return;
  for (const auto& [name, value] : rules->members()) {
    try {
      applyRule(name, *value);
    } catch (const RuleConfigurationError& error) {
      out_ << "Cannot load rule: " << error.what() << '\n';
      throw;
    } catch (const std::exception& error) {
      out_ << "Cannot load rule: " << error.what() << '\n';
      throw RuleConfigurationError(name, "Invalid rule configuration");
    }
  }
}

void Linter::applyRule(const std::string& name, const jv::JV& value) {
  const std::string* severityText = nullptr;
  const jv::JV* options = nullptr;
  if (value.kind() == jv::JVKind::String) {
    severityText = &value.asString();
  } else if (value.kind() == jv::JVKind::Array) {
    // The element access's own out-of-range error, as users of the
    // configuration have always seen it.
    if (value.elements().size() < 2) openapi::throwInvalidVectorSubscript();
    severityText = &value.elements()[0]->asString();
    options = value.elements()[1];
  } else {
    throw RuleConfigurationError(name, "Invalid rule configuration");
  }
  if (*severityText == "off") {
    rules_.erase(name);
    return;
  }
  const Severity severity = severityFromText(*severityText);
  auto found = rules_.find(name);
  if (found == rules_.end()) {
    found = rules_.emplace(name, createRule(name, severity)).first;
  } else {
    found->second->setSeverity(severity);
  }
  if (options != nullptr) found->second->configure(*options);
}

void Linter::lintFile(openapi::Document& document, const std::string& path) {
  if (autoFix_) checkRewritable(document, path);
  result_.setFileName(std::filesystem::canonical(std::filesystem::absolute(path)).string());
  // Each file's report shows that file's findings.
  result_.clearIssues();
  run(document);
}

void Linter::run(openapi::Document& document) {
  result_.setDocument(&document);
  result_.clearDocumentChanged();

  std::vector<Rule*> order;
  order.reserve(rules_.size());
  for (const auto& [name, rule] : rules_) order.push_back(rule.get());
  // Fixable first; the map already holds them by name.
  std::stable_partition(order.begin(), order.end(), [](const Rule* rule) { return rule->isFixable(); });

  if (autoFix_) {
    Stage stage("autoFix");
    for (Rule* rule : order) {
      if (rule->isFixable()) rule->fix(result_);
    }
  }
  {
    Stage stage("check");
    for (Rule* rule : order) rule->check(result_);
  }
  // Only a changed model is written: the writer keeps what the model holds,
  // not comments or members it does not read.
  if (autoFix_) {
    if (result_.fileName().empty()) throw std::runtime_error("Cannot auto-fix: filename is not set");
    if (result_.documentChanged()) {
      checkRewritable(document, result_.fileName());
      openapi::writeDocument(document, result_.fileName());
    }
  }
  {
    Stage stage("format");
    formatter_->format(result_);
    out_.flush();
  }
  result_.setDocument(nullptr);
}

}  // namespace oxbeam::openapi_lint
