// The modifier masks of a passive key grab on X11. The server matches a
// grab's modifiers exactly, lock modifiers included, so the hot key is
// grabbed once with its own modifiers and once more with every combination
// of Caps Lock, Num Lock and Scroll Lock on top: the key then works
// whichever locks are on.
#pragma once

#include <cstdint>
#include <vector>

namespace vevu::x11 {

// The core protocol's modifier bits.
inline constexpr std::uint16_t shiftMask = 1u << 0;
inline constexpr std::uint16_t lockMask = 1u << 1;  // Caps Lock
inline constexpr std::uint16_t controlMask = 1u << 2;
inline constexpr std::uint16_t mod1Mask = 1u << 3;  // Alt
inline constexpr std::uint16_t mod4Mask = 1u << 6;  // Super
// Every modifier bit; the bits above are the pointer buttons.
inline constexpr std::uint16_t allModifiers = 0xff;

// The grab mask of the app's own modifier bits (CaptureHotkey's).
[[nodiscard]] std::uint16_t grabModifiers(std::uint32_t hotkeyModifiers) noexcept;

// The bit of each modifier (0-7) from the server's modifier map: the
// mask of the first modifier whose keys include one of `keycodes`; 0 when
// none does (Scroll Lock often drives no modifier at all).
[[nodiscard]] std::uint16_t modifierOf(const std::vector<std::uint8_t>& keycodes,
                                       const std::vector<std::uint8_t>& modifierMap,
                                       std::size_t keycodesPerModifier) noexcept;

// The key's own modifiers, then with every combination of the lock bits:
// each mask once, lock bits that are 0 or that the key itself uses left
// out.
[[nodiscard]] std::vector<std::uint16_t> grabMasks(std::uint16_t modifiers, std::vector<std::uint16_t> lockBits);

// Whether an event's modifier state is the key's modifiers, the lock bits
// aside.
[[nodiscard]] bool matchesModifiers(std::uint16_t state, std::uint16_t modifiers, std::uint16_t lockBits) noexcept;

}  // namespace vevu::x11
