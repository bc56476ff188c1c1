#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

/// The reference tokens from a schema down to one of its subschemas, held as
/// the fragment that names it: a token is added and taken off in place, and
/// each subschema's key is built from the text as it stands.
struct SchemaPath {
  /// Each token escaped and after a "/".
  std::string text;
  /// Where each token starts in `text`, shifted left by one, the low bit set
  /// when its text is not in the canonical spelling of a fragment.
  std::vector<std::size_t> tokens;
  /// The tokens whose low bit is set.
  std::size_t uncanonical = 0;

  bool empty() const { return tokens.empty(); }
  void push(std::string_view token);
  void pop();
};

/// One entry of the base-URI stack: an absolute URI without fragment and the
/// reference tokens from the schema that established it.
struct BaseUri {
  std::string uri;
  SchemaPath path;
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
  void pushToken(std::string_view token) { baseUris_.back().path.push(token); }
  void popToken() { baseUris_.back().path.pop(); }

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
