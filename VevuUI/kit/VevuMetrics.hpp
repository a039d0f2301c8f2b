// Layout constants shared by the screens.
#pragma once

namespace vevu::VevuMetrics {

// The corner radius of a card, in device-independent pixels.
inline constexpr double cardRadius = 16;

}  // namespace vevu::VevuMetrics
