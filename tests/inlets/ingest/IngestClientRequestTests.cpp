/*
 * Checks what IngestClient puts on the wire and when it sends nothing. The tests call a client
 * pointed at the fake service, then read the recorded requests for method, path, headers and body;
 * an empty record proves that a call failed before sending. They also cover values the client
 * drops or refuses, the device id used for claims, credentials changed during a request, exchange
 * errors passed on as they are, and what stays out of the log. Where requests are counted, the
 * record has to be cleared between cases.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "IngestTestSupport.hpp"
#include "support/LogCapture.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;
using fixtures::errorOf;
using fixtures::FakeServiceProcess;
using fixtures::FakeSwitchPlan;
using fixtures::ingest::ingestErrorOf;
using fixtures::ingest::kDevice;
using fixtures::ingest::kUserAgent;
using ExchangeKind = http::HttpExchangeError::Kind;
using Names = std::vector<std::string>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

class IngestClientRequestTest : public fixtures::ingest::IngestTest {};

// One client call together with the request it must produce.
struct Sent {
    std::string name;
    std::function<void(IngestClient&)> call;
    std::string method;
    std::string path;
    std::optional<std::string> body;  // absent: a GET without one
};

TEST_F(IngestClientRequestTest, EveryCallSendsItsMethodPathHeadersAndBody) {
    // Whole-number times come out of fractions: the captured time 1700000000000.4 is sent as
    // 1700000000000, and nudge times are cut toward zero, 2.9 to 2 and -1.5 to -1. The ack keeps
    // its ids as given, in order and with the repeated "b". Optional arguments that are absent
    // leave no member behind.
    const std::vector<Sent> calls = {
        {"post", [](IngestClient& c) { (void)c.postMessage("buy milk #home", "email", "cap_1-A", 1700000000000.4); },
         "POST", "/v1/messages",
         R"({"text":"buy milk #home","channel":"email","clientId":"cap_1-A","capturedAt":1700000000000})"},
        {"post empty", [](IngestClient& c) { (void)c.postMessage("", "api", std::nullopt, std::nullopt); }, "POST",
         "/v1/messages", R"({"text":"","channel":"api"})"},
        {"waiting", [](IngestClient& c) { (void)c.waiting(); }, "GET", "/v1/status", std::nullopt},
        {"pending", [](IngestClient& c) { (void)c.pending(); }, "GET", "/v1/pending", std::nullopt},
        {"claim", [](IngestClient& c) { (void)c.claim("msg-1"); }, "POST", "/v1/claim",
         std::string(R"({"id":"msg-1","deviceId":")") + kDevice + R"("})"},
        {"ack",
         [](IngestClient& c) {
             c.ack({"b", "a", "b"});
         },
         "POST", "/v1/ack", R"({"ids":["b","a","b"]})"},
        {"nudge", [](IngestClient& c) { (void)c.registerNudge("Call Bo", 2.9, "sms", "+15551234567", "todo-1"); },
         "POST", "/v1/nudge", R"({"text":"Call Bo","at":2,"channel":"sms","to":"+15551234567","ingestId":"todo-1"})"},
        {"nudge without id",
         [](IngestClient& c) { (void)c.registerNudge("Ping", -1.5, "email", "bo@example.test", std::nullopt); }, "POST",
         "/v1/nudge", R"({"text":"Ping","at":-1,"channel":"email","to":"bo@example.test"})"},
        {"cancel", [](IngestClient& c) { c.cancelNudge("todo-1"); }, "POST", "/v1/nudge",
         R"({"ingestId":"todo-1","cancel":true})"},
    };
    // An answer every call reads: an "id" for the nudge, nothing else needed.
    answerEverything(R"({"id":"nudge-1"})");
    const auto client = makeClient();
    for (const Sent& sent : calls) {
        // The record is emptied for each call, so the count of one below also shows that the call
        // sends a single request.
        fake().clearRequests();
        sent.call(*client);
        const auto captured = fake().requests();
        ASSERT_EQ(captured.size(), 1u) << sent.name;
        const auto& request = captured[0];
        EXPECT_EQ(request.method, sent.method) << sent.name;
        EXPECT_EQ(request.path, sent.path) << sent.name;
        EXPECT_FALSE(request.query) << sent.name;
        EXPECT_EQ(request.header("Content-Type"), "application/json") << sent.name;
        EXPECT_EQ(request.header("Authorization"), "Bearer " + token) << sent.name;
        EXPECT_EQ(request.header("User-Agent"), kUserAgent) << sent.name;
        // The whole list of names is compared, so an extra header fails the test as well as a
        // missing one. It is in alphabetical order, which is why content-length goes in at
        // position 1, right after authorization. A GET still carries content-type but no length.
        Names names{"authorization", "content-type", "host", "user-agent"};
        if (sent.body) names.insert(names.begin() + 1, "content-length");
        EXPECT_EQ(request.headerNames(), names) << sent.name;
        EXPECT_EQ(request.body, sent.body.value_or("")) << sent.name;
    }
}

TEST_F(IngestClientRequestTest, PostingLeavesOutAClientIdOrTimeItCannotSend) {
    const std::string hundred(100, 'a');
    // The flag tells whether the id is sent. A hundred characters still pass and 101 do not. A bad
    // id does not fail the post: the message goes out without the clientId member.
    const std::vector<std::pair<std::optional<std::string>, bool>> clientIds = {
        {"a", true},          {"Az09_-", true},   {hundred, true},        {hundred + "a", false}, {"", false},
        {"has space", false}, {"dot.ted", false}, {"caf\xC3\xA9", false}, {"slash/", false},      {std::nullopt, false},
    };
    // Halves round up, so 2.5 is sent as 3. The sign is judged before rounding: 0.4 is positive
    // and goes out as 0, while 0.0 itself is left out. 9.2e18 still fits a signed 64-bit integer,
    // whose largest value is about 9.22e18.
    const std::vector<std::pair<std::optional<double>, std::optional<std::string>>> times = {
        {2.5, "3"},
        {2.4, "2"},
        {0.4, "0"},
        {1.0e15 + 0.5, "1000000000000001"},
        {9.2e18, "9200000000000000000"},
        {0.0, std::nullopt},
        {-0.0, std::nullopt},
        {-2.5, std::nullopt},
        {kInfinity, std::nullopt},
        {-kInfinity, std::nullopt},
        {std::nan(""), std::nullopt},
        {1.0e19, std::nullopt},  // beyond a 64-bit integer once rounded
        {std::nullopt, std::nullopt},
    };
    answerEverything();
    const auto client = makeClient();
    for (const auto& [clientId, sent] : clientIds) {
        fake().clearRequests();
        // The post must succeed whether or not the id can be sent.
        EXPECT_EQ(client->postMessage("t", "api", clientId, std::nullopt), IngestMessage{});
        const JSONValue body = JSONValue::parse(fake().requests().at(0).body);
        EXPECT_EQ(body.find("clientId") != nullptr, sent) << clientId.value_or("(none)");
        if (sent) {
            EXPECT_EQ(*body.find("clientId"), JSONValue(*clientId));
        }
    }
    for (const auto& [time, text] : times) {
        fake().clearRequests();
        (void)client->postMessage("t", "api", std::nullopt, time);
        const std::string expected =
            text ? R"({"text":"t","channel":"api","capturedAt":)" + *text + "}" : R"({"text":"t","channel":"api"})";
        EXPECT_EQ(fake().requests().at(0).body, expected) << time.value_or(-999);
    }
}

TEST_F(IngestClientRequestTest, ANudgeTimeThatIsNoWholeNumberFailsBeforeAnythingIsSent) {
    answerEverything(R"({"id":"nudge-1"})");
    const auto client = makeClient();
    // This client has no credentials, so a call that looked at them first would give unauthorized
    // instead of invalidTime.
    const auto unsigned_ = makeClient(std::nullopt);
    // 9.3e18 lies just past the 64-bit limit of about 9.22e18. Unlike a captured time, which is
    // merely left out, a nudge time that cannot be sent fails the call.
    for (const double at : {std::nan(""), kInfinity, -kInfinity, 1.0e19, -1.0e19, 9.3e18}) {
        EXPECT_EQ(ingestErrorOf([&] { (void)client->registerNudge("t", at, "sms", "+1", std::nullopt); }),
                  IngestClientError::invalidTime())
            << at;
        // The time is looked at before the credentials.
        EXPECT_EQ(ingestErrorOf([&] { (void)unsigned_->registerNudge("t", at, "sms", "+1", "x"); }),
                  IngestClientError::invalidTime())
            << at;
    }
    EXPECT_TRUE(fake().requests().empty());

    // The ends of the range still go out, cut toward zero.
    EXPECT_EQ(client->registerNudge("t", -9.2e18 - 0.5, "sms", "+1", std::nullopt), "nudge-1");
    EXPECT_EQ(client->registerNudge("t", 0.99, "sms", "+1", std::nullopt), "nudge-1");
    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 2u);
    // Doubles of this size lie 1024 apart, so subtracting 0.5 from -9.2e18 changes nothing and the
    // exact integer goes out. In the second request 0.99 is cut to 0, and a nudge time of 0 is
    // sent.
    EXPECT_EQ(captured[0].body, R"({"text":"t","at":-9200000000000000000,"channel":"sms","to":"+1"})");
    EXPECT_EQ(captured[1].body, R"({"text":"t","at":0,"channel":"sms","to":"+1"})");
}

TEST_F(IngestClientRequestTest, WithoutCredentialsEveryCallFailsUnsent) {
    const auto client = makeClient(std::nullopt);
    // The arguments are valid throughout, so the missing credentials are the only possible cause
    // of failure.
    const std::vector<std::function<void()>> calls = {
        [&] { (void)client->postMessage("t", "api", "id", 5); },
        [&] { (void)client->waiting(); },
        [&] { (void)client->pending(); },
        [&] { (void)client->claim("msg-1"); },
        [&] { client->ack({"msg-1"}); },
        [&] { (void)client->registerNudge("t", 5, "sms", "+1", std::nullopt); },
        [&] { client->cancelNudge("n"); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(ingestErrorOf(calls[i]), IngestClientError::unauthorized()) << i;
    }
    client->ack({});  // nothing to send, nothing to fail
    EXPECT_TRUE(fake().requests().empty());

    // Credentials applied later serve later calls; taken away, they fail again.
    client->apply(credentials());
    EXPECT_EQ(client->credentials(), credentials());
    EXPECT_EQ(client->waiting(), 0);
    client->apply(std::nullopt);
    EXPECT_EQ(ingestErrorOf([&] { (void)client->waiting(); }), IngestClientError::unauthorized());
    // Just the one call made while credentials were set has reached the service.
    EXPECT_EQ(fake().requests().size(), 1u);
}

TEST_F(IngestClientRequestTest, EveryPathStartsAtTheRootOfTheOrigin) {
    answerEverything();
    // A path, query or fragment in the configured origin is dropped: with "/a/b?x=1" appended, the
    // claim still goes to /v1/claim without a query.
    for (const std::string suffix : {"", "/", "/ingest/", "/a/b?x=1", "/deep/path#frag"}) {
        fake().clearRequests();
        const auto client = makeClient(IngestCredentials{crypto::SecretString(token), fake().origin() + suffix});
        (void)client->claim("msg-1");
        (void)client->waiting();
        const auto captured = fake().requests();
        ASSERT_EQ(captured.size(), 2u) << suffix;
        EXPECT_EQ(captured[0].path, "/v1/claim") << suffix;
        EXPECT_EQ(captured[1].path, "/v1/status") << suffix;
        EXPECT_FALSE(captured[0].query) << suffix;
    }

    // An origin that makes no URL fails before anything is sent.
    fake().clearRequests();
    // These have no scheme or host, a port above 65535, or an IPv6 bracket that is never closed.
    // Each is reported as a transport error.
    for (const std::string origin : {"", "not a url", "/v1", "http://127.0.0.1:99999", "http://[::1"}) {
        const auto client = makeClient(IngestCredentials{crypto::SecretString(token), origin});
        EXPECT_EQ(ingestErrorOf([&] { (void)client->pending(); }), IngestClientError::transport()) << origin;
    }
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(IngestClientRequestTest, ClaimDeviceIdsAreThePrefixAndAFreshUpperCaseUuid) {
    // Checks the form only: 36 characters, dashes at 8, 13, 18 and 23, and upper-case hex digits
    // elsewhere. Lower-case digits are refused.
    const auto isUpperUuid = [](std::string_view text) {
        if (text.size() != 36) return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
        }
        return true;
    };
    std::set<std::string> seen;
    for (const std::string prefix : {"mac", "linux", "", "any thing"}) {
        for (int i = 0; i < 3; ++i) {
            const std::string id = IngestClient::claimDeviceId(prefix);
            ASSERT_TRUE(id.starts_with(prefix + "-")) << id;
            EXPECT_TRUE(isUpperUuid(std::string_view(id).substr(prefix.size() + 1))) << id;
            // Only the UUID part is stored, so two ids with different prefixes but the same UUID
            // would still show up as a repeat.
            seen.insert(id.substr(prefix.size() + 1));
        }
    }
    // Four prefixes with three ids each make 12. The set drops repeats, so a smaller size means
    // that a UUID was used twice.
    EXPECT_EQ(seen.size(), 12u);

    // A client made without a device claims under a Linux one of its own.
    answerEverything();
    const auto client = makeClient(credentials(), std::nullopt);
    (void)client->claim("msg-1");
    const JSONValue body = JSONValue::parse(fake().requests().at(0).body);
    const std::string device = *body.find("deviceId")->stringValue();
    // The id in the request must be the one the client reports as its own, not another made for
    // the call.
    EXPECT_EQ(device, client->claimDevice());
    EXPECT_TRUE(device.starts_with("linux-")) << device;
    // The offset 6 skips "linux-".
    EXPECT_TRUE(isUpperUuid(std::string_view(device).substr(6))) << device;
}

TEST_F(IngestClientRequestTest, ARequestKeepsTheCredentialsItBeganWith) {
    const auto other = fake().createAccount("bo@example.test");
    const std::string otherToken = issueToken(other.accountId);
    const auto client = makeClient();
    // The delay holds the first answer back long enough for the credentials to be replaced while
    // that request is still open.
    fake().addSwitch(FakeSwitchPlan("/v1/status").delay(1.5));

    // The call needs a thread of its own, because it blocks until the answer comes. The loop after
    // it waits until the service has recorded the request; replacing the credentials earlier could
    // let the first call start with the new token.
    auto inFlight = std::async(std::launch::async, [&] { return client->waiting(); });
    while (fake().requests().empty()) std::this_thread::sleep_for(20ms);
    client->apply(IngestCredentials{crypto::SecretString(otherToken), fake().origin()});
    EXPECT_EQ(client->waiting(), 0);
    EXPECT_EQ(inFlight.get(), 0);

    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 2u);
    // Requests are recorded in order of arrival, and the wait above makes the one with the old
    // token the first.
    EXPECT_EQ(captured[0].header("Authorization"), "Bearer " + token);
    EXPECT_EQ(captured[1].header("Authorization"), "Bearer " + otherToken);
}

TEST_F(IngestClientRequestTest, ExchangeFailuresPassThroughUnchanged) {
    // The limit of one second runs out well before the four-second delay planned for the answer.
    const auto slow = makeClient(credentials(), kDevice, {.timeoutSeconds = 1});
    fake().addSwitch(FakeSwitchPlan("/v1/pending").delay(4));
    EXPECT_EQ(errorOf<http::HttpExchangeError>([&] { (void)slow->pending(); })->kind(), ExchangeKind::timedOut);

    // Stop is requested before the call is made, so the outcome does not depend on timing.
    std::stop_source stop;
    stop.request_stop();
    const auto stopped = makeClient(credentials(), kDevice, {.timeoutSeconds = 15, .stop = stop.get_token()});
    EXPECT_EQ(errorOf<http::HttpExchangeError>([&] { (void)stopped->claim("x"); })->kind(), ExchangeKind::cancelled);

    // The limit of 64 bytes is far below the 200 given for the body. The status is 200, so the
    // failure can only come from the size and not from an error answer.
    const auto small = makeClient(credentials(), kDevice, {.timeoutSeconds = 15, .maxAnswerBytes = 64});
    fake().addSwitch(FakeSwitchPlan("/v1/pending").status(200).body("x", 200));
    EXPECT_EQ(errorOf<http::HttpExchangeError>([&] { (void)small->pending(); })->kind(), ExchangeKind::answerTooLarge);

    FakeServiceProcess gone;
    // The origin is read while the process still runs; once it is stopped, the address is well
    // formed but has nothing listening behind it.
    const std::string goneOrigin = gone.origin();
    gone.stop();
    const auto away = makeClient(IngestCredentials{crypto::SecretString(token), goneOrigin});
    EXPECT_EQ(errorOf<http::HttpExchangeError>([&] { (void)away->waiting(); })->kind(), ExchangeKind::cannotConnect);
}

TEST_F(IngestClientRequestTest, NoTokenTextOrAddressReachesTheLog) {
    // The capture starts before the client is made, so lines logged while it is being set up are
    // covered too.
    fixtures::LogCapture log;
    const auto client = makeClient();
    (void)client->postMessage("dentist crown Thursday", "sms", "cap-77", 5);
    (void)client->registerNudge("chase the landlord", 1.0e12, "sms", "+15557654321", "todo-9");
    // The service repeats the token in its error text, which checks that a failing answer's body
    // does not carry it into the log either.
    fake().addSwitch(FakeSwitchPlan("/v1/pending").status(500).body(R"({"error":"bad token )" + token + R"("})"));
    EXPECT_EQ(ingestErrorOf([&] { (void)client->pending(); })->kind(), IngestClientError::Kind::server);

    // Without this check an empty capture would pass every test for absence below.
    EXPECT_TRUE(log.contains("/v1/messages")) << "the debug lines were not captured";
    // Covers the token, words from both texts, the phone number and the ids passed by the caller.
    // Paths may be logged, as the line above requires.
    for (const std::string& secret : {token, std::string("dentist"), std::string("landlord"),
                                      std::string("+15557654321"), std::string("cap-77"), std::string("todo-9")}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

}  // namespace
}  // namespace vevu
