// The cards on a real X server (Xvfb with openbox): each a window of its
// own, kept below the others, out of the taskbar and pager and on every
// desktop; a drag with the real pointer moves a card and the host saves
// where it was dropped.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/shell/X11Harness.hpp"
#include "support/ChildProcess.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"
#include "widgets/WidgetPlacements.hpp"

namespace vevu {
namespace cards_on_x11_tests {

using namespace std::chrono_literals;
using widgets::PlacementFile;
using widgets::WidgetPlacement;

// Polls until `check` holds; false after the harness's patience.
template <class Check>
bool eventually(Check check) {
    // The steady clock keeps the limit right even if the system time is changed meanwhile. The
    // check runs repeatedly, so it must bear repeating; what it stores in captured variables is
    // the last reading, which the callers go on to use.
    const auto deadline = std::chrono::steady_clock::now() + x11test::kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (check()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    // Each line keeps its own line end, so a later search can't match text that runs across two of
    // them.
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

TEST(CardsOnX11, EachCardIsADesktopWindowAndADragMovesAndSavesIt) {
    // Declared first and therefore destroyed last, after the scoped variables and the temporary
    // folder.
    x11test::XServer x;
    ASSERT_TRUE(x.waitForWindowManager());
    const fixtures::TempFolder root("vevu-cards-x11");
    const std::filesystem::path runtime = root / "run";
    // The XDG rules want the runtime folder to be open to its owner alone, hence the mode set
    // next.
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    // Nothing creates a socket at this path, so the host can't reach the session bus of whoever
    // runs the test.
    const std::string noBus = "unix:path=" + (root / "no-bus").string();
    const fixtures::ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", runtime.string());
    const fixtures::ScopedVariable configHome("XDG_CONFIG_HOME", (root / "config").string());
    const fixtures::ScopedVariable sessionBus("DBUS_SESSION_BUS_ADDRESS", noBus);
    const fixtures::ScopedVariable platform("QT_QPA_PLATFORM", std::string("xcb"));
    // This lies under the folder given as XDG_CONFIG_HOME, so it is the file the host writes.
    const PlacementFile placements(root / "config" / "vevu" / "widgets.json");

    const fixtures::Descriptor nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    const pid_t host =
        fixtures::spawnChild({VEVU_WIDGETS_PROGRAM, "--add", "voice"}, nowhere.get(), {.quietErrors = true});
    std::vector<std::string> found;
    ASSERT_TRUE(eventually([&] {
        // The anchors make the whole window name match, not just a part of it.
        found = x11test::runTool({"xdotool", "search", "--onlyvisible", "--name", "^Voice Vevu$"});
        return !found.empty();
    }));
    const std::string window = found.front();

    std::string properties;
    // A window can be visible before its state is set, so the test waits for the taskbar entry and
    // then looks for the others in that same output.
    EXPECT_TRUE(eventually([&] {
        properties = joined(x11test::runTool({"xprop", "-id", window, "_NET_WM_STATE", "_NET_WM_DESKTOP"}));
        return properties.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos;
    })) << properties;
    EXPECT_NE(properties.find("_NET_WM_STATE_SKIP_PAGER"), std::string::npos) << properties;
    EXPECT_NE(properties.find("_NET_WM_STATE_BELOW"), std::string::npos) << properties;
    // 4294967295 is 0xFFFFFFFF, the value by which window managers mark a window as being on all
    // desktops.
    EXPECT_NE(properties.find("_NET_WM_DESKTOP(CARDINAL) = 4294967295"), std::string::npos)
        << "on every desktop: " << properties;

    ASSERT_TRUE(eventually([&] { return placements.read().placements.size() == 1; }));
    const WidgetPlacement before = placements.read().placements.front();
    const std::string pressX = std::to_string(before.x + 60);
    const std::string pressY = std::to_string(before.y + 60);
    // The press lands 60 pixels inside the card on both axes. The button stays down on the server
    // between the separate xdotool runs, so the next two moves belong to one drag.
    x11test::runTool({"xdotool", "mousemove", "--sync", pressX, pressY, "mousedown", "1"});
    x11test::runTool({"xdotool", "mousemove", "--sync", std::to_string(before.x + 30), std::to_string(before.y + 90)});
    x11test::runTool({"xdotool", "mousemove", "--sync", std::to_string(before.x - 40), std::to_string(before.y + 160),
                      "mouseup", "1"});
    EXPECT_TRUE(eventually([&] {
        const auto now = placements.read().placements;
        // The pointer went from +60, +60 to -40, +160, so the card must have moved by -100 and
        // +100. The size is tested first because front() needs an entry.
        return now.size() == 1 && now.front().x == before.x - 100 && now.front().y == before.y + 100;
    })) << "saved where it was dropped";

    // The host is stopped while its X server is still running.
    fixtures::stopChild(host);
}

}  // namespace cards_on_x11_tests
}  // namespace vevu
