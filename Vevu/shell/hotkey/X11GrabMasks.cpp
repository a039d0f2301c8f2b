/*
 * Turns the app's modifier bits into X11 masks, finds the bit a key drives, and expands lock bits
 * into every mask to grab. Lock bits found by modifierOf can go straight into grabMasks, zeros
 * included, while matchesModifiers ignores the same bits in an event's state. Nothing is kept
 * between calls.
 */
#include "Vevu/shell/hotkey/X11GrabMasks.hpp"

#include <algorithm>

#include "identity/CaptureHotkey.hpp"

namespace vevu::x11 {

std::uint16_t grabModifiers(std::uint32_t hotkeyModifiers) noexcept {
    std::uint16_t mask = 0;
    const auto map = [&](HotkeyModifier modifier, std::uint16_t bit) {
        if ((hotkeyModifiers & static_cast<std::uint32_t>(modifier)) != 0) mask |= bit;
    };
    map(HotkeyModifier::control, controlMask);
    map(HotkeyModifier::alt, mod1Mask);
    map(HotkeyModifier::shift, shiftMask);
    map(HotkeyModifier::super, mod4Mask);
    return mask;
}

std::uint16_t modifierOf(const std::vector<std::uint8_t>& keycodes, const std::vector<std::uint8_t>& modifierMap,
                         std::size_t keycodesPerModifier) noexcept {
    constexpr std::size_t kModifiers = 8;
    // The map is eight rows of equal length; a shorter one gives 0 instead of a read past its end.
    if (keycodesPerModifier == 0 || modifierMap.size() < kModifiers * keycodesPerModifier) return 0;
    for (std::size_t modifier = 0; modifier < kModifiers; ++modifier) {
        for (std::size_t slot = 0; slot < keycodesPerModifier; ++slot) {
            const std::uint8_t keycode = modifierMap[modifier * keycodesPerModifier + slot];
            // Keycode 0 marks an empty slot. With four slots per row, a match at index 17 is
            // modifier 4, so the result is 16.
            if (keycode != 0 && std::ranges::find(keycodes, keycode) != keycodes.end()) {
                return static_cast<std::uint16_t>(1u << modifier);
            }
        }
    }
    return 0;
}

std::vector<std::uint16_t> grabMasks(std::uint16_t modifiers, std::vector<std::uint16_t> lockBits) {
    std::erase_if(lockBits, [&](std::uint16_t bit) { return bit == 0 || (bit & modifiers) != 0; });
    std::ranges::sort(lockBits);
    // unique drops only neighbouring duplicates, hence the sort before it.
    lockBits.erase(std::ranges::unique(lockBits).begin(), lockBits.end());
    std::vector<std::uint16_t> masks;
    // Each count's binary digits pick lock bits: modifiers 4 with locks 2 and 16 give 4, 6, 20,
    // 22.
    const std::size_t combinations = std::size_t{1} << lockBits.size();
    for (std::size_t combination = 0; combination < combinations; ++combination) {
        std::uint16_t mask = modifiers;
        for (std::size_t bit = 0; bit < lockBits.size(); ++bit) {
            if ((combination >> bit) & 1u) mask |= lockBits[bit];
        }
        masks.push_back(mask);
    }
    return masks;
}

bool matchesModifiers(std::uint16_t state, std::uint16_t modifiers, std::uint16_t lockBits) noexcept {
    // Also drops the pointer button bits. The lock bits must not overlap the key's modifiers, or
    // the comparison could never succeed.
    const auto relevant = static_cast<std::uint16_t>(allModifiers & ~lockBits);
    return (state & relevant) == modifiers;
}

}  // namespace vevu::x11
