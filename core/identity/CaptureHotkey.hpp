// The global shortcut that opens the capture panel: Control, Alt and Space.
// The key and modifiers are this product's own names; the app's hot-key
// layer maps them to the desktop's key codes and grab masks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace vevu {

enum class HotkeyKey : std::uint32_t {
    space,
};

// Bits of a modifier mask.
enum class HotkeyModifier : std::uint32_t {
    control = 1u << 0,
    alt = 1u << 1,
    shift = 1u << 2,
    super = 1u << 3,
};

[[nodiscard]] constexpr std::uint32_t modifierMask(std::initializer_list<HotkeyModifier> modifiers) noexcept {
    std::uint32_t mask = 0;
    for (const HotkeyModifier modifier : modifiers) mask |= static_cast<std::uint32_t>(modifier);
    return mask;
}

namespace CaptureHotkey {

inline constexpr HotkeyKey defaultKey = HotkeyKey::space;
inline constexpr std::uint32_t modifiers = modifierMask({HotkeyModifier::control, HotkeyModifier::alt});
// As the desktop writes the shortcut in menus and hints.
inline constexpr std::string_view label = "Ctrl+Alt+Space";

}  // namespace CaptureHotkey
}  // namespace vevu
