/*
 * Tests the fake service as a real child process, reached over HTTP. The tests act as a client
 * through call() and steer the service through fake(), whose control interface creates accounts,
 * reads captured requests and sets switches and flags. Switches replace, drop or cut short the
 * answers to matching requests, so the tests check both what the client sees and what state the
 * service is left in. The last tests start processes of their own, to check saved state across a
 * restart and the exit status for bad arguments.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/JSONObjectReader.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/http/HttpTransport.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/TempFolder.hpp"

// POSIX leaves it to the program to declare this; it is handed on so that the child gets the same
// environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::fixtures::FakeServiceProcess;
using vevu::fixtures::FakeSwitchPlan;
using vevu::http::HttpRequest;
using vevu::http::HttpResponse;

// Adds an HTTP client to the shared fixture of the same name, which provides the running service
// as fake().
class FakeServiceTest : public vevu::fixtures::FakeServiceTest {
protected:
    // Sends one request to the fixture's service, or to `service` when a test runs its own. An
    // error status comes back as a normal response, while a lost connection throws. A missing body
    // and an empty one are different: the POSTs without content pass "".
    HttpResponse call(std::string method, const std::string& target, std::optional<std::string> token = std::nullopt,
                      std::optional<std::string> body = std::nullopt, const FakeServiceProcess* service = nullptr) {
        HttpRequest request;
        request.method = std::move(method);
        request.url = (service ? service : &fake())->origin() + target;
        // Keeps a service that never answers from hanging the test run.
        request.timeoutSeconds = 10;
        if (token) request.headers.push_back({"Authorization", "Bearer " + *token});
        request.body = std::move(body);
        return transport.perform(request);
    }

    vevu::http::HttpTransport transport;
};

// Uses a bare socket and no HTTP, as the question is just whether this address accepts a
// connection. Any failure, even a bad address, reads as false.
bool connects(const std::string& address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &target.sin_addr);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
    ::close(fd);
    return connected;
}

unsigned modeOf(const fs::path& path) {
    // Zeroed first, so that a failed stat does not leave random mode bits to compare.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// Runs the program with these arguments to its end; its exit status.
int exitStatusOf(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), FakeServiceProcess::program().string());
    // These pointers lead into the strings of `arguments`, which must not change from here until
    // the spawn. The list ends with a null pointer, as posix_spawn requires.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Usage and error texts of the child would otherwise mix with the test output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly. -1 stands for a child that did not start or
    // was ended by a signal, and cannot be mistaken for an exit status, which is 0 to 255.
    if (failed != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FakeServiceTest, ListensOnlyOnTheLoopbackAddress) {
    EXPECT_GT(fake().port(), 0);
    EXPECT_TRUE(connects("127.0.0.1", fake().port()));
    // On Linux the whole 127 range is loopback, so a service bound to every address would accept
    // this connection too.
    EXPECT_FALSE(connects("127.0.0.2", fake().port()));
}

TEST_F(FakeServiceTest, AnswersTheAccountOfABearerSessionOnly) {
    const auto account = fake().createAccount("anna@example.test");
    EXPECT_EQ(account.email, "anna@example.test");
    EXPECT_TRUE(account.accountId.starts_with("acct-"));
    EXPECT_EQ(account.session.size(), 43u);

    HttpResponse me = call("GET", "/v1/me", account.session);
    EXPECT_EQ(me.status, 200);
    // Compared as parsed values, so the order of the keys does not matter.
    EXPECT_EQ(JSONValue::parse(me.body), JSONValue(JSONObject{{"account", account.account}}));

    // An unknown token and a missing one must get the same answer.
    for (const std::optional<std::string>& token :
         {std::optional<std::string>("not-a-session"), std::optional<std::string>()}) {
        const HttpResponse refused = call("GET", "/v1/me", token);
        EXPECT_EQ(refused.status, 401);
        EXPECT_EQ(refused.body, R"({"error":"Sign in again."})");
    }

    // Two sessions of one account; logging out ends only its own.
    const std::string second = fake().openSession(account.accountId);
    EXPECT_EQ(call("POST", "/v1/logout", second, "").status, 200);
    EXPECT_EQ(call("GET", "/v1/me", second).status, 401);
    EXPECT_EQ(call("GET", "/v1/me", account.session).status, 200);
}

TEST_F(FakeServiceTest, CapturesRequestsAsTheyWereSent) {
    HttpRequest request;
    request.method = "PUT";
    // Holds escapes, a plus sign and items out of alphabetical order; decoding, re-encoding or
    // sorting anywhere on the way would show in the captured path or query.
    request.url = fake().origin() + "/v1/x/caf%C3%A9%2F1?b=%20&a=1+2";
    request.headers = {{"X-Encoded", "a%20b"}, {"X-Empty", ""}, {"X-Unicode", "Zoë"}};
    // The length is given because the first byte is zero, where a plain C string would end: three
    // raw bytes and the six of " bytes" make 9.
    request.body = std::string("\x00\xFF\x01 bytes", 9);
    (void)transport.perform(request);
    (void)call("GET", "/_fake/health");  // the control interface is not captured
    (void)call("GET", "/v1/second");

    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[0].method, "PUT");
    EXPECT_EQ(captured[0].path, "/v1/x/caf%C3%A9%2F1");
    EXPECT_EQ(captured[0].query, "b=%20&a=1+2");
    EXPECT_EQ(captured[0].header("X-Encoded"), "a%20b");
    EXPECT_EQ(captured[0].header("X-Empty"), "");
    EXPECT_EQ(captured[0].header("X-Unicode"), "Zoë");
    EXPECT_EQ(captured[0].body, *request.body);
    // Names come back in lower case and sorted. Host and content-length are added in sending, and
    // the exact list shows that nothing else is.
    EXPECT_EQ(captured[0].headerNames(),
              (std::vector<std::string>{"content-length", "host", "x-empty", "x-encoded", "x-unicode"}));
    EXPECT_EQ(captured[1].path, "/v1/second");
    // Without a "?" the query is absent, not empty.
    EXPECT_FALSE(captured[1].query);
    EXPECT_GT(captured[1].sequence, captured[0].sequence);

    // The given sequence is excluded, so asking after the first of two requests returns one.
    EXPECT_EQ(fake().requests(captured[0].sequence).size(), 1u);
    fake().clearRequests();
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(FakeServiceTest, SwitchesActOnTheRequestsTheyMatchInOrder) {
    // Switches are tried in the order they were added. This one lets a matching GET pass and then
    // answers two; the next one names no method and acts once. A request that a switch skips is
    // not offered to the following switch: the first GET gets 404, not 502.
    const auto first = fake().addSwitch(FakeSwitchPlan("/v1/a").method("GET").skip(1).count(2).status(500));
    const auto second = fake().addSwitch(FakeSwitchPlan("/v1/a").status(502));
    struct Step {
        std::string method;
        std::string target;
        int status;
    };
    const std::vector<Step> steps = {
        {"GET", "/v1/a", 404},      // let through by "skip"
        {"GET", "/v1/a", 500},      // first of two
        {"POST", "/v1/a", 502},     // another method: the second switch
        {"GET", "/v1/abc?x", 500},  // a prefix of path and query; the last of the first
        {"GET", "/v1/a", 404},      // both are spent
        {"GET", "/v1/b", 404},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(call(step.method, step.target, std::nullopt,
                       step.method == "POST" ? std::optional<std::string>("") : std::nullopt)
                      .status,
                  step.status)
            << step.method << " " << step.target;
    }
    const auto captured = fake().requests();
    ASSERT_EQ(captured.size(), steps.size());
    // 0 means that no switch acted on the request, which includes the skipped first one.
    const std::vector<std::uint64_t> switches = {0, first, second, first, 0, 0};
    for (std::size_t i = 0; i < captured.size(); ++i) EXPECT_EQ(captured[i].switchId, switches[i]) << i;
    // Switches that have used up their count are gone from the list.
    EXPECT_EQ(fake().control("GET", "/_fake/switches"), JSONValue(JSONObject{{"switches", vevu::JSONArray{}}}));
}

TEST_F(FakeServiceTest, SwitchAnswersCarryTheirHeadersAndBodies) {
    fake().addSwitch(
        FakeSwitchPlan("/v1/json").status(409).json(JSONValue(JSONObject{{"code", "vault_exists"}, {"path", "a/b"}})));
    // The body is "ab" sent three times, which makes "ababab".
    fake().addSwitch(FakeSwitchPlan("/v1/text")
                         .status(503)
                         .header("Retry-After", " 3 ")
                         .header("Content-Type", "text/plain")
                         .body("ab", 3));
    const HttpResponse json = call("GET", "/v1/json");
    EXPECT_EQ(json.status, 409);
    // The writer escapes the slash, so the text is compared exactly as sent.
    EXPECT_EQ(json.body, R"({"code":"vault_exists","path":"a\/b"})");
    // json() sets the content type without a header being named.
    EXPECT_EQ(json.header("Content-Type"), "application/json");
    const HttpResponse text = call("GET", "/v1/text");
    EXPECT_EQ(text.status, 503);
    EXPECT_EQ(text.body, "ababab");
    // HTTP does not count spaces around a header value as part of it, so " 3 " arrives as "3".
    EXPECT_EQ(text.header("Retry-After"), "3");
    EXPECT_EQ(text.header("Content-Type"), "text/plain");
}

TEST_F(FakeServiceTest, ADropBeforeLeavesTheStateAndADropAfterOrMidwayChangesIt) {
    const auto account = fake().createAccount();
    // True only if the logout ended in a lost connection. A normal answer or another kind of
    // exchange error gives false.
    const auto lost = [&](const std::string& session) {
        try {
            (void)call("POST", "/v1/logout", session, "");
        } catch (const vevu::http::HttpExchangeError& error) {
            return error.kind() == vevu::http::HttpExchangeError::Kind::connectionLost;
        }
        return false;
    };
    // The count of 2 covers the client's second try, made when the connection is lost before a
    // status arrives. With a count of 1 that try would be answered and nothing would seem lost.
    // The logout never runs, so the session still works.
    fake().addSwitch(FakeSwitchPlan("/v1/logout").count(2).dropBefore());
    EXPECT_TRUE(lost(account.session));
    EXPECT_EQ(call("GET", "/v1/me", account.session).status, 200);
    fake().clearSwitches();
    // The client sees the same failure as before, but now the logout has run before the drop and
    // the session is over.
    fake().addSwitch(FakeSwitchPlan("/v1/logout").count(2).dropAfter());
    EXPECT_TRUE(lost(account.session));
    EXPECT_EQ(call("GET", "/v1/me", account.session).status, 401);
    fake().clearSwitches();
    // Cut off after the status and the headers: no second try.
    const auto other = fake().createAccount();
    // Clears the earlier logouts and their repeats from the capture, so that the count below
    // covers this one alone.
    fake().clearRequests();
    fake().addSwitch(FakeSwitchPlan("/v1/logout").cutAnswer());
    EXPECT_TRUE(lost(other.session));
    EXPECT_EQ(fake().requests().size(), 1U) << "the logout, sent once";
    EXPECT_EQ(call("GET", "/v1/me", other.session).status, 401);
}

TEST_F(FakeServiceTest, RefusesSwitchesThatDoNotReadOrMakeNoSense) {
    // Each body breaks a rule: a value out of range or of the wrong type, a status together with a
    // drop, a body without a status, or text that is not a JSON object. The large repeat would
    // make an answer of two billion bytes, so it has to be refused when the switch is added.
    const std::vector<std::string> bodies = {
        R"({"count":0})",
        R"({"skip":-1})",
        R"({"count":"2"})",
        R"({"drop":"sideways"})",
        R"({"status":99})",
        R"({"status":200,"drop":"before"})",
        R"({"delaySeconds":601})",
        R"({"delaySeconds":-1})",
        R"({"status":200,"headers":{"a":1}})",
        R"({"body":"x"})",
        R"({"status":200,"body":"x","bodyRepeat":0})",
        R"({"status":200,"body":"xx","bodyRepeat":1000000000})",
        R"({"status":200,"body":"x","bodyPieces":0})",
        "not json",
        "[]",
    };
    for (const std::string& body : bodies) {
        const HttpResponse answer = call("POST", "/_fake/switches", std::nullopt, body);
        EXPECT_EQ(answer.status, 400) << body;
        EXPECT_TRUE(JSONValue::parse(answer.body).find("error")) << body;
    }
    // A refused switch must leave nothing behind.
    EXPECT_EQ(fake().control("GET", "/_fake/switches"), JSONValue(JSONObject{{"switches", vevu::JSONArray{}}}));
}

TEST_F(FakeServiceTest, ResetEmptiesAccountsRequestsSwitchesAndFlags) {
    const auto account = fake().createAccount();
    fake().setFlag("records.legacy", true);
    fake().setFlag("blobs.quota", 10);
    // Setting a flag to null removes it, so the listing below shows just the other one.
    fake().setFlag("blobs.quota", nullptr);
    EXPECT_EQ(fake().control("GET", "/_fake/flags"), JSONValue(JSONObject{{"records.legacy", true}}));
    fake().addSwitch(FakeSwitchPlan("/v1/me").status(500));
    (void)call("GET", "/v1/other");

    fake().reset();
    EXPECT_EQ(fake().control("GET", "/_fake/flags"), JSONValue(JSONObject{}));
    // Checked before the next call, which would itself be captured.
    EXPECT_TRUE(fake().requests().empty());
    // One call proves two things: a surviving switch would answer 500, and a surviving account
    // 200.
    EXPECT_EQ(call("GET", "/v1/me", account.session).status, 401);
}

TEST_F(FakeServiceTest, AnswersUnknownPathsAndMethodsWithJSON) {
    const HttpResponse missing = call("GET", "/v1/nowhere");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, R"({"error":"Not found."})");
    // The path exists for GET, hence 405 and not 404.
    const HttpResponse wrongMethod = call("DELETE", "/v1/me");
    EXPECT_EQ(wrongMethod.status, 405);
    EXPECT_EQ(wrongMethod.body, R"({"error":"Method not allowed."})");
}

TEST_F(FakeServiceTest, KeepsItsStateInAFolderAcrossARestart) {
    const vevu::fixtures::TempFolder root("vevu-fake");
    // Not created here, so the mode checked below is the one the service gave it.
    const fs::path folder = root / "state";
    std::string session;
    {
        // Lives in its own block so that it is stopped and gone before the second process opens
        // the same folder.
        FakeServiceProcess first({.stateFolder = folder});
        session = first.createAccount("kept@example.test").session;
        // An idle connection kept open does not hold the stop up.
        EXPECT_EQ(call("GET", "/v1/me", session, std::nullopt, &first).status, 200);
        // stop() gives a wait status, not an exit code. Both macros are needed, since an end by
        // signal must fail the test.
        const int status = first.stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Only the owner may enter the folder or read the accounts, which hold what a session needs to
    // be accepted again.
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder / "accounts.json"), 0600u);
    // A temporary file left over from saving would be caught here.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().extension(), ".json") << entry.path();

    FakeServiceProcess second({.stateFolder = folder});
    // The session was opened in the first process, so the second can know it only from the folder.
    const HttpResponse me = call("GET", "/v1/me", session, std::nullopt, &second);
    EXPECT_EQ(me.status, 200);
    EXPECT_NE(me.body.find("kept@example.test"), std::string::npos);
    second.stop();
}

TEST_F(FakeServiceTest, RefusesABadCommandLineAndATakenPort) {
    // The exit status tells the cases apart: 0 for help, 2 for arguments that do not read, 1 for a
    // port that cannot be had. exitStatusOf waits without a limit, so each of these runs has to
    // end by itself.
    EXPECT_EQ(exitStatusOf({"--help"}), 0);
    // Covers missing values, an empty folder, an unknown option and ports outside the range; 65536
    // is one more than the highest port.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--port"},
                                                      {"--port", "65536"},
                                                      {"--port", "-1"},
                                                      {"--port", "x"},
                                                      {"--state", ""},
                                                      {"--verbose"},
                                                      {"--ingest-port"},
                                                      {"--ingest-port", "70000"}}) {
        // exitStatusOf puts the program's path into its own copy, so the first element here is
        // still the option.
        EXPECT_EQ(exitStatusOf(arguments), 2) << arguments[0];
    }
    // The fixture's service is still listening on this port, which makes it certain to be taken.
    EXPECT_EQ(exitStatusOf({"--port", std::to_string(fake().port())}), 1);
    EXPECT_EQ(exitStatusOf({"--ingest-port", std::to_string(fake().port())}), 1);
}

}  // namespace
