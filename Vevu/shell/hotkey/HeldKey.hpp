// Whether a press of the hot key is a new press or the same key still held.
// The X server repeats a held key as release-press pairs that carry the
// same server time; a press only counts when the key was up before it and
// did not come back at the very moment it went up.
#pragma once

#include <cstdint>
#include <optional>

namespace vevu {

class HeldKey {
public:
    // The key went down at this server time: true when that is a new press.
    bool press(std::uint32_t serverTime) noexcept;
    // The key went up at this server time (or seemed to, when a repeat
    // follows at the same time).
    void release(std::uint32_t serverTime) noexcept;
    [[nodiscard]] bool isDown() const noexcept { return down_; }

private:
    bool down_ = false;
    std::optional<std::uint32_t> releasedAt_;
};

}  // namespace vevu
