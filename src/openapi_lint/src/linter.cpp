#include "oxbeam/openapi_lint/linter.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "oxbeam/foundation/tracing.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi_lint/registry.hpp"
#include "oxbeam/openapi_lint/rule.hpp"

namespace oxbeam::openapi_lint {

namespace {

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

Linter::Linter() = default;

Linter::~Linter() = default;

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
      warnings_.push_back(std::string("Cannot load ruleset: ") + error.what());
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
      warnings_.push_back(std::string("Cannot load rule: ") + error.what());
      throw;
    } catch (const std::exception& error) {
      warnings_.push_back(std::string("Cannot load rule: ") + error.what());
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
    // An array names the severity and then the options; a shorter one fails
    // as reading its second element would, with the out-of-range error.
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

LintResult Linter::lintFile(openapi::Document& document, const std::string& path) {
  LintResult result;
  result.setFileName(std::filesystem::canonical(std::filesystem::absolute(path)).string());
  run(document, result);
  return result;
}

void Linter::run(openapi::Document& document, LintResult& result) {
  result.setDocument(&document);
  result.clearDocumentChanged();

  std::vector<Rule*> order;
  order.reserve(rules_.size());
  for (const auto& [name, rule] : rules_) order.push_back(rule.get());
  // Fixable first; the map already holds them by name.
  std::stable_partition(order.begin(), order.end(), [](const Rule* rule) { return rule->isFixable(); });

  if (autoFix_) {
    Stage stage("autoFix");
    for (Rule* rule : order) {
      if (rule->isFixable()) rule->fix(result);
    }
  }
  {
    Stage stage("check");
    result.setModelFrozen(true);
    for (Rule* rule : order) rule->check(result);
    result.setModelFrozen(false);
  }
  result.setDocument(nullptr);
}

}  // namespace oxbeam::openapi_lint
