// Whole sign-ins against the fake service, as the app goes through them:
// sign in, install the session, read the account, fill in its time zone,
// sign out.
#include <gtest/gtest.h>

#include <string>

#include "identity/IdentityClient.hpp"
#include "identity/WebAuthnBase64URL.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "support/IdentityClientFixture.hpp"
#include "support/LogCapture.hpp"

namespace vevu {
namespace {

using fixtures::identityErrorOf;

// The bytes of a text, as the platform hands data over.
crypto::Bytes bytesOf(const std::string& text) { return crypto::Bytes(text.begin(), text.end()); }

// Client data as an authenticator signs it, carrying the challenge.
crypto::Bytes clientData(const char* type, const std::string& challenge) {
    return bytesOf(
        toJSONText(JSONValue(JSONObject{{"type", type}, {"challenge", challenge}, {"origin", "https://vevu.app"}})));
}

class SignInFlowTest : public fixtures::IdentityClientTest {
protected:
    // What the app does with a sign-in's answer, then the account read back
    // and its time zone filled in from the computer's.
    VevuAccount completeSignIn(IdentityClient& client, const LoginResponse& login) {
        client.applySession(login.session.clone());
        client.setVaultOwner(login.account.id);
        const VevuAccount account = client.me();
        EXPECT_EQ(account, login.account);
        return client.seedTimeZoneIfEmpty(account, "Europe/Paris");
    }

    // Signs out and checks that the session is over on the service too.
    void signOut(IdentityClient& client, const crypto::SecretString& session) {
        client.logout();
        EXPECT_EQ(client.sessionToken(), std::nullopt);
        EXPECT_EQ(client.vaultAccountId(), std::nullopt);
        EXPECT_EQ(identityErrorOf([&] { (void)makeClient(std::string(session.view()))->me(); }),
                  IdentityClientError::unauthorized());
    }
};

TEST_F(SignInFlowTest, ByTheEmailedLink) {
    fixtures::LogCapture log;
    const auto client = makeClient();
    ASSERT_EQ(client->requestAuthEmail("anna@example.test", "signin"), std::nullopt);

    const JSONValue outbox = fake().control("GET", "/_fake/outbox");
    const JSONArray& mails = *outbox.find("messages")->arrayValue();
    ASSERT_EQ(mails.size(), 1u);
    const std::string link = *mails[0].find("link")->stringValue();
    const std::string prefix = "vevu://auth/link?token=";
    ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
    const std::string token = link.substr(prefix.size());

    const LoginResponse login = client->consumeAuthLink(token);
    EXPECT_EQ(login.account.email, "anna@example.test");
    const VevuAccount account = completeSignIn(*client, login);
    EXPECT_EQ(account.timeZone, "Europe/Paris");
    EXPECT_EQ(client->me().timeZone, "Europe/Paris");
    EXPECT_EQ(client->vaultAccountId(), login.account.id);

    signOut(*client, login.session);
    for (const std::string_view secret : {std::string_view(token), login.session.view()}) {
        EXPECT_FALSE(log.contains(secret));
    }
}

TEST_F(SignInFlowTest, ByAPasskeyRegisteredEarlier) {
    const auto created = fake().createAccount("anna@example.test");
    const crypto::Bytes credentialId = {0xC0, 0xFF, 0xEE, 0x01, 0xFB};
    const auto client = makeClient(created.session);

    // Registration, while signed in.
    const PasskeyCreationOptions creation = client->passkeyRegisterOptions();
    EXPECT_EQ(creation.userIdData(), bytesOf(created.accountId));
    EXPECT_TRUE(creation.excludedCredentialIds().empty());
    const VevuAccount registered = client->passkeyRegister(
        PasskeyRegistration(credentialId, clientData("webauthn.create", creation.challenge), {0xA0}));
    ASSERT_TRUE(registered.passkeys);
    ASSERT_EQ(registered.passkeys->size(), 1u);
    EXPECT_EQ(registered.passkeys->front().id, webauthn::base64URL(credentialId));
    EXPECT_EQ(registered.passkeys->front().lastUsed(), std::nullopt);
    EXPECT_EQ(client->passkeyRegisterOptions().excludedCredentialIds(), std::vector<crypto::Bytes>{credentialId});
    signOut(*client, crypto::SecretString(created.session));

    // Sign-in by the passkey.
    fixtures::LogCapture log;
    const PasskeyRequestOptions request = client->passkeyAuthenticateOptions("anna@example.test");
    const PasskeyAssertion assertion =
        PasskeyAssertion::fromPlatform(credentialId, clientData("webauthn.get", request.challenge), {0x49, 0x96},
                                       {0x30, 0x45, 0x02}, bytesOf(created.accountId));
    const LoginResponse login = client->passkeyAuthenticate(assertion);
    EXPECT_EQ(login.account.id, created.accountId);
    ASSERT_TRUE(login.account.passkeys);
    EXPECT_TRUE(login.account.passkeys->front().lastUsed());
    // A challenge answers once.
    EXPECT_EQ(identityErrorOf([&] { (void)client->passkeyAuthenticate(assertion); }),
              IdentityClientError::unauthorized());

    const VevuAccount account = completeSignIn(*client, login);
    EXPECT_EQ(account.timeZone, "Europe/Paris");
    for (const std::string_view secret : {login.session.view(), std::string_view(assertion.response.signature)}) {
        EXPECT_FALSE(log.contains(secret));
    }

    // Removing the passkey ends its sign-ins.
    const VevuAccount without = client->deletePasskey(webauthn::base64URL(credentialId));
    ASSERT_TRUE(without.passkeys);
    EXPECT_TRUE(without.passkeys->empty());
    const PasskeyAssertion again = PasskeyAssertion::fromPlatform(
        credentialId, clientData("webauthn.get", client->passkeyAuthenticateOptions(std::nullopt).challenge), {1}, {2},
        {});
    EXPECT_EQ(identityErrorOf([&] { (void)client->passkeyAuthenticate(again); }), IdentityClientError::unauthorized());

    signOut(*client, login.session);
}

}  // namespace
}  // namespace vevu
