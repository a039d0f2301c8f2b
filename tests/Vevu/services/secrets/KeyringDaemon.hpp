// A keyring of the test's own: gnome-keyring-daemon with only its Secret
// Service, on a given (private) session bus, with HOME and the XDG folders
// in a temporary folder, its login keyring made and unlocked with a
// password given on standard input. Stopped when this goes.
//
//     fixtures::PrivateSessionBus bus;
//     KeyringDaemon keyring(bus.address());
//     keyring.waitUntilAnswering(backend);   // the daemon takes a moment to own its name
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/services/secrets/SecretBackend.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"

namespace vevu::fixtures {

class KeyringDaemon {
public:
    explicit KeyringDaemon(const std::string& busAddress) {
        Descriptor readEnd;
        Descriptor writeEnd;
        openPipe(readEnd, writeEnd);
        const std::vector<std::string> environment = environmentFor(busAddress);
        std::vector<char*> envp;
        for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        std::vector<std::string> arguments = {"gnome-keyring-daemon", "--foreground", "--components=secrets",
                                              "--unlock"};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, readEnd.get(), STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int failed = posix_spawnp(&pid_, argv.front(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) throw std::runtime_error("could not start gnome-keyring-daemon");
        readEnd.reset();
        const std::string password = "vevu-test-keyring";
        if (::write(writeEnd.get(), password.data(), password.size()) != static_cast<ssize_t>(password.size())) {
            throw std::runtime_error("could not hand gnome-keyring-daemon its password");
        }
    }
    ~KeyringDaemon() {
        if (pid_ > 0) stopChild(pid_);
    }
    KeyringDaemon(const KeyringDaemon&) = delete;
    KeyringDaemon& operator=(const KeyringDaemon&) = delete;

    // True once the backend reaches the daemon's Secret Service; false when
    // the daemon ended or never answered in time.
    [[nodiscard]] bool waitUntilAnswering(secrets::SecretBackend& backend) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitForExit(pid_, std::chrono::milliseconds(0))) return false;
            if (backend.read("keyring-probe").status != secrets::status::noSecretService) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::vector<std::string> environmentFor(const std::string& busAddress) const {
        const std::string home = home_.path().string();
        const std::vector<std::string> replaced = {
            "HOME=" + home,
            "XDG_DATA_HOME=" + home + "/data",
            "XDG_CONFIG_HOME=" + home + "/config",
            "XDG_CACHE_HOME=" + home + "/cache",
            "XDG_RUNTIME_DIR=" + home,
            "DBUS_SESSION_BUS_ADDRESS=" + busAddress,
        };
        std::vector<std::string> environment = replaced;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text(*entry);
            const std::string name = text.substr(0, text.find('=') + 1);
            bool kept = true;
            for (const std::string& mine : replaced) kept = kept && !mine.starts_with(name);
            if (kept) environment.push_back(text);
        }
        return environment;
    }

    TempFolder home_{"vevu-keyring"};
    pid_t pid_ = -1;
};

}  // namespace vevu::fixtures
