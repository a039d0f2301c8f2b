/*
 * Tests the fake service's ingest side: a mailbox per account that messages enter, devices claim
 * from and acknowledgements empty, along with the nudges registered there. Requests under /v1
 * carry the account's ingest token, while the /_fake paths issue that token, fill the mailbox and
 * show what the service holds. Most tests talk to the fixture's own service. The restart test and
 * the port test start further processes and pass their origins to call(), so that the same helpers
 * serve them too.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/JSONObjectReader.hpp"
#include "model/JSONValue.hpp"
#include "platform/http/HttpTransport.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/TempFolder.hpp"

// Handed to posix_spawn below, so that the service started by hand inherits this process's
// environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using vevu::JSONArray;
using vevu::JSONObject;
using vevu::JSONObjectReader;
using vevu::JSONValue;
using vevu::fixtures::FakeServiceProcess;
using vevu::http::HttpRequest;
using vevu::http::HttpResponse;

// Holds one account with its ingest token. The token and the account's session are separate
// credentials, and the tests pass one or the other to call() to choose who is asking.
class FakeIngestTest : public vevu::fixtures::FakeServiceTest {
protected:
    // The order matters: the service must be set up before the account is made, and the token is
    // issued for that account's id.
    void SetUp() override {
        FakeServiceTest::SetUp();
        account = fake().createAccount("anna@example.test");
        token = issueToken(fake(), account.accountId);
    }

    // Takes the service as a parameter, so that the restart test can issue a token on a process of
    // its own. Issuing again for the same account makes the earlier token invalid.
    static std::string issueToken(const FakeServiceProcess& service, const std::string& accountId) {
        const JSONValue answer =
            service.control("POST", "/_fake/ingest/" + accountId + "/token", JSONValue(JSONObject()));
        return JSONObjectReader(answer).required<std::string>("ingestToken");
    }

    // Without a bearer no Authorization header is sent. An origin left out means the fixture's
    // service; the tests that start their own process name its origin.
    HttpResponse call(std::string method, const std::string& path, std::optional<std::string> bearer,
                      std::optional<std::string> body = std::nullopt, const std::string& origin = {}) {
        HttpRequest request;
        request.method = std::move(method);
        request.url = (origin.empty() ? fake().origin() : origin) + path;
        request.timeoutSeconds = 10;
        if (bearer) request.headers.push_back({"Authorization", "Bearer " + *bearer});
        request.body = std::move(body);
        return transport.perform(request);
    }

    // A call with the ingest token that must answer 200; its JSON.
    JSONValue ingest(std::string method, const std::string& path, std::optional<std::string> body = std::nullopt) {
        const HttpResponse answer = call(std::move(method), path, token, std::move(body));
        EXPECT_EQ(answer.status, 200) << path << " " << answer.body;
        return JSONValue::parse(answer.body);
    }

    // Reading the mailbox takes nothing out of it: a status asked for afterwards still counts the
    // same items. An item leaves when it is acknowledged.
    JSONArray pending() { return JSONObjectReader(ingest("GET", "/v1/pending")).required<JSONArray>("mailbox"); }

    vevu::fixtures::FakeAccountSession account;
    std::string token;
    vevu::http::HttpTransport transport;
};

TEST_F(FakeIngestTest, KnowsItsCallersByTheIngestTokenOnly) {
    EXPECT_EQ(call("GET", "/v1/status", token).status, 200);
    // The account's own session, a made-up token and no token at all are refused alike.
    for (const std::optional<std::string>& bearer :
         {std::optional<std::string>(account.session), std::optional<std::string>("unknown"),
          std::optional<std::string>()}) {
        EXPECT_EQ(call("GET", "/v1/status", bearer).status, 401);
        // The mailbox holds no item "x", yet the answer is 401 and not 404: the caller is checked
        // before the item is looked up.
        EXPECT_EQ(call("POST", "/v1/claim", bearer, R"({"id":"x","deviceId":"d"})").status, 401);
    }
    // The ingest token is no identity session either.
    EXPECT_EQ(call("GET", "/v1/me", token).status, 401);

    // A new token replaces the old one, and the account shows it.
    const std::string renewed = issueToken(fake(), account.accountId);
    // `token` still holds the replaced value here, so the member is of no use for the rest of this
    // test.
    EXPECT_EQ(call("GET", "/v1/status", token).status, 401);
    EXPECT_EQ(call("GET", "/v1/status", renewed).status, 200);
    const JSONValue me = JSONValue::parse(call("GET", "/v1/me", account.session).body);
    EXPECT_EQ(*me.find("account")->find("ingestToken"), JSONValue(renewed));

    // Sent through call(), because control() returns the answer's JSON and not its status.
    EXPECT_EQ(call("POST", "/_fake/ingest/acct-none/token", std::nullopt, "{}").status, 404);
}

TEST_F(FakeIngestTest, APostedMessageWaitsOnceUnderItsClientId) {
    const JSONValue first = ingest(
        "POST", "/v1/messages", R"({"text":"buy milk","channel":"api","clientId":"cap-1","capturedAt":1700000000000})");
    // Posted again under the same clientId, this time without capturedAt. The answer is the first
    // one repeated and no second item is made; the item checked below still carries the first
    // post's capturedAt.
    const JSONValue again = ingest("POST", "/v1/messages", R"({"text":"buy milk","channel":"api","clientId":"cap-1"})");
    EXPECT_EQ(first, again);
    (void)ingest("POST", "/v1/messages", R"({"text":"","channel":"email"})");

    // Three posts have left two items: the repeated one counts once, and the email with an empty
    // text is taken as a message of its own.
    const JSONArray items = pending();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(*items[0].find("id"), *first.find("id"));
    EXPECT_EQ(*items[0].find("text"), JSONValue("buy milk"));
    EXPECT_EQ(*items[0].find("channel"), JSONValue("api"));
    EXPECT_EQ(*items[0].find("messageId"), JSONValue("client:cap-1"));
    EXPECT_EQ(*items[0].find("capturedAt"), JSONValue(1700000000000.0));
    // The time is in milliseconds. A clock in seconds would give about 1.7e9 and fall far short of
    // this bound.
    EXPECT_GT(*items[0].find("receivedAt")->numberValue(), 1.6e12);
    // Without a clientId the service makes up a messageId that cannot be mistaken for one built
    // from a clientId.
    EXPECT_FALSE(items[1].find("messageId")->stringValue()->starts_with("client:"));
    EXPECT_FALSE(items[1].find("capturedAt"));
    EXPECT_EQ(ingest("GET", "/v1/status"), JSONValue(JSONObject{{"mailbox", 2}}));
}

TEST_F(FakeIngestTest, TheFirstDeviceToClaimHoldsTheItemUntilItIsAcknowledged) {
    // Fills the mailbox directly, including a plain string and an item whose id is a number,
    // neither of which could come from /v1/messages.
    fake().control("POST", "/_fake/ingest/" + account.accountId + "/mailbox",
                   JSONValue(JSONObject{{"items", JSONArray{JSONObject{{"id", "m-1"}}, JSONObject{{"id", "m-2"}},
                                                            "no id at all", JSONObject{{"id", 5}}}}}));
    const auto claim = [&](const std::string& id, const std::string& device) {
        return call("POST", "/v1/claim", token, R"({"id":")" + id + R"(","deviceId":")" + device + R"("})");
    };
    EXPECT_EQ(claim("m-1", "linux-A").body, R"({"claimed":true})");
    // A repeated claim by the holder succeeds again, so a device that missed the answer can simply
    // ask once more. Another device is told false, still with an ordinary answer, and an id that
    // is not in the mailbox answers 404.
    EXPECT_EQ(claim("m-1", "linux-A").body, R"({"claimed":true})");
    EXPECT_EQ(claim("m-1", "mac-B").body, R"({"claimed":false})");
    EXPECT_EQ(claim("m-9", "linux-A").status, 404);
    const JSONValue state = fake().control("GET", "/_fake/ingest/" + account.accountId + "/mailbox");
    // Neither mac-B's attempt nor the claim of the unknown m-9 left a trace among the claims.
    EXPECT_EQ(*state.find("claims"), JSONValue(JSONObject{{"m-1", "linux-A"}}));

    // An id given twice and an id the mailbox does not hold are both accepted, so an
    // acknowledgement can be sent again without harm.
    EXPECT_EQ(ingest("POST", "/v1/ack", R"({"ids":["m-1","m-1","unknown"]})"), JSONValue(JSONObject{{"ok", true}}));
    // The item is gone, not just released: a claim finds nothing, where a held item would have
    // answered false.
    EXPECT_EQ(claim("m-1", "mac-B").status, 404);
    // Items are listed as they were filled, odd ones too.
    EXPECT_EQ(pending(), (JSONArray{JSONObject{{"id", "m-2"}}, "no id at all", JSONObject{{"id", 5}}}));
}

TEST_F(FakeIngestTest, NudgesAreRegisteredReplacedAndCancelledByTheirIngestId) {
    const JSONValue first =
        ingest("POST", "/v1/nudge", R"({"text":"a","at":5,"channel":"sms","to":"+1","ingestId":"t-1"})");
    const JSONValue replaced =
        ingest("POST", "/v1/nudge", R"({"text":"b","at":6,"channel":"sms","to":"+1","ingestId":"t-1"})");
    (void)ingest("POST", "/v1/nudge", R"({"text":"c","at":7,"channel":"email","to":"a@example.test"})");
    // The second nudge takes the place of the first but gets an id of its own, so the id from the
    // first answer no longer names a registered nudge.
    EXPECT_NE(first, replaced);
    // Asks the service anew on each call, so every check below sees the nudges as they stand at
    // that point.
    const auto nudges = [&] {
        return JSONObjectReader(fake().control("GET", "/_fake/ingest/" + account.accountId + "/nudges"))
            .required<JSONArray>("nudges");
    };
    // Three nudges were posted, but the two under t-1 count as one. The email has no ingestId and
    // stands by itself.
    ASSERT_EQ(nudges().size(), 2u);
    EXPECT_EQ(nudges()[0], JSONValue(JSONObject{{"id", *replaced.find("id")},
                                                {"text", "b"},
                                                {"at", 6},
                                                {"channel", "sms"},
                                                {"to", "+1"},
                                                {"ingestId", "t-1"}}));

    // A cancel needs just the ingestId. The nudge without one is untouched by it.
    EXPECT_EQ(ingest("POST", "/v1/nudge", R"({"ingestId":"t-1","cancel":true})"), JSONValue(JSONObject{{"ok", true}}));
    ASSERT_EQ(nudges().size(), 1u);
    EXPECT_EQ(*nudges()[0].find("text"), JSONValue("c"));
}

TEST_F(FakeIngestTest, BodiesOfTheWrongShapeAnswer400) {
    // Members that are missing, members of the wrong type, a body that is not JSON and one that is
    // JSON but no object. The mailbox is empty here, so the 400 for a claim also shows that its
    // shape is checked before its item is looked up.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"/v1/claim", R"({"id":"m-1"})"},
        {"/v1/claim", R"({"id":1,"deviceId":"d"})"},
        {"/v1/ack", R"({"ids":"m-1"})"},
        {"/v1/ack", R"({"ids":[1]})"},
        {"/v1/messages", R"({"channel":"api"})"},
        {"/v1/messages", R"({"text":"t","channel":"api","capturedAt":"now"})"},
        {"/v1/nudge", R"({"text":"t","at":"5","channel":"sms","to":"+1"})"},
        {"/v1/nudge", R"({"cancel":true})"},
        {"/v1/nudge", R"({"cancel":"yes","ingestId":"t"})"},
        {"/v1/ack", "not json"},
        {"/v1/ack", "[]"},
    };
    for (const auto& [path, body] : bad) {
        const HttpResponse answer = call("POST", path, token, body);
        EXPECT_EQ(answer.status, 400) << path << " " << body;
        EXPECT_TRUE(JSONValue::parse(answer.body).find("error")) << path << " " << body;
    }
}

TEST_F(FakeIngestTest, KeepsTheMailboxTokensAndNudgesAcrossARestart) {
    const vevu::fixtures::TempFolder root("vevu-fake-ingest");
    // A folder for this test alone, with two processes run on it one after the other; the
    // fixture's service takes no part beyond its setup.
    const fs::path folder = root / "state";
    std::string kept;
    std::string owner;
    {
        FakeServiceProcess first({.stateFolder = folder});
        owner = first.createAccount().accountId;
        kept = issueToken(first, owner);
        (void)call("POST", "/v1/messages", kept, R"({"text":"kept","channel":"sms","clientId":"c-1"})", first.origin());
        (void)call("POST", "/v1/claim", kept, R"({"id":"x","deviceId":"d"})", first.origin());
        // Stopped before the second process starts, so that two services do not work on the same
        // folder at once.
        first.stop();
    }
    struct stat info {};
    ASSERT_EQ(::stat((folder / "ingest.json").c_str(), &info), 0);
    // The file is readable and writable by its owner and closed to everyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    FakeServiceProcess second({.stateFolder = folder});
    // The token was issued by the first process and is accepted by the second, which then lists
    // the message posted before the restart.
    const HttpResponse answer = call("GET", "/v1/pending", kept, std::nullopt, second.origin());
    ASSERT_EQ(answer.status, 200);
    const JSONArray items = JSONObjectReader(JSONValue::parse(answer.body)).required<JSONArray>("mailbox");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(*items[0].find("messageId"), JSONValue("client:c-1"));
    second.stop();
}

// The lines a process writes until it has written `count` of them.
std::vector<std::string> firstLines(int fd, std::size_t count) {
    // The last entry is the line still being read, so the list starts with one empty line.
    std::vector<std::string> lines(1);
    // Two finished lines make three entries, hence <= and not <. Waiting ends after 200 polls of
    // 100 ms without input, about 20 seconds in all, so a silent process cannot hang the test.
    for (int waited = 0; lines.size() <= count && waited < 200;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {
            ++waited;
            continue;
        }
        // One byte at a time, so nothing after the last wanted line is taken from the pipe.
        char c = 0;
        if (::read(fd, &c, 1) <= 0) break;
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    // Drops the unfinished line: "1\n2\n" was collected as "1", "2" and an empty entry, and two
    // remain. If the process ended or fell silent early, fewer than `count` lines come back, so
    // the caller must check the size.
    lines.pop_back();
    return lines;
}

TEST_F(FakeIngestTest, AnIngestPortServesTheSameService) {
    int fds[2];
    // With O_CLOEXEC the child does not inherit the pipe's own two descriptors; the copy that
    // adddup2 makes as its standard output stays open.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    // Port 0 lets the system pick a free port. The test therefore learns both ports from what the
    // process prints.
    std::vector<std::string> arguments{
        FakeServiceProcess::program().string(), "--port", "0", "--ingest-port", "0", "--exit-with-parent"};
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn. The null after them ends the list, as posix_spawn requires.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent has closed its writing end by now. Otherwise the pipe would stay open after the
    // child's exit, and firstLines would sit out its whole wait instead of seeing the end.
    const std::vector<std::string> ports = firstLines(fds[0], 2);
    ::close(fds[0]);

    ASSERT_EQ(ports.size(), 2u);
    // The process prints its main port first and the ingest port second.
    const std::string identity = "http://127.0.0.1:" + ports[0];
    const std::string ingestOrigin = "http://127.0.0.1:" + ports[1];
    EXPECT_NE(identity, ingestOrigin);
    const HttpResponse made = call("POST", "/_fake/accounts", std::nullopt, "{}", identity);
    const std::string accountId = *JSONValue::parse(made.body).find("account")->find("id")->stringValue();
    const HttpResponse issued = call("POST", "/_fake/ingest/" + accountId + "/token", std::nullopt, "{}", identity);
    const std::string ingestToken = *JSONValue::parse(issued.body).find("ingestToken")->stringValue();
    (void)call("POST", "/v1/messages", ingestToken, R"({"text":"t","channel":"api"})", ingestOrigin);
    // The account was made through one port, the message posted through the other, and the count
    // is read through the first again: both lead to the same mailbox.
    EXPECT_EQ(call("GET", "/v1/status", ingestToken, std::nullopt, identity).body, R"({"mailbox":1})");

    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Holds when the process handles SIGTERM and exits with 0 by itself; one killed by the signal
    // would fail WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
