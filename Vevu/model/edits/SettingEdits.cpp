/*
 * Writes an on/off setting into a copy of the snapshot, unless its effective value stays the same.
 */
#include "Vevu/model/edits/SettingEdits.hpp"

#include <string>

#include "writes/WritePrimitives.hpp"

namespace vevu::SettingEdits {

std::optional<VaultSnapshot> set(const VaultSnapshot& snapshot, double now, OnByDefault setting, bool value) {
    if (snapshot.settings.*setting.field == value) return std::nullopt;
    // An empty optional equals neither bool above, so absent with true stops here, while absent
    // with false is stored.
    if (!(snapshot.settings.*setting.field) && value) return std::nullopt;
    VaultSnapshot changed = snapshot;
    changed.settings.*setting.field = value;
    changed.settings.markChanged(std::string(setting.key), VaultWrites::writeTime(now));
    return changed;
}

}  // namespace vevu::SettingEdits
