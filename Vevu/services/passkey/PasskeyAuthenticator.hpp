// A FIDO2 authenticator as passkey sign-in reaches it, a port: the devices
// attached, one assertion with user presence, and a way to stop it. The
// production form is Fido2Authenticator (security keys through libfido2);
// tests give a software key.
//
//     const auto devices = authenticator.listDevices();
//     const AuthenticatorAssertion answer =
//         authenticator.getAssertion(devices.front(), {rpId, sha256(clientDataJSON)}, stop);
//
// listDevices and getAssertion block: they run on a worker thread, never on
// the main thread. One object serves one conversation at a time.
#pragma once

#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/crypto/Bytes.hpp"
#include "platform/crypto/Sha256.hpp"

namespace vevu::passkey {

// What the authenticator is asked to sign: the relying party's id and the
// hash of the client data.
struct AssertionRequest {
    std::string relyingPartyId;
    crypto::Sha256Digest clientDataHash{};
};

// The authenticator's answer, raw; a value it left out is empty.
struct AuthenticatorAssertion {
    crypto::Bytes credentialId;
    crypto::Bytes authenticatorData;
    crypto::Bytes signature;
    crypto::Bytes userHandle;  // the user id the credential was made for
};

// Why a device gave no assertion. The message is the device library's
// diagnostic; it holds nothing of the request.
class PasskeyAuthenticatorError : public std::runtime_error {
public:
    enum class Kind {
        cancelled,     // stopped, or the user let the key's own time-out pass
        noCredential,  // the key holds no passkey for this relying party
        device,        // the device could not be reached or refused otherwise
    };

    PasskeyAuthenticatorError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    [[nodiscard]] Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

class PasskeyAuthenticator {
public:
    virtual ~PasskeyAuthenticator() = default;

    // The attached authenticators, by the path getAssertion takes; empty
    // when there is none.
    [[nodiscard]] virtual std::vector<std::string> listDevices() = 0;

    // Asks the device for an assertion of a discoverable credential of the
    // relying party (no allow list), with user presence: blocks until the
    // user touches the key, the key gives up, or `stop` is requested (from
    // any thread), which ends it with Kind::cancelled. Throws
    // PasskeyAuthenticatorError.
    [[nodiscard]] virtual AuthenticatorAssertion getAssertion(const std::string& device,
                                                              const AssertionRequest& request,
                                                              std::stop_token stop) = 0;
};

}  // namespace vevu::passkey
