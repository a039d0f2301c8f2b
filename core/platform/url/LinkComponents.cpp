/*
 * Checks a link against the URI grammar and decodes a part only once it has passed. linkComponents
 * splits the text, tests path, query and fragment against their character sets, has hostOf cut the
 * host out of the authority, then percent-decodes host and path. The query stays encoded, so the
 * accessors split and decode it afresh at each call. One failed check rejects the whole link.
 */
#include "platform/url/LinkComponents.hpp"

#include <utility>

#include "platform/text/PercentEncoding.hpp"
#include "platform/url/detail/UriReference.hpp"

namespace vevu::url {
namespace {

bool isAlphanumeric(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool isHexDigit(char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool isDigits(std::string_view text) noexcept {
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool isUnreserved(char c) noexcept { return isAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelimiter(char c) noexcept { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Every character of the text is either `allowed` or the start of a "%XX".
template <class Allowed>
bool holdsOnly(std::string_view text, Allowed allowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it,
            // while "%41" passes and the loop goes on after the "1".
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
            i += 2;
        } else if (!allowed(text[i])) {
            return false;
        }
    }
    return true;
}

bool isPathCharacter(char c) noexcept { return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@'; }
bool isPathText(std::string_view path) {
    return holdsOnly(path, [](char c) { return isPathCharacter(c) || c == '/'; });
}
bool isQueryText(std::string_view query) {
    return holdsOnly(query, [](char c) { return isPathCharacter(c) || c == '/' || c == '?'; });
}

// reg-name: what a host that is not an IP literal may hold.
bool isRegisteredName(std::string_view host) {
    return holdsOnly(host, [](char c) { return isUnreserved(c) || isSubDelimiter(c); });
}
// An IP literal's inside: an IPv6 address or "v" and a future form, checked
// for its characters only.
bool isIpLiteralInside(std::string_view inside) {
    return !inside.empty() &&
           holdsOnly(inside, [](char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; }) &&
           inside.find('%') == std::string_view::npos;
}

// [ userinfo "@" ] host [ ":" port ]: the host as written, or nothing when
// the authority breaks that grammar.
std::optional<std::string_view> hostOf(std::string_view authority) {
    // Splitting at the last "@" leaves an earlier one in the user part, whose set excludes it, so
    // "a@b@c" is refused.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view user = authority.substr(0, at);
        if (!holdsOnly(user, [](char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; })) {
            return std::nullopt;
        }
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view rest;
    // Brackets are handled first because the colons inside them do not start a port: "[::1]:80"
    // has close at 4, giving host "[::1]" with its brackets and rest ":80".
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || !isIpLiteralInside(authority.substr(1, close - 1))) return std::nullopt;
        host = authority.substr(0, close + 1);
        rest = authority.substr(close + 1);
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) rest = authority.substr(colon);
        if (!isRegisteredName(host)) return std::nullopt;
    }
    // A bare colon passes ("host:"), since isDigits holds for empty text. An unbracketed "::1"
    // fails: its host is empty and ":1" is not digits.
    if (!rest.empty() && (rest.front() != ':' || !isDigits(rest.substr(1)))) return std::nullopt;
    return host;
}

}  // namespace

std::vector<QueryItem> LinkComponents::queryItems() const {
    if (!query) return {};
    return url::queryItems(*query);
}

std::optional<std::string> LinkComponents::firstQueryValue(std::string_view name) const {
    for (QueryItem& item : queryItems()) {
        // The first match ends the search even when its value is absent; later items of the same
        // name are not tried.
        if (item.name == name) return std::move(item.value);
    }
    return std::nullopt;
}

std::optional<LinkComponents> linkComponents(std::string_view link) {
    if (link.empty()) return std::nullopt;
    const detail::UriReference parts = detail::splitReference(link);
    // Only the text before the first "/" counts, so the path "a/b:c" passes; without a "/" the
    // whole path is searched.
    if (!parts.scheme && parts.path.substr(0, parts.path.find('/')).find(':') != std::string::npos) return std::nullopt;
    if (!isPathText(parts.path)) return std::nullopt;
    if (parts.query && !isQueryText(*parts.query)) return std::nullopt;
    if (parts.fragment && !isQueryText(*parts.fragment)) return std::nullopt;

    LinkComponents components;
    components.scheme = parts.scheme;
    if (parts.authority) {
        const auto host = hostOf(*parts.authority);
        if (!host) return std::nullopt;
        // Decoding after hostOf keeps an escaped "@" or ":" ("%40", "%3A") as part of the host
        // instead of a separator.
        components.host = text::percentDecoded(*host);
        if (!components.host) return std::nullopt;
    }
    auto path = text::percentDecoded(parts.path);
    if (!path) return std::nullopt;
    components.path = std::move(*path);
    components.query = parts.query;
    return components;
}

}  // namespace vevu::url
