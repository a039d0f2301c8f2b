/*
 * Builds the identity client's errors and answers questions about them. Named factories pass
 * through one private constructor, which sets both the text that what() returns and the separate
 * message. Where a factory takes a message the two are equal; the fixed-sentence cases leave the
 * message empty, and redacting() and operator== rely on this.
 */
#include "identity/IdentityClientError.hpp"

#include "identity/ServiceHosts.hpp"

namespace vevu {

namespace {

std::string transportDescription() {
    return "Could not reach " + std::string(hosts::publicWebHost) + ". Check the network and try again.";
}

std::string replacingAll(std::string text, std::string_view secret, std::string_view replacement) {
    // An empty secret would match at each position and the loop would not end.
    if (secret.empty()) return text;
    // The search resumes after the inserted text, so a replacement that contains the secret is not
    // matched again. With "abab", "ab" and "x", the text becomes "xab", then "xx".
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + replacement.size())) {
        text.replace(at, secret.size(), replacement);
    }
    return text;
}

}  // namespace

IdentityClientError::IdentityClientError(Kind kind, std::string description, std::string message, double retryAfter,
                                         std::vector<std::string> ids)
    : std::runtime_error(description),
      kind_(kind),
      message_(std::move(message)),
      retryAfter_(retryAfter),
      ids_(std::move(ids)) {}

IdentityClientError IdentityClientError::server(std::string message) {
    return IdentityClientError(Kind::server, message, message);
}

IdentityClientError IdentityClientError::rateLimited(double retryAfter, std::string message) {
    return IdentityClientError(Kind::rateLimited, message, message, retryAfter);
}

IdentityClientError IdentityClientError::tooLarge(std::string message) {
    return IdentityClientError(Kind::tooLarge, message, message);
}

IdentityClientError IdentityClientError::blobMissing(std::vector<std::string> ids, std::string message) {
    return IdentityClientError(Kind::blobMissing, message, message, 0, std::move(ids));
}

IdentityClientError IdentityClientError::unauthorized() {
    return IdentityClientError(Kind::unauthorized, "That sign-in did not match this account.");
}

IdentityClientError IdentityClientError::conflict() {
    return IdentityClientError(Kind::conflict, "This vault copy conflicts with the one on the server.");
}

IdentityClientError IdentityClientError::transport() {
    return IdentityClientError(Kind::transport, transportDescription());
}

IdentityClientError IdentityClientError::vaultExists() {
    return IdentityClientError(Kind::vaultExists, std::string(vaultExistsMessage));
}

IdentityClientError IdentityClientError::unreadableAnswer() { return server(std::string(unreadableAnswerMessage)); }

bool IdentityClientError::endsSession(const std::exception& error) noexcept {
    // The pointer form of the cast gives null for other types; the reference form would throw,
    // which ends the program in a noexcept function.
    const auto* identityError = dynamic_cast<const IdentityClientError*>(&error);
    return identityError != nullptr && identityError->kind() == Kind::unauthorized;
}

bool IdentityClientError::endsSession(const std::exception_ptr& error) noexcept {
    // Rethrowing a null exception_ptr is undefined, so it is answered first.
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return endsSession(e);
    } catch (...) {
        // Thrown values outside std::exception must stop here too, as nothing may leave a noexcept
        // function.
        return false;
    }
}

IdentityClientError IdentityClientError::redacting(std::string_view secret) const {
    // Fixed-sentence cases have an empty message, so they come back as plain copies.
    if (secret.empty() || message_.find(secret) == std::string::npos) return *this;
    std::string message = replacingAll(message_, secret, "•••");
    return IdentityClientError(kind_, message, message, retryAfter_, ids_);
}

// what() needs no comparison, as the kind or the message determines it. A NaN wait makes an error
// unequal even to itself.
bool operator==(const IdentityClientError& a, const IdentityClientError& b) {
    return a.kind_ == b.kind_ && a.message_ == b.message_ && a.retryAfter_ == b.retryAfter_ && a.ids_ == b.ids_;
}

}  // namespace vevu
