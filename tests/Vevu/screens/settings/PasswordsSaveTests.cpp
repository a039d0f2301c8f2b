// A new hosted-MCP token saved to Passwords, over a credential store of the
// test's own: the item's server and account for each kind of origin and
// label, the store run on the pool, and the one sentence whatever way the
// store fails.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/screens/settings/PasswordsSave.hpp"
#include "Vevu/services/secrets/SecretBackend.hpp"
#include "platform/crypto/SecretString.hpp"
#include "support/ModelRuntime.hpp"

namespace vevu {
namespace passwords_save_tests {

// Checks how a hosted MCP token becomes a web credential and what the caller hears when storing it
// succeeds or fails. The first test covers the pure parts, the server taken from the origin and
// the account taken from the label. The second runs the whole save with a store function of its
// own, which records the credential on a pool thread and then answers as the case demands. Success
// is an empty optional; any other outcome is the same fixed sentence.
MCPNewToken tokenLabelled(std::string label) {
    MCPNewToken token;
    token.id = "token-1";
    token.label = std::move(label);
    token.secret = "vevu_mcp_secret_1";
    return token;
}

TEST(PasswordsSaveTest, TheCredentialIsForTheWebOriginsHostUnderTheTokensLabel) {
    struct Case {
        const char* origin;
        const char* server;
    };
    const std::vector<Case> origins = {
        {"https://vevu.app", "vevu.app"},
        {"https://app.staging.vevu.example:8443/some/path?x=1", "app.staging.vevu.example"},
        {"http://127.0.0.1:43130", "127.0.0.1"},
        {"http://[::1]:9/", "[::1]"},
    };
    for (const Case& test : origins) {
        SCOPED_TRACE(test.origin);
        EXPECT_EQ(passwordsServer(*url::Url::parse(test.origin)), test.server);
    }

    struct Label {
        const char* label;
        const char* account;
    };
    // The label follows the prefix "Hosted MCP: " unchanged, without trimming, so two leading
    // spaces give three after the colon. An empty label and the label "Token" end in the same
    // account.
    const std::vector<Label> labels = {
        {"", "Hosted MCP: Token"},
        {"Claude at home", "Hosted MCP: Claude at home"},
        {"  spaced  ", "Hosted MCP:   spaced  "},
        {"Token", "Hosted MCP: Token"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "Hosted MCP: caf\xC3\xA9 \xF0\x9F\x98\x80"},
    };
    for (const Label& test : labels) {
        SCOPED_TRACE(test.label);
        EXPECT_EQ(passwordsAccount(tokenLabelled(test.label)), test.account);
    }
}

TEST(PasswordsSaveTest, TheStoreRunsOnThePoolAndAnyFailureIsTheOneSentence) {
    struct Case {
        const char* name;
        std::function<int()> answer;
        std::optional<std::string> failure;
    };
    const std::optional<std::string> sentence = std::string(passwordsFailureText);
    // Only the found status counts as stored. The value 42 shows that an unknown status is a
    // failure too, and the throwing case that the exception's own text does not reach the user.
    const std::vector<Case> cases = {
        {"stored", [] { return secrets::status::found; }, std::nullopt},
        {"no Secret Service", [] { return secrets::status::noSecretService; }, sentence},
        {"the unlock prompt dismissed", [] { return secrets::status::cancelled; }, sentence},
        {"the keyring not unlocked", [] { return secrets::status::authFailed; }, sentence},
        {"refused", [] { return secrets::status::notAvailable; }, sentence},
        {"an unknown status", [] { return 42; }, sentence},
        {"the store throws", []() -> int { throw std::runtime_error("the bus went away: secret detail"); }, sentence},
    };
    const url::Url origin = *url::Url::parse("https://app.vevu.example");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new runtime and a new record for each case, so the count of one below belongs to this
        // case alone.
        fixtures::ModelRuntime rt;
        // The store runs on a pool thread while the results are read on the test's thread, so both
        // sides take this lock.
        std::mutex seenLock;
        std::vector<secrets::WebCredential> seen;
        std::thread::id storedOn;
        StoreCredential store = [&](const secrets::WebCredential& credential) {
            {
                std::lock_guard lock(seenLock);
                seen.push_back(secrets::WebCredential{credential.server, credential.user, credential.protocol,
                                                      crypto::SecretString(credential.password.view())});
                storedOn = std::this_thread::get_id();
            }
            // Answers only after recording, so that the throwing case has left its credential in
            // the list too.
            return test.answer();
        };

        const std::optional<std::string> answer = rt.run(saveToPasswords(tokenLabelled("Laptop"), origin, store));

        EXPECT_EQ(answer, test.failure);
        std::lock_guard lock(seenLock);
        ASSERT_EQ(seen.size(), 1U) << "asked once";
        EXPECT_EQ(seen[0].server, "app.vevu.example");
        EXPECT_EQ(seen[0].user, "Hosted MCP: Laptop");
        EXPECT_EQ(seen[0].protocol, "https");
        EXPECT_EQ(seen[0].password.view(), "vevu_mcp_secret_1");
        EXPECT_NE(storedOn, std::this_thread::get_id()) << "the keyring may wait for the user";
    }
}

}  // namespace passwords_save_tests
}  // namespace vevu
