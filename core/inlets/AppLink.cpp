/*
 * Parses the link once and compares both parts exactly, so `host` must be passed in lower case to
 * match.
 */
#include "inlets/AppLink.hpp"

#include "platform/text/Case.hpp"
#include "platform/url/Url.hpp"

namespace vevu::AppLink {

bool hasHost(std::string_view link, std::string_view host) {
    const auto address = url::address(link);
    return address && text::lowercased(address->scheme) == scheme && text::lowercased(address->host) == host;
}

}  // namespace vevu::AppLink
