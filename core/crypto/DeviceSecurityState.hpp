// The small per-device record of the unlock choice: the policy, when the
// vault was last unlocked here, whether the key store holds a wrapped data
// key, and the gate recorded with it. The app keeps one as JSON in its key
// store and replaces it whole after each unlock, when the wrapped key is
// removed and on sign-out.
#pragma once

#include <optional>

#include "crypto/BiometricPolicy.hpp"
#include "crypto/DeviceKeyGate.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

struct DeviceSecurityState {
    // A default state is the one the app starts from and returns to on
    // sign-out: five minutes, never unlocked, no wrapped key, no gate.
    BiometricPolicy policy = BiometricPolicy::afterFiveMinutes;
    std::optional<double> lastUnlockAt;  // ms since 1970
    bool hasWrappedDek = false;
    std::optional<DeviceKeyGate> gate;  // absent in records written before gates were kept

    // The gate in force: notKept without a wrapped key, whatever `gate`
    // says; else the recorded gate; else what the policy implies on a device
    // with biometry (deviceUnlocked for the lock-ended policies, else
    // biometry).
    [[nodiscard]] DeviceKeyGate keyGate() const noexcept;

    // "policy" and "hasWrappedDek" required, "lastUnlockAt" and "gate"
    // optional (null is absent); an unknown policy or gate fails; other keys
    // are ignored. Throws JSONDecodeError.
    [[nodiscard]] static DeviceSecurityState fromJSON(const JSONValue& json);
    // "policy", "lastUnlockAt" when present, "hasWrappedDek", "gate" when
    // present.
    [[nodiscard]] JSONValue toJSON() const;

    // Times compare as numbers.
    friend bool operator==(const DeviceSecurityState&, const DeviceSecurityState&) = default;
};

}  // namespace vevu
