/*
 * Chooses what must open the stored key on a device, and codes that choice as text through a
 * single name table. The choice depends only on the policy and the facts passed in, so it has to
 * be made again when either changes.
 */
#include "crypto/DeviceKeyGate.hpp"

#include "model/NameTable.hpp"

namespace vevu {

namespace {

constexpr auto kDeviceKeyGateNames = nameTable<DeviceKeyGate>({
    {DeviceKeyGate::biometry, "biometry"},
    {DeviceKeyGate::passcode, "passcode"},
    {DeviceKeyGate::deviceUnlocked, "deviceUnlocked"},
    {DeviceKeyGate::notKept, "notKept"},
});

bool endsOnlyByLock(BiometricPolicy policy) noexcept {
    return policy == BiometricPolicy::afterDeviceLock || policy == BiometricPolicy::untilExplicitLock;
}

}  // namespace

// A value outside the table is named as notKept, the gate that falls back to the passphrase.
std::string_view rawValue(DeviceKeyGate gate) noexcept { return kDeviceKeyGateNames.name(gate).value_or("notKept"); }

std::optional<DeviceKeyGate> deviceKeyGateFromRawValue(std::string_view raw) noexcept {
    return kDeviceKeyGateNames.value(raw);
}

bool needsCheck(DeviceKeyGate gate) noexcept {
    return gate == DeviceKeyGate::biometry || gate == DeviceKeyGate::passcode;
}

DeviceKeyGate chooseDeviceKeyGate(BiometricPolicy policy, const DeviceKeyFacts& device) noexcept {
    if (!device.secureEnclave) return DeviceKeyGate::notKept;
    // Comes before the biometry and passcode tests, so enrolled biometry does not change the gate
    // of these policies. With only a passcode set, afterOneHour gives passcode while
    // untilExplicitLock gives deviceUnlocked.
    if (endsOnlyByLock(policy)) return DeviceKeyGate::deviceUnlocked;
    if (device.biometryEnrolled) return DeviceKeyGate::biometry;
    if (device.passcodeSet) return DeviceKeyGate::passcode;
    return DeviceKeyGate::notKept;
}

DeviceKeyGate JSONCoding<DeviceKeyGate>::decode(const JSONValue& json) {
    const std::string* raw = json.stringValue();
    if (!raw) detail::typeMismatch();
    if (const auto gate = deviceKeyGateFromRawValue(*raw)) return *gate;
    detail::dataCorrupted();
}

JSONValue JSONCoding<DeviceKeyGate>::encode(DeviceKeyGate gate) { return JSONValue(rawValue(gate)); }

}  // namespace vevu
