/*
 * Builds and runs the parts that pick among alternatives. buildChoice works in two passes: it
 * merges the branches with the surrounding set and drops the impossible ones, then adds the oneOf
 * restrictions, which depend on all survivors, and turns what remains into entries. When a sample
 * is made, one alternative is drawn with equal chance; ChoicePart hands its entry back to the
 * Runner, while MultiTypePart calls the chosen part directly inside the current entry.
 */
#include <algorithm>
#include <set>
#include <string>

#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "sample_parts.hpp"

// oneOf and anyOf: each branch merged with the rest of the schema set into a
// set of its own, of which a sample takes one; and several types, of which a
// sample takes one.

namespace oxbeam::jv_generator {

using openapi::NodeError;
using openapi::Schema;
using openapi::SchemaType;

// Rules out only a false schema or a set whose members leave no common type, such as string with
// integer. A true result does not promise that a sample exists.
bool SampleParts::Impl::viable(const SchemaSet& set) {
  for (const Member& m : set) {
    if (falsy(m.schema)) return false;
  }
  bool typed = false;
  return typeMask(set, typed) != 0;
}

std::unique_ptr<GenBase> SampleParts::Impl::buildChoice(const SchemaSet& set, std::size_t index, std::uint8_t which,
                                                        const Schema* origin) {
  const Schema& s = *set[index].schema;
  const std::size_t count = which == oneOfTaken ? s.oneOfCount() : s.anyOfCount();
  struct Branch {
    SchemaSet set;
    const Schema* schema;
    std::set<std::string, std::less<>> required;  // names the branch itself requires
  };
  std::vector<Branch> viableBranches;
  std::size_t allowingNull = 0;
  for (std::size_t b = 0; b < count; ++b) {
    const Schema* branch = which == oneOfTaken ? s.oneOfAt(b) : s.anyOfAt(b);
    if (branch == nullptr) continue;
    SchemaSet own;
    addWithAllOf(own, branch);
    SchemaSet next = set;
    // Marks this keyword as dealt with, so that the merged set does not branch on it again. This
    // has to precede normalize, while next is still a plain copy and index points to the same
    // member as in set.
    next[index].taken |= which;
    next.insert(next.end(), own.begin(), own.end());
    normalize(next);
    if (!viable(next) || !requiredAllowed(next)) continue;
    bool typed = false;
    const bool null = (typeMask(next, typed) & typeBit(SchemaType::Null)) != 0;
    // A set without a declared type is not counted, even if its mask includes null.
    if (typed && null) ++allowingNull;
    Branch entry{std::move(next), branch, {}};
    for (const Member& m : own) entry.required.insert(m.schema->required().begin(), m.schema->required().end());
    viableBranches.push_back(std::move(entry));
  }
  std::set<std::string, std::less<>> baseRequired;
  for (const Member& m : set) baseRequired.insert(m.schema->required().begin(), m.schema->required().end());
  // A sample matching several oneOf branches matches none: null where two
  // branches allow it, and a property another branch requires, are left out.
  const bool oneOf = which == oneOfTaken;
  std::vector<const Entry*> branches;
  for (Branch& branch : viableBranches) {
    if (oneOf && allowingNull >= 2) branch.set.push_back(Member{&notNull(), 0});
    if (oneOf) {
      std::vector<std::string> forbidden;
      for (const Branch& other : viableBranches) {
        for (const std::string& name : other.required) {
          // With base requiring "id", one branch "a" and another "b", the first set forbids "b"
          // and the second "a". "id" stays allowed even if a branch repeats it, because the base
          // demands it in every sample.
          if (!branch.required.contains(name) && !baseRequired.contains(name)) forbidden.push_back(name);
        }
      }
      if (!forbidden.empty()) branch.set.push_back(Member{&without(forbidden), 0});
    }
    normalize(branch.set);
    // The restrictions just added can empty a set that passed the first check: a branch allowing
    // nothing but null is dropped here once null is forbidden.
    if (!viable(branch.set)) continue;
    branches.push_back(entryFor(std::move(branch.set), branch.schema));
  }
  if (branches.empty()) throw NodeError("No branch of the schema can be generated", origin);
  return std::make_unique<ChoicePart>(std::move(branches));
}

// Once some member forbids additional properties, each required name must be a property of at
// least one member of the set. A closed schema with only "a", merged with a branch that requires
// "b" without describing it, is refused.
bool SampleParts::Impl::requiredAllowed(const SchemaSet& set) {
  bool closed = false;
  for (const Member& m : set) {
    const Schema* extra = m.schema->additionalProperties();
    closed = closed || (m.schema->additionalPropertiesNode() != nullptr && extra != nullptr && extra->isAlwaysFalse());
  }
  if (!closed) return true;
  for (const Member& m : set) {
    for (std::string_view name : m.schema->required()) {
      bool described = false;
      for (const Member& other : set) described = described || other.schema->property(name) != nullptr;
      if (!described) return false;
    }
  }
  return true;
}

// Sorts and deduplicates the caller's list in place, so that {b, a, b} and {a, b} share one cached
// schema. The schema sets keep plain pointers to the result; holding it by unique_ptr in the map
// keeps its address stable.
const Schema& SampleParts::Impl::without(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  auto [position, inserted] = withoutSchemas_.try_emplace(names);
  if (inserted) {
    position->second = std::make_unique<Schema>(nullptr);
    for (const std::string& name : names) position->second->addProperty(name)->ensureNotSchema();
  }
  return *position->second;
}

MultiTypePart::MultiTypePart(std::vector<std::unique_ptr<GenBase>> alternatives)
    : alternatives_(std::move(alternatives)) {
  // Both generating methods compute size() - 1, which would wrap round for an empty list.
  if (alternatives_.empty()) throw openapi::NodeError("Empty list of alternatives for multi-type part", nullptr);
}

void MultiTypePart::generate(Context& context, jv::JV& out) const {
  const std::size_t index = std::uniform_int_distribution<std::size_t>(0, alternatives_.size() - 1)(context.engine());
  alternatives_[index]->generate(context, out);
}

bool MultiTypePart::generateJson(Context& context, JsonText& out) const {
  const std::size_t index = std::uniform_int_distribution<std::size_t>(0, alternatives_.size() - 1)(context.engine());
  const GenBase& chosen = *alternatives_[index];
  // An alternative that cannot write text is made as a value here, not by returning false: the
  // Runner would then call generate, which draws again and could take a different alternative.
  if (!chosen.generateJson(context, out)) runner(context).writeMade(chosen, out);
  return true;
}

void ChoicePart::generate(Context& context, jv::JV& out) const {
  const std::size_t index = std::uniform_int_distribution<std::size_t>(0, branches_.size() - 1)(context.engine());
  runner(context).generateEntry(branches_[index], out);
}

bool ChoicePart::generateJson(Context& context, JsonText& out) const {
  const std::size_t index = std::uniform_int_distribution<std::size_t>(0, branches_.size() - 1)(context.engine());
  runner(context).generateEntryJson(branches_[index], out);
  return true;
}

}  // namespace oxbeam::jv_generator
