/*
 * Reads and writes the device's unlock record and works out which gate applies to it. The stored
 * gate is optional, so callers should ask keyGate rather than read the field.
 */
#include "crypto/DeviceSecurityState.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {

DeviceKeyGate DeviceSecurityState::keyGate() const noexcept {
    // Must come first: a recorded gate means nothing once the wrapped key is gone.
    if (!hasWrappedDek) return DeviceKeyGate::notKept;
    if (gate) return *gate;
    if (policy == BiometricPolicy::afterDeviceLock || policy == BiometricPolicy::untilExplicitLock) {
        return DeviceKeyGate::deviceUnlocked;
    }
    // Reached for `immediate` and the timed policies when no gate was recorded.
    return DeviceKeyGate::biometry;
}

DeviceSecurityState DeviceSecurityState::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return DeviceSecurityState{
        .policy = in.required<BiometricPolicy>("policy"),
        .lastUnlockAt = in.optional<double>("lastUnlockAt"),
        .hasWrappedDek = in.required<bool>("hasWrappedDek"),
        .gate = in.optional<DeviceKeyGate>("gate"),
    };
}

JSONValue DeviceSecurityState::toJSON() const {
    return JSONObjectBuilder(4)
        .add("policy", policy)
        .addIfPresent("lastUnlockAt", lastUnlockAt)
        .add("hasWrappedDek", hasWrappedDek)
        .addIfPresent("gate", gate)
        .build();
}

}  // namespace vevu
