/*
 * Pins down the error value of the identity client: its text, its equality, which errors end a
 * session and how a secret is masked. The tests build errors through the static factories and
 * compare the results, so no server or client object is needed. Factories without arguments carry
 * fixed texts, while the others take the message from the caller. The texts are compared word for
 * word, so rewording one means changing it here as well.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "identity/IdentityClientError.hpp"
#include "platform/http/HttpExchangeError.hpp"

namespace {

using vevu::IdentityClientError;
using Kind = IdentityClientError::Kind;

TEST(IdentityClientError, DescribesEachCase) {
    const std::vector<std::pair<IdentityClientError, std::string>> cases = {
        {IdentityClientError::server("The service said no."), "The service said no."},
        {IdentityClientError::rateLimited(3, "Slow down."), "Slow down."},
        {IdentityClientError::tooLarge("Too big."), "Too big."},
        {IdentityClientError::blobMissing({"att-1"}, "Upload first."), "Upload first."},
        {IdentityClientError::unauthorized(), "That sign-in did not match this account."},
        {IdentityClientError::conflict(), "This vault copy conflicts with the one on the server."},
        {IdentityClientError::transport(), "Could not reach vevu.app. Check the network and try again."},
        {IdentityClientError::vaultExists(),
         "This account already has a vault. Unlock it with the same passphrase you use on the web."},
        {IdentityClientError::unreadableAnswer(), "The server sent a response this build could not read."},
    };
    for (const auto& [error, description] : cases) {
        EXPECT_EQ(error.errorDescription(), description);
        EXPECT_STREQ(error.what(), description.c_str());
    }
    EXPECT_EQ(IdentityClientError::vaultExistsMessage, IdentityClientError::vaultExists().errorDescription());
    EXPECT_EQ(IdentityClientError::sessionEndedMessage,
              "You were signed out. Sign in again to keep syncing. Everything on this device is still here.");
}

TEST(IdentityClientError, EqualWhenCaseAndPayloadAreEqual) {
    EXPECT_EQ(IdentityClientError::rateLimited(2.5, "x"), IdentityClientError::rateLimited(2.5, "x"));
    // The kind alone does not decide equality: a retry time of 2.5 against 3 makes two errors
    // differ, and so does another message.
    EXPECT_NE(IdentityClientError::rateLimited(2.5, "x"), IdentityClientError::rateLimited(3, "x"));
    EXPECT_NE(IdentityClientError::rateLimited(2.5, "x"), IdentityClientError::rateLimited(2.5, "y"));
    EXPECT_EQ(IdentityClientError::blobMissing({"a", "b"}, "m"), IdentityClientError::blobMissing({"a", "b"}, "m"));
    // The ids compare as an ordered list, so the same two in reverse order give a different error.
    EXPECT_NE(IdentityClientError::blobMissing({"a", "b"}, "m"), IdentityClientError::blobMissing({"b", "a"}, "m"));
    EXPECT_NE(IdentityClientError::server("m"), IdentityClientError::tooLarge("m"));
    EXPECT_EQ(IdentityClientError::unauthorized(), IdentityClientError::unauthorized());
}

TEST(IdentityClientError, OnlyUnauthorizedEndsTheSession) {
    EXPECT_TRUE(IdentityClientError::endsSession(IdentityClientError::unauthorized()));
    // The message plays no part: a server error whose text is "401" leaves the session in place,
    // since the kind is what decides.
    for (const IdentityClientError& other :
         {IdentityClientError::conflict(), IdentityClientError::transport(), IdentityClientError::server("401"),
          IdentityClientError::rateLimited(1, "m"), IdentityClientError::vaultExists()}) {
        EXPECT_FALSE(IdentityClientError::endsSession(other)) << other.what();
    }
    EXPECT_FALSE(IdentityClientError::endsSession(std::runtime_error("unauthorized")));
    EXPECT_FALSE(IdentityClientError::endsSession(
        vevu::http::HttpExchangeError(vevu::http::HttpExchangeError::Kind::cancelled)));

    EXPECT_TRUE(IdentityClientError::endsSession(std::make_exception_ptr(IdentityClientError::unauthorized())));
    EXPECT_FALSE(IdentityClientError::endsSession(std::make_exception_ptr(IdentityClientError::conflict())));
    // An int is not a std::exception, and a null exception_ptr holds nothing to rethrow, so both
    // have to come back as false without a throw.
    EXPECT_FALSE(IdentityClientError::endsSession(std::make_exception_ptr(42)));
    EXPECT_FALSE(IdentityClientError::endsSession(std::exception_ptr()));
}

TEST(IdentityClientError, RedactingReplacesASecretInTheMessageOnly) {
    // Both occurrences are replaced, and the six characters of the secret become three dots.
    // what() has to follow the new message, or a log of the exception would still print the
    // secret.
    const auto redacted = IdentityClientError::server("token abc123 refused, abc123 again").redacting("abc123");
    EXPECT_EQ(redacted.kind(), Kind::server);
    EXPECT_EQ(redacted.message(), "token ••• refused, ••• again");
    EXPECT_STREQ(redacted.what(), "token ••• refused, ••• again");

    const auto limited = IdentityClientError::rateLimited(4, "wait, s3cret").redacting("s3cret");
    // The rest of the payload is carried over: the retry time of 4 survives the new message.
    EXPECT_EQ(limited.retryAfter(), 4);
    EXPECT_EQ(limited.message(), "wait, •••");
    EXPECT_EQ(IdentityClientError::conflict().redacting("x"), IdentityClientError::conflict());
    // An empty secret leaves the message as it was. An empty search text matches at every
    // position, so it needs this case of its own.
    EXPECT_EQ(IdentityClientError::server("plain").redacting(""), IdentityClientError::server("plain"));
}

}  // namespace
