// The fake identity service for tests: a real process of the project's
// vevu-fake-services program on an ephemeral loopback port, and a typed
// client of its control interface ("/_fake/...").
//
//     class MyTest : public fixtures::FakeServiceTest {};   // one fake per suite, reset per test
//     TEST_F(MyTest, ...) {
//         auto account = fake().createAccount();
//         fake().addSwitch({.method = "GET", .path = "/v1/me", .status = 503});
//         ... fake().requests() ...
//     }
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "model/JSONValue.hpp"
#include "platform/http/HttpMessage.hpp"
#include "platform/http/HttpTransport.hpp"

namespace vevu::fixtures {

// One request as the fake received it.
struct CapturedRequest {
    std::uint64_t sequence = 0;
    std::uint64_t connection = 0;  // requests on one TCP connection share it
    std::string method;
    std::string path;                  // as sent, without the query
    std::optional<std::string> query;  // as sent, without "?"
    http::HttpHeaders headers;
    std::string body;
    std::uint64_t switchId = 0;  // the switch that acted on it, 0 for none

    [[nodiscard]] std::optional<std::string> header(std::string_view name) const {
        return http::headerValue(headers, name);
    }
    // The header names, lower-cased and sorted: compare with the exact set
    // a request must carry.
    [[nodiscard]] std::vector<std::string> headerNames() const;
};

// A switch of the fake (tools/fake-services/FakeSwitches.hpp): what it does
// to the next requests whose method matches and whose path and query start
// with the prefix.
//
//     fake().addSwitch(FakeSwitchPlan("/v1/me").count(2).dropBefore());
//     fake().addSwitch(FakeSwitchPlan("/v1/sync").method("PUT").status(429).header("Retry-After", "2"));
class FakeSwitchPlan {
public:
    explicit FakeSwitchPlan(std::string pathPrefix = "/");

    FakeSwitchPlan& method(std::string method);
    FakeSwitchPlan& skip(int requests);
    FakeSwitchPlan& count(int requests);
    FakeSwitchPlan& delay(double seconds);
    FakeSwitchPlan& delayAfter(double seconds);
    FakeSwitchPlan& dropBefore();
    FakeSwitchPlan& dropAfter();
    // The route runs, then half of its answer goes out and the connection
    // closes.
    FakeSwitchPlan& cutAnswer();
    FakeSwitchPlan& status(int status);
    FakeSwitchPlan& header(std::string name, std::string value);
    FakeSwitchPlan& body(std::string text, int repeat = 1);
    FakeSwitchPlan& json(JSONValue value);
    // The body in this many pieces, with a pause before each but the first.
    FakeSwitchPlan& pieces(int count, double pauseSeconds);

    [[nodiscard]] const JSONObject& toJSON() const noexcept { return plan_; }

private:
    JSONObject plan_;
    JSONObject headers_;
};

struct FakeAccountSession {
    std::string accountId;
    std::string email;
    std::string session;  // the bearer token
    JSONValue account;    // as the service answers it
};

class FakeServiceProcess {
public:
    struct Options {
        std::optional<std::filesystem::path> stateFolder;
        // The port to listen on; 0 picks a free one. A port that is taken
        // makes the constructor throw.
        int port = 0;
    };

    // Starts the program (on a free port unless told), reads the port it printed and waits
    // until the port takes connections. Fails the test (throws) when it
    // does not come up within a few seconds.
    FakeServiceProcess();
    explicit FakeServiceProcess(Options options);
    ~FakeServiceProcess();
    FakeServiceProcess(const FakeServiceProcess&) = delete;
    FakeServiceProcess& operator=(const FakeServiceProcess&) = delete;

    // Sends SIGTERM to the process by its PID and waits for it (SIGKILL
    // after a few seconds); the exit status, as waitpid gives it. Idempotent.
    int stop();

    [[nodiscard]] int port() const noexcept { return port_; }
    [[nodiscard]] pid_t pid() const noexcept { return pid_; }
    // "http://127.0.0.1:<port>"
    [[nodiscard]] std::string origin() const;

    [[nodiscard]] FakeAccountSession createAccount(std::optional<std::string> email = std::nullopt);
    [[nodiscard]] std::string openSession(const std::string& accountId);
    [[nodiscard]] std::vector<CapturedRequest> requests(std::uint64_t after = 0) const;
    void clearRequests();
    std::uint64_t addSwitch(const FakeSwitchPlan& plan);
    void clearSwitches();
    void setFlag(const std::string& name, JSONValue value);
    // Every store, request, switch and flag emptied.
    void reset();

    // One call of the control interface; throws std::runtime_error unless
    // it answers 200.
    JSONValue control(std::string method, std::string_view path, const std::optional<JSONValue>& body = {}) const;

    // The path of the program the fixture starts.
    [[nodiscard]] static std::filesystem::path program();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    http::HttpTransport transport_;
};

// A test suite with one fake service, started before its first test and
// stopped after its last; every test starts from an empty, reset fake.
class FakeServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    [[nodiscard]] static FakeServiceProcess& fake();
};

}  // namespace vevu::fixtures
