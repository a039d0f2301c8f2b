#include "platform/url/Url.hpp"

#include <curl/curl.h>

#include <memory>
#include <new>
#include <string>
#include <utility>

namespace vevu::url {
namespace {

struct URLHandleDeleter {
    void operator()(CURLU* handle) const noexcept { curl_url_cleanup(handle); }
};
using URLHandle = std::unique_ptr<CURLU, URLHandleDeleter>;

struct CurlTextDeleter {
    void operator()(char* text) const noexcept { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// The text parsed as an absolute URL; nothing when it is not one.
URLHandle parsed(std::string_view text) {
    // curl stops at a NUL byte; a text holding one is not a URL.
    if (text.empty() || text.find('\0') != std::string_view::npos) return nullptr;
    URLHandle handle(curl_url());
    if (!handle) return nullptr;
    const std::string copy(text);
    // Without a scheme-guessing flag curl refuses relative references; any
    // scheme is accepted.
    if (curl_url_set(handle.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return nullptr;
    return handle;
}

std::optional<std::string> part(const URLHandle& handle, CURLUPart which) {
    char* raw = nullptr;
    if (curl_url_get(handle.get(), which, &raw, 0) != CURLUE_OK) return std::nullopt;
    const CurlText text(raw);
    return std::string(text.get());
}

// curl takes one to three slashes after any scheme as the start of the host
// ("vevu:/pair", "vevu:///pair"); in URL syntax only exactly two begin one,
// and "vevu:///pair" has an empty host.
bool hasAuthority(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view rest = text.substr(colon + 1);
    return rest.starts_with("//") && !rest.starts_with("///");
}

}  // namespace

bool isAbsolute(std::string_view text) { return parsed(text) != nullptr; }

std::optional<Address> address(std::string_view text) {
    if (!hasAuthority(text)) return std::nullopt;
    const URLHandle handle = parsed(text);
    if (!handle) return std::nullopt;
    auto scheme = part(handle, CURLUPART_SCHEME);
    auto host = part(handle, CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;
    return Address{std::move(*scheme), std::move(*host)};
}

std::string percentEncoded(std::string_view text) {
    // curl caps what one call writes (a few MB), so long texts go in pieces;
    // bytes are encoded one by one, so a piece may end anywhere.
    constexpr std::size_t kPiece = 1 << 20;
    std::string encoded;
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
        const std::string_view piece = text.substr(at, kPiece);
        // curl ignores the handle (since 7.82). A length of 0 would mean
        // "up to the NUL", but pieces are never empty.
        const CurlText escaped(curl_easy_escape(nullptr, piece.data(), static_cast<int>(piece.size())));
        if (!escaped) throw std::bad_alloc();
        encoded += escaped.get();
    }
    return encoded;
}

}  // namespace vevu::url
