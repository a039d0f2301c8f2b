// The passkey prompt as the app model's tests script it: each request is
// recorded with its options and answered by the next scripted step, in
// order: an assertion of a credential over the options' challenge, or a
// PasskeySignInError. Without a step left it fails.
//
//     fixtures::FakePasskeySignIn passkeys;
//     passkeys.script.push_back(credentialId);                           // signs with this credential
//     passkeys.script.push_back(PasskeySignInError::Kind::cancelled);     // the user closes the prompt
//     passkeys.whileAsked = [&] { heldPanel = model.holdsPanel.get(); };
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "Vevu/model/ports/PasskeySignIn.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/Bytes.hpp"

namespace vevu::fixtures {

class FakePasskeySignIn final : public PasskeySignIn {
public:
    // A credential id to sign with, or the failure to answer.
    using Step = std::variant<crypto::Bytes, PasskeySignInError::Kind>;

    std::deque<Step> script;
    std::vector<PasskeyRequestOptions> requests;
    std::function<void()> whileAsked;  // runs inside each request, before it answers

    async::Task<PasskeyAssertion> requestAssertion(PasskeyRequestOptions options) override {
        requests.push_back(options);
        if (whileAsked) whileAsked();
        if (script.empty()) throw PasskeySignInError(PasskeySignInError::Kind::failed);
        const Step step = script.front();
        script.pop_front();
        if (const auto* failure = std::get_if<PasskeySignInError::Kind>(&step)) throw PasskeySignInError(*failure);
        co_return PasskeyAssertion::fromPlatform(std::get<crypto::Bytes>(step), clientData(options.challenge),
                                                 {0x49, 0x96}, {0x30, 0x45}, {0x75});
    }

    // Client data as an authenticator signs it for a sign-in.
    [[nodiscard]] static crypto::Bytes clientData(const std::string& challenge) {
        const std::string text = toJSONText(
            JSONValue(JSONObject{{"type", "webauthn.get"}, {"challenge", challenge}, {"origin", "https://vevu.app"}}));
        return crypto::Bytes(text.begin(), text.end());
    }
};

}  // namespace vevu::fixtures
