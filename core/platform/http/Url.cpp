/*
 * Parses, resolves and compares URLs with two tools: curl decides whether a text is an acceptable
 * absolute URL and gives scheme, host and port, while splitReference supplies authority, path and
 * query from the text. The stored text is the source for resolving and appending, which split it
 * anew, so it must stay in step with the path.
 */
#include "platform/http/Url.hpp"

#include <charconv>

#include "platform/http/HttpMessage.hpp"
#include "platform/http/internal/Curl.hpp"
#include "platform/http/internal/UriReference.hpp"

namespace vevu::http {

namespace {

using internal::UriReference;

// An absent port gives 0, while nullopt means a malformed one: "8080" gives 8080, but "80a" stops
// before the end and is refused.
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

std::optional<Url> Url::parse(std::string_view text) {
    // curl stops at a NUL byte; a text holding one is not a URL.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    internal::ensureCurlInitialised();
    const internal::UrlHandle handle(curl_url());
    if (!handle) return std::nullopt;
    const std::string copy(text);
    // Without a scheme-guessing flag curl refuses relative references.
    if (curl_url_set(handle.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    auto scheme = internal::urlPart(handle.get(), CURLUPART_SCHEME);
    auto host = internal::urlPart(handle.get(), CURLUPART_HOST);
    // With CURLU_DEFAULT_PORT an https URL that names no port reports 443, so sameOrigin finds it
    // equal to one that writes ":443".
    const auto port = portNumber(internal::urlPart(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT));
    if (!scheme || !host || host->empty() || !port) return std::nullopt;

    const UriReference parts = internal::splitReference(copy);
    if (!parts.authority) return std::nullopt;
    Url url;
    url.text_ = copy;
    url.scheme_ = asciiLowercase(std::move(*scheme));
    url.authority_ = *parts.authority;
    url.host_ = std::move(*host);
    url.port_ = *port;
    // An empty path is stored as "/", though the text keeps the form it was given.
    url.path_ = parts.path.empty() ? "/" : parts.path;
    url.query_ = parts.query;
    url.hasUserInfo_ = internal::urlPart(handle.get(), CURLUPART_USER).has_value();
    return url;
}

std::optional<Url> Url::resolve(std::string_view reference) const {
    const UriReference base = internal::splitReference(text_);
    UriReference target =
        internal::resolveReference(base, internal::encodeInvalidCharacters(internal::splitReference(reference)));
    // The fragment is dropped before parsing, so a resolved URL never carries one.
    target.fragment.reset();
    return parse(target.text());
}

// The component goes in as it stands, without encoding, and a slash is added only when missing:
// "/v1" and "/v1/" with "items" both give "/v1/items". Text and path change together; the other
// parts are copied.
Url Url::appendingPathComponent(std::string_view component) const {
    UriReference parts = internal::splitReference(text_);
    if (!parts.path.ends_with('/')) parts.path.push_back('/');
    parts.path.append(component);
    Url appended = *this;
    appended.text_ = parts.text();
    appended.path_ = parts.path;
    return appended;
}

// Schemes were put in lower case by parse and compare directly; hosts still need the comparison
// that ignores case.
bool Url::sameOrigin(const Url& other) const noexcept {
    return scheme_ == other.scheme_ && port_ == other.port_ && sameHeaderName(host_, other.host_);
}

bool isDotSegment(std::string_view segment) noexcept {
    // Each dot may be written "." or "%2e"/"%2E"; one or two of them.
    int dots = 0;
    // "%2E." counts two dots and is a dot segment; "..." fails at the third, ".a" at the letter,
    // and an empty segment ends with no dots and is none.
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
        // At the last segment `slash` is npos and substr takes the rest. "/a/%2e%2e/b" is tested
        // as "", "a", then "%2e%2e", which returns true.
        if (isDotSegment(path.substr(0, slash))) return true;
        if (slash == std::string_view::npos) return false;
        path.remove_prefix(slash + 1);
    }
}

}  // namespace vevu::http
