// How long an unlock of the vault lasts on this device before the app asks
// again, with the texts that present each choice. Only the rules live here;
// the key store that keeps the wrapped data key reads them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/JSONCoding.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

enum class BiometricPolicy {
    immediate,            // "immediate"
    afterOneMinute,       // "1m"
    afterFiveMinutes,     // "5m"
    afterFifteenMinutes,  // "15m"
    afterOneHour,         // "1h"
    afterDeviceLock,      // "device-lock"
    untilExplicitLock,    // "until-lock"
};

// Every policy in the order the choice is offered.
inline constexpr std::array<BiometricPolicy, 7> allBiometricPolicies{
    BiometricPolicy::immediate,           BiometricPolicy::afterOneMinute, BiometricPolicy::afterFiveMinutes,
    BiometricPolicy::afterFifteenMinutes, BiometricPolicy::afterOneHour,   BiometricPolicy::afterDeviceLock,
    BiometricPolicy::untilExplicitLock,
};

// The unlock method the default subtitles name.
inline constexpr std::string_view defaultUnlockName = "Face ID";

[[nodiscard]] std::string_view rawValue(BiometricPolicy policy) noexcept;
// Exactly one of the seven raw values ("15m", not "15" or "15M"); nullopt
// for any other text.
[[nodiscard]] std::optional<BiometricPolicy> biometricPolicyFromRawValue(std::string_view raw) noexcept;

// The choice's name ("After 5 minutes").
[[nodiscard]] std::string_view title(BiometricPolicy policy) noexcept;
// One sentence on what the choice means, naming the device's unlock method
// where the sentence mentions one.
[[nodiscard]] std::string subtitle(BiometricPolicy policy, std::string_view unlockName);
[[nodiscard]] std::string subtitle(BiometricPolicy policy);  // with defaultUnlockName

// Seconds an unlock lasts: 0 for `immediate`; absent for the two policies
// that only a lock ends.
[[nodiscard]] std::optional<double> cacheDuration(BiometricPolicy policy) noexcept;

// Whether the app's extensions (widgets, the share sheet) may unwrap the key
// while the policy holds: exactly for the two policies without a duration.
[[nodiscard]] bool extensionsMayUnwrap(BiometricPolicy policy) noexcept;

// Whether the next open must ask again. Times are milliseconds since 1970.
// `immediate` always asks and the two lock-ended policies never do; a timed
// policy asks when there was no unlock or when at least its duration has
// passed since it. An unlock later than now does not ask. A time that is not
// finite asks, so a damaged record never keeps the vault open.
[[nodiscard]] bool needsPrompt(BiometricPolicy policy, std::optional<double> lastUnlockAt, double now) noexcept;

// Coded as its raw value; any other JSON fails to decode (a string that is
// not a raw value is dataCorrupted).
template <>
struct JSONCoding<BiometricPolicy> {
    [[nodiscard]] static BiometricPolicy decode(const JSONValue& json);
    [[nodiscard]] static JSONValue encode(BiometricPolicy policy);
};

}  // namespace vevu
