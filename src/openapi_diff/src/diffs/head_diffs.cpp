// The comparisons of operations, parameters, bodies, responses, schemas and
// security schemes compare the node as a whole and its extensions; their
// properties and children are not compared yet.

#include "diffs/diffs.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/paths.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "oxbeam/openapi/security.hpp"

namespace oxbeam::openapi_diff {

namespace {

void compareHead(const NodeDiff& diff, const openapi::Node* oldNode, const openapi::Node* newNode,
                 ChangeCollector& collector) {
  auto guard = beginComparison(diff, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  diff.compareExtensions(oldNode, newNode, collector);
}

}  // namespace

void OperationDiff::compare(const openapi::Operation* oldNode, const openapi::Operation* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void CallbackDiff::compare(const openapi::Callback* oldNode, const openapi::Callback* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void SchemaDiff::compare(const openapi::Schema* oldNode, const openapi::Schema* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void ResponseDiff::compare(const openapi::Response* oldNode, const openapi::Response* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void ExampleDiff::compare(const openapi::Example* oldNode, const openapi::Example* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void RequestBodyDiff::compare(const openapi::RequestBody* oldNode, const openapi::RequestBody* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void HeaderDiff::compare(const openapi::Header* oldNode, const openapi::Header* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void PathParameterDiff::compare(const openapi::PathParameter* oldNode, const openapi::PathParameter* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void QueryParameterDiff::compare(const openapi::QueryParameter* oldNode, const openapi::QueryParameter* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void HeaderParameterDiff::compare(const openapi::HeaderParameter* oldNode, const openapi::HeaderParameter* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void CookieParameterDiff::compare(const openapi::CookieParameter* oldNode, const openapi::CookieParameter* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void ApiKeySecuritySchemeDiff::compare(const openapi::ApiKeySecurityScheme* oldNode, const openapi::ApiKeySecurityScheme* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void HTTPSecuritySchemeDiff::compare(const openapi::HTTPSecurityScheme* oldNode, const openapi::HTTPSecurityScheme* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void MutualTLSSecuritySchemeDiff::compare(const openapi::MutualTLSSecurityScheme* oldNode, const openapi::MutualTLSSecurityScheme* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void OAuth2SecuritySchemeDiff::compare(const openapi::OAuth2SecurityScheme* oldNode, const openapi::OAuth2SecurityScheme* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void OpenIDConnectSecuritySchemeDiff::compare(const openapi::OpenIdConnectSecurityScheme* oldNode, const openapi::OpenIdConnectSecurityScheme* newNode, ChangeCollector& collector) const {
  compareHead(*this, oldNode, newNode, collector);
}

void ParameterListDiff::compare(const openapi::PathItem* /*oldOwner*/, const openapi::PathItem* /*newOwner*/,
                                ChangeCollector& /*collector*/) const {}

void ParameterListDiff::compare(const openapi::Operation* /*oldOwner*/, const openapi::Operation* /*newOwner*/,
                                ChangeCollector& /*collector*/) const {}

}  // namespace oxbeam::openapi_diff
