/*
 * Compares the security schemes of an old and a new document and records the differences in the
 * shared collector. Each scheme comparison takes a guard, records the node pair, steps through the
 * properties its own kind has and then hands both nodes to a common step for the description and
 * the extensions. An OAuth2 scheme also leads down to its flows object and from there to one
 * comparison per flow kind. Either node may be null, which turns the comparison into an addition
 * or a removal. Frames entered on the collector tell where a change belongs, so each one has to be
 * closed before the next sibling is compared.
 */
#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/security.hpp"

namespace oxbeam::openapi_diff {

// Runs last in the scheme comparisons, so a scheme's own properties are recorded before its
// description and extensions. The callers pass derived pointers; a null one stays null in the
// conversion to the base class, so an added or removed scheme is still seen as such here.
void SecuritySchemeDiff::compareCommon(const openapi::SecurityScheme* oldNode, const openapi::SecurityScheme* newNode,
                                       ChangeCollector& collector) const {
  steps::property(
      collector, ConfigKey::SecuritySchemeDescription, oldNode, newNode,
      [](const openapi::SecurityScheme& scheme) -> const auto& { return scheme.description(); });
  compareExtensions(oldNode, newNode, collector);
}

void ApiKeySecuritySchemeDiff::compare(const openapi::ApiKeySecurityScheme* oldNode,
                                       const openapi::ApiKeySecurityScheme* newNode, ChangeCollector& collector) const {
  // The guard is a local, so it is held until the whole comparison returns, the common step
  // included. When it tests false, nothing of this pair is recorded.
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::SecuritySchemeName, oldNode, newNode,
      [](const openapi::ApiKeySecurityScheme& scheme) -> const auto& { return scheme.name(); });
  // The location is compared as the name apiKeyLocationName gives it, so a change carries that
  // name and not the raw value. The reader returns by value because the name is a result of the
  // call, unlike the readers that hand out a reference to the node's own member.
  steps::property(
      collector, ConfigKey::SecuritySchemeIn, oldNode, newNode,
      [](const openapi::ApiKeySecurityScheme& scheme) { return openapi::apiKeyLocationName(scheme.location()); });
  compareCommon(oldNode, newNode, collector);
}

void HTTPSecuritySchemeDiff::compare(const openapi::HTTPSecurityScheme* oldNode,
                                     const openapi::HTTPSecurityScheme* newNode, ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  // As with the API key location, the scheme is turned into its name before it is compared. The
  // reader is called only for a node that exists: once per side when both are there, once in total
  // for an added or removed scheme.
  steps::property(
      collector, ConfigKey::SecuritySchemeScheme, oldNode, newNode,
      [](const openapi::HTTPSecurityScheme& scheme) { return openapi::httpAuthSchemeName(scheme.scheme()); });
  steps::property(
      collector, ConfigKey::SecuritySchemeBearerFormat, oldNode, newNode,
      [](const openapi::HTTPSecurityScheme& scheme) -> const auto& { return scheme.bearerFormat(); });
  compareCommon(oldNode, newNode, collector);
}

// This kind has no property of its own to step through, so after the node pair only the
// description and the extensions are compared.
void MutualTLSSecuritySchemeDiff::compare(const openapi::MutualTLSSecurityScheme* oldNode,
                                          const openapi::MutualTLSSecurityScheme* newNode,
                                          ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  compareCommon(oldNode, newNode, collector);
}

void OAuth2SecuritySchemeDiff::compare(const openapi::OAuth2SecurityScheme* oldNode,
                                       const openapi::OAuth2SecurityScheme* newNode, ChangeCollector& collector) const {
  // With neither side there is nothing to compare, and returning here keeps the flows frame below
  // from being entered for two null nodes.
  if (oldNode == nullptr && newNode == nullptr) return;
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  {
    // The block ends the frame before compareCommon runs. Without it, changes to the description
    // and the extensions would be recorded inside the flows frame.
    auto scope = collector.enter(oldNode, newNode, ConfigKey::SecuritySchemeFlows);
    // A missing scheme has no flows to read, so its side is passed on as null. For an added scheme
    // the flows are thus compared as null against the new ones, and what they hold is recorded as
    // added.
    OAuthFlowsDiff(this).compare(oldNode != nullptr ? oldNode->flows() : nullptr,
                                 newNode != nullptr ? newNode->flows() : nullptr, collector);
  }
  compareCommon(oldNode, newNode, collector);
}

void OpenIDConnectSecuritySchemeDiff::compare(const openapi::OpenIdConnectSecurityScheme* oldNode,
                                              const openapi::OpenIdConnectSecurityScheme* newNode,
                                              ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::SecuritySchemeOpenIdConnectUrl, oldNode, newNode,
      [](const openapi::OpenIdConnectSecurityScheme& scheme) -> const auto& { return scheme.openIdConnectUrl(); });
  compareCommon(oldNode, newNode, collector);
}

namespace {

// Reads one flow through a pointer to its getter, giving null when the flows object itself is
// absent. The four flow comparisons can so treat a missing flows object and a missing single flow
// alike.
template <class Flow>
const Flow* flowOf(const openapi::OAuthFlows* flows, const Flow* (openapi::OAuthFlows::*read)() const) {
  return flows != nullptr ? (flows->*read)() : nullptr;
}

}  // namespace

void OAuthFlowsDiff::compare(const openapi::OAuthFlows* oldNode, const openapi::OAuthFlows* newNode,
                             ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  {
    // Each flow kind gets a frame and a block of its own, so one flow's changes never land in the
    // frame of another. The frame is entered even if neither side has this flow; compareFlow then
    // returns at once and leaves it empty.
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OAuthFlowsAuthorizationCode);
    AuthorizationCodeOAuthFlowDiff(this).compare(flowOf(oldNode, &openapi::OAuthFlows::authorizationCode),
                                                 flowOf(newNode, &openapi::OAuthFlows::authorizationCode), collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OAuthFlowsClientCredentials);
    ClientCredentialsOAuthFlowDiff(this).compare(flowOf(oldNode, &openapi::OAuthFlows::clientCredentials),
                                                 flowOf(newNode, &openapi::OAuthFlows::clientCredentials), collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OAuthFlowsImplicit);
    ImplicitOAuthFlowDiff(this).compare(flowOf(oldNode, &openapi::OAuthFlows::implicit),
                                        flowOf(newNode, &openapi::OAuthFlows::implicit), collector);
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OAuthFlowsPassword);
    PasswordOAuthFlowDiff(this).compare(flowOf(oldNode, &openapi::OAuthFlows::password),
                                        flowOf(newNode, &openapi::OAuthFlows::password), collector);
  }
  compareExtensions(oldNode, newNode, collector);
}

// Compares what the flow kinds share: the refresh URL, the scopes and the extensions. Each flow
// kind calls it as the last of its own steps.
void OAuthFlowDiff::compareCommon(const openapi::OAuthFlow* oldNode, const openapi::OAuthFlow* newNode,
                                  ChangeCollector& collector) const {
  steps::property(
      collector, ConfigKey::OAuthFlowRefreshUrl, oldNode, newNode,
      [](const openapi::OAuthFlow& flow) -> const auto& { return flow.refreshUrl(); });
  {
    // A scope's description is its value: one added or removed with an empty
    // description leaves its keyed frame empty.
    auto scope = collector.enter(oldNode, newNode, ConfigKey::OAuthFlowScopes);
    // Each scope gets a frame keyed by its name inside the frame for all scopes, which is why the
    // changes below carry only descriptions. From {read: "Read"} to {read: "Read all", write:
    // "Write"}, write is added first with "Write", then read is compared, "Read" against "Read
    // all".
    steps::mapStep(collector, oldNode, newNode, ConfigKey::OAuthFlowScopes,
                   oldNode != nullptr ? &oldNode->scopes() : nullptr, newNode != nullptr ? &newNode->scopes() : nullptr,
                   [&](const std::string* oldValue, const std::string* newValue) {
                     // mapStep passes a null for at most one side, so once the old value is null
                     // the new one can be dereferenced, and the last branch has both.
                     if (oldValue == nullptr) {
                       collector.propertyAdded(ConfigKey::OAuthFlowScopes, newNode, *newValue);
                     } else if (newValue == nullptr) {
                       collector.propertyRemoved(ConfigKey::OAuthFlowScopes, oldNode, *oldValue);
                     } else {
                       collector.compareProperty(ConfigKey::OAuthFlowScopes, newNode, *oldValue, *newValue);
                     }
                   });
  }
  compareExtensions(oldNode, newNode, collector);
}

namespace {

/// Records the head and the flow's own URLs, then what every flow holds;
/// nothing when both flows are absent.
template <class Flow, class OwnSteps>
void compareFlow(const OAuthFlowDiff& diff, const Flow* oldNode, const Flow* newNode, ChangeCollector& collector,
                 OwnSteps ownSteps) {
  if (oldNode == nullptr && newNode == nullptr) return;
  auto guard = beginComparison(diff, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  // The steps run while the guard is still held and after the node pair is recorded. The callers'
  // lambdas capture by reference, which holds because they are called here and not kept.
  ownSteps();
}

// A template over the flow class, since it is used only for the flows that have this URL,
// authorization code and implicit, and reads it from the concrete type.
template <class Flow>
void authorizationUrl(ChangeCollector& collector, const Flow* oldNode, const Flow* newNode) {
  steps::property(
      collector, ConfigKey::OAuthFlowAuthorizationUrl, oldNode, newNode,
      [](const Flow& flow) -> const auto& { return flow.authorizationUrl(); });
}

// The counterpart for the authorization code, client credentials and password flows.
template <class Flow>
void tokenUrl(ChangeCollector& collector, const Flow* oldNode, const Flow* newNode) {
  steps::property(
      collector, ConfigKey::OAuthFlowTokenUrl, oldNode, newNode,
      [](const Flow& flow) -> const auto& { return flow.tokenUrl(); });
}

}  // namespace

void AuthorizationCodeOAuthFlowDiff::compare(const openapi::AuthorizationCodeOAuthFlow* oldNode,
                                             const openapi::AuthorizationCodeOAuthFlow* newNode,
                                             ChangeCollector& collector) const {
  compareFlow(*this, oldNode, newNode, collector, [&] {
    // The order of these calls is the order of recording: the flow's own URLs, then the refresh
    // URL, scopes and extensions.
    authorizationUrl(collector, oldNode, newNode);
    tokenUrl(collector, oldNode, newNode);
    compareCommon(oldNode, newNode, collector);
  });
}

void ClientCredentialsOAuthFlowDiff::compare(const openapi::ClientCredentialsOAuthFlow* oldNode,
                                             const openapi::ClientCredentialsOAuthFlow* newNode,
                                             ChangeCollector& collector) const {
  compareFlow(*this, oldNode, newNode, collector, [&] {
    tokenUrl(collector, oldNode, newNode);
    compareCommon(oldNode, newNode, collector);
  });
}

void PasswordOAuthFlowDiff::compare(const openapi::PasswordOAuthFlow* oldNode,
                                    const openapi::PasswordOAuthFlow* newNode, ChangeCollector& collector) const {
  compareFlow(*this, oldNode, newNode, collector, [&] {
    tokenUrl(collector, oldNode, newNode);
    compareCommon(oldNode, newNode, collector);
  });
}

void ImplicitOAuthFlowDiff::compare(const openapi::ImplicitOAuthFlow* oldNode,
                                    const openapi::ImplicitOAuthFlow* newNode, ChangeCollector& collector) const {
  compareFlow(*this, oldNode, newNode, collector, [&] {
    authorizationUrl(collector, oldNode, newNode);
    compareCommon(oldNode, newNode, collector);
  });
}

}  // namespace oxbeam::openapi_diff
