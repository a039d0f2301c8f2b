/*
 * Decides whether a text is a bare https origin, first on the raw characters and then on the
 * parsed URL; the setting form turns a refusal into an exception.
 */
#include "identity/ServiceHosts.hpp"

#include <stdexcept>
#include <string>

namespace vevu::hosts {

std::optional<url::Url> httpsOrigin(std::string_view text) {
    constexpr std::string_view prefix = "https://";
    if (!text.starts_with(prefix)) return std::nullopt;
    // Nothing after the authority: no "/", "?" or "#".
    if (text.find_first_of("/?#", prefix.size()) != std::string_view::npos) return std::nullopt;
    auto url = url::Url::parse(text);
    if (!url || url->scheme() != "https" || url->hasUserInfo()) return std::nullopt;
    return url;
}

url::Url originFromSetting(std::string_view setting) {
    auto url = httpsOrigin(setting);
    if (!url) throw std::logic_error("service origin setting is not an https origin: " + std::string(setting));
    return *url;
}

}  // namespace vevu::hosts
