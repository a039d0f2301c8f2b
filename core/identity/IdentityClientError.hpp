// The one error of the identity service client. Each case carries the
// sentence the app shows; a service's own "error" text replaces the built-in
// sentence where the answer has one. No case carries a session token.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vevu {

class IdentityClientError : public std::runtime_error {
public:
    enum class Kind {
        server,        // carries its message
        rateLimited,   // carries the wait in seconds and its message
        tooLarge,      // carries its message
        blobMissing,   // carries the attachment ids the service lacks and a message
        unauthorized,  // "That sign-in did not match this account."
        conflict,      // "This vault copy conflicts with the one on the server."
        transport,     // "Could not reach <public web host>. Check the network and try again."
        vaultExists,   // vaultExistsMessage
    };

    [[nodiscard]] static IdentityClientError server(std::string message);
    [[nodiscard]] static IdentityClientError rateLimited(double retryAfter, std::string message);
    [[nodiscard]] static IdentityClientError tooLarge(std::string message);
    [[nodiscard]] static IdentityClientError blobMissing(std::vector<std::string> ids, std::string message);
    [[nodiscard]] static IdentityClientError unauthorized();
    [[nodiscard]] static IdentityClientError conflict();
    [[nodiscard]] static IdentityClientError transport();
    [[nodiscard]] static IdentityClientError vaultExists();
    // `server` with unreadableAnswerMessage.
    [[nodiscard]] static IdentityClientError unreadableAnswer();

    static constexpr std::string_view vaultExistsMessage =
        "This account already has a vault. Unlock it with the same passphrase you use on the web.";
    static constexpr std::string_view sessionEndedMessage =
        "You were signed out. Sign in again to keep syncing. Everything on this device is still here.";
    // What a call says when a successful answer does not read as expected.
    static constexpr std::string_view unreadableAnswerMessage = "The server sent a response this build could not read.";

    // True exactly for the `unauthorized` case of this type: the app then
    // signs out and shows sessionEndedMessage. Any other error gives false.
    [[nodiscard]] static bool endsSession(const std::exception& error) noexcept;
    [[nodiscard]] static bool endsSession(const std::exception_ptr& error) noexcept;

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    // The sentence the app shows.
    [[nodiscard]] std::string errorDescription() const { return what(); }
    // The message of server, rateLimited, tooLarge and blobMissing; empty
    // for the other cases.
    [[nodiscard]] const std::string& message() const noexcept { return message_; }
    // The wait of rateLimited, in seconds; 0 for the other cases.
    [[nodiscard]] double retryAfter() const noexcept { return retryAfter_; }
    // The ids of blobMissing, in the order given; empty for the other cases.
    [[nodiscard]] const std::vector<std::string>& ids() const noexcept { return ids_; }

    // The same error with every occurrence of `secret` in its message
    // replaced, for texts that came from the service.
    [[nodiscard]] IdentityClientError redacting(std::string_view secret) const;

    // Same case and equal payloads (the wait by numeric equality).
    friend bool operator==(const IdentityClientError& a, const IdentityClientError& b);

private:
    IdentityClientError(Kind kind, std::string description, std::string message = {}, double retryAfter = 0,
                        std::vector<std::string> ids = {});

    Kind kind_;
    std::string message_;
    double retryAfter_;
    std::vector<std::string> ids_;
};

}  // namespace vevu
