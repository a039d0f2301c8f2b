#include "platform/url/Url.hpp"

#include <curl/curl.h>

#include <charconv>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/text/PercentEncoding.hpp"
#include "platform/url/detail/UriReference.hpp"

namespace vevu::url {
namespace {

using detail::UriReference;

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

std::optional<std::string> part(const URLHandle& handle, CURLUPart which, unsigned int flags = 0) {
    char* raw = nullptr;
    if (curl_url_get(handle.get(), which, &raw, flags) != CURLUE_OK || raw == nullptr) return std::nullopt;
    const CurlText text(raw);
    return std::string(text.get());
}

std::optional<int> portNumber(const std::optional<std::string>& text) {
    if (!text) return 0;
    int port = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), port);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return port;
}

std::string asciiLowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

bool isAbsolute(std::string_view text) { return parsed(text) != nullptr; }

std::optional<Address> address(std::string_view text) {
    const auto url = Url::parse(text);
    if (!url) return std::nullopt;
    return Address{url->scheme(), url->host()};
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

std::string percentEncodedPathSegment(std::string_view text) {
    constexpr std::string_view kept = "!$&'()*+,-.:=@_~";
    std::string encoded;
    encoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alphanumeric || kept.find(c) != std::string_view::npos) {
            encoded.push_back(c);
        } else {
            text::appendPercentEncoded(encoded, text.substr(i, 1));
        }
    }
    return encoded;
}

std::optional<Url> Url::parse(std::string_view text) {
    const URLHandle handle = parsed(text);
    if (!handle) return std::nullopt;
    // Only exactly two slashes begin an authority ("vevu:/pair" and
    // "vevu:///pair" name no host, though curl would read one), and an empty
    // authority names none.
    const std::string copy(text);
    const UriReference parts = detail::splitReference(copy);
    if (!parts.authority || parts.authority->empty()) return std::nullopt;
    auto scheme = part(handle, CURLUPART_SCHEME);
    auto host = part(handle, CURLUPART_HOST);
    const auto port = portNumber(part(handle, CURLUPART_PORT, CURLU_DEFAULT_PORT));
    if (!scheme || !host || host->empty() || !port) return std::nullopt;

    Url url;
    url.text_ = copy;
    url.scheme_ = asciiLowercase(std::move(*scheme));
    url.authority_ = *parts.authority;
    url.host_ = std::move(*host);
    url.port_ = *port;
    url.path_ = parts.path.empty() ? "/" : parts.path;
    url.query_ = parts.query;
    url.hasUserInfo_ = part(handle, CURLUPART_USER).has_value();
    return url;
}

std::optional<Url> Url::resolve(std::string_view reference) const {
    const UriReference base = detail::splitReference(text_);
    UriReference target =
        detail::resolveReference(base, detail::encodeInvalidCharacters(detail::splitReference(reference)));
    target.fragment.reset();
    return parse(target.text());
}

Url Url::appendingPathComponent(std::string_view component) const {
    UriReference parts = detail::splitReference(text_);
    if (!parts.path.ends_with('/')) parts.path.push_back('/');
    parts.path.append(component);
    Url appended = *this;
    appended.text_ = parts.text();
    appended.path_ = parts.path;
    return appended;
}

std::optional<Url> Url::withQuery(std::string_view query) const {
    UriReference parts = detail::splitReference(text_);
    parts.query = std::string(query);
    parts.fragment.reset();
    return parse(parts.text());
}

bool Url::sameOrigin(const Url& other) const noexcept {
    return scheme_ == other.scheme_ && port_ == other.port_ && asciiLowercase(host_) == asciiLowercase(other.host_);
}

bool isDotSegment(std::string_view segment) noexcept {
    // Each dot may be written "." or "%2e"/"%2E"; one or two of them.
    int dots = 0;
    while (!segment.empty()) {
        if (segment.front() == '.') {
            segment.remove_prefix(1);
        } else if (segment.size() >= 3 && segment[0] == '%' && segment[1] == '2' &&
                   (segment[2] == 'e' || segment[2] == 'E')) {
            segment.remove_prefix(3);
        } else {
            return false;
        }
        if (++dots > 2) return false;
    }
    return dots > 0;
}

bool hasDotSegment(std::string_view path) noexcept {
    while (true) {
        const std::size_t slash = path.find('/');
        if (isDotSegment(path.substr(0, slash))) return true;
        if (slash == std::string_view::npos) return false;
        path.remove_prefix(slash + 1);
    }
}

}  // namespace vevu::url
