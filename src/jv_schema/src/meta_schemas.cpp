/*
 * Finds compiled schemas by URI, first in a cache, then among the documents embedded in the
 * program, and last through the registered loaders. A built-in document is parsed and compiled the
 * first time it is asked for and then stays in the cache. What a loader returns is handed on
 * without being cached here. The two OpenAPI accessors go through the same lookup once and
 * remember its pointer.
 */
#include <array>
#include <string_view>

#include "embedded_resources.hpp"
#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv_schema/context.hpp"

namespace oxbeam::jv::schema {
namespace {

struct BuiltIn {
  std::string_view id;
  std::string_view resource;
};

// The ids carry no trailing "#", since lookupSchema strips one from the key before comparing.
constexpr std::array<BuiltIn, 20> builtIns = {{
    {"http://json-schema.org/draft-04/schema", "json-schema/draft-04/schema.json"},
    {"http://json-schema.org/draft-06/schema", "json-schema/draft-06/schema.json"},
    {"http://json-schema.org/draft-07/schema", "json-schema/draft-07/schema.json"},
    {"https://json-schema.org/draft/2019-09/schema", "json-schema/2019-09/schema.json"},
    {"https://json-schema.org/draft/2019-09/meta/applicator", "json-schema/2019-09/meta/applicator.json"},
    {"https://json-schema.org/draft/2019-09/meta/content", "json-schema/2019-09/meta/content.json"},
    {"https://json-schema.org/draft/2019-09/meta/core", "json-schema/2019-09/meta/core.json"},
    {"https://json-schema.org/draft/2019-09/meta/format", "json-schema/2019-09/meta/format.json"},
    {"https://json-schema.org/draft/2019-09/meta/meta-data", "json-schema/2019-09/meta/meta-data.json"},
    {"https://json-schema.org/draft/2019-09/meta/validation", "json-schema/2019-09/meta/validation.json"},
    {"https://json-schema.org/draft/2020-12/schema", "json-schema/2020-12/schema.json"},
    {"https://json-schema.org/draft/2020-12/meta/applicator", "json-schema/2020-12/meta/applicator.json"},
    {"https://json-schema.org/draft/2020-12/meta/content", "json-schema/2020-12/meta/content.json"},
    {"https://json-schema.org/draft/2020-12/meta/core", "json-schema/2020-12/meta/core.json"},
    {"https://json-schema.org/draft/2020-12/meta/format-annotation", "json-schema/2020-12/meta/format-annotation.json"},
    {"https://json-schema.org/draft/2020-12/meta/meta-data", "json-schema/2020-12/meta/meta-data.json"},
    {"https://json-schema.org/draft/2020-12/meta/unevaluated", "json-schema/2020-12/meta/unevaluated.json"},
    {"https://json-schema.org/draft/2020-12/meta/validation", "json-schema/2020-12/meta/validation.json"},
    {"https://spec.openapis.org/oas/3.0/schema/2021-09-28", "openapi/3.0/schema-2021-09-28.json"},
    {"https://spec.openapis.org/oas/3.1/schema/2022-10-07", "openapi/3.1/schema-2022-10-07.json"},
}};

using SchemaCache = std::unordered_map<std::string, std::unique_ptr<JVSchema>>;

// A compiled built-in document serves until the process ends, and freeing
// its thousands of keywords at exit costs more than a small run's checks.
// Sanitizer builds free it, so that their leak checks still see every
// allocation.
SchemaCache& schemaCache() {
  if constexpr (foundation::kPlainHeap) {
    static SchemaCache cache;
    return cache;
  } else {
    static SchemaCache* cache = new SchemaCache;
    return *cache;
  }
}

}  // namespace

// Being local to the function, the map is built on first use, so loaders can also be registered
// during static initialisation elsewhere.
std::unordered_map<std::string, SchemaLoader>& schemaLoaders() {
  static std::unordered_map<std::string, SchemaLoader> loaders;
  return loaders;
}

JVSchema* lookupSchema(const std::string& uri) {
  SchemaCache& cache = schemaCache();
  std::string key = uri;
  if (!key.empty() && key.back() == '#') key.pop_back();
  if (auto it = cache.find(key); it != cache.end()) return it->second.get();
  for (const auto& builtIn : builtIns) {
    if (builtIn.id != key) continue;
    auto document = jv::parse(detail::embeddedResource(builtIn.resource), DocumentFormat::Json);
    auto schema = std::make_unique<JVSchema>();
    schema->compile(document->root());
    JVSchema* result = schema.get();
    // Stored only once compiled: if parsing or compiling throws, nothing is cached and the next
    // lookup starts afresh. The map owns the schema through a pointer, so result stays valid when
    // the map grows.
    cache.emplace(std::move(key), std::move(schema));
    return result;
  }
  // Reached only when no built-in id matches, so a loader cannot replace a built-in. Loaders
  // receive the URI as given, with its "#", and the first non-null answer wins; the map's order is
  // unspecified, so no two loaders should answer for the same URI.
  for (const auto& [name, loader] : schemaLoaders())
    if (JVSchema* schema = loader(uri)) return schema;
  return nullptr;
}

JVSchema* openAPI30Schema() {
  // Later calls skip the lookup. The pointer can be kept because entries are never removed from
  // the cache.
  static JVSchema* schema = lookupSchema("https://spec.openapis.org/oas/3.0/schema/2021-09-28");
  return schema;
}

JVSchema* openAPI31Schema() {
  static JVSchema* schema = lookupSchema("https://spec.openapis.org/oas/3.1/schema/2022-10-07");
  return schema;
}

}  // namespace oxbeam::jv::schema
