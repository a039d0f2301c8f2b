/*
 * Filters key repeats: after a release at 500, a press at 500 is refused, one at 501 counts.
 */
#include "Vevu/shell/hotkey/HeldKey.hpp"

namespace vevu {

bool HeldKey::press(std::uint32_t serverTime) noexcept {
    const bool repeated = down_ || releasedAt_ == serverTime;
    down_ = true;
    return !repeated;
}

void HeldKey::release(std::uint32_t serverTime) noexcept {
    down_ = false;
    releasedAt_ = serverTime;
}

}  // namespace vevu
