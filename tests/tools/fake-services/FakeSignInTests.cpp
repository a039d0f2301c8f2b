/*
 * Starts the fake sign-in service and talks to it over HTTP. One test builds up state in a first
 * process, stops it and starts a second on the same folder, where the password, the link token and
 * the passkey must still sign in. The other posts bodies that each lack or spoil a member and
 * expects a 400. Client requests go through post(), while control() reaches the service's own
 * /_fake paths for set-up and inspection.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "model/JSONObjectReader.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/http/HttpTransport.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;
using vevu::JSONArray;
using vevu::JSONObject;
using vevu::JSONObjectReader;
using vevu::JSONValue;
using vevu::fixtures::FakeServiceProcess;

// One POST of a JSON body to the service; its status and JSON answer.
std::pair<int, JSONValue> post(const FakeServiceProcess& service, const std::string& path, const JSONValue& body,
                               std::optional<std::string> session = std::nullopt) {
    vevu::http::HttpTransport transport;
    vevu::http::HttpRequest request;
    request.method = "POST";
    request.url = service.origin() + path;
    request.timeoutSeconds = 10;
    request.headers.push_back({"Content-Type", "application/json"});
    // Without a session no Authorization header is sent at all, which is how the sign-in paths are
    // called.
    if (session) request.headers.push_back({"Authorization", "Bearer " + *session});
    request.body = vevu::toJSONText(body);
    const auto answer = transport.perform(request);
    // A body that isn't JSON becomes a default JSONValue, so a caller can still check the status.
    return {answer.status, JSONValue::tryParse(answer.body).value_or(JSONValue())};
}

std::string base64URL(const std::string& text) {
    // WebAuthn's JSON form carries binary members as unpadded base64url, so the client data has to
    // be sent this way.
    return vevu::crypto::base64::encodeUrlUnpadded(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A credential answer whose client data carries the challenge.
JSONValue credential(const std::string& id, const std::string& challenge, const char* signedKey) {
    // The two ceremonies differ here in one member only: the caller passes "attestationObject" to
    // register and "userHandle" to sign in. The same id fills both "id" and "rawId".
    const std::string clientData = vevu::toJSONText(JSONValue(JSONObject{{"challenge", challenge}}));
    return JSONValue(JSONObject{{"id", id},
                                {"rawId", id},
                                {"type", "public-key"},
                                {"response", JSONObject{{"clientDataJSON", base64URL(clientData)},
                                                        {signedKey, "AQ"},
                                                        {"signature", "AQ"},
                                                        {"authenticatorData", "AQ"}}}});
}

// Takes the challenge the service has just issued, which the following credential must carry back.
// The answer must hold "options", since the result of find is dereferenced directly.
std::string challengeOf(const JSONValue& answer) {
    return JSONObjectReader(*answer.find("options")).required<std::string>("challenge");
}

TEST(FakeSignIn, KeepsPasswordsLinksPasskeysAndOnboardingAcrossARestart) {
    const vevu::fixtures::TempFolder root("vevu-fake-signin");
    const fs::path folder = root / "state";
    // Declared outside the block because the token is issued by the first process and redeemed at
    // the second.
    std::string linkToken;
    {
        FakeServiceProcess first({.stateFolder = folder});
        const auto account = first.createAccount("anna@example.test");
        (void)first.control("PUT", "/_fake/accounts/" + account.accountId + "/password",
                            JSONValue(JSONObject{{"password", "pw"}}));
        ASSERT_EQ(post(first, "/v1/auth/email",
                       JSONValue(JSONObject{{"email", "anna@example.test"}, {"intent", "signin"}, {"userAgent", "t"}}))
                      .first,
                  200);
        const JSONValue outbox = first.control("GET", "/_fake/outbox");
        // The token is only read here, not redeemed, so the link is still unused when the service
        // restarts.
        linkToken = *outbox.find("messages")->arrayValue()->front().find("token")->stringValue();

        const auto options = post(first, "/v1/webauthn/register/options", JSONValue(JSONObject()), account.session);
        ASSERT_EQ(options.first, 200);
        // Registering needs the same account's session as the options request, and the challenge
        // from that very answer.
        const auto registered = post(
            first, "/v1/webauthn/register",
            JSONValue(JSONObject{{"response", credential("cred-1", challengeOf(options.second), "attestationObject")}}),
            account.session);
        ASSERT_EQ(registered.first, 200) << vevu::toJSONText(registered.second);
        ASSERT_EQ(post(first, "/v1/onboarding/step",
                       JSONValue(JSONObject{{"step", "kit_shown"}, {"platform", "linux"}, {"flowId", "f"}}))
                      .first,
                  200);
        // The first process has to end before its files are examined and before another one opens
        // the same folder.
        first.stop();
    }
    for (const char* file : {"signin.json", "passkeys.json", "onboarding.json"}) {
        // The keyword struct is needed because stat names both a type and a function. The mask
        // 0777 keeps just the permission bits, and 0600 means the owner may read and write while
        // group and others get nothing.
        struct stat info {};
        ASSERT_EQ(::stat((folder / file).c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }

    // No account is created on this process: whatever it knows about anna must come from the
    // folder.
    FakeServiceProcess second({.stateFolder = folder});
    EXPECT_EQ(post(second, "/v1/login",
                   JSONValue(JSONObject{{"email", "anna@example.test"}, {"password", "pw"}, {"userAgent", "t"}}))
                  .first,
              200);
    EXPECT_EQ(post(second, "/v1/auth/link", JSONValue(JSONObject{{"token", linkToken}, {"userAgent", "t"}})).first,
              200);
    // The challenge is a new one from the second process; only the credential id "cred-1" goes
    // back to the first. No session is sent, so the passkey alone has to lead to the account.
    const auto options = post(second, "/v1/webauthn/authenticate/options", JSONValue(JSONObject()));
    const auto signedIn =
        post(second, "/v1/webauthn/authenticate",
             JSONValue(JSONObject{{"response", credential("cred-1", challengeOf(options.second), "userHandle")},
                                  {"userAgent", "t"}}));
    EXPECT_EQ(signedIn.first, 200) << vevu::toJSONText(signedIn.second);
    const JSONValue events = second.control("GET", "/_fake/onboarding");
    // One step was posted before the restart, so a count of 0 would mean it was lost and 2 that
    // loading repeated it.
    EXPECT_EQ(events.find("events")->arrayValue()->size(), 1u);
    second.stop();
}

TEST(FakeSignIn, RefusesBodiesWithoutTheMembersAClientMustSend) {
    FakeServiceProcess service;
    const auto account = service.createAccount("anna@example.test");
    struct Case {
        const char* path;
        const char* body;
        bool withSession;
    };
    // The first body lacks userAgent, for example, and the first onboarding body lacks flowId. The
    // last one has its flowId but gives attempt as 1.5, a number of the wrong kind. The two /v1/me
    // paths send a session, so that their refusal is about the body and not about a missing
    // sign-in.
    const Case cases[] = {
        {"/v1/login", R"({"email":"anna@example.test","password":"pw"})", false},
        {"/v1/auth/email", R"({"email":"anna@example.test","userAgent":"t"})", false},
        {"/v1/auth/link", R"({"token":"t"})", false},
        {"/v1/webauthn/authenticate", R"({"userAgent":"t","response":{"id":"a","rawId":"b","type":"public-key"}})",
         false},
        {"/v1/me/phone/request", R"({"phone":"+15555550123"})", true},
        {"/v1/me/phone/verify", R"({})", true},
        {"/v1/onboarding/step", R"({"step":"kit_shown","platform":"linux"})", false},
        {"/v1/onboarding/step", R"({"step":"kit_shown","platform":"linux","flowId":"f","attempt":1.5})", false},
    };
    for (const Case& c : cases) {
        const auto answer = post(service, c.path, JSONValue::parse(c.body),
                                 c.withSession ? std::optional(account.session) : std::nullopt);
        // The path and body are printed on failure because several cases share a path.
        EXPECT_EQ(answer.first, 400) << c.path << " " << c.body;
    }
    service.stop();
}

}  // namespace
