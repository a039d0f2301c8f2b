// The preferences that follow the user from device to device: the `settings`
// object of the vault snapshot. Every setting is optional; absent means the
// user never chose, and each reader applies its own default.
//
// Other clients of the same vault read and write these settings too, so
// nothing is lost that this build does not understand:
//  - reading is lenient setting by setting: a value of the wrong type leaves
//    that one setting absent (and is not kept anywhere);
//  - keys it does not know are kept in `unknown` and written back;
//  - a feed layout or order text it does not know is kept and written back
//    until the user changes that setting (PreservedChoice);
//  - `prefsUpdatedAt` records per setting key when it last changed, for the
//    settings merge.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/FeedChoices.hpp"
#include "model/HomePageSetting.hpp"
#include "model/JSONValue.hpp"
#include "model/PreservedChoice.hpp"
#include "model/VaultConfigV2.hpp"

namespace vevu {

struct SnapshotSettings {
    std::optional<bool> enterToVevu;  // Enter files a capture
    PreservedChoice<FeedView> feedView;
    PreservedChoice<FeedSort> feedSort;
    // Where new captures go while that brain exists; readers fall back to
    // `inboxBrainId`, then to "brain-inbox".
    std::optional<std::string> defaultBrainId;
    std::optional<std::string> inboxBrainId;
    std::optional<std::string> activeThemeId;
    // Used by the snapshot when its own configuration is absent.
    std::optional<VaultConfigV2> vault;
    std::optional<std::int64_t> schemaVersion;
    std::optional<std::vector<std::string>> pinnedNoteIds;  // pins in personal brains
    std::optional<JSONValue> dismissedComments;             // any JSON, null kept
    std::optional<std::vector<std::string>> collapsedNavSections;
    // Hour of the day for reminders of items with a date but no time.
    std::optional<std::int64_t> defaultReminderHour;
    std::optional<HomePageSetting> homePage;
    std::optional<std::string> preferredName;
    std::optional<bool> habitsEnabled;
    std::optional<bool> seedPeopleFromMail;
    std::optional<std::string> weekStart;  // "monday", else Sunday
    std::optional<bool> doneAnimation;
    std::optional<bool> autoArchiveDoneThoughts;
    std::optional<std::string> awaitCheckOnDefault;  // "one-week", "none", else three days
    std::optional<bool> awaitSweep;                  // absent counts as on
    std::optional<std::int64_t> awaitSweepDay;       // 0 (Sunday) to 6; otherwise Monday
    std::optional<double> awaitSweepDismissedAt;     // ms since 1970
    std::optional<bool> aiEnabled;
    std::optional<bool> aiSheetSeen;
    std::optional<JSONValue> aiSentLog;  // any JSON, null kept
    // Per setting key (the JSON key, "feedSort" say), ms of its last change.
    std::optional<std::map<std::string, double>> prefsUpdatedAt;
    // Every key of the settings object that is none of the 27 above.
    JSONObject unknown;

    // The 27 setting keys, in declaration order.
    static constexpr std::array<std::string_view, 27> knownKeys = {"enterToVevu",
                                                                   "feedView",
                                                                   "feedSort",
                                                                   "defaultBrainId",
                                                                   "inboxBrainId",
                                                                   "activeThemeId",
                                                                   "vault",
                                                                   "schemaVersion",
                                                                   "pinnedNoteIds",
                                                                   "dismissedComments",
                                                                   "collapsedNavSections",
                                                                   "defaultReminderHour",
                                                                   "homePage",
                                                                   "preferredName",
                                                                   "habitsEnabled",
                                                                   "seedPeopleFromMail",
                                                                   "weekStart",
                                                                   "doneAnimation",
                                                                   "autoArchiveDoneThoughts",
                                                                   "awaitCheckOnDefault",
                                                                   "awaitSweep",
                                                                   "awaitSweepDay",
                                                                   "awaitSweepDismissedAt",
                                                                   "aiEnabled",
                                                                   "aiSheetSeen",
                                                                   "aiSentLog",
                                                                   "prefsUpdatedAt"};

    // Records that the setting under `key` changed at `at` (ms), creating
    // `prefsUpdatedAt` when it is absent. Every writer of a setting calls it.
    void markChanged(const std::string& key, double at);

    // Fails (JSONDecodeError) only when the value is not an object. Each
    // setting reads by its type and is left absent when it is missing, null
    // or unreadable, except:
    //  - "feedView"/"feedSort": any value present, null included, gives a
    //    choice (`stream`/`newest` for anything unknown);
    //  - "dismissedComments"/"aiSentLog": any value, null kept as null;
    //  - the integer settings also take a fractional number, cut toward zero
    //    (3.9 gives 3); a number outside the int64 range is absent;
    //  - "prefsUpdatedAt" is absent as a whole when one value is no number;
    //  - "vault" and "homePage" are absent when their own decoding fails.
    [[nodiscard]] static SnapshotSettings fromJSON(const JSONValue& json);
    // The present settings in declaration order (a kept feed text in place of
    // the fallback choice), then the unknown keys that are not setting keys.
    [[nodiscard]] JSONValue toJSON() const;

    // Every field, the unknown keys and kept feed texts included.
    friend bool operator==(const SnapshotSettings& a, const SnapshotSettings& b);
};

}  // namespace vevu
