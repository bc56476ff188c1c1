/*
 * Compares the reusable components of two documents section by section. A table ties each
 * section's rule to the map that holds it and to a function with one common signature, and a
 * single loop runs through the table. The functions get untyped entries, follow references, cast
 * to the section's node type and hand over to the matching comparison class. Parameters and
 * security schemes need functions of their own, since their class depends on the entry's location
 * or type.
 */
#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/foundation/unreachable.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/security.hpp"

namespace oxbeam::openapi_diff {

namespace {

// A component entry is the node it defines or a reference standing for
// one, which is compared as the node it names, as references are elsewhere.
template <class T>
const T* entryAs(const openapi::Node* node) {
  // A null entry is an added or removed component and stays null. It has to be told apart from a
  // failed resolution, which is treated as a broken invariant below.
  if (node == nullptr) return nullptr;
  const T* entry = openapi::resolveAs<T>(node);
  if (entry == nullptr) foundation::unreachable("A component entry of another kind");
  return entry;
}

// Serves the sections where one class fits every entry. Diff and T must match, as T is the type
// the entries are cast to before the class sees them.
template <class Diff, class T>
void compareAs(const NodeDiff* owner, const openapi::Node* oldEntry, const openapi::Node* newEntry,
               ChangeCollector& collector) {
  Diff(owner).compare(entryAs<T>(oldEntry), entryAs<T>(newEntry), collector);
}

void compareComponentParameters(const NodeDiff* owner, const openapi::Node* oldEntry, const openapi::Node* newEntry,
                                ChangeCollector& collector) {
  const openapi::Parameter* oldParameter = entryAs<openapi::Parameter>(oldEntry);
  const openapi::Parameter* newParameter = entryAs<openapi::Parameter>(newEntry);
  // The old parameter chooses the class, and the new one only when there is no old one. A
  // parameter moved from query to header is therefore compared by the query class.
  compareParameters(*owner, oldParameter, newParameter, oldParameter != nullptr ? oldParameter : newParameter,
                    collector);
}

void compareSecuritySchemes(const NodeDiff* owner, const openapi::Node* oldEntry, const openapi::Node* newEntry,
                            ChangeCollector& collector) {
  const openapi::SecurityScheme* oldScheme = entryAs<openapi::SecurityScheme>(oldEntry);
  const openapi::SecurityScheme* newScheme = entryAs<openapi::SecurityScheme>(newEntry);
  // Two present schemes of different types must be handled before the switch, which picks one
  // class for both sides and would cast one of them to the wrong type.
  if (oldScheme != nullptr && newScheme != nullptr && oldScheme->schemeType() != newScheme->schemeType()) {
    // Schemes of two types share no field beyond the common ones: the change
    // is one of the type, the rest of each side belongs to its type.
    collector.recordNode(oldScheme, newScheme);
    collector.compareProperty(ConfigKey::SecuritySchemeType, newScheme,
                              openapi::securitySchemeTypeName(oldScheme->schemeType()),
                              openapi::securitySchemeTypeName(newScheme->schemeType()));
    owner->compareExtensions(oldScheme, newScheme, collector);
    return;
  }
  // Here the types are equal or one side is missing, so either scheme tells the class. At least
  // one entry must be present.
  const openapi::SecurityScheme* either = oldScheme != nullptr ? oldScheme : newScheme;
  switch (either->schemeType()) {
    case openapi::SecuritySchemeType::ApiKey:
      // Goes back to the untyped entries, so that compareAs casts both to the concrete scheme
      // class.
      return compareAs<ApiKeySecuritySchemeDiff, openapi::ApiKeySecurityScheme>(owner, oldEntry, newEntry, collector);
    case openapi::SecuritySchemeType::Http:
      return compareAs<HTTPSecuritySchemeDiff, openapi::HTTPSecurityScheme>(owner, oldEntry, newEntry, collector);
    case openapi::SecuritySchemeType::MutualTLS:
      return compareAs<MutualTLSSecuritySchemeDiff, openapi::MutualTLSSecurityScheme>(owner, oldEntry, newEntry,
                                                                                      collector);
    case openapi::SecuritySchemeType::OAuth2:
      return compareAs<OAuth2SecuritySchemeDiff, openapi::OAuth2SecurityScheme>(owner, oldEntry, newEntry, collector);
    case openapi::SecuritySchemeType::OpenIdConnect:
      return compareAs<OpenIDConnectSecuritySchemeDiff, openapi::OpenIdConnectSecurityScheme>(owner, oldEntry, newEntry,
                                                                                              collector);
  }
  foundation::unreachable("A security scheme type outside the five");
}

}  // namespace

void ComponentsDiff::compare(const openapi::Components* oldNode, const openapi::Components* newNode,
                             ChangeCollector& collector) const {
  using Compare = void (*)(const NodeDiff*, const openapi::Node*, const openapi::Node*, ChangeCollector&);
  // Pointers to the getter and the function let one loop handle sections whose node types differ.
  struct Section {
    ConfigKey key;
    const openapi::NodeMap& (openapi::Components::*map)() const;
    Compare compare;
  };
  // The sections are compared in the order of this table. A new one needs its rule, its map and a
  // function that accepts null on either side.
  static constexpr Section sections[] = {
      {ConfigKey::ComponentsSchemas, &openapi::Components::schemas, compareAs<SchemaDiff, openapi::Schema>},
      {ConfigKey::ComponentsResponses, &openapi::Components::responses, compareAs<ResponseDiff, openapi::Response>},
      {ConfigKey::ComponentsParameters, &openapi::Components::parameters, compareComponentParameters},
      {ConfigKey::ComponentsExamples, &openapi::Components::examples, compareAs<ExampleDiff, openapi::Example>},
      {ConfigKey::ComponentsRequestBodies, &openapi::Components::requestBodies,
       compareAs<RequestBodyDiff, openapi::RequestBody>},
      {ConfigKey::ComponentsHeaders, &openapi::Components::headers, compareAs<HeaderDiff, openapi::Header>},
      {ConfigKey::ComponentsSecuritySchemes, &openapi::Components::securitySchemes, compareSecuritySchemes},
      {ConfigKey::ComponentsLinks, &openapi::Components::links, compareAs<LinkDiff, openapi::Link>},
      {ConfigKey::ComponentsCallbacks, &openapi::Components::callbacks, compareAs<CallbackDiff, openapi::Callback>},
      {ConfigKey::ComponentsPathItems, &openapi::Components::pathItems, compareAs<PathItemDiff, openapi::PathItem>},
  };
  for (const Section& section : sections) {
    auto scope = collector.enter(oldNode, newNode, section.key);
    // The maps are read from both nodes without a null test, so both documents must have
    // components when this is called.
    steps::mapStep(collector, oldNode, newNode, section.key, &(oldNode->*section.map)(), &(newNode->*section.map)(),
                   [&](const openapi::Node* oldEntry, const openapi::Node* newEntry) {
                     // Graded as where the operations reached it, in both
                     // roles where both; as before where none did.
                     auto roles = collector.useRolesMet(oldEntry, newEntry);
                     // Must run while `roles` is alive, as the roles apply to what is reported
                     // during this call.
                     section.compare(this, oldEntry, newEntry, collector);
                   });
  }
  // Outside the loop, so that the last section's frame is closed and the changes belong to the
  // components object itself.
  compareExtensions(oldNode, newNode, collector);
}

}  // namespace oxbeam::openapi_diff
