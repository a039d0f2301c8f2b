// The two update settings this build carries. Both stay empty in the
// project's builds, which the system's package manager updates: no updater
// runs then. A build that updates itself fills in the address of its
// update feed and the public key its updates are signed with.
#pragma once

#include <string_view>

namespace vevu::UpdateBuildSettings {

inline constexpr std::string_view feedAddress;
inline constexpr std::string_view publicSigningKey;

}  // namespace vevu::UpdateBuildSettings
