// A real X server for the shell's tests: Xvfb on a display it picks itself,
// openbox as its window manager, xdotool to type and read windows, and the
// lines a child program prints, read while the test runs the event loop.
//
//     x11test::XServer x;
//     ASSERT_TRUE(x.waitForWindowManager());
//     x11test::runTool({"xdotool", "key", "ctrl+alt+space"});
#pragma once

#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/ChildProcess.hpp"
#include "support/ScopedVariable.hpp"

namespace vevu::x11test {

using namespace std::chrono_literals;

// Generous: the machine running the tests may be busy.
inline constexpr auto kPatience = 60s;

// The lines a child prints, read as they come while the caller runs the
// event loop.
class ChildLines {
public:
    explicit ChildLines(int fd) : fd_(fd) {}

    // Reads what is there without waiting.
    void poll() {
        pollfd waiting{fd_, POLLIN, 0};
        while (::poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN) != 0) {
            char buffer[512];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) return;
            for (const char c : std::string_view(buffer, static_cast<std::size_t>(got))) {
                if (c == '\n') {
                    lines.push_back(std::move(partial_));
                    partial_.clear();
                } else {
                    partial_.push_back(c);
                }
            }
        }
    }

    // Runs the event loop until a line starting with `prefix` came after
    // the first `from` lines; its index.
    std::optional<std::size_t> waitFor(const std::string& prefix, std::size_t from = 0) {
        std::optional<std::size_t> found;
        (void)QTest::qWaitFor(
            [&] {
                poll();
                for (std::size_t index = from; index < lines.size(); ++index) {
                    if (lines[index].rfind(prefix, 0) == 0) {
                        found = index;
                        return true;
                    }
                }
                return false;
            },
            static_cast<int>(std::chrono::milliseconds(kPatience).count()));
        return found;
    }

    std::vector<std::string> lines;

private:
    int fd_;
    std::string partial_;
};

// Runs a program found on PATH to its end; its output lines.
inline std::vector<std::string> runTool(const std::vector<std::string>& arguments) {
    fixtures::Descriptor readEnd;
    fixtures::Descriptor writeEnd;
    fixtures::openPipe(readEnd, writeEnd);
    const pid_t pid = fixtures::spawnChild(arguments, writeEnd.get(), {.searchPath = true, .quietErrors = true});
    writeEnd.reset();
    std::vector<std::string> lines = fixtures::readLinesUntilClosed(readEnd.get(), kPatience);
    fixtures::waitForExit(pid, kPatience);
    return lines;
}

// An X server of the test's own on a display it picks itself (Xvfb's
// -displayfd), with openbox as its window manager; both stopped by their
// PIDs when this goes.
class XServer {
public:
    XServer() {
        fixtures::Descriptor readEnd;
        fixtures::Descriptor writeEnd;
        fixtures::openPipe(readEnd, writeEnd);
        server_ = fixtures::spawnChild({"Xvfb", "-displayfd", std::to_string(STDOUT_FILENO), "-screen", "0",
                                        "1280x800x24", "-nolisten", "tcp", "-noreset"},
                                       writeEnd.get(), {.searchPath = true, .quietErrors = true});
        writeEnd.reset();
        display_ = ":" + fixtures::readFirstLine(readEnd.get(), kPatience);
        display.emplace("DISPLAY", display_);

        fixtures::Descriptor quiet(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        manager_ = fixtures::spawnChild({"openbox"}, quiet.get(), {.searchPath = true, .quietErrors = true});
    }
    ~XServer() {
        if (manager_ > 0) fixtures::stopChild(manager_);
        if (server_ > 0) fixtures::stopChild(server_);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Once the window manager has taken the screen (it names the current
    // desktop).
    [[nodiscard]] bool waitForWindowManager() const {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!runTool({"xdotool", "get_desktop"}).empty()) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    std::optional<fixtures::ScopedVariable> display;  // DISPLAY for the children

private:
    pid_t server_ = -1;
    pid_t manager_ = -1;
    std::string display_;
};

}  // namespace vevu::x11test
