/*
 * Answers every question about an unlock policy from one table that holds its raw value, title and
 * duration; only the subtitles sit in a separate switch. The prompt rule and the extension rule
 * both go through cacheDuration, so changing a row's seconds changes when the app asks and may
 * change who can unwrap the key. The JSON coding uses the same raw values, so editing one makes
 * records stored under the old text fail to decode.
 */
#include "crypto/BiometricPolicy.hpp"

#include <cmath>

namespace vevu {

namespace {

struct PolicyRow {
    BiometricPolicy policy;
    std::string_view raw;
    std::string_view title;
    double seconds;  // negative: no duration, only a lock ends the unlock
};

// Only the sign is tested. Zero could not serve here, because it is the real duration of
// `immediate`.
constexpr double noDuration = -1;

// Lookups take the first match, so each policy and each raw value must appear only once.
constexpr std::array<PolicyRow, 7> kPolicies{{
    {BiometricPolicy::immediate, "immediate", "Every time", 0},
    {BiometricPolicy::afterOneMinute, "1m", "After 1 minute", 60},
    {BiometricPolicy::afterFiveMinutes, "5m", "After 5 minutes", 300},
    {BiometricPolicy::afterFifteenMinutes, "15m", "After 15 minutes", 900},
    {BiometricPolicy::afterOneHour, "1h", "After 1 hour", 3600},
    {BiometricPolicy::afterDeviceLock, "device-lock", "When this device locks", noDuration},
    {BiometricPolicy::untilExplicitLock, "until-lock", "Until I lock Vevu", noDuration},
}};

const PolicyRow& rowOf(BiometricPolicy policy) noexcept {
    for (const PolicyRow& row : kPolicies) {
        if (row.policy == policy) return row;
    }
    // The fallback is the `immediate` row, the strictest one, which always prompts.
    return kPolicies.front();  // unreachable for a declared case
}

}  // namespace

std::string_view rawValue(BiometricPolicy policy) noexcept { return rowOf(policy).raw; }

std::optional<BiometricPolicy> biometricPolicyFromRawValue(std::string_view raw) noexcept {
    for (const PolicyRow& row : kPolicies) {
        if (row.raw == raw) return row.policy;
    }
    return std::nullopt;
}

std::string_view title(BiometricPolicy policy) noexcept { return rowOf(policy).title; }

std::string subtitle(BiometricPolicy policy, std::string_view unlockName) {
    switch (policy) {
        case BiometricPolicy::immediate:
            return std::string(unlockName) +
                   " on every open. Best if this phone is often unlocked around other people.";
        case BiometricPolicy::afterOneMinute:
        case BiometricPolicy::afterFiveMinutes:
        case BiometricPolicy::afterFifteenMinutes:
        case BiometricPolicy::afterOneHour:
            return "Skip " + std::string(unlockName) +
                   " while Vevu stays in memory for this window. Widgets still cannot unwrap the vault.";
        case BiometricPolicy::afterDeviceLock:
            return "Key material is available while iOS is unlocked, including the share sheet and widgets.";
        case BiometricPolicy::untilExplicitLock:
            return "Same as the website: stay unlocked across restarts until you lock or sign out.";
    }
    // Reached only by a value outside the enum, since each declared policy returns from the
    // switch.
    return {};
}

std::string subtitle(BiometricPolicy policy) { return subtitle(policy, defaultUnlockName); }

std::optional<double> cacheDuration(BiometricPolicy policy) noexcept {
    const double seconds = rowOf(policy).seconds;
    if (seconds < 0) return std::nullopt;
    return seconds;
}

// Tests whether a duration is present, not its value: `immediate` holds 0, which is still a
// duration, so it gives false. Any policy added without a duration would open the key to
// extensions.
bool extensionsMayUnwrap(BiometricPolicy policy) noexcept { return !cacheDuration(policy); }

bool needsPrompt(BiometricPolicy policy, std::optional<double> lastUnlockAt, double now) noexcept {
    const std::optional<double> duration = cacheDuration(policy);
    if (!duration) return false;  // only a lock ends these
    if (*duration == 0) return true;
    if (!lastUnlockAt) return true;
    const double elapsedMs = now - *lastUnlockAt;
    // Needed before the comparison below: NaN compares false with everything, so it would
    // otherwise count as no prompt needed.
    if (!std::isfinite(elapsedMs)) return true;
    // The duration is in seconds and the times in milliseconds. For five minutes the bound is
    // 300000: an elapsed 299999 does not ask, 300000 does.
    return elapsedMs >= *duration * 1000;
}

BiometricPolicy JSONCoding<BiometricPolicy>::decode(const JSONValue& json) {
    const std::string* raw = json.stringValue();
    // typeMismatch must not return, because the next line dereferences `raw`.
    if (!raw) detail::typeMismatch();
    if (const auto policy = biometricPolicyFromRawValue(*raw)) return *policy;
    detail::dataCorrupted();
}

JSONValue JSONCoding<BiometricPolicy>::encode(BiometricPolicy policy) { return JSONValue(rawValue(policy)); }

}  // namespace vevu
