// Passkey sign-in with a security key: the app model's passkey port over a
// FIDO2 authenticator. For each request it
//  - refuses any relying party but the product's own (the setting
//    `relyingParty`) with PasskeySignInError failed, before a device is
//    touched: the service's options must not make the app sign for another
//    site's credential;
//  - writes the client data for the challenge (SignInClientData.hpp) and
//    asks the first attached key, on a worker thread, for an assertion over
//    its SHA-256;
//  - shows the prompt window over the anchor (the panel; see
//    SecurityKeyPrompt.hpp) until the key answers.
//
// Outcomes: the assertion, its byte values in base64url; cancelled for the
// prompt's Cancel, the key's own time-out or cancel; failed for no key, no
// passkey on it for the relying party, or an answer without authenticator
// data, signature or user handle; any other device failure
// (PasskeyAuthenticatorError) unchanged. The first outcome ends the
// request, on the main thread; a later one (the key answering after
// Cancel) is dropped.
//
// Main thread only. One request at a time; the object may serve many in
// a row, and its end stops a conversation still under way.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include <QWidget>

#include "Vevu/model/ports/PasskeySignIn.hpp"
#include "Vevu/services/passkey/PasskeyAuthenticator.hpp"
#include "Vevu/services/passkey/SecurityKeyPrompt.hpp"

namespace vevu::passkey {

class SecurityKeySignIn final : public PasskeySignIn {
public:
    // The window the prompt stands over; null when there is none.
    using Anchor = std::function<const QWidget*()>;

    SecurityKeySignIn(std::shared_ptr<PasskeyAuthenticator> authenticator, Anchor anchor, std::string relyingParty);
    ~SecurityKeySignIn() override;
    SecurityKeySignIn(const SecurityKeySignIn&) = delete;
    SecurityKeySignIn& operator=(const SecurityKeySignIn&) = delete;

    async::Task<PasskeyAssertion> requestAssertion(PasskeyRequestOptions options) override;

private:
    // How a device conversation ended: the key's answer, or why not.
    using Outcome = std::variant<AuthenticatorAssertion, std::exception_ptr>;
    using Answer = std::function<void(Outcome)>;
    struct Conversation;
    // The prompt and the conversation's stop of one request; its end closes
    // the prompt and stops the conversation, however the request ends.
    struct Attempt {
        std::unique_ptr<SecurityKeyPrompt> prompt;
        std::stop_source stop{std::nostopstate};

        Attempt() = default;
        Attempt(Attempt&&) = default;
        Attempt& operator=(Attempt&&) = default;
        ~Attempt();
    };

    // Starts the conversation on a worker and shows the prompt; both answer
    // through `answer`.
    [[nodiscard]] Attempt begin(const AssertionRequest& request, const Answer& answer);
    [[nodiscard]] static PasskeyAssertion assertionFrom(const Outcome& outcome, const crypto::Bytes& clientData);

    std::shared_ptr<PasskeyAuthenticator> authenticator_;
    Anchor anchor_;
    std::string relyingParty_;
    std::vector<std::unique_ptr<Conversation>> conversations_;
};

// The production form: security keys through libfido2, the prompt over
// `anchor`, the product's web domain as the one relying party.
[[nodiscard]] std::unique_ptr<PasskeySignIn> makeSecurityKeySignIn(SecurityKeySignIn::Anchor anchor);

}  // namespace vevu::passkey
