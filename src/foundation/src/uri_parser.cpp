/*
 * Forwards calls to the uriparser library through function pointers that are looked up by name in
 * its shared library. Each wrapper keeps its pointer in a local static, so the lookup happens on
 * the first call, guarded by the language against concurrent initialisation, and later calls reuse
 * it. Arguments and result codes pass through unchanged.
 */
#include "oxbeam/foundation/uri_parser.hpp"

#include "oxbeam/foundation/shared_library.hpp"

namespace oxbeam::foundation::uri_parser {
namespace {

// `Function` comes from decltype on the library's own declaration, which takes the signature
// without using the symbol. The name string is not checked against it, so the two must be kept
// equal.
template <typename Function>
Function* resolve(const char* name) {
  return sharedLibraryFunction<Function>(OXBEAM_URIPARSER_SONAME, name);
}

}  // namespace

int parseSingleUriEx(UriUriA* uri, const char* first, const char* afterLast, const char** errorPos) {
  static auto* const function = resolve<decltype(uriParseSingleUriExA)>("uriParseSingleUriExA");
  return function(uri, first, afterLast, errorPos);
}

void freeUriMembers(UriUriA* uri) {
  static auto* const function = resolve<decltype(uriFreeUriMembersA)>("uriFreeUriMembersA");
  function(uri);
}

int toStringCharsRequired(const UriUriA* uri, int* charsRequired) {
  static auto* const function = resolve<decltype(uriToStringCharsRequiredA)>("uriToStringCharsRequiredA");
  return function(uri, charsRequired);
}

int toString(char* dest, const UriUriA* uri, int maxChars, int* charsWritten) {
  static auto* const function = resolve<decltype(uriToStringA)>("uriToStringA");
  return function(dest, uri, maxChars, charsWritten);
}

int addBaseUriEx(UriUriA* absoluteDest, const UriUriA* relativeSource, const UriUriA* absoluteBase,
                 UriResolutionOptions options) {
  static auto* const function = resolve<decltype(uriAddBaseUriExA)>("uriAddBaseUriExA");
  return function(absoluteDest, relativeSource, absoluteBase, options);
}

int normalizeSyntaxEx(UriUriA* uri, unsigned int mask) {
  static auto* const function = resolve<decltype(uriNormalizeSyntaxExA)>("uriNormalizeSyntaxExA");
  return function(uri, mask);
}

}  // namespace oxbeam::foundation::uri_parser
