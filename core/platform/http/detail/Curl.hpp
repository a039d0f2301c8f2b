// Owning handles for libcurl objects and the library's one-time set-up, for
// the .cpp files of this folder only.
#pragma once

#include <memory>

#include <curl/curl.h>

namespace vevu::http::detail {

// Runs curl_global_init once per process, from whichever thread comes first.
void ensureCurlInitialised();

struct EasyDeleter {
    void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
struct ShareDeleter {
    void operator()(CURLSH* handle) const noexcept { curl_share_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using ShareHandle = std::unique_ptr<CURLSH, ShareDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

}  // namespace vevu::http::detail
