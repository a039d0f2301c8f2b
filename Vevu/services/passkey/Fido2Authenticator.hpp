// Security keys through libfido2: USB and other HID authenticators that
// the user touches to sign. The key is asked for a discoverable credential
// of the relying party with user presence only; when it holds several, the
// first it names is used.
#pragma once

#include "Vevu/services/passkey/PasskeyAuthenticator.hpp"

namespace vevu::passkey {

class Fido2Authenticator final : public PasskeyAuthenticator {
public:
    Fido2Authenticator();

    [[nodiscard]] std::vector<std::string> listDevices() override;
    // The key's own time-out (FIDO_ERR_ACTION_TIMEOUT, FIDO_ERR_USER_ACTION_TIMEOUT),
    // its cancel (FIDO_ERR_KEEPALIVE_CANCEL) and a refused touch
    // (FIDO_ERR_OPERATION_DENIED) are Kind::cancelled.
    [[nodiscard]] AuthenticatorAssertion getAssertion(const std::string& device, const AssertionRequest& request,
                                                      std::stop_token stop) override;
};

}  // namespace vevu::passkey
