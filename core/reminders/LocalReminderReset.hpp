// Removes every local reminder: from the notification centre (pending and
// shown requests whose id starts with "vevu.local."; others stay) and from
// the settings store (the armed signatures and the pending completions).
// Used when the local state of an account is reset.
#pragma once

#include <functional>
#include <string_view>

#include "reminders/NotificationCenter.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu::LocalReminderReset {

// The signatures of the reminders armed or shown (LocalReminder::armSignature),
// a list of texts the scheduler keeps.
inline constexpr std::string_view armedKey = "vevu.local.armedSignatures";

// In this order, each step answered before the next starts: removes the
// centre's local pending requests (no call when there are none), then its
// local shown notifications (likewise), then the keys armedKey and
// ReminderCompletions::key; then calls `done` (when set). The centre and the
// store must live until then.
void clear(NotificationCenter& center, SettingsStore& defaults, std::function<void()> done = {});

}  // namespace vevu::LocalReminderReset
