#pragma once

// uriparser's functions that the validators and schema references use,
// called through the library loaded at the first URI parsed (most runs of
// most commands parse none). Each takes the arguments of the function of the
// same name with the prefix "uri" and suffix "A".

#include <uriparser/Uri.h>

namespace oxbeam::foundation::uri_parser {

int parseSingleUriEx(UriUriA* uri, const char* first, const char* afterLast, const char** errorPos);
void freeUriMembers(UriUriA* uri);
int toStringCharsRequired(const UriUriA* uri, int* charsRequired);
int toString(char* dest, const UriUriA* uri, int maxChars, int* charsWritten);
int addBaseUriEx(UriUriA* absoluteDest, const UriUriA* relativeSource, const UriUriA* absoluteBase,
                 UriResolutionOptions options);
int normalizeSyntaxEx(UriUriA* uri, unsigned int mask);

}  // namespace oxbeam::foundation::uri_parser
