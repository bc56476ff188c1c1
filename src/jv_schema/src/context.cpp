#include "oxbeam/jv_schema/context.hpp"

#include <utility>

#include "dialects.hpp"
#include "oxbeam/foundation/text.hpp"
#include "oxbeam/jv/jv.hpp"
#include "uri.hpp"

namespace oxbeam::jv::schema {

// The dialect identifiers are defined once, in the value layer (dialect_ids).

const std::string& defaultBaseUri() {
  static const std::string uri = "https://oxbeam.invalid/";
  return uri;
}

std::string resolveIdUri(const std::string& id, const std::string& base) {
  auto resolved = detail::resolveUri(id, base);
  return resolved ? *resolved : id;
}

std::string resolveRefUri(const std::string& reference, const BaseUri& base) {
  auto resolved = detail::resolveUri(foundation::percentDecode(reference), base.uri);
  return resolved ? *resolved : std::string();
}

std::string refTargetUri(const std::string& reference, SchemaContext& context, bool ownId) {
  if (!ownId || (!reference.empty() && reference[0] == '#')) return resolveRefUri(reference, context.currentBase());
  return resolveRefUri(reference, context.enclosingBase());
}

namespace {

void appendUriWithPointer(std::string& uri, const std::string& base, const JVPointer& pointer) {
  if (pointer.empty()) {
    uri += base;
    return;
  }
  uri.append(base, 0, base.find('#'));
  uri += '#';
  std::size_t start = uri.size();
  for (const auto& token : pointer.tokens()) {
    uri += '/';
    appendEscapedToken(uri, token);
  }
  // Plain pointers are their own canonical spelling; the rest is decoded and
  // encoded as one text, as a reference to it would be.
  if (detail::isCanonicalFragment(std::string_view(uri).substr(start))) return;
  std::string written = uri.substr(start);
  uri.resize(start);
  detail::appendCanonicalFragment(uri, written);
}

}  // namespace

std::string uriWithPointer(const std::string& base, const JVPointer& pointer) {
  std::string uri;
  appendUriWithPointer(uri, base, pointer);
  return uri;
}

std::string uriWithFragment(const std::string& base, const std::string& name) {
  std::string uri = base.substr(0, base.find('#'));
  if (name.empty()) return uri;
  uri += '#';
  detail::appendCanonicalFragment(uri, name);
  return uri;
}

void SchemaPath::push(std::string_view token) {
  std::size_t start = text.size();
  text += '/';
  appendEscapedToken(text, token);
  bool odd = !detail::isCanonicalFragment(std::string_view(text).substr(start + 1));
  tokens.push_back(start << 1 | (odd ? 1 : 0));
  if (odd) ++uncanonical;
}

void SchemaPath::pop() {
  std::size_t entry = tokens.back();
  tokens.pop_back();
  text.resize(entry >> 1);
  uncanonical -= entry & 1;
}

SchemaContext::SchemaContext(std::string baseUri) { baseUris_.push_back({std::move(baseUri), {}, {}}); }

void SchemaContext::pushBase(const std::string& id) {
  std::string resolved = resolveIdUri(id, currentBase().uri);
  BaseUri entry;
  auto hash = resolved.find('#');
  entry.uri = resolved.substr(0, hash);
  if (hash != std::string::npos && hash + 1 < resolved.size()) entry.anchor = resolved;
  // An identifier that names the base already in force ("#foo", "#", or
  // the base itself) labels this schema at most: it and its subschemas keep
  // their pointers, rather than taking over the keys of the document root.
  if (entry.uri == currentBase().uri) entry.path = currentBase().path;
  baseUris_.push_back(std::move(entry));
}

void SchemaContext::registerSchema(JVSchema* schema) {
  auto& base = baseUris_.back();
  // One buffer serves every registration; the map copies the key only when
  // it is new.
  key_.clear();
  if (base.path.empty()) {
    key_ += base.uri;
  } else {
    key_.append(base.uri, 0, base.uri.find('#'));
    key_ += '#';
    // A path whose tokens are all plain is its own canonical spelling; the
    // rest is decoded and encoded as one text, as a reference to it would be.
    if (base.path.uncanonical == 0)
      key_ += base.path.text;
    else
      detail::appendCanonicalFragment(key_, base.path.text);
  }
  schemas_.insert_or_assign(key_, schema);
  if (!base.anchor.empty()) {
    schemas_[base.anchor] = schema;
    base.anchor.clear();
  }
}

void SchemaContext::registerAnchor(JVSchema* schema, const std::string& name) {
  schemas_[uriWithFragment(currentBase().uri, name)] = schema;
}

JVSchema* SchemaContext::find(const std::string& absoluteUri) const {
  auto it = schemas_.find(absoluteUri);
  return it == schemas_.end() ? nullptr : it->second;
}

JVSchema* SchemaContext::resolve(const std::string& reference, bool tryKnownSchemas) {
  if (tryKnownSchemas)
    if (auto* known = lookupSchema(reference)) return known;
  std::string key = resolveRefUri(reference, currentBase());
  return key.empty() ? nullptr : find(key);
}

std::unique_ptr<JVSchemaDialect> SchemaContext::dialectFor(const JV* schemaKeyword) {
  auto& factory = DialectFactory::instance();
  if (schemaKeyword != nullptr) {
    auto dialect = factory.createFor(schemaKeyword);
    if (dialect_.empty()) dialect_ = schemaKeyword->asString();
    return dialect;
  }
  if (dialect_.empty()) dialect_ = factory.defaultDialect();
  return factory.create(dialect_);
}

DialectFactory::DialectFactory() : defaultDialect_(dialectId202012) {}

DialectFactory& DialectFactory::instance() {
  static DialectFactory factory;
  return factory;
}

std::unique_ptr<JVSchemaDialect> DialectFactory::create(const std::string& uri) const {
  if (uri == dialectIdDraft4) return detail::makeDraft4Dialect(formatAssertion_);
  if (uri == dialectIdDraft6) return detail::makeDraft6Dialect(formatAssertion_);
  if (uri == dialectIdDraft7) return detail::makeDraft7Dialect(formatAssertion_);
  if (uri == dialectId201909) return detail::makeDraft201909Dialect(formatAssertion_);
  if (uri == dialectId202012) return detail::makeDraft202012Dialect(formatAssertion_);
  throw JVError(nullptr, "Unknown schema dialect: " + uri);
}

std::unique_ptr<JVSchemaDialect> DialectFactory::createFor(const JV* value) const {
  if (value == nullptr) return create(defaultDialect_);
  if (value->kind() != JVKind::String) throw JVError(value, "Schema dialect must be a string");
  return create(std::string(value->asString()));
}

}  // namespace oxbeam::jv::schema
