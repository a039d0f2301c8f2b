// Merging two copies of the synchronised settings preference by preference,
// so that a preference changed on one device and another changed on a
// second device both survive. Each side's "prefsUpdatedAt" says when each
// of its preferences last changed.
#pragma once

#include "model/SnapshotSettings.hpp"

namespace vevu::VaultMerge {

// The merged settings. The base side (remote when `remoteWins`, else local)
// gives everything that is not merged: "vault", "schemaVersion" and
// "defaultReminderHour" and, where the stamps do not decide, the value.
//  - Each synchronised preference is decided on its own: a real value
//    beats a missing or null one; otherwise the later change wins, the
//    base side on equal times. Without change times a real preferred name
//    beats a blank one and a chosen theme beats the default one, and the
//    winner is stamped `newer` (1 when `newer` is not above 0).
//  - A key these settings do not know comes from the other side when the
//    base side lacks it or the other side changed it strictly later.
//  - "prefsUpdatedAt" of the result holds the decided time of each
//    preference and the later of both times of every other key, times of 0
//    left out; it is removed when nothing is left.
// A change time is a number or a text holding a finite decimal; negative
// times count as 0, anything else as no time. When either side cannot be
// written as JSON, or the result cannot be read back, the base side comes
// back unchanged. Never fails.
[[nodiscard]] SnapshotSettings mergeSettings(const SnapshotSettings& local, const SnapshotSettings& remote,
                                             bool remoteWins, double newer);

}  // namespace vevu::VaultMerge
