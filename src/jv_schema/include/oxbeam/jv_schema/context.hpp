#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/jv_schema/schema.hpp"

namespace oxbeam::jv::schema {

extern const std::string dialectIdDraft4;
extern const std::string dialectIdDraft6;
extern const std::string dialectIdDraft7;
extern const std::string dialectId201909;
extern const std::string dialectId202012;

/// The base of every schema document that declares no identifier.
const std::string& defaultBaseUri();

/// One entry of the base-URI stack: an absolute URI without fragment and the
/// reference tokens from the schema that established it.
struct BaseUri {
  std::string uri;
  JVPointer pointer;
  /// The full identifier when it named a plain-name fragment ("#foo"),
  /// registered once for the schema that declared it.
  std::string anchor;
};

class JVSchemaDialect;

/// What one schema document shares while it is compiled and evaluated.
class SchemaContext {
public:
  explicit SchemaContext(std::string baseUri = defaultBaseUri());

  const BaseUri& currentBase() const { return baseUris_.back(); }
  const BaseUri& enclosingBase() const { return baseUris_[baseUris_.size() - 2]; }
  std::size_t baseDepth() const { return baseUris_.size(); }
  void pushBase(const std::string& id);
  void popBase() { baseUris_.pop_back(); }
  void pushToken(std::string token) { baseUris_.back().pointer.append(std::move(token)); }
  void popToken() { baseUris_.back().pointer = baseUris_.back().pointer.parent(); }

  void registerSchema(JVSchema* schema);
  void registerAnchor(JVSchema* schema, const std::string& name);

  /// The schema registered under the reference (read against the current
  /// base), after the built-in documents when `tryKnownSchemas`.
  JVSchema* resolve(const std::string& reference, bool tryKnownSchemas);
  /// The schema registered under exactly this absolute URI, or null.
  JVSchema* find(const std::string& absoluteUri) const;

  std::unique_ptr<JVSchemaDialect> dialectFor(const JV* schemaKeyword);
  const std::string& dialect() const { return dialect_; }

private:
  std::vector<BaseUri> baseUris_;
  std::unordered_map<std::string, JVSchema*> schemas_;
  std::string key_;
  std::string dialect_;
};

/// Compiles the schema objects of one dialect.
class JVSchemaDialect {
public:
  explicit JVSchemaDialect(bool formatAssertion) : formatAssertion(formatAssertion) {}
  virtual ~JVSchemaDialect() = default;
  virtual void compile(const std::shared_ptr<SchemaContext>& context, JVSchema* target, const JV* object) = 0;

  static void setKeywords(JVSchema* target, KeywordList keywords);

  const bool formatAssertion;
};

class DialectFactory {
public:
  static DialectFactory& instance();

  std::unique_ptr<JVSchemaDialect> create(const std::string& uri) const;
  std::unique_ptr<JVSchemaDialect> createFor(const JV* value) const;

  const std::string& defaultDialect() const { return defaultDialect_; }
  bool formatAssertion() const { return formatAssertion_; }
  /// Only tests turn format assertion on.
  void setFormatAssertion(bool on) { formatAssertion_ = on; }

private:
  DialectFactory();
  std::string defaultDialect_;
  bool formatAssertion_ = false;
};

std::string resolveIdUri(const std::string& id, const std::string& base);
std::string resolveRefUri(const std::string& reference, const BaseUri& base);
std::string refTargetUri(const std::string& reference, SchemaContext& context, bool ownId);
std::string uriWithPointer(const std::string& base, const JVPointer& pointer);
std::string uriWithFragment(const std::string& base, const std::string& name);

/// Built-in documents and schema loaders. A loader owns the schemas it hands
/// out and keeps them alive as long as any schema that refers to them.
using SchemaLoader = std::function<JVSchema*(const std::string& uri)>;
std::unordered_map<std::string, SchemaLoader>& schemaLoaders();
JVSchema* lookupSchema(const std::string& uri);
JVSchema* openAPI30Schema();
JVSchema* openAPI31Schema();

}  // namespace oxbeam::jv::schema
