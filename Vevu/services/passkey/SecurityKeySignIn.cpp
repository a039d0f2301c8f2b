/*
 * Runs a passkey sign-in against a security key and turns its result into the assertion or a typed
 * error. A request builds the client data and its hash, then waits for a reply that two sources
 * can give: a worker thread talking to the device, and the prompt's cancel handler. Both hold the
 * same answer function and share one stop state. The request's Attempt owns the prompt and the
 * stop, while the worker belongs to the object's list, so a request can end before its thread
 * does.
 */
#include "Vevu/services/passkey/SecurityKeySignIn.hpp"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include <QString>

#include "Vevu/model/runtime/Reply.hpp"
#include "Vevu/services/passkey/Fido2Authenticator.hpp"
#include "Vevu/services/passkey/SignInClientData.hpp"
#include "identity/ServiceHosts.hpp"
#include "platform/crypto/Sha256.hpp"

namespace vevu::passkey {
namespace {

// Being noreturn, it lets the switch in assertionFrom do without breaks.
[[noreturn]] void signInFails(PasskeySignInError::Kind kind) { throw PasskeySignInError(kind); }

bool lacksAValue(const AuthenticatorAssertion& answer) {
    return answer.credentialId.empty() || answer.authenticatorData.empty() || answer.signature.empty() ||
           answer.userHandle.empty();
}

}  // namespace

// A worker thread and whether it is done; the thread goes first (a stop,
// then a join), while the flag it writes still exists.
struct SecurityKeySignIn::Conversation {
    std::atomic<bool> finished = false;
    std::jthread worker;
};

// Dismissing the prompt does not call its cancel handler, so tidying up gives no second answer. An
// Attempt that was made empty or moved from has no stop state, so the temporary that begin returns
// can die without stopping the worker it just handed over.
SecurityKeySignIn::Attempt::~Attempt() {
    if (prompt) prompt->dismiss();
    if (stop.stop_possible()) stop.request_stop();
}

SecurityKeySignIn::SecurityKeySignIn(std::shared_ptr<PasskeyAuthenticator> authenticator, Anchor anchor,
                                     std::string relyingParty)
    : authenticator_(std::move(authenticator)), anchor_(std::move(anchor)), relyingParty_(std::move(relyingParty)) {}

SecurityKeySignIn::~SecurityKeySignIn() = default;

async::Task<PasskeyAssertion> SecurityKeySignIn::requestAssertion(PasskeyRequestOptions options) {
    const std::string relyingParty = options.relyingPartyId();
    if (relyingParty != relyingParty_) signInFails(PasskeySignInError::Kind::failed);
    const crypto::Bytes clientData = signInClientData(options.challengeData(), relyingParty);
    // The key signs a hash of these exact bytes, so the same clientData must go into the assertion
    // at the end.
    const AssertionRequest request{relyingParty, crypto::sha256(clientData)};

    // The coroutine frame keeps attempt and request alive across the wait, so the lambda may hold
    // references to them. Leaving the coroutine by return or exception ends the attempt.
    Attempt attempt;
    auto start = [this, &request, &attempt](Answer answer) { attempt = begin(request, answer); };
    const Outcome outcome = co_await async::reply<Outcome>(start);
    co_return assertionFrom(outcome, clientData);
}

SecurityKeySignIn::Attempt SecurityKeySignIn::begin(const AssertionRequest& request, const Answer& answer) {
    // Erasing a conversation joins its thread, so only finished ones are dropped here. One that
    // was cancelled but is still inside the device call stays listed, and the main thread does not
    // wait for it.
    std::erase_if(conversations_, [](const auto& conversation) { return conversation->finished.load(); });

    auto conversation = std::make_unique<Conversation>();
    // The worker may outlive the request, so it copies the request and shares the authenticator.
    // The pointer to the flag stays valid when the Conversation moves into the list, since only
    // its unique_ptr moves.
    auto converse = [authenticator = authenticator_, request, answer,
                     finished = &conversation->finished](std::stop_token stop) {
        Outcome outcome;
        try {
            const std::vector<std::string> devices = authenticator->listDevices();
            if (devices.empty()) signInFails(PasskeySignInError::Kind::failed);
            outcome = authenticator->getAssertion(devices.front(), request, std::move(stop));
        } catch (...) {
            // An exception leaving a thread's function would terminate the program, so each
            // failure travels as an outcome.
            outcome = std::current_exception();
        }
        // The flag is set last: once it reads true, joining the thread waits for no device work.
        answer(std::move(outcome));
        finished->store(true);
    };
    conversation->worker = std::jthread(std::move(converse));

    Attempt attempt;
    attempt.stop = conversation->worker.get_stop_source();
    // The copied stop source shares its state with the worker's. Cancel answers at once and does
    // not wait for the device to notice the stop.
    auto cancel = [answer, stop = attempt.stop]() mutable {
        stop.request_stop();
        answer(std::make_exception_ptr(PasskeySignInError(PasskeySignInError::Kind::cancelled)));
    };
    attempt.prompt = std::make_unique<SecurityKeyPrompt>(QString::fromStdString(relyingParty_), std::move(cancel));
    attempt.prompt->showOver(anchor_ ? anchor_() : nullptr);
    conversations_.push_back(std::move(conversation));
    return attempt;
}

PasskeyAssertion SecurityKeySignIn::assertionFrom(const Outcome& outcome, const crypto::Bytes& clientData) {
    if (const auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
        try {
            std::rethrow_exception(*failure);
        } catch (const PasskeyAuthenticatorError& refusal) {
            // Failures of other types, such as the worker's own error for no attached key, are not
            // caught here and leave unchanged.
            switch (refusal.kind()) {
                case PasskeyAuthenticatorError::Kind::cancelled: signInFails(PasskeySignInError::Kind::cancelled);
                case PasskeyAuthenticatorError::Kind::noCredential: signInFails(PasskeySignInError::Kind::failed);
                case PasskeyAuthenticatorError::Kind::device: throw;
            }
            throw;
        }
    }
    const auto& answer = std::get<AuthenticatorAssertion>(outcome);
    if (lacksAValue(answer)) signInFails(PasskeySignInError::Kind::failed);
    return PasskeyAssertion::fromPlatform(answer.credentialId, clientData, answer.authenticatorData, answer.signature,
                                          answer.userHandle);
}

std::unique_ptr<PasskeySignIn> makeSecurityKeySignIn(SecurityKeySignIn::Anchor anchor) {
    return std::make_unique<SecurityKeySignIn>(std::make_shared<Fido2Authenticator>(), std::move(anchor),
                                               std::string(hosts::relyingPartyDomain));
}

}  // namespace vevu::passkey
