// The desktop's light or dark choice, as the freedesktop settings portal
// states it in "org.freedesktop.appearance" / "color-scheme".
#pragma once

#include <optional>

class QVariant;

namespace vevu {

enum class DesktopColorScheme { noPreference, dark, light };

// The portal's value: an unsigned 32-bit number (a signed one that is not
// negative is taken too), 1 for dark and 2 for light; 0 and numbers the
// portal may add later mean no preference. Any other value is no answer.
[[nodiscard]] std::optional<DesktopColorScheme> colorSchemeFromPortalValue(const QVariant& value);

}  // namespace vevu
