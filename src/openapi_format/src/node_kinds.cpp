// The node kinds of an OpenAPI document, recognised from location pointers.
//
// The predicates are written once, over a "view" of a pointer. The text view
// splits a pointer string and asks the predicates of its parent and prefix
// strings again; it answers nodeKindOfPointer. The derived view serves the
// one-pass index: a node's parent and prefix are its parent and grandparent
// nodes (or the strings "" and "/", whose answers are computed once), so their
// predicates are already known as bit masks and each node costs a constant
// number of short comparisons.

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi_format/formatter.hpp"

namespace oxbeam::openapi_format {

namespace {

using jv::JV;
using jv::JVKind;

enum Kind : uint32_t {
  OpenAPI,
  Info,
  Contact,
  License,
  Server,
  ServerVariable,
  PathItem,
  Operation,
  Components,
  ExternalDocumentation,
  Parameter,
  RequestBody,
  MediaType,
  Responses,
  Response,
  Tag,
  Encoding,
  Example,
  Link,
  Header,
  Reference,
  Schema,
  Discriminator,
  XML,
  SecurityScheme,
  OAuthFlows,
  KindCount
};

constexpr std::array<std::string_view, KindCount> kKindNames = {"openapi",        "info",
                                                                "contact",        "license",
                                                                "server",         "serverVariable",
                                                                "pathItem",       "operation",
                                                                "components",     "externalDocumentation",
                                                                "parameter",      "requestBody",
                                                                "mediaType",      "responses",
                                                                "response",       "tag",
                                                                "encoding",       "example",
                                                                "link",           "header",
                                                                "reference",      "schema",
                                                                "discriminator",  "xml",
                                                                "securityScheme", "oauthFlows"};

using Mask = uint32_t;
constexpr Mask bit(Kind kind) { return Mask{1} << kind; }

bool isOperationName(std::string_view text) {
  static constexpr std::array<std::string_view, 8> kNames = {"get",     "put",  "post",  "delete",
                                                             "options", "head", "patch", "trace"};
  for (std::string_view name : kNames) {
    if (text == name) return true;
  }
  return false;
}

// ---- the predicates ----

template <class V>
bool holds(Kind kind, const V& v) {
  switch (kind) {
    case OpenAPI: return v.isRoot();
    case Info: return v.is("/info");
    case Contact: return v.is("/info/contact");
    case License: return v.is("/info/license");
    case Server:
      return v.tailMatches("servers") && (v.prefixEquals("/") || v.prefixIs(Operation) || v.prefixIs(PathItem));
    case ServerVariable: return v.tailMatches("variables") && v.prefixIs(Server);
    case PathItem:
      return v.matches("/paths/*") || v.matches("/webhooks/*") || v.matches("/components/pathItems/*") ||
             v.matches("/components/callbacks/*/*");
    case Operation: return v.parentIs(PathItem) && isOperationName(v.last());
    case Components: return v.is("/components");
    case ExternalDocumentation:
      return v.last() == "externalDocs" && (v.parentEquals("/") || v.parentIs(Operation) || v.parentIs(Tag));
    case Parameter:
      return v.tailMatches("parameters") &&
             (v.prefixEquals("/components") || v.prefixIs(PathItem) || v.prefixIs(Operation));
    case RequestBody:
      return (v.last() == "requestBody" && v.parentIs(Operation)) ||
             (v.tailMatches("requestBodies") && v.prefixEquals("/components"));
    case MediaType:
      return v.tailMatches("content") && (v.prefixIs(RequestBody) || v.prefixIs(Parameter) || v.prefixIs(Response));
    case Responses: return v.last() == "responses" && (v.parentIs(Operation) || v.parentEquals("/components"));
    case Response: return v.parentIs(Responses);
    case Tag: return v.matches("/tags/*");
    case Encoding: return v.tailMatches("encoding") && v.prefixIs(MediaType);
    case Example:
      return v.tailMatches("examples") &&
             (v.prefixEquals("/components") || v.prefixIs(Parameter) || v.prefixIs(MediaType));
    case Link: return v.tailMatches("links") && (v.prefixEquals("/components") || v.prefixIs(Response));
    case Header:
      return v.tailMatches("headers") &&
             (v.prefixEquals("/components") || v.prefixIs(Response) || v.prefixIs(Encoding) || v.prefixIs(Parameter));
    case Reference: return false;
    case Schema:
      return (v.tailMatches("schemas") && v.prefixEquals("/components")) ||
             (v.last() == "schema" && (v.parentIs(Parameter) || v.parentIs(MediaType)));
    case Discriminator: return v.last() == "discriminator" && v.parentIs(Schema);
    case XML: return v.last() == "xml" && v.parentIs(Schema);
    case SecurityScheme: return v.tailMatches("securitySchemes") && v.prefixEquals("/components");
    case OAuthFlows: return v.last() == "flows" && v.parentIs(SecurityScheme);
    case KindCount: break;
  }
  return false;
}

template <class V>
Mask maskOf(const V& view) {
  Mask mask = 0;
  for (uint32_t kind = 0; kind < KindCount; ++kind) {
    if (holds(static_cast<Kind>(kind), view)) mask |= bit(static_cast<Kind>(kind));
  }
  return mask;
}

// ---- the text view: a pointer string split as written ----

class TextView {
public:
  explicit TextView(std::string_view pointer) : p_(pointer) {}

  bool isRoot() const { return p_.empty(); }
  bool is(std::string_view text) const { return p_ == text; }
  bool matches(std::string_view pattern) const { return jv::pathMatches(p_, pattern); }
  std::string_view last() const { return splitLast().second; }
  bool parentEquals(std::string_view text) const { return splitLast().first == text; }
  bool prefixEquals(std::string_view text) const { return splitLastTwo().first == text; }
  bool parentIs(Kind kind) const { return holds(kind, TextView(splitLast().first)); }
  bool prefixIs(Kind kind) const { return holds(kind, TextView(splitLastTwo().first)); }
  bool tailMatches(std::string_view literal) const {
    std::string pattern(literal);
    pattern += "/*";
    return jv::pathMatches(splitLastTwo().second, pattern);
  }

private:
  // Parent and last segment: at the last slash; a slash in first place
  // leaves "/" as the parent, and "/" itself splits into "" and "/".
  std::pair<std::string_view, std::string_view> splitLast() const {
    if (p_ == "/") return {{}, p_};
    size_t slash = p_.rfind('/');
    if (slash == std::string_view::npos) return {{}, p_};
    if (slash == 0) return {p_.substr(0, 1), p_.substr(1)};
    return {p_.substr(0, slash), p_.substr(slash + 1)};
  }

  // Prefix and tail: at the slash before the last slash.
  std::pair<std::string_view, std::string_view> splitLastTwo() const {
    if (p_ == "/") return {{}, p_};
    size_t lastSlash = p_.rfind('/');
    if (lastSlash == std::string_view::npos || lastSlash == 0) return {{}, p_};
    size_t slash = p_.rfind('/', lastSlash - 1);
    if (slash == std::string_view::npos) return {{}, p_};
    if (slash == 0) return {p_.substr(0, 1), p_.substr(1)};
    return {p_.substr(0, slash), p_.substr(slash + 1)};
  }

  std::string_view p_;
};

// ---- the derived view: a node at depth 1 or more whose pointer is not "/" ----

struct DerivedView {
  std::string_view p;   // the node's pointer
  size_t depth;         // number of tokens
  size_t parentLength;  // the parent string is p[0, parentLength)
  size_t prefixLength;  // the prefix string is p[0, prefixLength)
  size_t lastStart;     // the last segment is p[lastStart, end)
  size_t tailStart;     // the tail is p[tailStart, end)
  Mask parentMask;
  Mask prefixMask;

  bool isRoot() const { return false; }
  bool is(std::string_view text) const { return p == text; }
  // Every "*" of the patterns above trails their literal segments, so with the
  // segment count checked only the literal start needs comparing.
  bool matches(std::string_view pattern) const {
    size_t segments = 1;
    for (char c : pattern) segments += c == '/' ? 1 : 0;
    if (depth + 1 != segments) return false;
    size_t star = pattern.find('*');
    return p.starts_with(pattern.substr(0, star));
  }
  std::string_view last() const { return p.substr(lastStart); }
  bool parentEquals(std::string_view text) const { return p.substr(0, parentLength) == text; }
  bool prefixEquals(std::string_view text) const { return p.substr(0, prefixLength) == text; }
  bool parentIs(Kind kind) const { return (parentMask & bit(kind)) != 0; }
  bool prefixIs(Kind kind) const { return (prefixMask & bit(kind)) != 0; }
  // The tail has two segments from depth 2 on; at depth 1 it starts with an
  // empty segment, which no literal matches.
  bool tailMatches(std::string_view literal) const {
    if (depth < 2) return false;
    return p.substr(tailStart, parentLength - tailStart) == literal;
  }
};

void appendEscaped(std::string& out, std::string_view key) {
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace

std::string_view nodeKindOfPointer(std::string_view pointer) {
  TextView view(pointer);
  for (uint32_t kind = 0; kind < KindCount; ++kind) {
    if (holds(static_cast<Kind>(kind), view)) return kKindNames[kind];
  }
  return {};
}

struct NodeKindIndex::Table {
  std::unordered_map<const JV*, uint8_t> kinds;
};

NodeKindIndex::NodeKindIndex(const jv::JVDocument& document) : table_(std::make_unique<Table>()) {
  const JV* root = document.root();
  if (root == nullptr) return;
  const Mask rootMask = maskOf(TextView(""));
  const Mask slashMask = maskOf(TextView("/"));

  // The walk builds each node's pointer in one buffer, so the document needs
  // no locations of its own.
  struct Frame {
    const JV* node;
    Mask mask;
    size_t depth;
    size_t length;  // of the node's pointer, the start of the buffer
    size_t next;    // index of the next child to visit (arrays)
    jv::Members::const_iterator member;
  };
  auto record = [&](const JV* node, Mask mask) {
    if (node->kind() != JVKind::Object || mask == 0) return;
    for (uint32_t kind = 0; kind < KindCount; ++kind) {
      if ((mask & (Mask{1} << kind)) != 0) {
        table_->kinds.emplace(node, static_cast<uint8_t>(kind));
        return;
      }
    }
  };
  auto isContainer = [](const JV* node) { return node->kind() == JVKind::Object || node->kind() == JVKind::Array; };
  if (!isContainer(root)) return;

  std::string path;
  std::vector<Frame> stack;
  auto push = [&](const JV* node, Mask mask, size_t depth) {
    Frame frame{node, mask, depth, path.size(), 0, {}};
    if (node->kind() == JVKind::Object) frame.member = node->members().begin();
    stack.push_back(frame);
  };
  record(root, rootMask);
  push(root, rootMask, 0);

  while (!stack.empty()) {
    Frame& top = stack.back();
    const JV* child = nullptr;
    path.resize(top.length);
    if (top.node->kind() == JVKind::Object) {
      if (top.member != top.node->members().end()) {
        path.push_back('/');
        appendEscaped(path, top.member->first);
        child = (top.member++)->second;
      }
    } else if (top.next < top.node->elements().size()) {
      char digits[24];
      auto written = std::to_chars(digits, digits + sizeof digits, top.next);
      path.push_back('/');
      path.append(digits, written.ptr);
      child = top.node->elements()[top.next++];
    }
    if (child == nullptr) {
      stack.pop_back();
      continue;
    }
    if (!isContainer(child)) continue;

    const size_t depth = top.depth + 1;
    std::string_view p = path;
    Mask mask;
    if (p == "/") {
      mask = slashMask;
    } else {
      DerivedView view{};
      view.p = p;
      view.depth = depth;
      if (depth == 1) {
        view.parentLength = 1;
        view.prefixLength = 0;
        view.lastStart = 1;
        view.tailStart = 0;
        view.parentMask = slashMask;
        view.prefixMask = rootMask;
      } else {
        view.parentLength = top.length;
        view.parentMask = top.mask;
        view.lastStart = view.parentLength + 1;
        if (depth == 2) {
          view.prefixLength = 1;
          view.tailStart = 1;
          view.prefixMask = slashMask;
        } else {
          const Frame& grandparent = stack[stack.size() - 2];
          view.prefixLength = grandparent.length;
          view.tailStart = view.prefixLength + 1;
          view.prefixMask = grandparent.mask;
        }
      }
      mask = maskOf(view);
    }
    // From depth 5 on, every predicate needs a kind at the parent or the
    // prefix: below two kindless levels nothing has a kind any more.
    if (mask == 0 && top.mask == 0 && depth >= 4) continue;
    record(child, mask);
    push(child, mask, depth);
  }
}

NodeKindIndex::~NodeKindIndex() = default;

std::string_view NodeKindIndex::kindOf(const JV* object) const {
  auto it = table_->kinds.find(object);
  if (it == table_->kinds.end()) return {};
  return kKindNames[it->second];
}

}  // namespace oxbeam::openapi_format
