#include "inlets/LocalPairing.hpp"

#include "platform/text/Case.hpp"
#include "platform/url/Url.hpp"

namespace vevu::LocalPairing {

std::string url(std::string_view token, std::uint16_t port) {
    return "vevu://pair?port=" + std::to_string(port) + "&token=" + vevu::url::percentEncoded(token);
}

bool isPairLink(std::string_view link) {
    const auto address = vevu::url::address(link);
    return address && text::lowercased(address->scheme) == "vevu" && text::lowercased(address->host) == "pair";
}

}  // namespace vevu::LocalPairing
