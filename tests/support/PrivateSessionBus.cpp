#include "support/PrivateSessionBus.hpp"

#include <chrono>
#include <stdexcept>

#include "support/ChildProcess.hpp"

namespace vevu::fixtures {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartTime = 60s;  // a loaded machine can take many seconds to start a program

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

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    const auto configPath = folder_ / "bus.conf";
    writeText(configPath, configuration(folder_.path()));
    Descriptor readEnd;
    Descriptor writeEnd;
    openPipe(readEnd, writeEnd);
    // The daemon's notes (it cannot raise its descriptor limit, say) are not
    // the test's.
    pid_ = spawnChild(
        {"dbus-daemon", "--config-file=" + configPath.string(), "--nofork", "--nopidfile", "--print-address=1"},
        writeEnd.get(), {.searchPath = true, .quietErrors = true});
    writeEnd.reset();
    try {
        address_ = readFirstLine(readEnd.get(), kStartTime);
    } catch (...) {
        stop();
        throw;
    }
}

PrivateSessionBus::~PrivateSessionBus() { stop(); }

void PrivateSessionBus::stop() {
    if (pid_ <= 0) return;
    stopChild(pid_);
    pid_ = -1;
}

}  // namespace vevu::fixtures
