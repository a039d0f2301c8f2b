// Programs that tests start as child processes and talk to through their
// standard output: the fake service, a private dbus-daemon, the writers the
// crash tests kill.
//
//     Descriptor readEnd, writeEnd;  openPipe(readEnd, writeEnd);
//     pid_t pid = spawnChild({"/path/to/program", "--flag"}, writeEnd.get());
//     writeEnd.reset();
//     std::string first = readFirstLine(readEnd.get(), 20s);
//     ...
//     stopChild(pid);
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace vevu::fixtures {

// Closes its descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// A pipe whose ends are not inherited by children (but for what a child is
// given explicitly).
inline void openPipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for a child process");
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
}

struct SpawnOptions {
    bool searchPath = false;   // find the program on PATH
    bool quietErrors = false;  // standard error to /dev/null
};

// Starts the program (arguments.front()) with its standard output on
// `stdoutFd`. Throws std::runtime_error when it cannot be started.
inline pid_t spawnChild(const std::vector<std::string>& arguments, int stdoutFd, SpawnOptions options = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    if (options.quietErrors) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const char* program = arguments.front().c_str();
    const int failed = options.searchPath ? posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environ)
                                          : posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("could not start " + arguments.front());
    return pid;
}

// The first line written to the descriptor, without its line end. Throws
// std::runtime_error when none comes within the limit.
inline std::string readFirstLine(int fd, std::chrono::steady_clock::duration limit) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0) continue;
        char c = 0;
        if (::read(fd, &c, 1) <= 0) break;
        if (c == '\n') return line;
        line.push_back(c);
    }
    throw std::runtime_error("the child process printed no line in time");
}

// Every line written to the descriptor until its last writer closed it (a
// child that ended), without line ends; a last line without one counts too.
// Throws std::runtime_error when it is still open after the limit.
inline std::vector<std::string> readLinesUntilClosed(int fd, std::chrono::steady_clock::duration limit) {
    std::vector<std::string> lines;
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            if (!line.empty()) lines.push_back(line);
            return lines;
        }
        for (const char c : std::string_view(buffer, static_cast<std::size_t>(got))) {
            if (c != '\n') {
                line.push_back(c);
                continue;
            }
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    throw std::runtime_error("the child process did not end in time");
}

// The child's exit status once it has ended; nothing when it is still
// running after the limit.
inline std::optional<int> waitForExit(pid_t pid, std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Asks the child to end (SIGTERM), and kills it when it has not within the
// limit. Its exit status, or -1.
inline int stopChild(pid_t pid, std::chrono::steady_clock::duration limit = std::chrono::seconds(10)) {
    ::kill(pid, SIGTERM);
    auto status = waitForExit(pid, limit);
    if (!status) {
        ::kill(pid, SIGKILL);
        status = waitForExit(pid, limit);
    }
    return status.value_or(-1);
}

}  // namespace vevu::fixtures
