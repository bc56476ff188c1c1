#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi_diff/config_key.hpp"
#include "oxbeam/openapi_diff/node_diff_config.hpp"

namespace oxbeam::openapi_diff {

/// Where a compared node stands: in what the API receives (a request), in
/// what it sends (a response), in both, or in neither (a component no
/// operation reaches, or a node outside requests and responses).
enum class Role : std::uint8_t {
  Unused = 0,
  Request = 1,
  Response = 2,
  Both = 3,
};

/// What readings of rules set, taken whole: per key and role (no role,
/// request, response) the slots they named and the grades those hold, and the
/// extension rules they wrote. The built-in ruleset is built into the program
/// as one, taken from its texts when the program is built.
struct RulesetImage {
  struct Word {
    std::uint64_t named = 0;
    std::uint64_t grades = 0;
  };
  struct Extension {
    /// A node kind (oxbeam::openapi::NodeType), or -1 for the default rules.
    std::int32_t type = -1;
    std::string_view name;
    std::uint64_t grades = 0;
  };
  /// The words of no role, of requests and of responses, each set once.
  using Words = std::array<Word, 3>;
  std::span<const Words> words;
  /// Per key, its entry in `words`: most keys share theirs with others.
  std::span<const std::uint16_t> rules;
  std::span<const Extension> extensions;
};

/// The diff rule table: one rule word per ConfigKey and role and the rules of
/// extensions. Every rule starts at None. A rule written with one severity
/// sets the word of every role alike; a severity may instead be given per
/// role ("request", "response", "unused") and per condition ("narrowed",
/// "widened"; "if"/"then"/"else").
class Configuration {
public:
  /// The rule word of the key where no role applies.
  oxbeam::openapi_diff::NodeDiffConfig get(oxbeam::openapi_diff::ConfigKey key) const;
  /// The rule word of the key in a request, a response or neither; Both has
  /// no word of its own (see grade).
  oxbeam::openapi_diff::NodeDiffConfig get(oxbeam::openapi_diff::ConfigKey key, oxbeam::openapi_diff::Role role) const;
  /// The slot of the key's word for the role; for Both the stricter of the
  /// request and the response grade.
  oxbeam::openapi_diff::ChangeSeverity grade(oxbeam::openapi_diff::ConfigKey key, NodeDiffConfig::Slot slot,
                                             oxbeam::openapi_diff::Role role) const;
  /// The rule of an extension of a node kind: the kind's rule of the name, the
  /// kind's "*" rule, the default rule of the name, the default "*" rule, the
  /// first that exists; every slot None when none does. Located parameter,
  /// typed security scheme and typed flow kinds count as their family kind.
  oxbeam::openapi_diff::NodeDiffConfig extensionRule(oxbeam::openapi::NodeType type, std::string_view name) const;

  /// Applies a configuration object: "extends" (only "recommended") and then
  /// "rules". Each reading replaces only the slots it names. Errors are
  /// oxbeam::jv::JVError on the offending value; what was read before stays.
  void read(const oxbeam::jv::JV& configuration);
  /// Applies a diff section of the configuration file: as `read`, after the
  /// "recommended" ruleset when the section has no "extends" ("extends": []
  /// starts from no grades at all).
  void configure(const oxbeam::jv::JV& section);
  /// Whether every change is graded None: no rule reports anything.
  bool gradesNothing() const;

  /// Applies the built-in "recommended" ruleset, as reading its texts would.
  void readRecommended();
  /// Applies an image as the readings it was taken from would: the slots they
  /// named take its grades, the others stay; its extension rules replace
  /// those of the same kind and name.
  void apply(const oxbeam::openapi_diff::RulesetImage& image);

  using ExtensionRules = std::map<std::string, oxbeam::openapi_diff::NodeDiffConfig, std::less<>>;
  /// The extension rules written so far: by node kind, and the defaults.
  const std::map<oxbeam::openapi::NodeType, ExtensionRules>& extensionRules() const { return extensionRules_; }
  const ExtensionRules& defaultExtensionRules() const { return defaultExtensionRules_; }

private:
  void readRules(const oxbeam::jv::JV& rules);
  void readSection(const oxbeam::openapi_diff::RuleSection& section, std::int32_t sectionIndex,
                   const oxbeam::jv::JV& value);

  /// Per key: the word of no role, of requests and of responses.
  std::array<std::array<oxbeam::openapi_diff::NodeDiffConfig, 3>, configKeyCount> rules_{};
  std::map<oxbeam::openapi::NodeType, ExtensionRules> extensionRules_;
  ExtensionRules defaultExtensionRules_;
};

/// The objects of a diff section that the rule table reads and their
/// members: the section itself (path ""), "rules", "rules.defaults" and each
/// section of rules. The members of a rule's own object ("add", "remove", ...)
/// are checked as the rule is read.
std::vector<oxbeam::jv::ConfigSection> configurationSections();

/// The members a rule's grade may be written with: "add", "remove", "modify",
/// their "_item" forms, the roles ("request", "response", "unused"), the
/// directions ("narrowed", "widened") and a condition ("if", "then", "else").
std::vector<std::string_view> gradeKeys();

/// "none", "non_functional", "non_breaking", "breaking" or "nested", exact;
/// anything else is a JVError "Invalid grade 'x' (the grades are ...)" on the
/// value.
oxbeam::openapi_diff::ChangeSeverity parseSeverity(const oxbeam::jv::JV& value);

/// The texts of the built-in "recommended" ruleset, parsed anew: the grades
/// of every rule, then the grades by role and direction of change read over
/// them. A run takes the image built from them (Configuration::readRecommended).
std::unique_ptr<oxbeam::jv::JVDocument> loadRecommendedRuleset();
std::unique_ptr<oxbeam::jv::JVDocument> loadRecommendedDirections();

}  // namespace oxbeam::openapi_diff
