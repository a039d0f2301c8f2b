// The three ways to sign in: a link e-mailed to the user, the token of such
// a link, and a passkey. Each reports its failure as one sentence and hands
// a session the service gave to the completion (AppModelAccountSwitch.cpp).
#include <exception>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "identity/IdentityClientError.hpp"
#include "identity/ServiceHosts.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace signin {
namespace {

// The identity service's own sentence for a failed call; none for any
// other error, whose text is a diagnostic.
std::optional<std::string> serviceSentence(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const IdentityClientError& failure) {
        std::string text = failure.errorDescription();
        if (!text.empty()) return text;
    } catch (...) {}
    return std::nullopt;
}

// A refused link says so; the service's refusal carries no text of its own.
std::string linkFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const IdentityClientError& failure) {
        if (failure.kind() == IdentityClientError::Kind::unauthorized) return std::string(AppModel::badSignInLinkText);
    } catch (...) {}
    return serviceSentence(error).value_or(std::string(AppModel::badSignInLinkText));
}

// None when the user closed the prompt: nothing went wrong.
std::optional<std::string> passkeyFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const PasskeySignInError& failure) {
        if (failure.kind() == PasskeySignInError::Kind::cancelled) return std::nullopt;
        return std::string(AppModel::passkeyRefusedText);
    } catch (...) {}
    return serviceSentence(error).value_or(std::string(AppModel::passkeyFailedText));
}

}  // namespace
}  // namespace signin

std::string AppModel::enterEmailText() {
    return "Enter the email for your " + std::string(hosts::publicWebHost) + " account.";
}

async::Task<> AppModel::sendSignInLink(std::string email) {
    const std::string address = text::trimSpacesAndLineEnds(email);
    if (address.empty()) {
        errorMessage.set(enterEmailText());
        co_return;
    }
    isBusy.set(true);
    errorMessage.set(std::nullopt);
    notice.set(std::nullopt);

    auto request = [client = identity.get(), address](std::stop_token stop) {
        return client->requestAuthEmail(address, "signin", std::move(stop));
    };
    std::optional<LoginResponse> signedInAtOnce;
    std::exception_ptr failure;
    try {
        signedInAtOnce = co_await async::offMain(request);
    } catch (const async::TaskCancelled&) {
        isBusy.set(false);
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        errorMessage.set(signin::serviceSentence(failure).value_or(std::string(couldNotSendEmailText)));
    } else if (!signedInAtOnce) {
        linkSentTo.set(address);
        notice.set(std::string(linkSentText));
    } else {
        co_await completeSignIn(std::move(*signedInAtOnce), false, false);
    }
    isBusy.set(false);
}

async::Task<> AppModel::signIn(std::string linkToken) {
    isBusy.set(true);
    errorMessage.set(std::nullopt);
    notice.set(std::nullopt);

    auto consume = [client = identity.get(), token = std::move(linkToken)](std::stop_token stop) {
        return client->consumeAuthLink(token, std::move(stop));
    };
    std::optional<LoginResponse> answer;
    std::exception_ptr failure;
    try {
        answer = co_await async::offMain(consume);
    } catch (const async::TaskCancelled&) {
        isBusy.set(false);
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_await completeSignIn(std::move(*answer), true, false);
    } else if (!signedIn.get()) {
        errorMessage.set(signin::linkFailureText(failure));
    } else {
        // A link opened while signed in comes from outside the sign-in
        // screen, so nothing on screen would show the message.
        co_await showSignInLinkAlert(signin::linkFailureText(failure));
    }
    isBusy.set(false);
}

async::Task<> AppModel::signInWithPasskey(std::optional<std::string> email) {
    std::optional<std::string> address;
    if (email) {
        std::string trimmed = text::trimSpacesAndLineEnds(*email);
        if (!trimmed.empty()) address = std::move(trimmed);
    }
    isBusy.set(true);
    holdsPanel.set(true);
    errorMessage.set(std::nullopt);
    notice.set(std::nullopt);

    std::optional<LoginResponse> answer;
    std::exception_ptr failure;
    try {
        auto askOptions = [client = identity.get(), address](std::stop_token stop) {
            return client->passkeyAuthenticateOptions(address, std::move(stop));
        };
        PasskeyRequestOptions options = co_await async::offMain(askOptions);
        if (!passkeySignIn) throw PasskeySignInError(PasskeySignInError::Kind::failed);
        PasskeyAssertion assertion = co_await passkeySignIn->requestAssertion(std::move(options));
        auto authenticate = [client = identity.get(), assertion = std::move(assertion)](std::stop_token stop) {
            return client->passkeyAuthenticate(assertion, std::move(stop));
        };
        answer = co_await async::offMain(authenticate);
    } catch (const async::TaskCancelled&) {
        isBusy.set(false);
        holdsPanel.set(false);
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        errorMessage.set(signin::passkeyFailureText(failure));
    } else {
        co_await completeSignIn(std::move(*answer), false, false);
    }
    isBusy.set(false);
    holdsPanel.set(false);
}

}  // namespace vevu
