#pragma once

#include <array>
#include <string_view>

namespace oxbeam::openapi_generator::client_fetch {

/// src/utils.ts as written: configuration, errors and the fetch call that
/// every action uses.
extern const std::string_view kUtilsModule;

/// Every name src/utils.ts exports; no action function takes one of them.
inline constexpr std::array<std::string_view, 16> kUtilsExports = {"APIClientError",
                                                                   "APIClientErrorKind",
                                                                   "COMMON_HEADERS",
                                                                   "ExtraCallParams",
                                                                   "FetchFunc",
                                                                   "InitParams",
                                                                   "SuccessCallbackFunc",
                                                                   "addQueryParam",
                                                                   "applyExtraParams",
                                                                   "authorizeRequest",
                                                                   "callApi",
                                                                   "callJsonApi",
                                                                   "dispatchSuccess",
                                                                   "init",
                                                                   "makeUrl",
                                                                   "setAuthCookie"};

}  // namespace oxbeam::openapi_generator::client_fetch
