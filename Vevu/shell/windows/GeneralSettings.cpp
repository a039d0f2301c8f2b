/*
 * Reads the tray preference from the store, treating a missing value as on.
 */
#include "Vevu/shell/windows/GeneralSettings.hpp"

#include "storage/SettingsStore.hpp"

namespace vevu {

bool GeneralSettings::showsMenuBarItem(const SettingsStore& settings) {
    return settings.get<bool>(showMenuBarItemKey).value_or(true);
}

}  // namespace vevu
