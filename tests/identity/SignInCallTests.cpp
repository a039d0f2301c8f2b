/*
 * Runs the client's sign-in calls against a fake service and checks both directions: the exact
 * request each call sends, and how each answer or failure reaches the caller. Tests either let the
 * fake act by itself, with accounts, passwords and an outbox, or add a switch that replaces its
 * answer for a path. Switches and recorded requests stay with the fake until cleared, so the loops
 * clear them before each case. The client hands a new session back without installing it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "support/IdentityClientFixture.hpp"
#include "support/LogCapture.hpp"

namespace vevu {
namespace {

using fixtures::FakeSwitchPlan;
using fixtures::identityErrorOf;
using fixtures::kUserAgent;
using Names = std::vector<std::string>;

// The user agent as the JSON writer writes it, "/" escaped.
const std::string kAgentJSON = "\"userAgent\":" + toJSONText(JSONValue(kUserAgent));

// Adds to the shared fixture what sign-ins need: a password for an account, a look at the sent
// messages, and one canned answer that fits them all. The first two go through the fake's control
// paths and not through the client under test.
class SignInCallTest : public fixtures::IdentityClientTest {
protected:
    // The password login takes for the account.
    static void setPassword(const std::string& accountId, const std::string& password) {
        (void)fake().control("PUT", "/_fake/accounts/" + accountId + "/password",
                             JSONValue(JSONObject{{"password", password}}));
    }
    // The mails and texts the fake has sent.
    static JSONArray outbox() { return *fake().control("GET", "/_fake/outbox").find("messages")->arrayValue(); }

    // Every request is answered with this body, which reads as each
    // sign-in answer (a session, an account, passkey options).
    static void answerSignIns() {
        // One object can serve every call because each reads just the keys it needs: the logins
        // take session and account, the options call takes options.
        fake().addSwitch(FakeSwitchPlan("/").count(100).status(200).json(JSONValue::parse(
            R"({"session":"s-1","account":{"id":"acct-1","email":"anna@example.test"},"options":{"challenge":"AQ"}})")));
    }
};

TEST_F(SignInCallTest, EachCallSendsItsBodyUnauthorisedWithTheDeviceName) {
    struct Case {
        const char* name;
        std::function<void(IdentityClient&)> call;
        const char* path;
        std::string body;
    };
    // The bytes are picked to show the base64url form in the expected body. 0xFB 0xFF splits into
    // the six-bit values 62, 63 and 60, giving "-_8", where plain base64 would give "+/8=". The
    // two braces become "e30", and the single bytes 1, 2 and 3 become "AQ", "Ag" and "Aw", all
    // without padding.
    const PasskeyAssertion assertion = PasskeyAssertion::fromPlatform({0xFB, 0xFF}, {'{', '}'}, {1}, {2}, {3});
    // Bodies are compared as text, so key order and escaping count as well as values. Addresses
    // and tokens go out as given, outer spaces included. For the passkey options an empty address
    // drops the email key just as no address does, while two spaces are still sent.
    const Case cases[] = {
        {"login", [](IdentityClient& c) { (void)c.login("anna@example.test", "pw \"1\""); }, "/v1/login",
         R"({"email":"anna@example.test","password":"pw \"1\"",)" + kAgentJSON + "}"},
        {"link", [](IdentityClient& c) { (void)c.consumeAuthLink(" tok+/= "); }, "/v1/auth/link",
         R"({"token":" tok+\/= ",)" + kAgentJSON + "}"},
        {"email", [](IdentityClient& c) { (void)c.requestAuthEmail(" Anna@Example.test", "signin"); }, "/v1/auth/email",
         R"({"email":" Anna@Example.test","intent":"signin",)" + kAgentJSON + "}"},
        {"options with address", [](IdentityClient& c) { (void)c.passkeyAuthenticateOptions("anna@example.test"); },
         "/v1/webauthn/authenticate/options", R"({"email":"anna@example.test"})"},
        {"options with spaces", [](IdentityClient& c) { (void)c.passkeyAuthenticateOptions("  "); },
         "/v1/webauthn/authenticate/options", R"({"email":"  "})"},
        {"options with empty address", [](IdentityClient& c) { (void)c.passkeyAuthenticateOptions(""); },
         "/v1/webauthn/authenticate/options", "{}"},
        {"options without address", [](IdentityClient& c) { (void)c.passkeyAuthenticateOptions(std::nullopt); },
         "/v1/webauthn/authenticate/options", "{}"},
        {"passkey", [&assertion](IdentityClient& c) { (void)c.passkeyAuthenticate(assertion); },
         "/v1/webauthn/authenticate",
         R"({"response":{"id":"-_8","rawId":"-_8","type":"public-key","response":{"clientDataJSON":"e30",)"
         R"("authenticatorData":"AQ","signature":"Ag","userHandle":"Aw"}},)" +
             kAgentJSON + "}"},
    };
    answerSignIns();
    // A session is installed: the sign-in calls still never send it.
    const auto client = makeClient("installed-session");
    for (const Case& c : cases) {
        // Dropping the earlier requests lets the size check below prove that this one call sent
        // exactly one request.
        fake().clearRequests();
        c.call(*client);
        const auto captured = fake().requests();
        ASSERT_EQ(captured.size(), 1u) << c.name;
        EXPECT_EQ(captured[0].method, "POST") << c.name;
        EXPECT_EQ(captured[0].path, c.path) << c.name;
        EXPECT_EQ(captured[0].body, c.body) << c.name;
        // The full list of names is compared, so an authorization header, or any other extra one,
        // would fail here.
        EXPECT_EQ(captured[0].headerNames(),
                  (Names{"content-length", "content-type", "host", "user-agent", "x-vevu-device-name"}))
            << c.name;
        // The name is percent-encoded as UTF-8: the curly apostrophe is the three bytes E2 80 99,
        // and the space is 20.
        EXPECT_EQ(captured[0].header("X-Vevu-Device-Name"), "Anna%E2%80%99s%20MacBook") << c.name;
    }
    // The canned answers carried the session "s-1", yet the installed one is still in place.
    EXPECT_EQ(client->sessionToken(), "installed-session");
}

TEST_F(SignInCallTest, PasswordAndLinkSignInsAnswerASessionOfTheAccount) {
    const auto account = fake().createAccount("anna@example.test");
    setPassword(account.accountId, "correct horse");
    const auto client = makeClient();

    const LoginResponse byPassword = client->login("anna@example.test", "correct horse");
    EXPECT_EQ(byPassword.account.id, account.accountId);
    EXPECT_EQ(byPassword.account.email, "anna@example.test");
    EXPECT_FALSE(byPassword.session.empty());
    EXPECT_EQ(client->sessionToken(), std::nullopt);  // installing it is the caller's step

    // A wrong password and an unknown address give the same error, so the caller cannot tell which
    // of the two was wrong.
    EXPECT_EQ(identityErrorOf([&] { (void)client->login("anna@example.test", "wrong"); }),
              IdentityClientError::unauthorized());
    EXPECT_EQ(identityErrorOf([&] { (void)client->login("nobody@example.test", "correct horse"); }),
              IdentityClientError::unauthorized());

    // No value means that the sign-in continues by mail; the token then has to be taken from the
    // outbox.
    EXPECT_EQ(client->requestAuthEmail("anna@example.test", "signin"), std::nullopt);
    const JSONArray mails = outbox();
    ASSERT_EQ(mails.size(), 1u);
    const std::string token = *mails[0].find("token")->stringValue();
    EXPECT_EQ(*mails[0].find("link")->stringValue(), "vevu://auth/link?token=" + token);
    EXPECT_EQ(*mails[0].find("to")->stringValue(), "anna@example.test");

    const LoginResponse byLink = client->consumeAuthLink(token);
    EXPECT_EQ(byLink.account.id, account.accountId);
    // Each sign-in gets a session of its own, even for the same account.
    EXPECT_NE(byLink.session, byPassword.session);
    // A link signs in once.
    EXPECT_EQ(identityErrorOf([&] { (void)client->consumeAuthLink(token); }), IdentityClientError::unauthorized());
}

TEST_F(SignInCallTest, AMailRequestSignsInAtOnceOnlyWithASessionAndAnAccount) {
    struct Case {
        const char* answer;
        std::optional<LoginResponse> result;
    };
    VevuAccount anna;
    anna.id = "acct-1";
    anna.email = "anna@example.test";
    // An immediate result needs both a non-empty session and an account. If either is missing,
    // null or, for the session, empty, the answer counts as "mail sent" and not as an error.
    const Case cases[] = {
        {"{}", std::nullopt},
        {R"({"ok":true})", std::nullopt},
        {R"({"session":"","account":{"id":"acct-1","email":"anna@example.test"}})", std::nullopt},
        {R"({"session":"s-1"})", std::nullopt},
        {R"({"session":"s-1","account":null})", std::nullopt},
        {R"({"account":{"id":"acct-1","email":"anna@example.test"}})", std::nullopt},
        {R"({"session":"s-1","account":{"id":"acct-1","email":"anna@example.test"}})",
         LoginResponse{crypto::SecretString("s-1"), anna}},
    };
    const auto client = makeClient();
    for (const Case& c : cases) {
        fake().clearSwitches();
        fake().addSwitch(FakeSwitchPlan("/v1/auth/email").status(200).json(JSONValue::parse(c.answer)));
        EXPECT_EQ(client->requestAuthEmail("anna@example.test", "signin"), c.result) << c.answer;
    }
    // Here the keys are present but do not decode: a number as session, an account without an
    // email, an array in place of the object. That is an error, unlike the missing keys above.
    for (const char* unreadable : {R"({"session":5})", R"({"session":"s","account":{"id":"a"}})", "[]"}) {
        fake().clearSwitches();
        fake().addSwitch(FakeSwitchPlan("/v1/auth/email").status(200).json(JSONValue::parse(unreadable)));
        EXPECT_EQ(identityErrorOf([&] { (void)client->requestAuthEmail("anna@example.test", "signin"); }),
                  IdentityClientError::unreadableAnswer())
            << unreadable;
    }

    // The fake's own at-once sign-in.
    fake().clearSwitches();
    // With the switches cleared the fake answers by itself again. No account was created for this
    // address beforehand, yet the answer holds one.
    fake().setFlag("signin.issueAtOnce", true);
    const auto issued = client->requestAuthEmail("new@example.test", "signin");
    ASSERT_TRUE(issued);
    EXPECT_EQ(issued->account.email, "new@example.test");
    EXPECT_FALSE(issued->session.empty());
}

TEST_F(SignInCallTest, PasskeyOptionsAreUnwrappedAndAnswersThatDoNotReadFail) {
    const auto client = makeClient();
    const PasskeyRequestOptions options = client->passkeyAuthenticateOptions(std::nullopt);
    EXPECT_EQ(options.challengeData().size(), 32u);  // the fake's fresh challenge
    // The 32 challenge bytes are 256 bits, which take 43 base64url characters of six bits each
    // when no padding is added.
    EXPECT_EQ(client->passkeyAuthenticateOptions("anna@example.test").challenge.size(), 43u);
    // A second request gets a new challenge, so options cannot be kept and reused between
    // sign-ins.
    EXPECT_NE(client->passkeyAuthenticateOptions("").challenge, options.challenge);

    // The challenge has to sit under "options". The last case has one at the top level, and that
    // does not count.
    for (const char* unreadable : {"{}", R"({"options":null})", R"({"options":{}})", R"({"challenge":"AQ"})"}) {
        fake().clearSwitches();
        fake().addSwitch(
            FakeSwitchPlan("/v1/webauthn/authenticate/options").status(200).json(JSONValue::parse(unreadable)));
        EXPECT_EQ(identityErrorOf([&] { (void)client->passkeyAuthenticateOptions(std::nullopt); }),
                  IdentityClientError::unreadableAnswer())
            << unreadable;
    }
}

TEST_F(SignInCallTest, FailuresPassOnAndNeverCarryTheCallsSecrets) {
    const auto client = makeClient();
    fixtures::LogCapture log;
    // The encoded form is what travels and what must stay hidden: the signature bytes 8, 8, 8
    // become "CAgI", and the client data "secret" becomes "c2VjcmV0". The user handle is left
    // empty.
    const PasskeyAssertion assertion =
        PasskeyAssertion::fromPlatform({7, 7, 7}, {'s', 'e', 'c', 'r', 'e', 't'}, {9, 9, 9}, {8, 8, 8}, {});
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string secret;
    };
    // Each case names the part of its request to look for. The passkey call appears twice because
    // two of its fields are checked.
    const Case cases[] = {
        {"login", [&] { (void)client->login("anna@example.test", "hunter2-pw"); }, "hunter2-pw"},
        {"link", [&] { (void)client->consumeAuthLink("link-token-9"); }, "link-token-9"},
        {"passkey", [&] { (void)client->passkeyAuthenticate(assertion); }, assertion.response.signature},
        {"passkey data", [&] { (void)client->passkeyAuthenticate(assertion); }, assertion.response.clientDataJSON},
    };
    for (const Case& c : cases) {
        fake().clearSwitches();
        // The service repeats the secret in its error text. For the login, "Refused hunter2-pw."
        // has to reach the caller as "Refused •••.", with the rest of the sentence intact.
        fake().addSwitch(FakeSwitchPlan("/").json(JSONObject{{"error", "Refused " + c.secret + "."}}).status(400));
        EXPECT_EQ(identityErrorOf(c.call), IdentityClientError::server("Refused •••.")) << c.name;
        EXPECT_FALSE(log.contains(c.secret)) << c.name;
    }
    // Statuses map as every call's do; a 401 is unauthorized.
    fake().clearSwitches();
    fake().addSwitch(FakeSwitchPlan("/v1/login").status(429).header("Retry-After", "3"));
    // The 3 comes from the Retry-After header, while the message stays the general one and does
    // not mention the seconds.
    EXPECT_EQ(identityErrorOf([&] { (void)client->login("a@b.c", "pw"); }),
              IdentityClientError::rateLimited(3, "Too many requests. Try again in a minute."));
    // The 429 switch may stay, since it is bound to the login path. The "Expired." text is not
    // passed on: a 401 becomes the plain unauthorized error.
    fake().addSwitch(FakeSwitchPlan("/v1/auth/link").status(401).json(JSONObject{{"error", "Expired."}}));
    EXPECT_EQ(identityErrorOf([&] { (void)client->consumeAuthLink("t"); }), IdentityClientError::unauthorized());
}

}  // namespace
}  // namespace vevu
