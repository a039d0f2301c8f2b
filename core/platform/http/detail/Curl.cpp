/*
 * Starts libcurl once per process; a failed start throws and leaves the flag unset, so the next
 * call retries.
 */
#include "platform/http/detail/Curl.hpp"

#include <mutex>
#include <stdexcept>

namespace vevu::http::detail {

void ensureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("the HTTP library could not start");
        }
    });
}

}  // namespace vevu::http::detail
