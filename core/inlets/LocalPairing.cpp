#include "inlets/LocalPairing.hpp"

#include "inlets/AppLink.hpp"

namespace vevu::LocalPairing {

std::string url(std::string_view token, std::uint16_t port) {
    return "vevu://pair?port=" + std::to_string(port) + "&token=" + AppLink::percentEncoded(token);
}

bool isPairLink(std::string_view link) { return AppLink::hasAddress(link, "vevu", "pair"); }

}  // namespace vevu::LocalPairing
