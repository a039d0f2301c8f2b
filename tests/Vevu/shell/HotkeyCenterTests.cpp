// The hot key centre's own rules, whatever the backend: a press of the
// command path is one press, handled on a later turn of the event loop than
// the one it arrived on; no handler does nothing; a handler may be replaced
// at any time; two presses in one turn each toggle the panel against what
// it shows when they run. The pure parts of the X11 grab: a held key is one
// press, the grab masks and modifier matching, and the portal's names.
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Vevu/shell/PanelController.hpp"
#include "Vevu/shell/hotkey/HeldKey.hpp"
#include "Vevu/shell/hotkey/HotkeyCenter.hpp"
#include "Vevu/shell/hotkey/PortalNames.hpp"
#include "Vevu/shell/hotkey/X11GrabMasks.hpp"
#include "support/AppModelFixture.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace hotkey_center_tests {

// No session bus: the centre settles on the command at once.
std::unique_ptr<HotkeyCenter> commandOnlyCenter() {
    HotkeyCenter::Options options;
    options.connectBus = [] { return std::unique_ptr<dbus::SessionBus>(); };
    return std::make_unique<HotkeyCenter>(std::move(options));
}

TEST(HotkeyCenter, ACommandPressIsOnePressHandledAfterTheHandOffReturns) {
    const auto center = commandOnlyCenter();
    EXPECT_EQ(center->backend(), HotkeyCenter::Backend::none);
    center->registerHotkey();
    EXPECT_EQ(center->backend(), HotkeyCenter::Backend::command);
    int presses = 0;
    center->onPress = [&] { ++presses; };
    center->commandPressed();
    EXPECT_EQ(presses, 0) << "the press ran inside the hand-off";
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 1);
    QTest::qWait(50);
    EXPECT_EQ(presses, 1);
}

TEST(HotkeyCenter, APressWithoutAHandlerDoesNothingAndAReplacedHandlerIsTheOneCalled) {
    const auto center = commandOnlyCenter();
    center->registerHotkey();
    center->commandPressed();
    QCoreApplication::processEvents();  // nothing to call: no crash, nothing kept

    int first = 0;
    int second = 0;
    center->onPress = [&] { ++first; };
    center->commandPressed();
    // Replaced after the press arrived, before it runs.
    center->onPress = [&] { ++second; };
    QCoreApplication::processEvents();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A handler that replaces itself while it runs.
    center->onPress = [&] {
        ++first;
        center->onPress = nullptr;
    };
    center->commandPressed();
    center->commandPressed();
    QCoreApplication::processEvents();
    EXPECT_EQ(first, 1);
}

class HotkeyTogglesThePanel : public fixtures::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        PanelController::suppressedUntil.reset();
    }
    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    PanelController controller{*model, parts.rt.clock};
};

TEST_F(HotkeyTogglesThePanel, TwoPressesInOneTurnShowThenHideReadingTheVisibilityWhenEachRuns) {
    const auto center = commandOnlyCenter();
    center->registerHotkey();
    center->onPress = [&] { controller.toggle(); };
    center->commandPressed();
    center->commandPressed();
    EXPECT_FALSE(controller.panel().isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.panel().isVisible()) << "the second press toggled a stale, hidden panel";

    // A press while the panel is on its way up (shown, not active yet).
    controller.show();
    center->commandPressed();
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.panel().isVisible());
}

TEST(HeldKey, OnlyAPressAfterTheKeyWasUpCounts) {
    struct Step {
        bool down;
        std::uint32_t time;
        bool counts;  // for presses
    };
    const std::vector<Step> steps{
        {true, 100, true},    // pressed
        {false, 600, false},  // auto-repeat: a release and a press at the same server time
        {true, 600, false},  {false, 633, false},
        {true, 633, false},  {true, 666, false},  // a repeat without its release
        {false, 900, false},                      // let go
        {true, 950, true},                        // pressed again
        {false, 990, false}, {true, 991, true},   // a quick second press is a press
    };
    HeldKey key;
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const Step& step = steps[index];
        if (step.down) {
            EXPECT_EQ(key.press(step.time), step.counts) << "step " << index;
        } else {
            key.release(step.time);
        }
    }
}

TEST(X11GrabMasks, TheKeyIsGrabbedWithEveryCombinationOfTheLocksOnce) {
    const std::uint16_t own = x11::grabModifiers(CaptureHotkey::modifiers);
    EXPECT_EQ(own, x11::controlMask | x11::mod1Mask);
    constexpr std::uint16_t numLock = 1u << 4;     // Mod2 on most maps
    constexpr std::uint16_t scrollLock = 1u << 5;  // Mod3, where it drives one
    EXPECT_EQ(x11::grabMasks(own, {x11::lockMask, numLock, scrollLock}),
              (std::vector<std::uint16_t>{0x0c, 0x0e, 0x1c, 0x1e, 0x2c, 0x2e, 0x3c, 0x3e}));
    // No Scroll Lock modifier, and a Num Lock on the same bit twice.
    EXPECT_EQ(x11::grabMasks(own, {x11::lockMask, numLock, 0, numLock}),
              (std::vector<std::uint16_t>{0x0c, 0x0e, 0x1c, 0x1e}));
    // A lock on one of the key's own modifiers is not a lock.
    EXPECT_EQ(x11::grabMasks(own, {x11::mod1Mask}), (std::vector<std::uint16_t>{0x0c}));
}

TEST(X11GrabMasks, ModifiersMatchWithTheLocksAsideAndNothingElse) {
    const std::uint16_t own = x11::controlMask | x11::mod1Mask;
    const std::uint16_t locks = x11::lockMask | (1u << 4);
    struct Case {
        std::uint16_t state;
        bool matches;
    };
    for (const Case& c : std::vector<Case>{{own, true},
                                           {own | x11::lockMask, true},
                                           {own | (1u << 4), true},
                                           {own | 0x100, true},  // a pointer button held
                                           {x11::controlMask, false},
                                           {x11::controlMask | x11::mod4Mask, false},
                                           {own | x11::shiftMask, false},
                                           {own | x11::mod4Mask, false}}) {
        EXPECT_EQ(x11::matchesModifiers(c.state, own, locks), c.matches) << c.state;
    }
}

TEST(X11GrabMasks, AModifiersBitComesFromTheRowHoldingItsKey) {
    // Eight rows of two keycodes each: Num Lock's key 77 in row 4 (Mod2).
    std::vector<std::uint8_t> map(16, 0);
    map[2 * 4 + 1] = 77;
    map[2 * 3] = 64;  // Alt on Mod1
    EXPECT_EQ(x11::modifierOf({77}, map, 2), 1u << 4);
    EXPECT_EQ(x11::modifierOf({78}, map, 2), 0u) << "a key in no row drives no modifier";
    EXPECT_EQ(x11::modifierOf({77}, std::vector<std::uint8_t>(3, 77), 2), 0u) << "a short map is read as empty";
}

TEST(PortalNames, RequestAndSessionPathsFollowTheCallersUniqueName) {
    EXPECT_EQ(portal::requestPath(":1.42", "vevu_hotkey_3"),
              "/org/freedesktop/portal/desktop/request/1_42/vevu_hotkey_3");
    EXPECT_EQ(portal::sessionPath(":1.7", "t"), "/org/freedesktop/portal/desktop/session/1_7/t");
    EXPECT_NE(portal::nextToken(), portal::nextToken());
    EXPECT_EQ(portal::preferredTrigger(HotkeyKey::space, CaptureHotkey::modifiers), "CTRL+ALT+space");
}

TEST(PortalNames, AnInterfaceIsDeclaredOnlyAsAnInterfacesName) {
    const std::string_view xml =
        R"(<node><interface name="org.freedesktop.portal.OpenURI"><method name="OpenURI"/></interface>)"
        R"(<interface name='org.freedesktop.portal.GlobalShortcuts'/></node>)";
    EXPECT_TRUE(portal::declaresInterface(xml, "org.freedesktop.portal.GlobalShortcuts"));
    EXPECT_TRUE(portal::declaresInterface(xml, "org.freedesktop.portal.OpenURI"));
    EXPECT_FALSE(portal::declaresInterface(xml, "OpenURI")) << "a method's name";
    EXPECT_FALSE(portal::declaresInterface(xml, "org.freedesktop.portal.Global"));
}

}  // namespace hotkey_center_tests
}  // namespace vevu
