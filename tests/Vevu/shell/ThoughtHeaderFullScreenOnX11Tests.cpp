// Focus mode of a thought's own window on a real X server (Xvfb with
// openbox): Ctrl+Shift+Return takes the window full screen and back out,
// and the window manager taking it out of full screen (wmctrl, as a title
// bar or desktop key would) turns focus off by itself.
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "X11Harness.hpp"
#include "support/ChildProcess.hpp"
#include "support/ScopedVariable.hpp"

namespace vevu {
namespace thought_full_screen_x11_tests {

using namespace x11test;

TEST(ThoughtHeaderFullScreenOnX11, FocusTakesTheThoughtWindowFullScreenAndTheWindowManagerCanEndIt) {
    XServer x;
    ASSERT_TRUE(x.waitForWindowManager()) << "openbox did not take the screen";

    fixtures::Descriptor readEnd;
    fixtures::Descriptor writeEnd;
    fixtures::openPipe(readEnd, writeEnd);
    pid_t child = -1;
    {
        const fixtures::ScopedVariable platform("QT_QPA_PLATFORM", "xcb");
        child = fixtures::spawnChild({VEVU_CHILD_ThoughtFullScreen}, writeEnd.get());
    }
    writeEnd.reset();
    ChildLines out(readEnd.get());

    const std::optional<std::size_t> ready = out.waitFor("ready ");
    ASSERT_TRUE(ready) << "the thought window did not come up";
    const std::string window = out.lines[*ready].substr(6);
    ASSERT_TRUE(out.waitFor("focus 0 full 0"));
    runTool({"xdotool", "windowactivate", "--sync", window});

    const std::size_t before = out.lines.size();
    runTool({"xdotool", "key", "--window", window, "--clearmodifiers", "ctrl+shift+Return"});
    ASSERT_TRUE(out.waitFor("focus 1 full 1", before)) << "focus did not take the window full screen";

    // The window manager takes it out: focus ends with it.
    const std::size_t full = out.lines.size();
    runTool({"wmctrl", "-i", "-r", window, "-b", "remove,fullscreen"});
    EXPECT_TRUE(out.waitFor("focus 0 full 0", full)) << "leaving full screen did not end focus";

    // Focus in and out again by the key alone.
    const std::size_t again = out.lines.size();
    runTool({"xdotool", "windowactivate", "--sync", window});
    runTool({"xdotool", "key", "--window", window, "--clearmodifiers", "ctrl+shift+Return"});
    ASSERT_TRUE(out.waitFor("focus 1 full 1", again));
    const std::size_t focused = out.lines.size();
    runTool({"xdotool", "key", "--window", window, "--clearmodifiers", "ctrl+shift+Return"});
    EXPECT_TRUE(out.waitFor("focus 0 full 0", focused)) << "ending focus did not leave full screen";

    fixtures::stopChild(child);
}

}  // namespace thought_full_screen_x11_tests
}  // namespace vevu
