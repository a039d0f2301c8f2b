// The address and port at one end of a TCP connection.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vevu::net {

enum class AddressFamily { ipv4, ipv6 };

struct Endpoint {
    AddressFamily family = AddressFamily::ipv4;
    // Network order: the first 4 bytes for IPv4 (the rest zero), all 16 for
    // IPv6.
    std::array<std::uint8_t, 16> address{};
    std::uint16_t port = 0;

    [[nodiscard]] static Endpoint ipv4(std::array<std::uint8_t, 4> bytes, std::uint16_t port = 0);
    [[nodiscard]] static Endpoint ipv6(const std::array<std::uint8_t, 16>& bytes, std::uint16_t port = 0);
    // Reads the numeric form of either family ("127.0.0.2", "::ffff:127.0.0.1");
    // nothing for any other text.
    [[nodiscard]] static std::optional<Endpoint> parse(const std::string& host, std::uint16_t port = 0);

    // The address in its usual numeric form ("127.0.0.1", "::1").
    [[nodiscard]] std::string host() const;

    bool operator==(const Endpoint&) const = default;
};

}  // namespace vevu::net
