/*
 * Checks what the identity client puts on the wire and what it hands back, by driving it against a
 * fake HTTP service and then reading the requests that service recorded. A usual test creates an
 * account, builds a client with its session token, sends, and compares the captured path, headers
 * or body. Switch plans make the fake delay, drop or alter its answers. The captured list is
 * shared within a test, so steps that count requests clear it first or rely on refused calls
 * leaving no entry.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "model/JSONValue.hpp"
#include "support/IdentityClientFixture.hpp"

namespace {

using namespace std::chrono_literals;
using vevu::IdentityClient;
using vevu::IdentityClientError;
using vevu::fixtures::FakeServiceProcess;
using vevu::fixtures::FakeSwitchPlan;
using vevu::fixtures::identityErrorOf;
using vevu::fixtures::kUserAgent;
using ExchangeKind = vevu::http::HttpExchangeError::Kind;

class IdentityClientRequestTest : public vevu::fixtures::IdentityClientTest {};

using Names = std::vector<std::string>;

TEST_F(IdentityClientRequestTest, AnAuthorisedRequestCarriesTheTokenAndNoDeviceName) {
    const auto account = fake().createAccount("anna@example.test");
    const auto client = makeClient(account.session);
    // The fourth argument asks for the session token. With nullopt as the body, no content-length
    // appears among the headers below.
    const std::string body = client->send("GET", "/v1/me", std::nullopt, true, false);
    EXPECT_EQ(vevu::JSONValue::parse(body), vevu::JSONValue(vevu::JSONObject{{"account", account.account}}));

    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 1u);
    // The whole list is compared, so a header that curl adds by itself, such as Accept, would fail
    // here. The names come out in lower case and sorted.
    EXPECT_EQ(captured[0].headerNames(), (Names{"authorization", "content-type", "host", "user-agent"}));
    EXPECT_EQ(captured[0].header("Authorization"), "Bearer " + account.session);
    EXPECT_EQ(captured[0].header("Content-Type"), "application/json");
    EXPECT_EQ(captured[0].header("User-Agent"), kUserAgent);
}

TEST_F(IdentityClientRequestTest, AnUnauthorisedRequestCarriesTheEncodedDeviceNameAndNeverTheToken) {
    // Letters and digits, also Arabic and Japanese ones, stay as they are, and the other
    // characters become the percent-encoded bytes of their UTF-8 form. The curly apostrophe is E2
    // 80 99, so it turns into %E2%80%99, and a hyphen, which URL encoding usually leaves alone,
    // turns into %2D.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> names = {
        {"Anna’s MacBook", "Anna%E2%80%99s%20MacBook"},
        {"Zoë’s PC-2", "Zoë%E2%80%99s%20PC%2D2"},
        {"ThinkPad_X1 (work)", "ThinkPad%5FX1%20%28work%29"},
        {"١٢٣ 名前", "١٢٣%20名前"},
        {std::string("bad \xC3", 5), std::nullopt},  // not UTF-8: no header at all
        {std::nullopt, std::nullopt},
    };
    answerEverything();
    for (const auto& [deviceName, header] : names) {
        fake().clearRequests();
        // A token is installed, and still an unauthorised call sends none.
        const auto client = makeClient("installed-token", deviceName);
        (void)client->send("POST", "/v1/onboarding/step", std::string("{}"), false, false);
        const auto captured = fake().requests();
        ASSERT_EQ(captured.size(), 1u);
        EXPECT_EQ(captured[0].header("X-Vevu-Device-Name"), header) << deviceName.value_or("(none)");
        EXPECT_FALSE(captured[0].header("Authorization"));
        Names expected{"content-length", "content-type", "host", "user-agent"};
        if (header) expected.push_back("x-vevu-device-name");
        EXPECT_EQ(captured[0].headerNames(), expected);
        EXPECT_EQ(captured[0].body, "{}");
    }
}

TEST_F(IdentityClientRequestTest, AnAuthorisedCallWithoutAUsableTokenSendsNothing) {
    const auto client = makeClient(std::nullopt);
    EXPECT_EQ(identityErrorOf([&] { (void)client->send("GET", "/v1/me", std::nullopt, true, false); }),
              IdentityClientError::unauthorized());
    // An empty secret counts as installed, so sessionToken() gives an empty string and not an
    // absent value, yet a call that needs the token fails just as it does with none.
    client->applySession(vevu::crypto::SecretString());
    EXPECT_EQ(client->sessionToken(), "");
    EXPECT_EQ(identityErrorOf([&] { (void)client->send("GET", "/v1/me", std::nullopt, true, false); }),
              IdentityClientError::unauthorized());
    EXPECT_EQ(identityErrorOf([&] { (void)client->postJSON("/v1/sync/blobs/ticket", "{}"); }),
              IdentityClientError::unauthorized());
    EXPECT_TRUE(fake().requests().empty());

    // The same call without authorisation goes out, without the header.
    answerEverything();
    (void)client->send("GET", "/v1/me", std::nullopt, false, false);
    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_FALSE(captured[0].header("Authorization"));
}

TEST_F(IdentityClientRequestTest, TheTokenNeverLeavesTheIdentityOrigin) {
    // A second service on another port catches a request that strayed there; checking the first
    // one alone would miss it.
    FakeServiceProcess other;
    const std::string here = std::to_string(fake().port());
    const std::string there = std::to_string(other.port());
    // Three kinds of path are refused: those that name a host or scheme, even when they point back
    // at the fake's own port; those with dot segments, also when spelled %2e; and those that do
    // not start at the root.
    const std::vector<std::string> paths = {
        "//127.0.0.1:" + there + "/v1/me",
        "//evil.example.test/v1/me",
        "http://127.0.0.1:" + there + "/v1/me",
        "https://127.0.0.1:" + here + "/v1/me",
        "//someone@127.0.0.1:" + here + "/v1/me",
        "/v1/sync/blobs/..",
        "/v1/sync/blobs/../../me",
        "/v1/./me",
        "/v1/sync/blobs/%2e%2E",
        "/v1/sync/blobs/.%2e/x",
        "../v1/me",
        "./v1/me",
    };
    const auto account = fake().createAccount();
    const auto client = makeClient(account.session);
    for (const std::string& path : paths) {
        EXPECT_EQ(identityErrorOf([&] { (void)client->send("GET", path, std::nullopt, true, false); }),
                  IdentityClientError::transport())
            << path;
        EXPECT_EQ(identityErrorOf([&] { (void)client->postJSON(path, "{}"); }), IdentityClientError::transport())
            << path;
    }
    EXPECT_TRUE(fake().requests().empty());
    EXPECT_TRUE(other.requests().empty());

    // Dots inside a segment or in the query are not steps.
    answerEverything();
    for (const std::string path : {"/v1/sync/blobs/a..b", "/v1/me?next=../x", "/v1/sync/blobs/...", "/v1//me"}) {
        (void)client->send("GET", path, std::nullopt, true, true);
    }
    EXPECT_EQ(fake().requests().size(), 4u);
}

TEST_F(IdentityClientRequestTest, PathsResolveAgainstTheOriginKeepingTheirQuery) {
    const auto account = fake().createAccount();
    const auto client = makeClient(account.session);
    answerEverything();
    // An origin with a path of its own: a path from the root replaces it.
    client->setEndpoints(endpointsAt(fake().origin() + "/base/"));
    (void)client->send("GET", "/v1/sync/records?after=40&cursor=a+b=c/d", std::nullopt, true, false);
    (void)client->send("GET", "/v1/me/passkeys/café id", std::nullopt, true, true);
    // Without the token, dot segments resolve as a URL does.
    (void)client->send("POST", "/v1/auth/x/../email", std::string("{}"), false, false);

    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 3u);
    EXPECT_EQ(captured[0].path, "/v1/sync/records");
    EXPECT_EQ(captured[0].query, "after=40&cursor=a+b=c/d");
    // é is C3 A9 in UTF-8 and the space is 20, so the raw path arrives as caf%C3%A9%20id.
    EXPECT_EQ(captured[1].path, "/v1/me/passkeys/caf%C3%A9%20id");
    EXPECT_EQ(captured[2].path, "/v1/auth/email");

    // A path that makes no URL fails before anything is sent.
    fake().clearRequests();
    // An unclosed IPv6 bracket, a port above 65535 and a space in the host. The token is not asked
    // for, so the failure comes from the address itself and not from the rule that ties the token
    // to the origin.
    for (const std::string path : {"//[::1/v1/me", "http://127.0.0.1:99999/v1/me", "//host with space/v1"}) {
        EXPECT_EQ(identityErrorOf([&] { (void)client->send("GET", path, std::nullopt, false, false); }),
                  IdentityClientError::transport())
            << path;
    }
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(IdentityClientRequestTest, SequentialCallsReuseOneConnection) {
    const auto account = fake().createAccount();
    const auto client = makeClient(account.session);
    for (int i = 0; i < 4; ++i) (void)client->send("GET", "/v1/me", std::nullopt, true, false);
    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 4u);
    for (const auto& each : captured) EXPECT_EQ(each.connection, captured[0].connection);
}

TEST_F(IdentityClientRequestTest, TheTokenIsReadWhenARequestIsBuilt) {
    const auto account = fake().createAccount();
    const std::string second = fake().openSession(account.accountId);
    const auto client = makeClient(account.session);
    // The delay of 1.5 seconds keeps the first answer open while the token is swapped and cleared
    // below.
    fake().addSwitch(FakeSwitchPlan("/v1/me").delay(1.5));

    // A request in flight keeps the token it was built with.
    auto inFlight =
        std::async(std::launch::async, [&] { return client->send("GET", "/v1/me", std::nullopt, true, false); });
    while (fake().requests().empty()) std::this_thread::sleep_for(20ms);
    // The loop above waits until the fake has the first request. Swapping the token earlier could
    // let the background thread build its request with the second token, and the captured order
    // would no longer be fixed.
    client->applySession(vevu::crypto::SecretString(second));
    (void)client->send("GET", "/v1/me", std::nullopt, true, false);
    client->clearSession();
    EXPECT_EQ(identityErrorOf([&] { (void)client->send("GET", "/v1/me", std::nullopt, true, false); }),
              IdentityClientError::unauthorized());
    // Clearing the session does not cancel a request that is under way; get() would rethrow its
    // failure here.
    EXPECT_NO_THROW((void)inFlight.get());

    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 2u);
    // The in-flight request arrived first, with the first token.
    EXPECT_EQ(captured[0].header("Authorization"), "Bearer " + account.session);
    EXPECT_EQ(captured[1].header("Authorization"), "Bearer " + second);
}

TEST_F(IdentityClientRequestTest, ExchangeFailuresPassThroughUnchanged) {
    const auto account = fake().createAccount();
    const auto client = makeClient(account.session);
    // Small limits keep the cases quick: a delay of 4 seconds passes the timeout of 1 second, and
    // a body of 2000 bytes passes the cap of 1024.
    client->setExchangeLimits({.timeoutSeconds = 1, .maxAnswerBytes = 1024});
    const auto call = [&](std::stop_token stop = {}) {
        (void)client->send("GET", "/v1/me", std::nullopt, true, false, stop);
    };

    fake().addSwitch(FakeSwitchPlan("/v1/me").delay(4));
    EXPECT_EQ(vevu::fixtures::exchangeErrorOf([&] { call(); }), ExchangeKind::timedOut);

    // Twice, for curl sends once more when a reused connection closes unanswered.
    fake().addSwitch(FakeSwitchPlan("/v1/me").count(2).dropBefore());
    EXPECT_EQ(vevu::fixtures::exchangeErrorOf([&] { call(); }), ExchangeKind::connectionLost);
    // Removes a drop that was not used up, which could otherwise hit the next case.
    fake().clearSwitches();

    fake().addSwitch(FakeSwitchPlan("/v1/me").status(200).body("x", 2000));
    EXPECT_EQ(vevu::fixtures::exchangeErrorOf([&] { call(); }), ExchangeKind::answerTooLarge);

    // A redirect to a file address has to surface as a refused URL, not as the content of a local
    // file.
    fake().addSwitch(FakeSwitchPlan("/v1/me").status(302).header("Location", "file:///etc/passwd"));
    EXPECT_EQ(vevu::fixtures::exchangeErrorOf([&] { call(); }), ExchangeKind::urlRefused);

    std::stop_source stop;
    // The stop is requested before the call starts, so the result does not hang on timing.
    stop.request_stop();
    EXPECT_EQ(vevu::fixtures::exchangeErrorOf([&] { call(stop.get_token()); }), ExchangeKind::cancelled);

    FakeServiceProcess gone;
    // The origin is read while the service still runs. Once it has stopped, nothing listens on
    // that port and the connection is refused.
    const std::string goneOrigin = gone.origin();
    gone.stop();
    client->setEndpoints(endpointsAt(goneOrigin));
    EXPECT_EQ(vevu::fixtures::exchangeErrorOf([&] { call(); }), ExchangeKind::cannotConnect);
}

TEST_F(IdentityClientRequestTest, PostJSONSendsTheBodyWithTheTokenAndGivesBackAnyStatus) {
    const auto account = fake().createAccount();
    const auto client = makeClient(account.session);
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs/ticket").status(429).header("Retry-After", "2").body("{}"));
    const auto answer = client->postJSON("/v1/sync/blobs/ticket", "{\"id\":\"att-1\"}");
    // A 429 comes back as a plain answer instead of a thrown error, so the caller of postJSON has
    // to look at the status and Retry-After itself.
    EXPECT_EQ(answer.status, 429);
    EXPECT_EQ(answer.header("Retry-After"), "2");
    EXPECT_EQ(answer.body, "{}");

    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].method, "POST");
    EXPECT_EQ(captured[0].body, "{\"id\":\"att-1\"}");
    EXPECT_EQ(captured[0].headerNames(),
              (Names{"authorization", "content-length", "content-type", "host", "user-agent"}));
    EXPECT_EQ(captured[0].header("Authorization"), "Bearer " + account.session);
}

}  // namespace
