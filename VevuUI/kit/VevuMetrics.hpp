// Layout constants shared by the screens.
#pragma once

namespace vevu::VevuMetrics {

// The corner radius of a card, in device-independent pixels.
inline constexpr double cardRadius = 16;

// The ring a focused control draws along its edge, and the ring's corner
// radius on a square button.
inline constexpr double focusRingWidth = 2;
inline constexpr double focusRingRadius = 6;

// The line around a card, a chip or a toggle.
inline constexpr double borderWidth = 1;

}  // namespace vevu::VevuMetrics
