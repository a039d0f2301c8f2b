/*
 * Merges two copies of the settings by turning both into JSON objects, merging members there and
 * decoding the result. The base side supplies the starting object; unknown members of the other
 * side come in first, then each listed preference is settled by decidePreference, and last the
 * table of change times is rebuilt. If conversion, the JSON text check or decoding fails, the base
 * side is returned whole, never a partly merged result.
 */
#include "merge/SettingsMerge.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "merge/PreferenceRule.hpp"
#include "merge/RowStamps.hpp"

namespace vevu::VaultMerge {
namespace {

// The preferences merged one by one, in this order.
constexpr std::array<std::string_view, 23> kMergedPreferences = {"enterToVevu",
                                                                 "feedView",
                                                                 "feedSort",
                                                                 "homePage",
                                                                 "defaultBrainId",
                                                                 "inboxBrainId",
                                                                 "activeThemeId",
                                                                 "preferredName",
                                                                 "pinnedNoteIds",
                                                                 "dismissedComments",
                                                                 "collapsedNavSections",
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
                                                                 "aiSentLog"};

constexpr std::string_view kStampsKey = "prefsUpdatedAt";

bool isMergedPreference(std::string_view key) {
    return std::ranges::find(kMergedPreferences, key) != kMergedPreferences.end();
}

bool isSettingKey(std::string_view key) {
    return std::ranges::find(SnapshotSettings::knownKeys, key) != SnapshotSettings::knownKeys.end();
}

// One side's change times.
class ChangeTimes {
public:
    // Keeps a pointer into the settings, which must outlive this value. Without a table of times
    // the pointer is null and every key reads as 0.
    explicit ChangeTimes(const JSONObject& settings) {
        const JSONValue* stamps = settings.find(kStampsKey);
        times_ = stamps ? stamps->objectValue() : nullptr;
    }

    // The change time of a key: 0 when there is none, never below 0.
    [[nodiscard]] double of(std::string_view key) const {
        // A time of -5 reads as 0, the same as no time, so the preference rule can test for
        // undated sides with a plain comparison to 0.
        const std::optional<double> time = times_ ? stampNumber(times_->find(key)) : std::nullopt;
        return time && *time > 0 ? *time : 0;
    }

    // The keys that have an entry, time or not.
    [[nodiscard]] const JSONObject& entries() const {
        static const JSONObject kNone;
        return times_ ? *times_ : kNone;
    }

private:
    const JSONObject* times_ = nullptr;
};

// Keys of the other side that these settings do not know: taken when the
// base lacks them or the other side changed them strictly later.
void takeUnknownKeys(JSONObject& merged, const JSONObject& other, const ChangeTimes& baseTimes,
                     const ChangeTimes& otherTimes) {
    for (const auto& [key, value] : other) {
        // Known settings stay as the base has them; those in the preference list are decided
        // later, one by one.
        if (isSettingKey(key)) continue;
        // With no time on either side the test is 0 > 0, so a key the base already holds keeps its
        // value.
        if (!merged.contains(key) || otherTimes.of(key) > baseTimes.of(key)) merged.set(key, value);
    }
}

void recordTime(JSONObject& times, std::string_view key, double time) {
    if (time > 0) times.set(std::string(key), time);
}

}  // namespace

SnapshotSettings mergeSettings(const SnapshotSettings& local, const SnapshotSettings& remote, bool remoteWins,
                               double newer) {
    const SnapshotSettings& base = remoteWins ? remote : local;
    const std::optional<JSONValue> localJSON = JSONValue::from(local);
    const std::optional<JSONValue> remoteJSON = JSONValue::from(remote);
    if (!localJSON || !remoteJSON || !localJSON->isObject() || !remoteJSON->isObject()) return base;
    const JSONObject& localObject = *localJSON->objectValue();
    const JSONObject& remoteObject = *remoteJSON->objectValue();
    const ChangeTimes localTimes(localObject);
    const ChangeTimes remoteTimes(remoteObject);

    // A copy, since the two source objects must stay unchanged: the decisions below point into
    // them while this one is edited.
    JSONObject merged = remoteWins ? remoteObject : localObject;
    if (remoteWins) {
        takeUnknownKeys(merged, localObject, remoteTimes, localTimes);
    } else {
        takeUnknownKeys(merged, remoteObject, localTimes, remoteTimes);
    }

    // A time that is NaN, infinite, 0 or negative becomes 1, because recordTime drops anything not
    // above 0 and the decision would go unrecorded.
    const double resolutionStamp = std::isfinite(newer) && newer > 0 ? newer : 1;
    JSONObject times;
    for (const std::string_view key : kMergedPreferences) {
        const detail::PreferenceDecision decided =
            detail::decidePreference(key, {localObject.find(key), localTimes.of(key)},
                                     {remoteObject.find(key), remoteTimes.of(key)}, remoteWins, resolutionStamp);
        // A JSON null is still a value here and is stored as null; only a null pointer removes the
        // key.
        if (decided.value) {
            merged.set(std::string(key), *decided.value);
        } else {
            merged.erase(key);
        }
        recordTime(times, key, decided.stamp);
    }
    // Times of keys outside the preference list are carried over with the larger of the two, so 5
    // and 9 give 9. A key both sides list is written twice with the same result.
    for (const ChangeTimes* side : {&localTimes, &remoteTimes}) {
        for (const auto& [key, time] : side->entries()) {
            if (!isMergedPreference(key)) recordTime(times, key, std::max(localTimes.of(key), remoteTimes.of(key)));
        }
    }

    // The table copied from the base is always replaced or removed, so no time from before the
    // merge lingers in it.
    if (times.empty()) {
        merged.erase(kStampsKey);
    } else {
        merged.set(std::string(kStampsKey), JSONValue(std::move(times)));
    }
    const JSONValue result(std::move(merged));
    // Checked before decoding, so that settings which would not come back from JSON text are never
    // handed out.
    if (!result.survivesJSONText()) return base;
    try {
        return SnapshotSettings::fromJSON(result);
    } catch (const JSONDecodeError&) {
        return base;
    }
}

}  // namespace vevu::VaultMerge
