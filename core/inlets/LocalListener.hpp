// Where the loopback interface listens. The address is fixed, so a paired
// tool keeps working across launches; only the token is a secret.
#pragma once

#include <cstdint>
#include <string_view>

namespace vevu::LocalListener {

inline constexpr std::string_view host = "127.0.0.1";
inline constexpr std::uint16_t port = 47221;

}  // namespace vevu::LocalListener
