#include "identity/AuthLink.hpp"

#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"
#include "platform/url/LinkComponents.hpp"

namespace vevu::AuthLink {
namespace {

constexpr std::string_view kAppScheme = "vevu";
constexpr std::u32string_view kLinkStart = U"https://";
constexpr std::u32string_view kTokenStart = U"/auth/link?token=";

std::string_view trimmedSlashes(std::string_view path) {
    const std::size_t first = path.find_first_not_of('/');
    if (first == std::string_view::npos) return {};
    return path.substr(first, path.find_last_not_of('/') - first + 1);
}

bool isSignInRoute(const url::LinkComponents& link) {
    const std::string_view path = trimmedSlashes(link.path);
    if (link.scheme == kAppScheme) {
        const std::string_view host = link.host ? std::string_view(*link.host) : std::string_view();
        return host == "auth" || host == "link" || path == "auth/link" || path == "link";
    }
    return path == "auth/link";
}

// Where the pasted-link pattern https://[^\s]+/auth/link\?token=[^\s&]+
// matches first in one run of text without white space; nothing when it
// does not. Found by scanning instead of by backtracking, which could take
// time quadratic in a long run: the leftmost start is the first "https://"
// with room for one character before some token start, and the greedy
// middle reaches the last token start that has a token character after it.
std::optional<std::u32string_view> pastedLinkIn(std::u32string_view run) {
    std::optional<std::size_t> lastTokenStart;
    for (std::size_t at = run.rfind(kTokenStart); at != std::u32string_view::npos;
         at = at == 0 ? std::u32string_view::npos : run.rfind(kTokenStart, at - 1)) {
        const std::size_t tokenAt = at + kTokenStart.size();
        if (tokenAt < run.size() && run[tokenAt] != U'&') {
            lastTokenStart = at;
            break;
        }
    }
    if (!lastTokenStart) return std::nullopt;
    const std::size_t start = run.find(kLinkStart);
    if (start == std::u32string_view::npos || start + kLinkStart.size() >= *lastTokenStart) return std::nullopt;
    const std::size_t tokenAt = *lastTokenStart + kTokenStart.size();
    const std::size_t end = std::min(run.find(U'&', tokenAt), run.size());
    return run.substr(start, end - start);
}

}  // namespace

std::optional<std::string> token(std::string_view link) {
    const auto components = url::linkComponents(link);
    if (!components) return std::nullopt;
    const auto value = components->firstQueryValue("token");
    if (!value) return std::nullopt;
    auto candidate = text::trimmedOrNil(*value);
    if (!candidate || !isSignInRoute(*components)) return std::nullopt;
    return candidate;
}

std::optional<std::string> tokenFromPasted(std::string_view pasted) {
    const std::string trimmed = text::trimSpacesAndLineEnds(pasted);
    if (auto whole = token(trimmed)) return whole;

    const std::u32string scalars = text::toUtf32(trimmed);
    const std::u32string_view all(scalars);
    std::size_t runStart = 0;
    for (std::size_t at = 0; at <= all.size(); ++at) {
        if (at < all.size() && !text::isUnicodeWhiteSpace(all[at])) continue;
        if (const auto link = pastedLinkIn(all.substr(runStart, at - runStart))) {
            return token(text::toUtf8(*link));
        }
        runStart = at + 1;
    }
    return std::nullopt;
}

}  // namespace vevu::AuthLink
