#pragma once

#include <array>
#include <string_view>

namespace oxbeam::openapi_generator::client_fetch {

/// Every name src/utils.ts exports; no action function takes one of them.
inline constexpr std::array<std::string_view, 17> kUtilsExports = {
    "APIClientError", "APIClientErrorKind",  "COMMON_HEADERS", "ExtraCallParams",  "FetchFunc",        "InitParams",
    "JSONValue",      "SuccessCallbackFunc", "addQueryParam",  "applyExtraParams", "authorizeRequest", "callApi",
    "callJsonApi",    "dispatchSuccess",     "init",           "makeUrl",          "setAuthCookie"};

}  // namespace oxbeam::openapi_generator::client_fetch
