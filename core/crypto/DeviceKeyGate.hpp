// What must happen on this device before a wrapped vault data key kept in
// its key store may be used, and how the gate is chosen from the unlock
// policy and plain facts about the device. The facts are the caller's to
// establish (whether a hardware-backed key store, biometry and a device
// passcode are there); nothing here probes the machine.
#pragma once

#include <optional>
#include <string_view>

#include "crypto/BiometricPolicy.hpp"
#include "model/JSONCoding.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

enum class DeviceKeyGate {
    biometry,        // "biometry": a biometric check opens the key
    passcode,        // "passcode": the device passcode opens the key
    deviceUnlocked,  // "deviceUnlocked": usable whenever the device is unlocked
    notKept,         // "notKept": no wrapped key; the passphrase is needed
};

[[nodiscard]] std::string_view rawValue(DeviceKeyGate gate) noexcept;
// Exactly one of the four raw values; nullopt for any other text.
[[nodiscard]] std::optional<DeviceKeyGate> deviceKeyGateFromRawValue(std::string_view raw) noexcept;

// Whether opening the key asks the user for something first.
[[nodiscard]] bool needsCheck(DeviceKeyGate gate) noexcept;

struct DeviceKeyFacts {
    // A hardware-backed key store that can hold the wrapped key (the Secure
    // Enclave on a phone). Without one no key is kept.
    bool secureEnclave = false;
    bool biometryEnrolled = false;
    bool passcodeSet = false;
};

// The first rule that applies: no secure key store, notKept; a lock-ended
// policy, deviceUnlocked; biometry enrolled, biometry; a passcode set,
// passcode; otherwise notKept.
[[nodiscard]] DeviceKeyGate chooseDeviceKeyGate(BiometricPolicy policy, const DeviceKeyFacts& device) noexcept;

// Coded as its raw value; any other JSON fails to decode.
template <>
struct JSONCoding<DeviceKeyGate> {
    [[nodiscard]] static DeviceKeyGate decode(const JSONValue& json);
    [[nodiscard]] static JSONValue encode(DeviceKeyGate gate);
};

}  // namespace vevu
