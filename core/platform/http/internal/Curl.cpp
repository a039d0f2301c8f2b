/*
 * Starts libcurl once, retrying on the next call after a failure, and reads single parts of a
 * parsed URL.
 */
#include "platform/http/internal/Curl.hpp"

#include <mutex>
#include <stdexcept>

namespace vevu::http::internal {

void ensureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("the HTTP library could not start");
        }
    });
}

std::optional<std::string> urlPart(CURLU* url, CURLUPart part, unsigned int flags) {
    char* value = nullptr;
    // An absent part gives nullopt, as any other error does.
    if (curl_url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
    std::string copy(value);
    // curl_url_get allocates the text, so the caller must free it once copied.
    curl_free(value);
    return copy;
}

}  // namespace vevu::http::internal
