/*
 * Drives a signed-in identity client against a fake HTTP service and checks both sides of each
 * exchange: the exact request that leaves, and the account, receipt or error made of the answer.
 * Most tests plant an answer with a switch, run a call, then read the captured requests or the
 * error it threw. Requests and switches pile up in the fake, so they are cleared, or the fixture
 * is started afresh, where a count or a planted answer would otherwise be blurred by an earlier
 * step. Tests that plant nothing rely on the fake's own state, which lasts from one call to the
 * next.
 */
#include <gtest/gtest.h>

#include <chrono>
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

// These lists are compared whole and in alphabetical order, so a header too many fails a test just
// as a missing one does. Content-Type is expected even when there is no body; only Content-Length
// depends on it.
const Names kAuthorisedWithBody{"authorization", "content-length", "content-type", "host", "user-agent"};
const Names kAuthorisedWithoutBody{"authorization", "content-type", "host", "user-agent"};

// Adds to the signed-in fixture what the account tests share: the sent texts, one answer that
// suits every operation, and the table of calls that must hand back an account.
class AccountCallTest : public fixtures::SignedInClientTest {
protected:
    // The mails and texts the fake has sent.
    static JSONArray outbox() { return *fake().control("GET", "/_fake/outbox").find("messages")->arrayValue(); }

    // Every request is answered with this body, which reads as each
    // account answer (an account, passkey creation options, a receipt).
    static void answerAccounts() {
        // The count only has to exceed the calls one test makes; the longest table here has eleven
        // rows. The "ok" key is there for the account deletion, which reads no account.
        fake().addSwitch(FakeSwitchPlan("/").count(100).status(200).json(JSONValue::parse(
            R"({"account":{"id":"acct-1","email":"anna@example.test"},"ok":true,)"
            R"("options":{"challenge":"AQ","rp":{"name":"V"},"user":{"id":"AQ","name":"a","displayName":"A"}}})")));
    }

    // A call of each account operation that reads an account.
    struct AccountCall {
        const char* name;
        // The client is a parameter and not captured, so a row runs against whichever client the
        // test holds at that moment.
        std::function<VevuAccount(IdentityClient&)> call;
    };
    // Only calls that return a VevuAccount belong here, since the tests expect the same error from
    // every row when the account is missing. Asking for a phone code is left out because its
    // account is optional, and deleting the account because it gives a receipt. The arguments are
    // arbitrary.
    static std::vector<AccountCall> accountCalls() {
        return {
            {"register", [](IdentityClient& c) { return c.passkeyRegister(PasskeyRegistration({1}, {2}, {3})); }},
            {"delete passkey", [](IdentityClient& c) { return c.deletePasskey("pk"); }},
            {"verify", [](IdentityClient& c) { return c.verifyPhoneCode("123456"); }},
            {"clear phone", [](IdentityClient& c) { return c.clearPhone(); }},
            {"me", [](IdentityClient& c) { return c.me(); }},
            {"repair", [](IdentityClient& c) { return c.repairIngestToken(); }},
            {"time zone", [](IdentityClient& c) { return c.updateTimeZone("Europe/Paris", false); }},
        };
    }
};

// Pins the wire format of each operation, one request per row.
TEST_F(AccountCallTest, EachCallSendsItsMethodPathAndBodyWithTheSession) {
    struct Case {
        const char* name;
        std::function<void(IdentityClient&)> call;
        const char* method;
        const char* path;
        // No value means the request has no body. It is then compared as an empty text, and it
        // also selects the header list without Content-Length.
        std::optional<std::string> body;
    };
    // Key bytes travel as base64url without padding: FB FF splits into the six-bit values 62, 63
    // and 60, which gives "-_8", while the single bytes 1 and 2 give "AQ" and "Ag". The JSON
    // writer escapes a slash as "\/". The leading space of the first zone is kept, so
    // updateTimeZone sends its text untrimmed, and timeZoneIfEmpty is written only when it is
    // true.
    const Case cases[] = {
        {"register options", [](IdentityClient& c) { (void)c.passkeyRegisterOptions(); }, "POST",
         "/v1/webauthn/register/options", "{}"},
        {"register",
         [](IdentityClient& c) {
             (void)c.passkeyRegister(PasskeyRegistration({0xFB, 0xFF}, {1}, {2}));
         },
         "POST", "/v1/webauthn/register",
         R"({"response":{"id":"-_8","rawId":"-_8","type":"public-key","authenticatorAttachment":"platform",)"
         R"("response":{"clientDataJSON":"AQ","attestationObject":"Ag"},"clientExtensionResults":{}}})"},
        {"delete passkey", [](IdentityClient& c) { (void)c.deletePasskey("cred_1-A"); }, "DELETE",
         "/v1/me/passkeys/cred_1-A", std::nullopt},
        {"phone", [](IdentityClient& c) { (void)c.requestPhoneCode("+1 555 0100", false); }, "POST",
         "/v1/me/phone/request", R"({"phone":"+1 555 0100","consent":false})"},
        {"verify", [](IdentityClient& c) { (void)c.verifyPhoneCode("012345"); }, "POST", "/v1/me/phone/verify",
         R"({"code":"012345"})"},
        {"clear phone", [](IdentityClient& c) { (void)c.clearPhone(); }, "POST", "/v1/me/phone/clear", "{}"},
        {"me", [](IdentityClient& c) { (void)c.me(); }, "GET", "/v1/me", std::nullopt},
        {"repair", [](IdentityClient& c) { (void)c.repairIngestToken(); }, "POST", "/v1/me/ingest-token/repair", "{}"},
        {"zone", [](IdentityClient& c) { (void)c.updateTimeZone(" Europe/Paris", false); }, "PATCH", "/v1/me",
         R"({"timeZone":" Europe\/Paris"})"},
        {"zone if empty", [](IdentityClient& c) { (void)c.updateTimeZone("Europe/Paris", true); }, "PATCH", "/v1/me",
         R"({"timeZone":"Europe\/Paris","timeZoneIfEmpty":true})"},
        {"delete account", [](IdentityClient& c) { (void)c.deleteAccount(); }, "POST", "/v1/me/delete", "{}"},
    };
    answerAccounts();
    for (const Case& c : cases) {
        // Without this the count below would include the rows before.
        fake().clearRequests();
        c.call(*client);
        const auto captured = fake().requests();
        ASSERT_EQ(captured.size(), 1u) << c.name;
        EXPECT_EQ(captured[0].method, c.method) << c.name;
        EXPECT_EQ(captured[0].path, c.path) << c.name;
        EXPECT_EQ(captured[0].body, c.body.value_or("")) << c.name;
        EXPECT_EQ(captured[0].headerNames(), c.body ? kAuthorisedWithBody : kAuthorisedWithoutBody) << c.name;
        EXPECT_EQ(captured[0].header("Authorization"), "Bearer " + account.session) << c.name;
        EXPECT_EQ(captured[0].header("User-Agent"), kUserAgent) << c.name;
    }
}

TEST_F(AccountCallTest, APasskeyIdIsOnePathSegmentThatCannotStepElsewhere) {
    // A percent sign is itself encoded, so "%41" goes out as "%2541" and cannot turn into "A" when
    // the service decodes the path once.
    const std::pair<const char*, const char*> ids[] = {
        {"cred_1-A", "/v1/me/passkeys/cred_1-A"}, {"abc/1", "/v1/me/passkeys/abc%2F1"},
        {"a b", "/v1/me/passkeys/a%20b"},         {"x?y#z", "/v1/me/passkeys/x%3Fy%23z"},
        {"a+b=", "/v1/me/passkeys/a%2Bb%3D"},     {"%41", "/v1/me/passkeys/%2541"},
    };
    answerAccounts();
    for (const auto& [id, path] : ids) {
        fake().clearRequests();
        (void)client->deletePasskey(id);
        const auto captured = fake().requests();
        ASSERT_EQ(captured.size(), 1u) << id;
        EXPECT_EQ(captured[0].path, path) << id;
    }
    // Dots are encoded too, and an encoded dot segment is never sent with
    // the session.
    fake().clearRequests();
    for (const char* dots : {"..", "."}) {
        // The refusal surfaces as a transport error, the same kind a failed connection would give,
        // although nothing was sent.
        EXPECT_EQ(identityErrorOf([&] { (void)client->deletePasskey(dots); }), IdentityClientError::transport());
    }
    // The requests were cleared before the loop, so this covers both dot ids.
    EXPECT_TRUE(fake().requests().empty());
}

// Separates two kinds of bad answer that both arrive with status 200. An object whose account is
// missing or null reads as "not signed in", while anything that cannot be read as the expected
// record is unreadable.
TEST_F(AccountCallTest, AnAnswerWithoutAnAccountIsUnauthorisedAndAMalformedOneUnreadable) {
    for (const AccountCall& c : accountCalls()) {
        for (const char* answer : {"{}", R"({"account":null})"}) {
            // Every pass starts afresh so that no row leans on a switch or client state left by
            // the row before.
            startAfresh();
            fake().addSwitch(FakeSwitchPlan("/").status(200).json(JSONValue::parse(answer)));
            EXPECT_EQ(identityErrorOf([&] { (void)c.call(*client); }), IdentityClientError::unauthorized())
                << c.name << " " << answer;
            // A 401-like answer never clears the session: the caller decides.
            EXPECT_EQ(client->sessionToken(), account.session) << c.name;
        }
        // In order: an account lacking its email, an account of the wrong type, a top level that
        // is no object, and a text that is no JSON at all.
        for (const char* answer : {R"({"account":{"id":"acct-1"}})", R"({"account":"acct-1"})", "[]", "no json"}) {
            startAfresh();
            fake().addSwitch(FakeSwitchPlan("/").status(200).body(answer));
            EXPECT_EQ(identityErrorOf([&] { (void)c.call(*client); }), IdentityClientError::unreadableAnswer())
                << c.name << " " << answer;
        }
    }
}

// Covers two ways to be unauthorised. Without a token the client refuses by itself and no request
// appears; with a token the service does not know, the error comes back and the token stays in
// place.
TEST_F(AccountCallTest, AnAuthorisedCallWithoutASessionSendsNothingAndA401KeepsTheToken) {
    client->clearSession();
    for (const AccountCall& c : accountCalls()) {
        EXPECT_EQ(identityErrorOf([&] { (void)c.call(*client); }), IdentityClientError::unauthorized()) << c.name;
    }
    EXPECT_EQ(identityErrorOf([&] { (void)client->deleteAccount(); }), IdentityClientError::unauthorized());
    EXPECT_TRUE(fake().requests().empty());

    // A separate client is needed because the fixture's own has just lost its session.
    const auto stale = makeClient("ended-session");
    EXPECT_EQ(identityErrorOf([&] { (void)stale->me(); }), IdentityClientError::unauthorized());
    EXPECT_EQ(stale->sessionToken(), "ended-session");
}

// Walks one number through its whole life against the fake's own state: requested and pending,
// refused for a wrong code, verified, then cleared. The order matters, since each step uses what
// the one before left in the service.
TEST_F(AccountCallTest, APhoneNumberIsVerifiedWithTheTextedCodeAndCleared) {
    const PhoneCodeRequest requested = client->requestPhoneCode("+15555550123", true);
    ASSERT_TRUE(requested.account);
    EXPECT_EQ(requested.account->pendingPhone, "+15555550123");
    EXPECT_EQ(requested.codeBy, "sms");
    const JSONArray texts = outbox();
    ASSERT_EQ(texts.size(), 1u);
    // The code is known only from the text the fake sent, so the test reads it there as a user
    // would.
    const std::string code = *texts[0].find("code")->stringValue();

    // Capturing starts before the first attempt so that the check below covers both the refused
    // and the accepted code.
    fixtures::LogCapture log;
    // Picks a code sure to differ from the real one: if that happens to be "000000", "111111" is
    // tried instead.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    EXPECT_EQ(identityErrorOf([&] { (void)client->verifyPhoneCode(wrong); }),
              IdentityClientError::server("That code did not match."));
    const VevuAccount verified = client->verifyPhoneCode(code);
    EXPECT_EQ(verified.phone, "+15555550123");
    EXPECT_EQ(verified.phoneVerified, true);
    // Verifying moves the number from pendingPhone to phone; it does not stay in both.
    EXPECT_EQ(verified.pendingPhone, std::nullopt);
    EXPECT_FALSE(log.contains(code));

    const VevuAccount cleared = client->clearPhone();
    EXPECT_EQ(cleared.phone, std::nullopt);
    EXPECT_EQ(cleared.phoneVerified, std::nullopt);
    // Asking again shows that the service itself dropped the number, not just the answer to
    // clearPhone.
    EXPECT_EQ(client->me(), cleared);

    EXPECT_EQ(identityErrorOf([&] { (void)client->requestPhoneCode("+15555550123", false); }),
              IdentityClientError::server("Texts need your consent."));
    // A code the service echoes in its error never reaches the text.
    fake().addSwitch(FakeSwitchPlan("/v1/me/phone/verify").status(400).json(JSONObject{{"error", "No 424242."}}));
    // The submitted code is masked as a whole, so six digits become three dots and the rest of the
    // service's sentence is kept.
    EXPECT_EQ(identityErrorOf([&] { (void)client->verifyPhoneCode("424242"); }),
              IdentityClientError::server("No •••."));
}

TEST_F(AccountCallTest, TheTimeZoneIsSetOrOnlyFilledInAndTheIngestTokenReplaced) {
    // With the flag true a zone is stored only if there is none: Paris fills the gap, then Tokyo
    // is ignored and the answer still says Paris. With the flag false Tokyo replaces it.
    EXPECT_EQ(client->updateTimeZone("Europe/Paris", true).timeZone, "Europe/Paris");
    EXPECT_EQ(client->updateTimeZone("Asia/Tokyo", true).timeZone, "Europe/Paris");
    EXPECT_EQ(client->updateTimeZone("Asia/Tokyo", false).timeZone, "Asia/Tokyo");
    EXPECT_EQ(client->me().timeZone, "Asia/Tokyo");

    const std::optional<std::string> first = client->repairIngestToken().ingestToken;
    ASSERT_TRUE(first);
    const std::optional<std::string> second = client->repairIngestToken().ingestToken;
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    // The account must carry the newest token, so a repair replaces the old one in the stored
    // account as well.
    EXPECT_EQ(client->me().ingestToken, second);
}

// Seeding is a best-effort step: it gives back either the updated account or the one passed in,
// and no failure planted here reaches the caller.
TEST_F(AccountCallTest, SeedingTheTimeZoneSendsOnlyWhenNeededAndNeverFails) {
    VevuAccount withoutZone = client->me();
    VevuAccount withZone = withoutZone;
    withZone.timeZone = "Europe/Paris";
    VevuAccount blankZone = withoutZone;
    blankZone.timeZone = " \n";
    // Comes after the call to me above, which would otherwise count as a request.
    fake().clearRequests();

    // Nothing to seed: no request, the account as given.
    const std::string tooLong(81, 'Z');
    // The four rows are an account that already has a zone, then a device zone that is blank, one
    // character over the limit of 80, or empty.
    for (const auto& [given, device] : std::vector<std::pair<VevuAccount, std::string>>{
             {withZone, "America/New_York"}, {withoutZone, " \t"}, {withoutZone, tooLong}, {withoutZone, ""}}) {
        EXPECT_EQ(client->seedTimeZoneIfEmpty(given, device), given);
    }
    EXPECT_TRUE(fake().requests().empty());

    // A zone of only white space counts as empty, and the device's zone is trimmed before it is
    // sent, unlike in updateTimeZone.
    const VevuAccount seeded = client->seedTimeZoneIfEmpty(blankZone, "  America/New_York\n");
    EXPECT_EQ(seeded.timeZone, "America/New_York");
    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].method, "PATCH");
    EXPECT_EQ(captured[0].body, R"({"timeZone":"America\/New_York","timeZoneIfEmpty":true})");
    // Eighty characters are still accepted. The given account has no zone, so New York can only
    // have come from the service, which kept its earlier value because of timeZoneIfEmpty.
    EXPECT_EQ(client->seedTimeZoneIfEmpty(withoutZone, std::string(80, 'Z')).timeZone, "America/New_York");

    // Every failure gives the account back as it was.
    const std::vector<FakeSwitchPlan> failures = {
        FakeSwitchPlan("/v1/me").status(500),
        FakeSwitchPlan("/v1/me").status(401),
        FakeSwitchPlan("/v1/me").status(200).json(JSONValue(JSONObject())),
        FakeSwitchPlan("/v1/me").status(200).body("not json"),
        FakeSwitchPlan("/v1/me").count(2).dropBefore(),
    };
    for (const FakeSwitchPlan& failure : failures) {
        fake().clearSwitches();
        fake().addSwitch(failure);
        EXPECT_EQ(client->seedTimeZoneIfEmpty(withoutZone, "Asia/Tokyo"), withoutZone);
    }
    fake().clearSwitches();
    // A missing session is one more failure that must stay silent here, though the same lack makes
    // updateTimeZone throw.
    client->clearSession();
    EXPECT_EQ(client->seedTimeZoneIfEmpty(withoutZone, "Asia/Tokyo"), withoutZone);
}

TEST_F(AccountCallTest, DeletingTheAccountGivesAReceiptAndEndsItsSessions) {
    const std::string otherSession = fake().openSession(account.accountId);
    const AccountDeletionReceipt receipt = client->deleteAccount();
    ASSERT_TRUE(receipt.purgeAfter);
    // The time is in milliseconds. A count of seconds would be near 1.7e9 and fail this bound.
    EXPECT_GT(*receipt.purgeAfter, 1.7e12);
    // Fresh clients are used because the question is whether the service still accepts each token,
    // whatever the first client remembers.
    for (const std::string& session : {account.session, otherSession}) {
        EXPECT_EQ(identityErrorOf([&] { (void)makeClient(session)->me(); }), IdentityClientError::unauthorized());
    }
    // The client keeps its token: signing out is the caller's step.
    EXPECT_EQ(client->sessionToken(), account.session);

    // The service's refusals pass on before the answer is read.
    startAfresh();
    fake().addSwitch(FakeSwitchPlan("/v1/me/delete").status(403).json(JSONObject{{"error", "Cancel the plan first."}}));
    EXPECT_EQ(identityErrorOf([&] { (void)client->deleteAccount(); }),
              IdentityClientError::server("Cancel the plan first."));
    // A refusal may also come with status 200: "ok" false without a text gives the client's own
    // fixed message.
    fake().addSwitch(FakeSwitchPlan("/v1/me/delete").status(200).json(JSONObject{{"ok", false}}));
    EXPECT_EQ(identityErrorOf([&] { (void)client->deleteAccount(); }),
              IdentityClientError::server("Could not delete the account."));
}

// Logout must leave the client without token and vault owner, and send one bodiless request
// carrying the old token.
TEST_F(AccountCallTest, LogoutClearsTheClientFirstAndRevokesWithExactlyTwoHeaders) {
    client->setVaultOwner(account.accountId);
    client->logout();
    EXPECT_EQ(client->sessionToken(), std::nullopt);
    EXPECT_EQ(client->vaultAccountId(), std::nullopt);
    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].method, "POST");
    EXPECT_EQ(captured[0].path, "/v1/logout");
    EXPECT_EQ(captured[0].body, "");
    EXPECT_EQ(captured[0].header("Authorization"), "Bearer " + account.session);
    EXPECT_EQ(captured[0].header("User-Agent"), kUserAgent);
    // There is no Content-Type, unlike in the other bodiless calls, and Content-Length is present
    // with the value 0.
    EXPECT_EQ(captured[0].headerNames(), (Names{"authorization", "content-length", "host", "user-agent"}));
    EXPECT_EQ(captured[0].header("Content-Length"), "0");
    // Proves that the token was revoked at the service and not merely forgotten by the client.
    EXPECT_EQ(identityErrorOf([&] { (void)makeClient(account.session)->me(); }), IdentityClientError::unauthorized());

    // Without a token nothing is sent, and the vault owner is cleared all the same.
    fake().clearRequests();
    client->setVaultOwner("acct-x");
    client->logout();
    EXPECT_EQ(client->vaultAccountId(), std::nullopt);
    EXPECT_TRUE(fake().requests().empty());
}

// Revoke acts on the token it is given and leaves the client's own session alone.
TEST_F(AccountCallTest, RevokeEndsAnySessionAndNeverFails) {
    const std::string unwanted = fake().openSession(account.accountId);
    client->revoke(crypto::SecretString(unwanted));
    EXPECT_EQ(identityErrorOf([&] { (void)makeClient(unwanted)->me(); }), IdentityClientError::unauthorized());
    EXPECT_EQ(client->me().id, account.accountId);  // the client's own session lives on
    EXPECT_EQ(client->sessionToken(), account.session);

    fake().clearRequests();
    // An empty token names no session, so there is nothing to send.
    client->revoke(crypto::SecretString());
    EXPECT_TRUE(fake().requests().empty());

    // Refusals, dropped connections and an unreachable service are dropped.
    fake().addSwitch(FakeSwitchPlan("/v1/logout").status(500));
    client->revoke(crypto::SecretString("unknown"));
    fake().addSwitch(FakeSwitchPlan("/v1/logout").count(2).dropBefore());
    client->revoke(crypto::SecretString("unknown"));
    fake().clearSwitches();
    const auto unreachable = std::make_unique<IdentityClient>(
        endpointsAt("http://127.0.0.1:1"), crypto::SecretString(account.session), kUserAgent, std::nullopt, transport);
    // The local clearing must not depend on reaching the service, so the token is gone even though
    // this request cannot be delivered.
    unreachable->logout();
    EXPECT_EQ(unreachable->sessionToken(), std::nullopt);
}

TEST_F(AccountCallTest, RevokeGivesUpAfterFiveSeconds) {
    // The fake holds the request far longer; every other call would wait.
    fake().addSwitch(FakeSwitchPlan("/v1/logout").delay(30));
    // The general limit is set to 60 seconds so that it cannot be what ends the wait; only a limit
    // of logout's own can.
    client->setExchangeLimits({.timeoutSeconds = 60, .maxAnswerBytes = 1024 * 1024});
    const auto start = std::chrono::steady_clock::now();
    client->logout();
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the client did wait for an answer, with a second of slack; the
    // upper one lies below the fake's delay of 30 seconds.
    EXPECT_GE(waited, std::chrono::seconds(4));
    EXPECT_LT(waited, std::chrono::seconds(20));
    fake().clearSwitches();
}

TEST_F(AccountCallTest, AnOnboardingEventGoesWithoutTheSessionAndAnyObjectAnswerIsSuccess) {
    const OnboardingEvent event{OnboardingStep::kitSaved, "linux", OnboardingEvent::newFlowId(), KitSaveMethod::copy,
                                2};
    client->sendOnboardingStep(event);
    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].method, "POST");
    EXPECT_EQ(captured[0].path, "/v1/onboarding/step");
    EXPECT_EQ(captured[0].body, toJSONText(event.toJSON()));
    // The client is signed in here, yet no authorization header may appear. The device name header
    // is sent instead.
    EXPECT_EQ(captured[0].headerNames(),
              (Names{"content-length", "content-type", "host", "user-agent", "x-vevu-device-name"}));
    const JSONValue recorded = fake().control("GET", "/_fake/onboarding");
    EXPECT_EQ(recorded, JSONValue(JSONObject{{"events", JSONArray{event.toJSON()}}}));

    // Only the shape of the answer counts: "ok" may be missing or even false.
    for (const char* answer : {"{}", R"({"ok":false})", R"({"ok":true,"more":1})"}) {
        fake().clearSwitches();
        fake().addSwitch(FakeSwitchPlan("/v1/onboarding/step").status(200).body(answer));
        EXPECT_NO_THROW(client->sendOnboardingStep(event)) << answer;
    }
    // An "ok" that is no boolean makes even an object unreadable.
    for (const char* answer : {"", "[]", R"({"ok":"yes"})", "true"}) {
        fake().clearSwitches();
        fake().addSwitch(FakeSwitchPlan("/v1/onboarding/step").status(200).body(answer));
        EXPECT_EQ(identityErrorOf([&] { client->sendOnboardingStep(event); }), IdentityClientError::unreadableAnswer())
            << answer;
    }
    fake().clearSwitches();
    // The wait in Retry-After is passed on as a number, so 4 arrives in the rateLimited error.
    fake().addSwitch(FakeSwitchPlan("/v1/onboarding/step").status(503).header("Retry-After", "4"));
    EXPECT_EQ(identityErrorOf([&] { client->sendOnboardingStep(event); }),
              IdentityClientError::rateLimited(4, "Vevu is busy. Try again in a moment."));
}

}  // namespace
}  // namespace vevu
