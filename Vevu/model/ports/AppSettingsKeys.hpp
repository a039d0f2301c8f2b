// The keys of the model's own settings on this computer, kept in the
// SettingsStore (storage/SettingsStore.hpp: SettingsFile in the app,
// MemorySettingsStore in tests). Keys that a core record owns stay with it
// and are listed here only for reference:
//   NudgeRetryQueue::settingsKey      "vevu.nudgeRetry"
//   MailboxAttempts::settingsKey      "vevu.mailboxAttempts"
//   ReminderCompletions::key          "vevu.local.pendingCompletions"
#pragma once

#include <string_view>

namespace vevu {

// The length of the recent list: the integer 5, or 10 when absent or
// anything else.
inline constexpr std::string_view recentLimitSettingsKey = "app.vevu.macos.recentLimit";

}  // namespace vevu
