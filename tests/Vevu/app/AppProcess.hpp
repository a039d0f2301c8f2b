// The app as real processes for the launch and quit tests: each on the
// offscreen platform, with private runtime, data and config folders, no
// session or system bus, and the local services of a port offset of its
// own (nothing answers there unless the test listens). A process's
// standard output and standard error come through one pipe, line by line.
//
//     AppProcessEnvironment environment;
//     AppProcess first({VEVU_PROGRAM, ...environment.arguments()});
//     first.waitForLine("did finish launching");
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "identity/IdentityEndpoints.hpp"
#include "support/ChildProcess.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu::fixtures {

// A listening socket that never accepts: a connection to it is taken by
// the kernel and never answered, as by a service that hangs.
class SilentService {
public:
    // Throws std::runtime_error when the port is taken.
    explicit SilentService(int port) {
        descriptor_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(descriptor_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(descriptor_.get(), 16) != 0) {
            throw std::runtime_error("the port is taken");
        }
    }

private:
    Descriptor descriptor_;
};

class AppProcessEnvironment {
public:
    AppProcessEnvironment() {
        std::filesystem::create_directories(runtime_);
        ::chmod(runtime_.c_str(), 0700);
    }

    // The program's arguments for the local services of this offset.
    [[nodiscard]] std::vector<std::string> arguments() const {
        return {"-VevuLocalServices", "-VevuLocalPortOffset", std::to_string(offset)};
    }
    [[nodiscard]] IdentityEndpoints endpoints() const { return IdentityEndpoints::local(offset); }

    const std::int64_t offset = randomOffset();

private:
    static std::int64_t randomOffset() {
        std::mt19937 random(std::random_device{}());
        return std::uniform_int_distribution<std::int64_t>(1, IdentityEndpoints::maxLocalPortOffset - 2)(random);
    }

    TempFolder root_{"vevu-app-process"};
    std::filesystem::path runtime_ = root_.path() / "run";
    std::string noBus_ = "unix:path=" + (root_.path() / "no-bus").string();
    ScopedVariable runtimeFolder_{"XDG_RUNTIME_DIR", runtime_.string()};
    ScopedVariable dataHome_{"XDG_DATA_HOME", (root_.path() / "data").string()};
    ScopedVariable configHome_{"XDG_CONFIG_HOME", (root_.path() / "config").string()};
    ScopedVariable sessionBus_{"DBUS_SESSION_BUS_ADDRESS", noBus_};
    ScopedVariable systemBus_{"DBUS_SYSTEM_BUS_ADDRESS", noBus_};
    ScopedVariable platform_{"QT_QPA_PLATFORM", std::string("offscreen")};
};

class AppProcess {
public:
    explicit AppProcess(const std::vector<std::string>& arguments) {
        Descriptor writeEnd;
        openPipe(output_, writeEnd);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int failed = ::posix_spawn(&pid_, argv.front(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) throw std::runtime_error("could not start " + arguments.front());
    }
    ~AppProcess() {
        if (!exited_) stopChild(pid_, std::chrono::seconds(2));
    }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    // Reads lines until one holds `text`; false when the limit passes or the
    // output ends first. Every line read is kept.
    bool waitForLine(const std::string& text, std::chrono::steady_clock::duration limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::optional<std::string> line = nextLine(deadline);
            if (!line) return false;
            if (line->find(text) != std::string::npos) return true;
        }
        return false;
    }
    void signal(int number) const { ::kill(pid_, number); }
    // The exit status once it ended within the limit.
    std::optional<int> waitForExit(std::chrono::steady_clock::duration limit) {
        const std::optional<int> status = fixtures::waitForExit(pid_, limit);
        if (status) exited_ = true;
        return status;
    }
    // Every line read so far.
    [[nodiscard]] const std::vector<std::string>& lines() const noexcept { return lines_; }

private:
    std::optional<std::string> nextLine(std::chrono::steady_clock::time_point deadline) {
        std::string line;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd waiting{output_.get(), POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) continue;
            char c = 0;
            if (::read(output_.get(), &c, 1) <= 0) return std::nullopt;
            if (c != '\n') {
                line.push_back(c);
                continue;
            }
            lines_.push_back(line);
            return line;
        }
        return std::nullopt;
    }

    Descriptor output_;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::vector<std::string> lines_;
};

}  // namespace vevu::fixtures
