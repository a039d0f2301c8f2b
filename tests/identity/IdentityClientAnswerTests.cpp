/*
 * Checks how IdentityClient turns a service's answer into a body, a decoded value or an error. A
 * test queues a FakeSwitchPlan on the fake service for one path, calls the client, and compares
 * what is returned or thrown. Later tests check that bad answers leave the client's session, owner
 * and endpoints as they were, and that the session token stays out of logs and messages. The log
 * sink and level are shared by the whole process, so the test that changes them must put them
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "model/JSONObjectReader.hpp"
#include "platform/log/Log.hpp"
#include "support/IdentityClientFixture.hpp"

namespace {

using vevu::IdentityClient;
using vevu::IdentityClientError;
using vevu::JSONValue;
using vevu::fixtures::FakeSwitchPlan;
using vevu::fixtures::identityErrorOf;
using ExchangeKind = vevu::http::HttpExchangeError::Kind;

class IdentityClientAnswerTest : public vevu::fixtures::IdentityClientTest {
protected:
    // GoogleTest calls just this override, so the base version has to be called by hand, and
    // before the inherited fake() and makeClient() are used.
    void SetUp() override {
        IdentityClientTest::SetUp();
        account = fake().createAccount("anna@example.test");
        client = makeClient(account.session);
    }

    // Kept beside the client because tests compare its session and account id with what the client
    // holds or decodes.
    vevu::fixtures::FakeAccountSession account;
    std::unique_ptr<IdentityClient> client;
};

// A success gives the body; a failure an error.
using Outcome = std::variant<std::string, IdentityClientError>;

// One row of the table: what the service sends, how the client is called, and what must come out.
struct Answer {
    int status;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Passed on as the last argument of send. When true, a 409 whose code is not a recognised one
    // comes back as a body; when false, the same answer is a conflict error.
    bool acceptsConflict;
    Outcome expected;
};

// All rows share one assertion, so this label is what tells a failing row from the others.
std::string describe(const Answer& answer) {
    std::string text = std::to_string(answer.status) + " " + answer.body;
    for (const auto& [name, value] : answer.headers) text += " [" + name + ": " + value + "]";
    return text + (answer.acceptsConflict ? " (conflicts accepted)" : "");
}

TEST_F(IdentityClientAnswerTest, MapsEveryStatusAndRefusal) {
    using E = IdentityClientError;
    const std::string conflictPage = R"({"conflict":true,"head":9,"records":[]})";
    // A code picks the error before acceptsConflict is looked at, so vault_exists is an error
    // either way. A member of the wrong type can spoil the whole error body:
    // "retryAfterSeconds":"3" loses the text "Slow down." as well, leaving the standard message
    // and 60 seconds. A bad ids list is milder: [1] or an empty list turns blob_missing into
    // tooLarge but keeps the service's text.
    const std::vector<Answer> answers = {
        {200, {}, R"({"ok":true})", false, std::string(R"({"ok":true})")},
        {204, {}, "", false, std::string()},
        {304, {}, "", false, std::string()},
        // 409
        {409, {}, R"({"code":"vault_owner_mismatch","error":"Owned elsewhere."})", true, E::server("Owned elsewhere.")},
        {409,
         {},
         R"({"code":"vault_owner_mismatch"})",
         false,
         E::server("This device's vault belongs to another account.")},
        {409, {}, R"({"code":"vault_exists","error":"ignored"})", true, E::vaultExists()},
        {409, {}, R"({"code":"vault_exists"})", false, E::vaultExists()},
        {409, {}, conflictPage, true, conflictPage},
        {409, {}, conflictPage, false, E::conflict()},
        {409, {}, "not json", true, std::string("not json")},
        {409, {}, "not json", false, E::conflict()},
        {409, {}, R"({"code":5,"error":"x"})", true, std::string(R"({"code":5,"error":"x"})")},
        {409, {}, R"({"code":"vault_exists","error":7})", false, E::conflict()},
        // 401, whatever the body says
        {401, {}, R"({"error":"Session ended."})", false, E::unauthorized()},
        {401, {}, "", true, E::unauthorized()},
        // 429 and 503
        {429, {}, "", false, E::rateLimited(60, "Too many requests. Try again in a minute.")},
        {429, {{"Retry-After", "2.5"}}, "", false, E::rateLimited(2.5, "Too many requests. Try again in a minute.")},
        {429, {{"Retry-After", "-3"}}, "", false, E::rateLimited(0, "Too many requests. Try again in a minute.")},
        {429, {{"Retry-After", " 7 "}}, "", false, E::rateLimited(7, "Too many requests. Try again in a minute.")},
        {429,
         {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}},
         R"({"retryAfterSeconds":4})",
         false,
         E::rateLimited(4, "Too many requests. Try again in a minute.")},
        {429,
         {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}},
         "",
         false,
         E::rateLimited(60, "Too many requests. Try again in a minute.")},
        {429, {{"Retry-After", "3s"}}, R"({"error":"Slow down."})", false, E::rateLimited(60, "Slow down.")},
        {429,
         {{"Retry-After", "1"}},
         R"({"error":"Slow down.","retryAfterSeconds":9})",
         false,
         E::rateLimited(1, "Slow down.")},
        {429, {}, R"({"error":"Slow down.","retryAfterSeconds":-2})", false, E::rateLimited(0, "Slow down.")},
        {429,
         {},
         R"({"error":"Slow down.","retryAfterSeconds":"3"})",
         false,
         E::rateLimited(60, "Too many requests. Try again in a minute.")},
        {503, {}, R"({"retryAfterSeconds":10})", false, E::rateLimited(10, "Vevu is busy. Try again in a moment.")},
        {503, {{"Retry-After", "4"}}, R"({"error":"Down for a bit."})", false, E::rateLimited(4, "Down for a bit.")},
        {503, {}, R"({"error":"Down for a bit."})", false, E::server("Down for a bit.")},
        {503, {}, "", false, E::server("Request failed.")},
        // 413
        {413,
         {},
         R"({"code":"blob_missing","ids":["att-2","att-1"],"error":"Upload first."})",
         false,
         E::blobMissing({"att-2", "att-1"}, "Upload first.")},
        {413,
         {},
         R"({"code":"blob_missing","ids":["att-1"]})",
         true,
         E::blobMissing({"att-1"}, "A file has not uploaded yet.")},
        {413, {}, R"({"code":"blob_missing","ids":[],"error":"Too big."})", false, E::tooLarge("Too big.")},
        {413, {}, R"({"code":"blob_missing","ids":[1],"error":"Too big."})", false, E::tooLarge("Too big.")},
        {413,
         {},
         R"({"code":"blob_missing","ids":["att-1"],"error":5})",
         false,
         E::tooLarge("That is too large to send.")},
        {413, {}, R"({"code":"page_too_large","error":"Too big."})", false, E::tooLarge("Too big.")},
        {413, {}, "", false, E::tooLarge("That is too large to send.")},
        // Other failures
        {400, {}, R"({"error":"Bad input."})", false, E::server("Bad input.")},
        {404, {}, R"({"error":12})", false, E::server("Request failed.")},
        {418, {}, R"({"error":"I am a teapot.","extra":[1,2]})", false, E::server("I am a teapot.")},
        {500, {}, R"({"error":"Oops.","snapshot":5})", false, E::server("Request failed.")},
        {500, {}, R"({"error":"Oops.","snapshot":{"revision":3}})", false, E::server("Oops.")},
        {500, {}, "<html>Internal error</html>", false, E::server("Request failed.")},
        {502, {}, "[\"error\"]", false, E::server("Request failed.")},
    };
    // Every row uses the same path, so the loop relies on a plan being used up by its one request
    // before the next is added.
    for (const Answer& answer : answers) {
        FakeSwitchPlan plan("/v1/mapped");
        plan.status(answer.status).body(answer.body);
        for (const auto& [name, value] : answer.headers) plan.header(name, value);
        fake().addSwitch(plan);
        try {
            const std::string body = client->send("PUT", "/v1/mapped", std::string("{}"), true, answer.acceptsConflict);
            // Both ways out are wrapped as an Outcome, so a body where an error was expected fails
            // the comparison, and so does the reverse.
            EXPECT_EQ(Outcome(body), answer.expected) << describe(answer);
        } catch (const IdentityClientError& error) {
            EXPECT_EQ(Outcome(error), answer.expected) << describe(answer) << " gave " << error.what();
        }
    }
}

TEST(IdentityClientRateLimit, ReadsTheWaitFromTheHeaderThenTheBody) {
    // Calls rateLimitError directly on a response built by hand, with no service involved. An
    // empty result means the answer does not count as rate limiting. The header name is in lower
    // case here, while the table above sends "Retry-After".
    const auto waitOf = [](int status, std::optional<std::string> header, std::string body) -> std::optional<double> {
        vevu::http::HttpResponse response;
        response.status = status;
        if (header) response.headers.push_back({"retry-after", *header});
        const auto error = IdentityClient::rateLimitError(status, response, body);
        if (!error) return std::nullopt;
        EXPECT_EQ(error->kind(), IdentityClientError::Kind::rateLimited);
        return error->retryAfter();
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // The header wins if it is a plain decimal number; otherwise the body is asked, and a 429 ends
    // at 60. Negative waits become 0. 1e400 is beyond the range of a double and gives infinity, so
    // a caller must cope with an endless wait, while the words "nan" and "inf" and the hexadecimal
    // 0x10 are refused. A 503 has no default: without a usable number it is no rate limit.
    // Statuses 500 and 200 give nothing even with a valid header.
    const std::vector<std::tuple<int, std::optional<std::string>, std::string, std::optional<double>>> cases = {
        {429, "2.5", "", 2.5},
        {429, "+4", "", 4},
        {429, "1e2", "", 100},
        {429, "0", "", 0},
        {429, "-0.5", "", 0},
        {429, "1e400", "", infinity},
        {429, "-1e400", "", 0},
        {429, "1e-400", "", 0},
        {429, "nan", "", 60},
        {429, "inf", "", 60},
        {429, "0x10", "", 60},
        {429, "", "", 60},
        {429, "3 seconds", "", 60},
        {429, "4", R"({"retryAfterSeconds":9})", 4},
        {429, "x", R"({"retryAfterSeconds":9.5})", 9.5},
        {429, std::nullopt, R"({"retryAfterSeconds":null})", 60},
        {503, std::nullopt, "", std::nullopt},
        {503, "soon", R"({"error":"x"})", std::nullopt},
        {503, std::nullopt, R"({"retryAfterSeconds":0})", 0},
        {500, "5", R"({"retryAfterSeconds":5})", std::nullopt},
        {200, "5", "", std::nullopt},
    };
    for (const auto& [status, header, body, expected] : cases) {
        EXPECT_EQ(waitOf(status, header, body), expected) << status << " " << header.value_or("-") << " " << body;
    }
}

// An answer body read strictly: {"account": {"id", "email"}}.
struct AccountAnswer {
    std::string id;
    std::string email;

    // Uses a second reader for the inner object, so both levels are strict. A missing or mistyped
    // member fails in here, and the test below expects the caller to see that as unreadableAnswer.
    static AccountAnswer fromJSON(const JSONValue& json) {
        const vevu::JSONObjectReader in(json);
        const JSONValue accountJSON = in.required<JSONValue>("account");
        const vevu::JSONObjectReader account(accountJSON);
        return {account.required<std::string>("id"), account.required<std::string>("email")};
    }
};

TEST_F(IdentityClientAnswerTest, DecodesAnswersAndCallsWhatDoesNotDecodeUnreadable) {
    // Runs before any plan is queued, so it decodes the fake service's own answer and shows that
    // the failures below come from the bodies.
    const AccountAnswer me = client->getDecoded<AccountAnswer>("/v1/me");
    EXPECT_EQ(me.id, account.accountId);
    EXPECT_EQ(me.email, "anna@example.test");

    const std::vector<std::string> unreadable = {
        "",                                             // 204 with nothing in it
        R"({"account":{"id":5,"email":"a@b.test"}})",   // a member of the wrong type
        R"({"account":{"email":"a@b.test"}})",          // a required member missing
        R"({"account":null})",                          //
        std::string(600, '[') + std::string(600, ']'),  // nested past the reader's limit
        R"({"account":{"id":"x","email":"a@b.test"})",  // cut short
        "\xFF\xFE{}",                                   // not UTF-8
    };
    for (const std::string& body : unreadable) {
        // Each body arrives with a success status, 204 for the empty one and 200 for the rest, so
        // the error can come only from decoding.
        fake().addSwitch(FakeSwitchPlan("/v1/me").status(body.empty() ? 204 : 200).body(body));
        EXPECT_EQ(identityErrorOf([&] { (void)client->getDecoded<AccountAnswer>("/v1/me"); }),
                  IdentityClientError::unreadableAnswer())
            << body.substr(0, 60);
    }
}

TEST_F(IdentityClientAnswerTest, SendDecodedWritesTheBodyCompactlyAndSendsNothingItCannotWrite) {
    fake().addSwitch(FakeSwitchPlan("/v1/onboarding/step").status(200).body(R"({"ok":true})"));
    // Covers three points of the written form: members keep their order, a whole number held as a
    // double has no fraction or exponent, and a slash is escaped as \/.
    const JSONValue body(vevu::JSONObject{{"step", "welcome"}, {"at", 1700000000000.0}, {"path", "a/b"}});
    const JSONValue answer = client->sendDecoded<JSONValue>("POST", "/v1/onboarding/step", body, false);
    EXPECT_EQ(answer, JSONValue(vevu::JSONObject{{"ok", true}}));
    auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].body, R"({"step":"welcome","at":1700000000000,"path":"a\/b"})");
    EXPECT_FALSE(captured[0].header("Authorization"));

    // The earlier request is cleared so that an empty list afterwards proves nothing was sent.
    // JSON has no way to write NaN, so encoding must fail before the exchange starts.
    fake().clearRequests();
    const JSONValue notFinite(vevu::JSONObject{{"at", std::nan("")}});
    EXPECT_THROW((void)client->sendDecoded<JSONValue>("POST", "/v1/onboarding/step", notFinite, false),
                 vevu::JSONEncodeError);
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(IdentityClientAnswerTest, HostileAnswersChangeNothingInTheClient) {
    client->setVaultOwner(account.accountId);
    // Taken before the bad answers, to be compared with the endpoints after them.
    const auto endpoints = client->endpoints();
    // The limit is 64 * 1024 = 65536 bytes, low enough for the 100000 given to the first plan's
    // body to go past it.
    client->setExchangeLimits({.timeoutSeconds = 15, .maxAnswerBytes = 64 * 1024});

    fake().addSwitch(FakeSwitchPlan("/v1/me").status(200).body("{\"a\":\"", 100000));
    EXPECT_EQ(vevu::fixtures::exchangeErrorOf([&] { (void)client->getDecoded<AccountAnswer>("/v1/me"); }),
              ExchangeKind::answerTooLarge);
    // A redirect is followed only to an acceptable address. A file: target must be refused, or a
    // service could make the client read local files.
    fake().addSwitch(FakeSwitchPlan("/v1/me").status(307).header("Location", "file:///etc/passwd"));
    EXPECT_EQ(vevu::fixtures::exchangeErrorOf([&] { (void)client->getDecoded<AccountAnswer>("/v1/me"); }),
              ExchangeKind::urlRefused);
    fake().addSwitch(FakeSwitchPlan("/v1/me").status(401).body(R"({"error":"no"})"));
    EXPECT_EQ(identityErrorOf([&] { (void)client->getDecoded<AccountAnswer>("/v1/me"); }),
              IdentityClientError::unauthorized());
    fake().addSwitch(FakeSwitchPlan("/v1/sync").status(409).body(R"({"code":"vault_owner_mismatch"})"));
    EXPECT_EQ(identityErrorOf([&] { (void)client->send("PUT", "/v1/sync", std::string("{}"), true, false); })->kind(),
              IdentityClientError::Kind::server);

    // A 401 does not sign the client out, a refusal does not change the owner.
    EXPECT_EQ(client->sessionToken(), account.session);
    EXPECT_EQ(client->vaultAccountId(), account.accountId);
    EXPECT_EQ(client->endpoints(), endpoints);
    // With the four plans spent, an ordinary request must still work, which shows that the session
    // is usable and not merely still stored.
    EXPECT_EQ(client->getDecoded<AccountAnswer>("/v1/me").id, account.accountId);
}

TEST_F(IdentityClientAnswerTest, TheVaultOwnerIsAbsentForAnEmptyId) {
    EXPECT_FALSE(client->vaultAccountId());
    client->setVaultOwner("acct-1");
    EXPECT_EQ(client->vaultAccountId(), "acct-1");
    client->setVaultOwner("");
    EXPECT_FALSE(client->vaultAccountId());
    // An owner is set again so that clearing with nullopt starts from a present value, as clearing
    // with an empty string did.
    client->setVaultOwner("acct-2");
    client->setVaultOwner(std::nullopt);
    EXPECT_FALSE(client->vaultAccountId());
}

// The sink is a plain function and cannot capture a local variable, so the gathered text lives out
// here. Lines are copied and joined without a break, which is enough for searching.
std::string logged;
void keepLine(std::string_view line) { logged.append(line); }

TEST_F(IdentityClientAnswerTest, TheTokenReachesNoLogErrorTextOrExceptionMessage) {
    // Set before the first call, and down to debug, so that detailed lines are searched for the
    // token too.
    vevu::log::setSink(&keepLine);
    vevu::log::setMinimumLevel(vevu::log::Level::debug);
    const std::string& token = account.session;
    std::vector<std::string> messages;
    // Catches std::exception so that service errors and exchange errors are both gathered. A call
    // that throws nothing adds no message, which the count at the end takes into account.
    const auto keep = [&](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::exception& error) {
            messages.emplace_back(error.what());
        }
    };

    // A service that echoes the token in its texts, statuses of every kind,
    // and failures of the exchange itself.
    const std::string echo = R"({"error":"Session Bearer )" + token + R"( is not valid here )" + token + R"("})";
    for (const int status : {400, 413, 429, 500, 503}) {
        // With "1" the 503 becomes a rate limit, and with "x" the 429 falls back to its default
        // wait. Both still carry the service's text, so the echoed token is put to the test on
        // those paths too.
        fake().addSwitch(
            FakeSwitchPlan("/v1/me").status(status).header("Retry-After", status == 503 ? "1" : "x").body(echo));
        keep([&] { (void)client->send("GET", "/v1/me", std::nullopt, true, false); });
    }
    fake().addSwitch(
        FakeSwitchPlan("/v1/me").status(409).body(R"({"code":"vault_owner_mismatch","error":")" + token + "\"}"));
    keep([&] { (void)client->send("GET", "/v1/me", std::nullopt, true, false); });
    // Two drops are planned so that a second try, if the client makes one, fails like the first.
    fake().addSwitch(FakeSwitchPlan("/v1/me").count(2).dropBefore());
    keep([&] { (void)client->send("GET", "/v1/me", std::nullopt, true, false); });
    // Removes a drop that may be left over, which would otherwise hit the calls below.
    fake().clearSwitches();
    // A reference starting with two slashes names another host by the URL rules, so joining it to
    // the base address could send the token elsewhere. The call is expected to throw.
    keep([&] { (void)client->send("GET", "//elsewhere.test/v1/me", std::nullopt, true, false); });
    keep([&] { (void)client->getDecoded<AccountAnswer>("/v1/me"); });
    // A line break inside a header value would start a new header. The call must throw, and the
    // last captured request must not carry X-Injected.
    client->setSessionToken(vevu::crypto::SecretString(token + "\r\nX-Injected: 1"));
    keep([&] { (void)client->send("GET", "/v1/me", std::nullopt, true, false); });

    // Put back before the assertions, so that later tests in the same process do not write into
    // this test's string.
    vevu::log::setSink(nullptr);
    vevu::log::setMinimumLevel(vevu::log::Level::info);

    // Five statuses, the 409, the dropped exchange, the foreign host and the broken token make 5 +
    // 1 + 1 + 1 + 1 = 9. The getDecoded call succeeds and adds none. Without this count, a call
    // that stopped throwing would go unnoticed.
    EXPECT_EQ(messages.size(), 9u);
    for (const std::string& message : messages) EXPECT_EQ(message.find(token), std::string::npos) << message;
    // Shows that the sink did receive lines; on an empty log the two searches below would pass
    // without proving anything.
    EXPECT_NE(logged.find("answered with status"), std::string::npos);
    EXPECT_EQ(logged.find(token), std::string::npos);
    EXPECT_EQ(logged.find("/v1/me"), std::string::npos);
    EXPECT_EQ(fake().requests().back().header("X-Injected"), std::nullopt);
}

}  // namespace
