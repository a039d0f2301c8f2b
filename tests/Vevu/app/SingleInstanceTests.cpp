// One running app per user and data set: a later launch hands its
// arguments to the running one and ends; two launches at the same moment
// never both run; a socket left by a killed app does not stop the next; and
// what reaches the running app's socket is read within bounds.
#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "Vevu/app/launch/LaunchForwarding.hpp"
#include "Vevu/app/launch/LaunchServer.hpp"
#include "Vevu/app/launch/SingleInstance.hpp"
#include "Vevu/app/launch/SocketAddress.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace single_instance_tests {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A launch of the single-instance child with its own output pipe.
struct ChildLaunch {
    fixtures::Descriptor output;
    pid_t pid = -1;

    ChildLaunch(const fs::path& runtime, const std::string& serveMs, const std::vector<std::string>& arguments) {
        // Held only while the constructor runs: a pipe reads as closed once no process has its
        // write end open, and restOfOutput waits for that.
        fixtures::Descriptor writeEnd;
        fixtures::openPipe(output, writeEnd);
        // The order is the child's command line: runtime folder, instance name, milliseconds to
        // serve, then the launch's arguments. The name also becomes the socket's file name,
        // "vevu-test.socket".
        std::vector<std::string> command{VEVU_CHILD_LaunchInstance, runtime.string(), "vevu-test", serveMs};
        command.insert(command.end(), arguments.begin(), arguments.end());
        pid = fixtures::spawnChild(command, writeEnd.get());
    }
    // The child prints "first" only after its server exists, so a test that has read it may start
    // a later launch at once.
    [[nodiscard]] std::string firstLine() const { return fixtures::readFirstLine(output.get(), 10s); }
    // Returns when the child has exited, so the limit must stay above the serve time given to it;
    // the longest one read this way is 4,000 ms.
    [[nodiscard]] std::vector<std::string> restOfOutput() const {
        return fixtures::readLinesUntilClosed(output.get(), 15s);
    }
};

class SingleInstanceTest : public fixtures::WidgetTest {
protected:
    fixtures::TempFolder runtime{"vevu-instance"};

    // Claims in a thread of its own while this thread runs the event loop
    // that the running instance's server needs.
    InstanceClaim claimWhileServing(const LaunchRequest& request) {
        auto claim =
            std::async(std::launch::async, [&] { return SingleInstance::claim(runtime.path(), "app", request); });
        // Polls with a zero wait, because blocking on the future here would stop the event loop
        // that has to answer the claim.
        EXPECT_TRUE(QTest::qWaitFor([&] { return claim.wait_for(0s) == std::future_status::ready; }, 10'000));
        // An exception thrown by the claim in its thread is thrown again here, in the test.
        return claim.get();
    }
};

TEST_F(SingleInstanceTest, ALaterLaunchHandsItsRequestToTheRunningOne) {
    // The lock in this claim is what makes it the running instance, so it has to outlive every
    // later claim in the test.
    InstanceClaim first = SingleInstance::claim(runtime.path(), "app", {});
    ASSERT_TRUE(first.lock);
    EXPECT_FALSE(first.forwarded);
    // Only the owner may enter the socket's folder; the mask leaves out bits beyond the ordinary
    // permissions.
    EXPECT_EQ(fs::status(first.socket.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    std::vector<LaunchRequest> taken;
    LaunchServer server(first.socket);
    server.setHandler([&](LaunchRequest request) { taken.push_back(std::move(request)); });

    const LaunchRequest request{{"vevu://capture"}, "token"};
    const InstanceClaim later = claimWhileServing(request);
    EXPECT_TRUE(later.forwarded);
    EXPECT_FALSE(later.lock);
    // The later launch may get its answer before the handler has run, so the request is waited
    // for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !taken.empty(); }, 5000));
    EXPECT_EQ(taken, std::vector<LaunchRequest>{request});

    // Another data set is another instance.
    const InstanceClaim other = SingleInstance::claim(runtime.path(), "other", request);
    EXPECT_TRUE(other.lock);
}

TEST_F(SingleInstanceTest, RequestsThatCameBeforeTheAppListenedAreHandedOverInOrder) {
    InstanceClaim first = SingleInstance::claim(runtime.path(), "app", {});
    // The server listens without a handler, yet both claims below must finish: it answers them and
    // keeps their requests.
    LaunchServer server(first.socket);
    (void)claimWhileServing({{"vevu://one"}, std::nullopt});
    (void)claimWhileServing({{"vevu://two"}, std::nullopt});
    // Turns the event loop once more without a handler, so the requests must also survive idle
    // turns.
    QTest::qWait(50);

    std::vector<std::string> taken;
    server.setHandler([&](LaunchRequest request) { taken.push_back(request.arguments.at(0)); });
    EXPECT_TRUE(taken.empty());  // handed over on a later turn, never inside setHandler
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.size() == 2; }, 5000));
    EXPECT_EQ(taken, (std::vector<std::string>{"vevu://one", "vevu://two"}));
}

TEST_F(SingleInstanceTest, ALaunchWhoseRunningAppNeverListensGivesUpInTime) {
    // The lock is held but no server is made, so the second claim can neither become the running
    // instance nor hand over its request.
    InstanceClaim first = SingleInstance::claim(runtime.path(), "app", {});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW((void)SingleInstance::claim(runtime.path(), "app", {}, 300ms), SingleInstanceError);
    // Far looser than the 300 ms limit, so that a slow machine does not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

// The running app's queue of launches is full (it hangs, or too many came
// at once): a launch gives up at its deadline instead of waiting for room.
TEST_F(SingleInstanceTest, ALaunchFindingTheRunningAppsQueueFullGivesUpAtItsDeadline) {
    InstanceClaim first = SingleInstance::claim(runtime.path(), "app", {});
    const auto address = socketAddress(first.socket);
    ASSERT_TRUE(address);
    // A bare socket stands in for LaunchServer because nothing may ever accept from it.
    net::Descriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)), 0);
    // Even with a backlog of 0 the kernel may queue a connection, so the loop below fills whatever
    // room there is.
    ASSERT_EQ(::listen(listener.get(), 0), 0);
    std::vector<net::Descriptor> queued;
    for (int tries = 0; tries < 16; ++tries) {
        // Non-blocking, so a full queue shows as a failed connect instead of stopping the test
        // here.
        net::Descriptor client(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (::connect(client.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) break;
        queued.push_back(std::move(client));
    }
    // At least one connect got through, which shows that the address works and that a later
    // failure was not due to it.
    ASSERT_FALSE(queued.empty());

    const auto started = std::chrono::steady_clock::now();
    // Runs in its own thread, so a connect that ignores its deadline can be noticed and then
    // released by closing the listener.
    auto forwarded = std::async(std::launch::async, [&] {
        return forwardLaunchRequest(first.socket, {{"vevu://capture"}, std::nullopt}, started + 300ms);
    });
    const bool ended = forwarded.wait_for(5s) == std::future_status::ready;
    listener.reset();  // wakes a connect still waiting, so the test ends either way
    EXPECT_TRUE(ended) << "the launch waited past its deadline";
    EXPECT_EQ(forwarded.get(), ForwardResult::noAnswer);
}

TEST_F(SingleInstanceTest, AFolderOfAnotherKindIsRefused) {
    fs::create_directory(runtime.path() / "vevu");
    // The link leads to a real folder that could be used, and the claim must still refuse it
    // rather than follow it.
    fs::create_symlink(runtime.path(), runtime.path() / "vevu" / "Instance");
    EXPECT_THROW((void)SingleInstance::claim(runtime.path(), "app", {}), SingleInstanceError);
}

// Bytes sent raw to the running app's socket; whether it answered.
bool answered(const fs::path& socket, const std::string& bytes, bool closeAfterSending) {
    QLocalSocket client;
    client.connectToServer(QString::fromStdString(socket.native()));
    if (!client.waitForConnected(2000)) return false;
    client.write(bytes.data(), static_cast<qint64>(bytes.size()));
    client.flush();
    bool gotAnswer = false;
    bool closed = false;
    // A request that was taken is answered with the single byte 06; anything else counts as no
    // answer.
    QObject::connect(&client, &QLocalSocket::readyRead, [&] { gotAnswer = client.read(1) == "\x06"; });
    // A server that drops the connection ends the wait early. Otherwise the 4,000 ms limit
    // applies, which is longer than the two seconds a half-sent request is given.
    QObject::connect(&client, &QLocalSocket::disconnected, [&] { closed = true; });
    if (closeAfterSending) client.disconnectFromServer();
    (void)QTest::qWaitFor([&] { return gotAnswer || closed; }, 4000);
    return gotAnswer;
}

TEST_F(SingleInstanceTest, WhatIsNotARequestIsDroppedUnansweredAndTheNextLaunchIsHeard) {
    InstanceClaim first = SingleInstance::claim(runtime.path(), "app", {});
    int taken = 0;
    LaunchServer server(first.socket);
    server.setHandler([&](const LaunchRequest&) { ++taken; });

    // Announces 65,537 bytes, one past the limit. The 70,000 bytes sent after it more than cover
    // that, so the refusal cannot come from a body that is too short.
    const std::string tooLong("\x00\x01\x00\x01", 4);
    // The body is added separately because a, b and c are hex digits, and written straight after
    // \x03 they would become part of that escape.
    const std::string notJSON = std::string("\x00\x00\x00\x03", 4) + "abc";
    EXPECT_FALSE(answered(first.socket, tooLong + std::string(70'000, 'a'), false));
    EXPECT_FALSE(answered(first.socket, notJSON, false));
    // A client that sends half a request and waits is cut after two seconds.
    const auto started = std::chrono::steady_clock::now();
    // The prefix promises 16 bytes and only one follows, so the server is left waiting for the
    // rest.
    EXPECT_FALSE(answered(first.socket, std::string("\x00\x00\x00\x10", 4) + "{", false));
    // Shows that the client was given time and not dropped at once; 1,500 ms leaves some slack
    // below the two-second cut.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1500ms);
    EXPECT_EQ(taken, 0);

    // Goes to the same server, which must still answer after the three bad clients.
    EXPECT_TRUE(answered(first.socket, encodeLaunchRequest({{"vevu://capture"}, std::nullopt}), false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return taken == 1; }, 2000));
}

TEST(SingleInstanceProcesses, TwoLaunchesAtOnceGiveOneRunningAppThatGetsTheOthersLinkOnce) {
    const fixtures::TempFolder runtime("vevu-instance");
    // Which launch wins is up to timing, so the race is run three times. All rounds share one
    // runtime folder, so each also starts with what the one before left behind.
    for (int round = 0; round < 3; ++round) {
        ChildLaunch a(runtime.path(), "3000", {"vevu://capture-a"});
        // Started before any output of the first is read, so that the two really overlap.
        ChildLaunch b(runtime.path(), "3000", {"vevu://capture-b"});
        const std::string firstOfA = a.firstLine();
        const std::string firstOfB = b.firstLine();
        // Sorting the two lines accepts either winner, but never two "first" or two "forwarded".
        ASSERT_EQ((std::vector<std::string>{std::min(firstOfA, firstOfB), std::max(firstOfA, firstOfB)}),
                  (std::vector<std::string>{"first", "forwarded"}));
        const bool aRuns = firstOfA == "first";
        const std::vector<std::string> served = (aRuns ? a : b).restOfOutput();
        // The whole remaining output is compared, so a link delivered twice fails as surely as a
        // lost one.
        EXPECT_EQ(served, std::vector<std::string>{aRuns ? "got vevu://capture-b" : "got vevu://capture-a"});
        // Both children must be gone before the next round, or a survivor could still hold the
        // instance.
        EXPECT_EQ(fixtures::waitForExit(a.pid, 10s), 0);
        EXPECT_EQ(fixtures::waitForExit(b.pid, 10s), 0);
    }
}

TEST(SingleInstanceProcesses, ASocketLeftByAKilledAppDoesNotStopTheNextLaunch) {
    const fixtures::TempFolder runtime("vevu-instance");
    // Serves for a minute, so it is still running when the signal comes and cannot tidy up by
    // ending normally.
    ChildLaunch killed(runtime.path(), "60000", {});
    ASSERT_EQ(killed.firstLine(), "first");
    ::kill(killed.pid, SIGKILL);
    (void)fixtures::waitForExit(killed.pid, 10s);
    // Makes sure the case is real: the kill has left the socket file for the next launch to find.
    ASSERT_TRUE(fs::exists(runtime.path() / "vevu" / "Instance" / "vevu-test.socket"));

    ChildLaunch next(runtime.path(), "4000", {});
    // The file alone must not count as a running app, so this launch becomes the first.
    EXPECT_EQ(next.firstLine(), "first");
    // A serve time of 0 is enough, since a forwarded launch ends without serving.
    ChildLaunch later(runtime.path(), "0", {"--capture"});
    EXPECT_EQ(later.firstLine(), "forwarded");
    EXPECT_EQ(next.restOfOutput(), std::vector<std::string>{"got --capture"});
    EXPECT_EQ(fixtures::waitForExit(next.pid, 10s), 0);
    EXPECT_EQ(fixtures::waitForExit(later.pid, 10s), 0);
}

}  // namespace single_instance_tests
}  // namespace vevu
