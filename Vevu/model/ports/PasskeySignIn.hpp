// The passkey of a sign-in, a port: given the options the identity service
// sent, asks the user's authenticator to sign the service's challenge and
// answers with its assertion. The production form is the app shell's
// security-key sign-in; tests use tests/support/FakePasskeySignIn.hpp.
//
//     const PasskeyAssertion assertion = co_await passkeys.requestAssertion(options);
//
// Main thread only.
#pragma once

#include <stdexcept>

#include "Vevu/model/runtime/Task.hpp"
#include "identity/PasskeyRecords.hpp"

namespace vevu {

// Why no assertion came: the user closed the prompt, or anything else;
// what() is the user-facing description.
class PasskeySignInError : public std::runtime_error {
public:
    enum class Kind { failed, cancelled };

    explicit PasskeySignInError(Kind kind)
        : std::runtime_error(kind == Kind::cancelled ? "Passkey sign-in was cancelled."
                                                     : "That passkey could not sign you in."),
          kind_(kind) {}

    [[nodiscard]] Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

class PasskeySignIn {
public:
    virtual ~PasskeySignIn() = default;

    // Shows the platform's passkey prompt for the relying party
    // options.relyingPartyId() and the challenge options.challengeData(),
    // and answers with the assertion, every byte value in base64url and
    // the type "public-key". The options' timeout and user verification are
    // not applied. Throws PasskeySignInError.
    virtual async::Task<PasskeyAssertion> requestAssertion(PasskeyRequestOptions options) = 0;
};

}  // namespace vevu
