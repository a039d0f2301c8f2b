// The pairing link that hands a local tool the listener's address and token:
// "vevu://pair?port=PORT&token=TOKEN". It carries the bearer token, so it is
// shown or copied only at the user's request and never logged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vevu::LocalPairing {

// The link with the port in decimal and the token percent-encoded as a query
// value (a base64url token passes unchanged).
[[nodiscard]] std::string url(std::string_view token, std::uint16_t port);

// True for any link of the scheme "vevu" and the host "pair", in any letter
// case, whatever its path, query or fragment (a link without token or port
// included).
[[nodiscard]] bool isPairLink(std::string_view link);

}  // namespace vevu::LocalPairing
