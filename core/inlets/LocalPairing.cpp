/*
 * Builds the pairing link, with the token percent-encoded to keep it one query value, and
 * recognises such links by host.
 */
#include "inlets/LocalPairing.hpp"

#include "inlets/AppLink.hpp"
#include "platform/url/Url.hpp"

namespace vevu::LocalPairing {

std::string url(std::string_view token, std::uint16_t port) {
    return "vevu://pair?port=" + std::to_string(port) + "&token=" + vevu::url::percentEncoded(token);
}

bool isPairLink(std::string_view link) { return AppLink::hasHost(link, "pair"); }

}  // namespace vevu::LocalPairing
