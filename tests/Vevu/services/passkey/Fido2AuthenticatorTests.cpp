// The libfido2 authenticator on this machine's devices. Without a security
// key attached, only what needs none runs; a key attached is asked for an
// assertion that is then stopped, so nobody has to touch it.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <stop_token>
#include <thread>

#include "Vevu/services/passkey/Fido2Authenticator.hpp"

namespace vevu::passkey {
namespace {

AssertionRequest someRequest() { return {"vevu.app", crypto::Sha256Digest{}}; }

std::optional<PasskeyAuthenticatorError::Kind> deviceFailureOf(Fido2Authenticator& authenticator,
                                                               const std::string& device, std::stop_token stop) {
    try {
        (void)authenticator.getAssertion(device, someRequest(), std::move(stop));
    } catch (const PasskeyAuthenticatorError& failure) {
        return failure.kind();
    }
    return std::nullopt;
}

TEST(Fido2Authenticator, ADeviceThatIsNotThereIsADeviceFailureAndAStopComesFirst) {
    Fido2Authenticator authenticator;
    EXPECT_EQ(deviceFailureOf(authenticator, "/dev/no-such-security-key", {}), PasskeyAuthenticatorError::Kind::device);

    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(deviceFailureOf(authenticator, "/dev/no-such-security-key", stopped.get_token()),
              PasskeyAuthenticatorError::Kind::cancelled);
}

TEST(Fido2Authenticator, AnAttachedKeyWaitingForATouchIsCancelledByTheStop) {
    Fido2Authenticator authenticator;
    const auto devices = authenticator.listDevices();
    if (devices.empty()) GTEST_SKIP() << "no FIDO2 security key is attached: the device path is not exercised";

    std::stop_source stop;
    auto asked = std::async(std::launch::async,
                            [&] { return deviceFailureOf(authenticator, devices.front(), stop.get_token()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the key is waiting for a touch by now
    stop.request_stop();
    ASSERT_EQ(asked.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(asked.get(), PasskeyAuthenticatorError::Kind::cancelled);
}

}  // namespace
}  // namespace vevu::passkey
