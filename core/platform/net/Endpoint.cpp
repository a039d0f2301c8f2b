#include "platform/net/Endpoint.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace vevu::net {

Endpoint Endpoint::ipv4(std::array<std::uint8_t, 4> bytes, std::uint16_t port) {
    Endpoint endpoint;
    endpoint.family = AddressFamily::ipv4;
    std::copy(bytes.begin(), bytes.end(), endpoint.address.begin());
    endpoint.port = port;
    return endpoint;
}

Endpoint Endpoint::ipv6(const std::array<std::uint8_t, 16>& bytes, std::uint16_t port) {
    return Endpoint{AddressFamily::ipv6, bytes, port};
}

std::optional<Endpoint> Endpoint::parse(const std::string& host, std::uint16_t port) {
    std::array<std::uint8_t, 16> bytes{};
    if (::inet_pton(AF_INET, host.c_str(), bytes.data()) == 1) {
        return ipv4({bytes[0], bytes[1], bytes[2], bytes[3]}, port);
    }
    if (::inet_pton(AF_INET6, host.c_str(), bytes.data()) == 1) return ipv6(bytes, port);
    return std::nullopt;
}

std::string Endpoint::host() const {
    char text[INET6_ADDRSTRLEN] = {};
    const int af = family == AddressFamily::ipv4 ? AF_INET : AF_INET6;
    if (::inet_ntop(af, address.data(), text, sizeof text) == nullptr) return {};
    return text;
}

}  // namespace vevu::net
