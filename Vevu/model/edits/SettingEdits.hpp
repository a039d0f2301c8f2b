// The edits of the synchronised on/off settings, as pure functions of the
// snapshot, the time and the new value. The setting is read in the snapshot
// given, the one of the edit's turn in the write queue, so a change queued
// just before is seen. Each stamps its key in `prefsUpdatedAt` so that the
// merge between computers compares settings key by key; nothing else of the
// snapshot changes, its revision and change time included.
#pragma once

#include <optional>
#include <string_view>

#include "model/SnapshotSettings.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::SettingEdits {

// A setting whose absence counts as on.
struct OnByDefault {
    std::optional<bool> SnapshotSettings::*field;
    std::string_view key;  // its key in the settings and in prefsUpdatedAt
};

inline constexpr OnByDefault doneAnimation{&SnapshotSettings::doneAnimation, "doneAnimation"};
inline constexpr OnByDefault autoArchiveDoneThoughts{&SnapshotSettings::autoArchiveDoneThoughts,
                                                     "autoArchiveDoneThoughts"};

// The setting stored explicitly with its key stamped `now` (cut to whole
// milliseconds); none when it holds that value already, absent counting as
// on.
[[nodiscard]] std::optional<VaultSnapshot> set(const VaultSnapshot& snapshot, double now, OnByDefault setting,
                                               bool value);

}  // namespace vevu::SettingEdits
