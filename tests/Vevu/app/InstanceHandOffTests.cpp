// The launcher's hand-over of the instance to the app it execs, played in
// one process (an exec keeps the process and its open descriptors): the app
// takes over the lock and the listening socket, a launch that came in
// between is heard, and only this process's own, real hand-over is taken.
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/app/launch/InstanceHandOff.hpp"
#include "Vevu/app/launch/LaunchServer.hpp"
#include "Vevu/app/launch/SingleInstance.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace instance_hand_off_tests {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool closedOnExec(int fd) { return (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

class InstanceHandOffTest : public fixtures::WidgetTest {
protected:
    void SetUp() override { ::unsetenv(InstanceHandOff::variable); }
    void TearDown() override { ::unsetenv(InstanceHandOff::variable); }

    // The launcher's side: claimed and prepared for the exec.
    InstanceClaim launcherClaim(const std::string& name = "app") {
        InstanceClaim claim = SingleInstance::claim(runtime.path(), name, {});
        EXPECT_TRUE(claim.lock);
        InstanceHandOff::prepare(claim);
        return claim;
    }

    fixtures::TempFolder runtime{"vevu-hand-off"};
};

TEST_F(InstanceHandOffTest, TheAppTakesOverTheLockAndTheSocketAndHearsALaunchThatCameMeanwhile) {
    InstanceClaim launcher = launcherClaim();
    const int lockFd = launcher.lock->descriptor();
    const int socketFd = launcher.listening.get();
    EXPECT_FALSE(closedOnExec(lockFd)) << "the lock stays held across the exec";
    EXPECT_FALSE(closedOnExec(socketFd));
    EXPECT_EQ(fs::status(launcher.socket).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A later launch while the app starts: connected and queued, not refused.
    const LaunchRequest request{{"vevu://capture"}, "token"};
    auto later = std::async(std::launch::async, [&] { return SingleInstance::claim(runtime.path(), "app", request); });
    EXPECT_EQ(later.wait_for(300ms), std::future_status::timeout) << "it waits for the app's answer";

    // The exec: the launcher's objects are gone, their descriptors are not.
    (void)launcher.lock->release();
    (void)launcher.listening.release();

    std::optional<InstanceClaim> app = InstanceHandOff::take(runtime.path(), "app");
    ASSERT_TRUE(app);
    EXPECT_FALSE(std::getenv(InstanceHandOff::variable)) << "no child inherits the hand-over";
    ASSERT_TRUE(app->lock);
    EXPECT_EQ(app->lock->descriptor(), lockFd);
    EXPECT_EQ(app->listening.get(), socketFd);
    EXPECT_EQ(app->socket, launcher.socket);
    EXPECT_FALSE(app->forwarded);
    EXPECT_TRUE(closedOnExec(lockFd)) << "a child the app starts never holds the instance";
    EXPECT_TRUE(closedOnExec(socketFd));

    std::vector<LaunchRequest> taken;
    LaunchServer server(app->socket, std::move(app->listening));
    server.setHandler([&](LaunchRequest got) { taken.push_back(std::move(got)); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.wait_for(0s) == std::future_status::ready; }, 10'000));
    EXPECT_TRUE(later.get().forwarded);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !taken.empty(); }, 5000));
    EXPECT_EQ(taken, std::vector<LaunchRequest>{request});

    // The app holds the instance: another claim forwards rather than
    // becoming first.
    auto another = std::async(std::launch::async, [&] { return SingleInstance::claim(runtime.path(), "app", {}); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return another.wait_for(0s) == std::future_status::ready; }, 10'000));
    EXPECT_TRUE(another.get().forwarded);
}

// What the app finds in the variable, when it is not this process's own
// hand-over of this instance: nothing is taken, the variable goes, and
// descriptors that are not this process's hand-over stay as they were.
TEST_F(InstanceHandOffTest, OnlyThisProcesssOwnHandOverOfThisInstanceIsTaken) {
    struct Case {
        const char* name;
        // The variable's text, from the launcher's lock and socket.
        std::function<std::string(int lock, int socket)> text;
        const char* instance;
        bool descriptorsStayOpen;
    };
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const std::vector<Case> cases = {
        {"another process's", [&](int l, int s) { return parent + ":" + std::to_string(l) + ":" + std::to_string(s); },
         "app", true},
        {"not three numbers", [&](int l, int) { return self + ":" + std::to_string(l); }, "app", true},
        {"something after them",
         [&](int l, int s) { return self + ":" + std::to_string(l) + ":" + std::to_string(s) + ":9"; }, "app", true},
        {"the standard streams", [&](int, int) { return self + ":0:1"; }, "app", true},
        {"one descriptor twice", [&](int l, int) { return self + ":" + std::to_string(l) + ":" + std::to_string(l); },
         "app", true},
        {"the two swapped", [&](int l, int s) { return self + ":" + std::to_string(s) + ":" + std::to_string(l); },
         "app", false},
        {"another instance's", [&](int l, int s) { return self + ":" + std::to_string(l) + ":" + std::to_string(s); },
         "other", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstanceClaim launcher = launcherClaim();
        const int lock = launcher.lock->release();
        const int socket = launcher.listening.release();
        fixtures::ScopedVariable named(InstanceHandOff::variable, c.text(lock, socket));

        EXPECT_FALSE(InstanceHandOff::take(runtime.path(), c.instance));
        EXPECT_FALSE(std::getenv(InstanceHandOff::variable));
        EXPECT_TRUE(isOpen(STDIN_FILENO) && isOpen(STDOUT_FILENO));
        EXPECT_EQ(isOpen(lock) && isOpen(socket), c.descriptorsStayOpen);
        if (c.descriptorsStayOpen) {
            ::close(lock);
            ::close(socket);
        }
    }
}

TEST_F(InstanceHandOffTest, ADescriptorOnTheLockFileThatDoesNotHoldTheLockIsRefused) {
    InstanceClaim holder = SingleInstance::claim(runtime.path(), "app", {});
    ASSERT_TRUE(holder.lock);
    const SingleInstance::InstancePaths paths = SingleInstance::paths(runtime.path(), "app");
    const int unlocked = ::open(paths.lock.c_str(), O_RDWR);
    ASSERT_GE(unlocked, 0);
    net::Descriptor listening = InstanceHandOff::listenOn(paths.socket);
    const int socket = listening.release();
    fixtures::ScopedVariable named(
        InstanceHandOff::variable,
        std::to_string(::getpid()) + ":" + std::to_string(unlocked) + ":" + std::to_string(socket));
    EXPECT_FALSE(InstanceHandOff::take(runtime.path(), "app"));
    EXPECT_FALSE(InstanceLock::tryTake(paths.lock)) << "the holder keeps it";
}

TEST_F(InstanceHandOffTest, WithoutAHandOverTheAppClaimsTheInstanceItself) {
    InstanceClaim app = InstanceHandOff::takeOrClaim(runtime.path(), "app", {});
    EXPECT_TRUE(app.lock);
    EXPECT_FALSE(app.listening) << "the app listens itself";
    EXPECT_EQ(app.socket, SingleInstance::paths(runtime.path(), "app").socket);
}

}  // namespace instance_hand_off_tests
}  // namespace vevu
