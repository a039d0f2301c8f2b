// The unlock policies, the key gate and the per-device state record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "crypto/BiometricPolicy.hpp"
#include "crypto/DeviceKeyGate.hpp"
#include "crypto/DeviceSecurityState.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {
namespace {

using P = BiometricPolicy;
using G = DeviceKeyGate;

// Unlock times and the current time are in milliseconds, while cacheDuration answers in seconds:
// five minutes is 300.0 there and 300'000 here.
constexpr double minute = 60'000;  // ms

// The rows follow the declaration order of the policies, and each is compared with
// allBiometricPolicies at the same index. A new policy therefore needs its row at the matching
// place.
TEST(BiometricPolicy, TableOfRawValuesTitlesDurationsAndExtensions) {
    const struct {
        P policy;
        const char* raw;
        const char* title;
        std::optional<double> seconds;
        bool extensions;
    } rows[] = {
        {P::immediate, "immediate", "Every time", 0.0, false},
        {P::afterOneMinute, "1m", "After 1 minute", 60.0, false},
        {P::afterFiveMinutes, "5m", "After 5 minutes", 300.0, false},
        {P::afterFifteenMinutes, "15m", "After 15 minutes", 900.0, false},
        {P::afterOneHour, "1h", "After 1 hour", 3600.0, false},
        {P::afterDeviceLock, "device-lock", "When this device locks", std::nullopt, true},
        {P::untilExplicitLock, "until-lock", "Until I lock Vevu", std::nullopt, true},
    };
    // Checked before the loop, because the loop indexes both lists with the same i.
    ASSERT_EQ(std::size(rows), allBiometricPolicies.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        EXPECT_EQ(allBiometricPolicies[i], row.policy);  // declaration order
        EXPECT_EQ(rawValue(row.policy), row.raw);
        EXPECT_EQ(biometricPolicyFromRawValue(row.raw), row.policy);
        EXPECT_EQ(title(row.policy), row.title);
        EXPECT_EQ(cacheDuration(row.policy), row.seconds) << row.raw;
        EXPECT_EQ(extensionsMayUnwrap(row.policy), row.extensions) << row.raw;
        EXPECT_EQ(decodeJSON<P>(encodeJSON(row.policy)), row.policy);
    }
    // Zero means the key is not cached at all, while an absent duration means that no time limit
    // applies. Treating 0 as absent would turn the strictest policy into one of the loosest.
    EXPECT_TRUE(cacheDuration(P::immediate).has_value());  // 0, not absent
}

TEST(BiometricPolicy, OnlyTheExactRawValuesRead) {
    // Near misses of real values: a missing unit, other case, added spaces, an underscore for the
    // dash. Nothing is trimmed or folded, and the JSON reader refuses the same texts.
    for (const char* raw : {"15", "15M", "15 m", " 15m", "Immediate", "device_lock", "", "5min"}) {
        EXPECT_FALSE(biometricPolicyFromRawValue(raw).has_value()) << raw;
        EXPECT_THROW(decodeJSON<P>(JSONValue(raw)), JSONDecodeError) << raw;
    }
    EXPECT_THROW(decodeJSON<P>(JSONValue(15)), JSONDecodeError);
}

TEST(BiometricPolicy, Subtitles) {
    // Without a second argument the name is "Face ID".
    EXPECT_EQ(subtitle(P::immediate),
              "Face ID on every open. Best if this phone is often unlocked around other people.");
    EXPECT_EQ(subtitle(P::immediate, "Touch ID"),
              "Touch ID on every open. Best if this phone is often unlocked around other people.");
    // The four timed policies share one text, which does not mention the length of the window.
    for (P timed : {P::afterOneMinute, P::afterFiveMinutes, P::afterFifteenMinutes, P::afterOneHour}) {
        EXPECT_EQ(subtitle(timed, "your fingerprint"),
                  "Skip your fingerprint while Vevu stays in memory for this window. Widgets still cannot unwrap "
                  "the vault.");
    }
    const std::string deviceLock =
        "Key material is available while iOS is unlocked, including the share sheet and widgets.";
    const std::string untilLock = "Same as the website: stay unlocked across restarts until you lock or sign out.";
    // These two policies show no prompt, so their texts leave the name out and stay the same even
    // for an empty one.
    for (const char* name : {"Face ID", "Touch ID", ""}) {
        EXPECT_EQ(subtitle(P::afterDeviceLock, name), deviceLock);
        EXPECT_EQ(subtitle(P::untilExplicitLock, name), untilLock);
    }
}

// A timed policy prompts once the time since the last unlock reaches the window: 299'000 ms is
// inside five minutes, and exactly 300'000 ms is already outside. Without a known unlock it
// prompts as well. The two lock policies do not look at the time, not even at an unlock 1e12 ms
// (over 31 years) ago.
TEST(BiometricPolicy, NeedsPrompt) {
    const double now = 1767225600000.0;
    const struct {
        P policy;
        std::optional<double> lastUnlock;
        bool expected;
    } cases[] = {
        {P::afterFiveMinutes, now - 299'000, false},
        {P::afterFiveMinutes, now - 300'000, true},
        {P::afterFiveMinutes, std::nullopt, true},
        {P::afterFiveMinutes, now + 1'000, false},  // an unlock later than now
        {P::afterOneMinute, now - minute + 1, false},
        {P::afterOneMinute, now - minute, true},
        {P::afterFifteenMinutes, now - 15 * minute, true},
        {P::afterOneHour, now - 59 * minute, false},
        {P::afterOneHour, now - 60 * minute, true},
        {P::immediate, now, true},
        {P::immediate, std::nullopt, true},
        {P::untilExplicitLock, std::nullopt, false},
        {P::untilExplicitLock, now - 1e12, false},
        {P::afterDeviceLock, std::nullopt, false},
        // A damaged time never keeps the vault open.
        {P::afterFiveMinutes, std::numeric_limits<double>::quiet_NaN(), true},
        {P::afterFiveMinutes, std::numeric_limits<double>::infinity(), true},
        {P::afterFiveMinutes, -std::numeric_limits<double>::infinity(), true},
    };
    // A plain "elapsed >= window" would be false for NaN and for an unlock at plus infinity, and
    // so would skip the prompt. Such values need a check of their own, whereas a finite unlock one
    // second ahead of now is accepted.
    for (const auto& c : cases) {
        EXPECT_EQ(needsPrompt(c.policy, c.lastUnlock, now), c.expected)
            << rawValue(c.policy) << " " << c.lastUnlock.value_or(-1);
    }
    // The current time is checked too: a NaN there prompts even though the unlock time is good.
    EXPECT_TRUE(needsPrompt(P::afterOneHour, now, std::numeric_limits<double>::quiet_NaN()));
}

TEST(DeviceKeyGate, RawValuesAndChecks) {
    // Only biometry and passcode ask the user for something. The other two need no check, one
    // because an unlocked device is enough and the other because no key is kept.
    const struct {
        G gate;
        const char* raw;
        bool check;
    } rows[] = {
        {G::biometry, "biometry", true},
        {G::passcode, "passcode", true},
        {G::deviceUnlocked, "deviceUnlocked", false},
        {G::notKept, "notKept", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rawValue(row.gate), row.raw);
        EXPECT_EQ(deviceKeyGateFromRawValue(row.raw), row.gate);
        EXPECT_EQ(needsCheck(row.gate), row.check);
    }
    EXPECT_FALSE(deviceKeyGateFromRawValue("deviceunlocked").has_value());
    EXPECT_THROW(decodeJSON<G>(JSONValue("faceID")), JSONDecodeError);
}

TEST(DeviceKeyGate, Choose) {
    // Without a Secure Enclave nothing is kept, whichever policy is chosen and even with biometry
    // and a passcode in place.
    for (P policy : allBiometricPolicies) {
        EXPECT_EQ(chooseDeviceKeyGate(policy, {.secureEnclave = false, .biometryEnrolled = true, .passcodeSet = true}),
                  G::notKept)
            << rawValue(policy);
    }
    // The device facts are given by position: Secure Enclave, biometry enrolled, passcode set. The
    // two lock policies take deviceUnlocked whatever the last two say. The others prefer biometry,
    // fall back to the passcode, and keep nothing if the device has neither.
    const struct {
        P policy;
        DeviceKeyFacts device;
        G expected;
    } cases[] = {
        {P::afterDeviceLock, {true, true, true}, G::deviceUnlocked},
        {P::untilExplicitLock, {true, false, false}, G::deviceUnlocked},
        {P::immediate, {true, true, false}, G::biometry},
        {P::afterOneHour, {true, true, true}, G::biometry},
        {P::afterOneHour, {true, false, true}, G::passcode},
        {P::afterOneHour, {true, false, false}, G::notKept},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseDeviceKeyGate(c.policy, c.device), c.expected) << rawValue(c.policy);
    }
}

TEST(DeviceSecurityState, KeyGateInForce) {
    // The state is given as policy, last unlock, whether a wrapped key exists, and stored gate.
    // Without a wrapped key the answer is notKept, even if a gate is stored. With one, a stored
    // gate wins. If none is stored, the policy decides: deviceUnlocked for the two lock policies,
    // biometry for the timed and immediate ones.
    const struct {
        DeviceSecurityState state;
        G expected;
    } cases[] = {
        {{P::afterOneHour, 1.0, false, G::biometry}, G::notKept},
        {{P::untilExplicitLock, std::nullopt, false, std::nullopt}, G::notKept},
        {{P::afterOneHour, std::nullopt, true, G::passcode}, G::passcode},
        {{P::untilExplicitLock, std::nullopt, true, std::nullopt}, G::deviceUnlocked},
        {{P::afterDeviceLock, std::nullopt, true, std::nullopt}, G::deviceUnlocked},
        {{P::afterOneHour, std::nullopt, true, std::nullopt}, G::biometry},
        {{P::immediate, std::nullopt, true, std::nullopt}, G::biometry},
    };
    for (const auto& c : cases) EXPECT_EQ(c.state.keyGate(), c.expected) << rawValue(c.state.policy);
}

TEST(DeviceSecurityState, StartsAtFiveMinutesWithNothingKept) {
    // A default state has to be usable as it stands, since its policy has a time window but no key
    // is kept yet.
    const DeviceSecurityState state;
    EXPECT_EQ(state.policy, P::afterFiveMinutes);
    EXPECT_FALSE(state.lastUnlockAt.has_value());
    EXPECT_FALSE(state.hasWrappedDek);
    EXPECT_FALSE(state.gate.has_value());
    EXPECT_EQ(state.keyGate(), G::notKept);
}

TEST(DeviceSecurityState, JSONKeepsOnlyWhatIsPresent) {
    // A null lastUnlockAt reads as absent and the unknown key is dropped. When written again,
    // absent fields leave no key behind, not even a null.
    const DeviceSecurityState minimal = DeviceSecurityState::fromJSON(
        JSONValue::parse(R"({"policy":"15m","hasWrappedDek":true,"lastUnlockAt":null,"other":1})"));
    EXPECT_EQ(minimal, (DeviceSecurityState{P::afterFifteenMinutes, std::nullopt, true, std::nullopt}));
    EXPECT_EQ(toJSONText(minimal.toJSON()), R"({"policy":"15m","hasWrappedDek":true})");

    const DeviceSecurityState full{P::untilExplicitLock, 1767225600123.5, true, G::deviceUnlocked};
    const std::string text = toJSONText(full.toJSON());
    // Comparing the text fixes the order of the keys, and the half millisecond shows that times
    // are not rounded to whole numbers.
    EXPECT_EQ(text,
              R"({"policy":"until-lock","lastUnlockAt":1767225600123.5,"hasWrappedDek":true,"gate":"deviceUnlocked"})");
    EXPECT_EQ(DeviceSecurityState::fromJSON(JSONValue::parse(text)), full);
}

// Only policy and hasWrappedDek are required. The optional fields may be missing, but a value of
// the wrong type or an unknown gate fails the whole record and is not treated as absent. Null is
// refused for policy, although lastUnlockAt accepts it.
TEST(DeviceSecurityState, RequiredKeysUnknownValuesAndWrongTypesFail) {
    for (const char* text : {
             R"({"hasWrappedDek":true})",
             R"({"policy":"5m"})",
             R"({"policy":"10m","hasWrappedDek":true})",
             R"({"policy":"5m","hasWrappedDek":"yes"})",
             R"({"policy":"5m","hasWrappedDek":true,"gate":"faceID"})",
             R"({"policy":"5m","hasWrappedDek":true,"lastUnlockAt":"1767225600000"})",
             R"({"policy":null,"hasWrappedDek":true})",
             R"([])",
         }) {
        EXPECT_THROW(DeviceSecurityState::fromJSON(JSONValue::parse(text)), JSONDecodeError) << text;
    }
}

}  // namespace
}  // namespace vevu
