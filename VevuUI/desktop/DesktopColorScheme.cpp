/*
 * Checks the exact stored type instead of converting, so the string "1" gives no value while int 1
 * gives dark, and int -1 is refused before a cast could make it pass as no preference.
 */
#include "desktop/DesktopColorScheme.hpp"

#include <QVariant>

namespace vevu {

std::optional<DesktopColorScheme> colorSchemeFromPortalValue(const QVariant& value) {
    uint number = 0;
    if (value.metaType() == QMetaType::fromType<uint>()) {
        number = value.toUInt();
    } else if (value.metaType() == QMetaType::fromType<int>() && value.toInt() >= 0) {
        number = static_cast<uint>(value.toInt());
    } else {
        return std::nullopt;
    }
    switch (number) {
        case 1: return DesktopColorScheme::dark;
        case 2: return DesktopColorScheme::light;
        default: return DesktopColorScheme::noPreference;
    }
}

}  // namespace vevu
