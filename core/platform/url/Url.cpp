#include "platform/url/Url.hpp"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace vevu::url {
namespace {

struct URLHandleDeleter {
    void operator()(CURLU* handle) const noexcept { curl_url_cleanup(handle); }
};

}  // namespace

bool isAbsolute(std::string_view text) {
    // curl stops at a NUL byte; a text holding one is not a URL.
    if (text.empty() || text.find('\0') != std::string_view::npos) return false;
    const std::unique_ptr<CURLU, URLHandleDeleter> handle(curl_url());
    if (!handle) return false;
    const std::string copy(text);
    // Without a scheme-guessing flag curl refuses relative references; any
    // scheme is accepted.
    return curl_url_set(handle.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
}

}  // namespace vevu::url
