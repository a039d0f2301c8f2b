#include "support/PrivateSessionBus.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace vevu::fixtures {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartTime = 20s;  // a loaded machine is slow to start a program
constexpr auto kStopTime = 10s;
constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

// Listens in the folder, lets every peer talk to every other and own any
// name, and has no service directories, so nothing is ever activated.
std::string configuration(const std::filesystem::path& folder) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir=" +
           folder.string() +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

std::string readFirstLine(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kStartTime;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0) continue;
        char c = 0;
        if (::read(fd, &c, 1) <= 0) break;
        if (c == '\n') return line;
        line.push_back(c);
    }
    throw std::runtime_error("dbus-daemon gave no address");
}

bool waitFor(pid_t pid, std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    const auto configPath = folder_ / "bus.conf";
    writeText(configPath, configuration(folder_.path()));

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for dbus-daemon");
    Descriptor readEnd(fds[0]);
    Descriptor writeEnd(fds[1]);

    const std::vector<std::string> arguments{"dbus-daemon", "--config-file=" + configPath.string(), "--nofork",
                                             "--nopidfile", "--print-address=1"};
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    // The daemon's notes (it cannot raise its descriptor limit, say) are not
    // the test's.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failed = ::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("dbus-daemon could not be started");
    writeEnd.reset();
    try {
        address_ = readFirstLine(readEnd.get());
    } catch (...) {
        stop();
        throw;
    }
}

PrivateSessionBus::~PrivateSessionBus() { stop(); }

void PrivateSessionBus::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!waitFor(pid_, kStopTime)) {
        ::kill(pid_, SIGKILL);
        waitFor(pid_, kStopTime);
    }
    pid_ = -1;
}

SessionBusAddress::SessionBusAddress(const std::string& address) {
    if (const char* current = std::getenv(kAddressVariable)) previous_ = current;
    ::setenv(kAddressVariable, address.c_str(), 1);
}

SessionBusAddress::~SessionBusAddress() {
    if (previous_) {
        ::setenv(kAddressVariable, previous_->c_str(), 1);
    } else {
        ::unsetenv(kAddressVariable);
    }
}

}  // namespace vevu::fixtures
