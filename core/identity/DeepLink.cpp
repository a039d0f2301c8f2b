/*
 * Sorts an incoming link into a sign-in, capture, subscribe, note or web destination, and builds
 * the web address of a note. Parsing tries the sign-in token first, then splits the link into
 * route parts and picks by the first one. The two directions share the web-only query item:
 * addresses built here carry it, and note parsing declines links that have it, leaving them to the
 * web.
 */
#include "identity/DeepLink.hpp"

#include <utility>
#include <vector>

#include "identity/AuthLink.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/PercentEncoding.hpp"
#include "platform/url/LinkComponents.hpp"

namespace vevu {
namespace {

constexpr std::string_view kAppScheme = "vevu";

std::vector<std::string> routeParts(const url::LinkComponents& link) {
    std::vector<std::string> parts;
    if (link.scheme && text::lowercased(*link.scheme) == kAppScheme && link.host && !link.host->empty()) {
        parts.push_back(*link.host);
    }
    std::string_view path = link.path;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        // A slash at position 0 means an empty segment, which is skipped, so leading and doubled
        // slashes add no parts.
        if (slash != 0) parts.emplace_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

bool isWebOnly(const url::LinkComponents& link) {
    const url::QueryItem webOnly = DeepLink::webOnlyQuery();
    for (const url::QueryItem& item : link.queryItems()) {
        if (item == webOnly) return true;
    }
    return false;
}

std::optional<DeepLink> noteLink(const url::LinkComponents& link, const std::vector<std::string>& parts) {
    if (isWebOnly(link) || parts.size() < 2) return std::nullopt;
    // Web links carry the id encoded once more than the path's own
    // encoding.
    std::string noteId = text::percentDecoded(parts[1]).value_or(parts[1]);
    // Checked after decoding, since the decoded text is what becomes the id.
    if (noteId.empty()) return std::nullopt;
    return DeepLink{DeepLink::Note{std::move(noteId)}};
}

std::optional<DeepLink> webLink(const url::LinkComponents& link, std::string_view written) {
    const std::string scheme = link.scheme ? text::lowercased(*link.scheme) : std::string();
    if (scheme != "https" && scheme != "http") return std::nullopt;
    auto url = url::Url::parse(written);
    if (!url) return std::nullopt;
    return DeepLink{DeepLink::Web{std::move(*url)}};
}

}  // namespace

url::QueryItem DeepLink::webOnlyQuery() { return {"web", "1"}; }

std::optional<DeepLink> DeepLink::parse(std::string_view link) {
    if (auto token = AuthLink::token(link)) return DeepLink{Auth{std::move(*token)}};
    const auto components = url::linkComponents(link);
    if (!components) return std::nullopt;
    const std::vector<std::string> parts = routeParts(*components);
    if (parts.empty()) return std::nullopt;

    // Only the route is lower-cased; the note id in the next part keeps its case.
    const std::string route = text::lowercased(parts.front());
    // A capture link without "text" is still valid and opens with empty text.
    if (route == "capture") return DeepLink{Capture{components->firstQueryValue("text").value_or("")}};
    if (route == "subscribe") return DeepLink{Subscribe{}};
    if (route == "notes") return noteLink(*components, parts);
    if (route == "s" || route == "b" || route == "site") return webLink(*components, link);
    return std::nullopt;
}

// Each piece between slashes is encoded separately so the slashes stay separators: "a b/c" becomes
// "notes/a%20b/c" before it is appended. If the query can't be set, the bare origin is returned.
url::Url DeepLink::webURL(std::string_view noteId, const url::Url& webOrigin) {
    std::string path = "notes/";
    while (true) {
        const std::size_t slash = noteId.find('/');
        path.append(url::percentEncodedPathSegment(noteId.substr(0, slash)));
        if (slash == std::string_view::npos) break;
        path.push_back('/');
        noteId.remove_prefix(slash + 1);
    }
    const url::QueryItem webOnly = webOnlyQuery();
    return webOrigin.appendingPathComponent(path).withQuery(webOnly.name + "=" + *webOnly.value).value_or(webOrigin);
}

}  // namespace vevu
