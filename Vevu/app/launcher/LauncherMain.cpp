// vevu: the program a user, the desktop entry and a desktop shortcut run.
// It does only what every launch needs: it claims the app's single instance
// or hands its arguments to the running app. A later launch thus ends in a
// few milliseconds, without loading Qt and the two hundred libraries the
// app stands on. The first launch becomes the full app, vevu-app installed
// beside it, by exec in the same process with the instance's lock and
// listening socket handed over (InstanceHandOff) and its arguments as
// they came.
//
//     vevu                         # the app, or the running app's main window
//     vevu vevu://capture          # opens the link in the running app
//     vevu --capture               # the capture hot key, for a desktop shortcut
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "Vevu/app/launch/InstanceHandOff.hpp"
#include "Vevu/app/launch/InstanceName.hpp"
#include "Vevu/app/launch/LaunchRequest.hpp"
#include "Vevu/app/launch/SingleInstance.hpp"
#include "platform/files/Folders.hpp"

namespace {

// The full app's file name, in the launcher's own folder.
constexpr const char* appProgram = "vevu-app";

// The full app beside this program's own file (never a path from the
// arguments or the environment).
std::filesystem::path appBesideThisProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / appProgram;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
        const vevu::LaunchRequest request{arguments, vevu::activationTokenFromEnvironment()};
        vevu::InstanceClaim instance =
            vevu::SingleInstance::claim(vevu::files::runtimeFolder(), vevu::instanceName(arguments), request);
        if (instance.forwarded) return EXIT_SUCCESS;
        const std::filesystem::path app = appBesideThisProgram();
        vevu::InstanceHandOff::prepare(instance);
        ::execv(app.c_str(), argv);
        std::fprintf(stderr, "vevu: cannot start %s: %s\n", app.c_str(), std::strerror(errno));
    } catch (const vevu::SingleInstanceError& error) {
        std::fprintf(stderr, "vevu: %s.\n", error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vevu: cannot start: %s\n", error.what());
    }
    return EXIT_FAILURE;
}
