// Where pending captures live: the folder `pendingFolder` of the shared
// container of the app group `identifier`. Each capture is a JSON document
// there; the bytes of its files are separate files, found through each
// file's relative path.
#pragma once

#include <string_view>

namespace vevu::AppGroup {

inline constexpr std::string_view identifier = "group.app.vevu.ios";
inline constexpr std::string_view pendingFolder = "pending-captures";

}  // namespace vevu::AppGroup
