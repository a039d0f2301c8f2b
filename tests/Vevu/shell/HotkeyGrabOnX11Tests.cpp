// The hot key as an X11 key grab, on a real X server (Xvfb with openbox),
// in a child program whose presses toggle its panel; keys come from
// xdotool. Ctrl+Alt+Space toggles the panel (shown with the focus in its
// field, hidden without coming back), also with Num Lock or Caps Lock on;
// Ctrl+Space and Super+Space are left alone; a key held for a second is one
// press; and a second program that finds the key taken falls back to the
// command. There is no desktop portal on the session bus.
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "X11Harness.hpp"
#include "support/ChildProcess.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace hotkey_grab_x11_tests {

using namespace x11test;

// A HotkeyPanel child on the X server; stopped when this goes.
class HotkeyPanel {
public:
    HotkeyPanel() {
        fixtures::Descriptor writeEnd;
        fixtures::openPipe(readEnd_, writeEnd);
        {
            const fixtures::ScopedVariable platform("QT_QPA_PLATFORM", "xcb");
            pid_ = fixtures::spawnChild({VEVU_CHILD_HotkeyPanel, data_.path().string()}, writeEnd.get());
        }
        writeEnd.reset();
        out.emplace(readEnd_.get());
    }
    ~HotkeyPanel() { fixtures::stopChild(pid_); }
    HotkeyPanel(const HotkeyPanel&) = delete;
    HotkeyPanel& operator=(const HotkeyPanel&) = delete;

    // The backend it settled on.
    std::string backend() {
        const std::optional<std::size_t> line = out->waitFor("backend ");
        return line ? out->lines[*line].substr(8) : "(none reported)";
    }
    // Whether a line starting with `prefix` came after the first `from`
    // lines, within a while (for what must not happen).
    bool comesWithinAWhile(const std::string& prefix, std::size_t from, int millis = 1000) {
        QTest::qWait(millis);
        out->poll();
        for (std::size_t index = from; index < out->lines.size(); ++index) {
            if (out->lines[index].rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    std::optional<ChildLines> out;

private:
    fixtures::TempFolder data_{"vevu-hotkey-panel"};
    fixtures::Descriptor readEnd_;
    pid_t pid_ = -1;
};

void key(const std::string& keys) { runTool({"xdotool", "key", keys}); }

class HotkeyGrabOnX11 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.waitForWindowManager()) << "openbox did not take the screen"; }

    XServer x;
    // No portal answers on it: the grab is the way.
    const fixtures::PrivateSessionBus bus;
    const fixtures::SessionBusAddress sessionBus{bus.address()};
};

TEST_F(HotkeyGrabOnX11, CtrlAltSpaceTogglesThePanelWhateverLocksAreOnAndNothingElseDoes) {
    HotkeyPanel app;
    ASSERT_EQ(app.backend(), "X11 key grab");
    ChildLines& out = *app.out;

    key("ctrl+alt+space");
    ASSERT_TRUE(out.waitFor("press 1"));
    ASSERT_TRUE(out.waitFor("panel 1 1 1")) << "the panel did not come up with the focus in its field";

    // The grab takes the focus from the panel while the key is down: that
    // is no click elsewhere, so the press hides the panel, and only that.
    std::size_t from = out.lines.size();
    key("ctrl+alt+space");
    ASSERT_TRUE(out.waitFor("press 2", from));
    ASSERT_TRUE(out.waitFor("panel 0", from)) << "the second press did not hide the panel";
    const std::size_t hidden = *out.waitFor("panel 0", from);
    EXPECT_FALSE(app.comesWithinAWhile("panel 1", hidden)) << "the panel came back after the toggle";
    EXPECT_FALSE(app.comesWithinAWhile("press 3", from, 0));

    for (const std::string lock : {"Num_Lock", "Caps_Lock"}) {
        key(lock);  // on
        from = out.lines.size();
        key("ctrl+alt+space");
        EXPECT_TRUE(out.waitFor("press ", from)) << "not caught with " << lock << " on";
        EXPECT_TRUE(out.waitFor("panel 1 1 1", from));
        from = out.lines.size();
        key("ctrl+alt+space");
        EXPECT_TRUE(out.waitFor("panel 0", from));
        // A person's next press comes no sooner. xdotool's would come within
        // milliseconds, and a panel shown again before the window manager
        // has let it go is not given the activation.
        QTest::qWait(500);
        key(lock);  // off
    }

    from = out.lines.size();
    key("ctrl+space");
    key("super+space");
    key("ctrl+alt+shift+space");
    EXPECT_FALSE(app.comesWithinAWhile("press ", from)) << "another combination with Space was caught";

    // Held for a second: the server repeats it, and it is one press.
    from = out.lines.size();
    runTool({"xdotool", "keydown", "ctrl+alt+space"});
    QTest::qWait(1000);
    runTool({"xdotool", "keyup", "ctrl+alt+space"});
    ASSERT_TRUE(out.waitFor("press ", from));
    const std::size_t firstPress = *out.waitFor("press ", from);
    EXPECT_FALSE(app.comesWithinAWhile("press ", firstPress + 1, 500)) << "the held key gave more than one press";
    EXPECT_TRUE(out.waitFor("panel 1 1 1", from));
}

TEST_F(HotkeyGrabOnX11, ASecondProgramFindsTheKeyTakenAndFallsBackToTheCommand) {
    HotkeyPanel first;
    ASSERT_EQ(first.backend(), "X11 key grab");
    HotkeyPanel second;
    EXPECT_EQ(second.backend(), "command");

    // Nothing of the refused grab stays behind: the first program still has
    // the key, the second gets nothing.
    key("ctrl+alt+space");
    EXPECT_TRUE(first.out->waitFor("press 1"));
    EXPECT_FALSE(second.comesWithinAWhile("press ", 0));
}

}  // namespace hotkey_grab_x11_tests
}  // namespace vevu
