// The hot key through the desktop portal's global shortcuts, against a fake
// portal on a private session bus, on the offscreen platform (so the X11
// grab is never available and a refused portal leaves the command): the
// steps and their order, the binding asked for only once, the answer that
// comes before the call's reply, refusals at each step, presses and held
// shortcuts, signals from impostors, and a session the portal ends.
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HotkeyFakePortal.hpp"
#include "Vevu/shell/hotkey/HotkeyCenter.hpp"
#include "VevuUI/kit/QtMainExecutor.hpp"
#include "support/LogCapture.hpp"
#include "support/PrivateSessionBus.hpp"

namespace vevu {
namespace hotkey_portal_tests {

using Backend = HotkeyCenter::Backend;
using PortalSetup = fixtures::FakeShortcutsPortal::Setup;

// Returns as soon as the condition holds, and false after ten seconds. The event loop runs
// meanwhile, which the centre and the fake portal need, as both buses work through
// qtMainExecutor(). The long limit costs time only when a test fails.
bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }
// Runs the event loop a while: for what must not happen.
void aWhile() { QTest::qWait(150); }

// Each test has a bus of its own and starts its portal, if it wants one, before the centre
// registers. The centre's callbacks hold this fixture's address, so a centre must stay local to
// the test.
class HotkeyPortalTest : public ::testing::Test {
protected:
    // A centre on the test's bus (whichever one is current), counting
    // presses.
    std::unique_ptr<HotkeyCenter> makeCenter() {
        HotkeyCenter::Options options;
        // Reads bus at the moment of connecting, not when the centre is made: a test that swaps
        // the bus sends the next connection to the new one.
        options.connectBus = [this]() -> std::unique_ptr<dbus::SessionBus> {
            try {
                return std::make_unique<dbus::SessionBus>(qtMainExecutor(), bus->address());
            } catch (const dbus::BusError&) {
                // A bus that has stopped throws on connecting; null is how the centre is told that
                // there is none.
                return nullptr;
            }
        };
        options.portalPatience = std::chrono::seconds(5);
        auto center = std::make_unique<HotkeyCenter>(std::move(options));
        center->onPress = [this] { ++presses; };
        return center;
    }

    // Registers and waits for the choice.
    void registerAndChoose(HotkeyCenter& center) {
        center.registerHotkey();
        // A failed ASSERT leaves only this helper, not the test that called it, so the tests check
        // backend() again themselves.
        ASSERT_TRUE(eventually([&] { return center.backend() != Backend::none; })) << "no backend was chosen";
    }

    // Held by pointer so that a test can stop the bus and put another in its place.
    std::unique_ptr<fixtures::PrivateSessionBus> bus = std::make_unique<fixtures::PrivateSessionBus>();
    int presses = 0;
};

TEST_F(HotkeyPortalTest, AFirstStartBindsCaptureWithItsPreferredTriggerAndEachPressIsOnePress) {
    fixtures::FakeShortcutsPortal portal(bus->address(), {});
    const auto center = makeCenter();
    registerAndChoose(*center);
    EXPECT_EQ(center->backend(), Backend::portal);
    // The whole list is compared, so a repeated step, an extra one or a changed order fails as
    // well.
    EXPECT_EQ(portal.calls, (std::vector<std::string>{"CreateSession", "ListShortcuts",
                                                      "BindShortcuts capture CTRL+ALT+space Open the capture panel"}));

    portal.press();
    ASSERT_TRUE(eventually([&] { return presses == 1; }));
    // Held: the portal repeats the activation, the key is still one press.
    portal.press();
    // Without this pause the check would run before the repeated signal could arrive, and would
    // pass whatever the centre did with it.
    aWhile();
    EXPECT_EQ(presses, 1);
    // The release ends the hold, which is what lets the next activation count as press 2.
    portal.release();
    portal.press();
    ASSERT_TRUE(eventually([&] { return presses == 2; }));
    portal.release();
    aWhile();
    EXPECT_EQ(presses, 2);
}

TEST_F(HotkeyPortalTest, AShortcutTheDesktopKeptIsNotBoundAgainSoNoConfirmationIsAsked) {
    fixtures::FakeShortcutsPortal portal(bus->address(), {.captureBound = true});
    const auto center = makeCenter();
    registerAndChoose(*center);
    EXPECT_EQ(center->backend(), Backend::portal);
    // ListShortcuts already names "capture", so BindShortcuts, the step that could put a question
    // to the user, is left out.
    EXPECT_EQ(portal.calls, (std::vector<std::string>{"CreateSession", "ListShortcuts"}));
    portal.press();
    EXPECT_TRUE(eventually([&] { return presses == 1; }));
}

TEST_F(HotkeyPortalTest, AnswersThatComeBeforeTheCallsReplyAreHeard) {
    // The answer is sent before the reply: only a listener set up before
    // the call hears it.
    fixtures::FakeShortcutsPortal portal(bus->address(), {.answerBeforeReply = true});
    const auto center = makeCenter();
    registerAndChoose(*center);
    EXPECT_EQ(center->backend(), Backend::portal);
    // Binding is the last of the three steps, so reaching it shows that the two earlier answers
    // were heard too.
    EXPECT_EQ(portal.count("BindShortcuts"), 1U);
}

TEST_F(HotkeyPortalTest, ThePortalsHostRegistryIsToldTheAppIdBeforeTheSession) {
    fixtures::FakeShortcutsPortal portal(bus->address(), {.hostRegistry = true, .captureBound = true});
    const auto center = makeCenter();
    registerAndChoose(*center);
    EXPECT_EQ(center->backend(), Backend::portal);
    EXPECT_EQ(portal.calls, (std::vector<std::string>{"Register vevu", "CreateSession", "ListShortcuts"}));
}

TEST_F(HotkeyPortalTest, RegisteringTwiceMakesOneSession) {
    fixtures::FakeShortcutsPortal portal(bus->address(), {.captureBound = true});
    const auto center = makeCenter();
    // The event loop does not run between these two calls, so the second finds the first still
    // under way.
    center->registerHotkey();
    center->registerHotkey();  // while choosing
    ASSERT_TRUE(eventually([&] { return center->backend() == Backend::portal; }));
    center->registerHotkey();  // once registered
    aWhile();
    EXPECT_EQ(portal.count("CreateSession"), 1U);
    portal.press();
    ASSERT_TRUE(eventually([&] { return presses == 1; }));
    // eventually() stops at the first press; a second handler's would show only after a further
    // wait.
    aWhile();
    EXPECT_EQ(presses, 1) << "one press reached two handlers";
}

// Each way the portal says no: the centre falls through (offscreen: to the
// command), logs one line naming why, and closes a session it had made.
struct Refusal {
    // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    PortalSetup setup;
    // The end of the log line, after "cannot use the shortcuts portal: ".
    const char* logged;
    // True only where the session had been granted before the refusal came.
    bool sessionClosed;
};

// The base fixture takes no parameter, so that the TEST_F tests can use it; the parameter is added
// here.
class HotkeyPortalRefusalTest : public HotkeyPortalTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(HotkeyPortalRefusalTest, FallsThroughQuietlyWithOneLineSayingWhy) {
    // Starts before the centre exists, so everything logged while it chooses is caught.
    const fixtures::LogCapture log(log::Level::info);
    fixtures::FakeShortcutsPortal portal(bus->address(), GetParam().setup);
    const auto center = makeCenter();
    registerAndChoose(*center);
    EXPECT_EQ(center->backend(), Backend::command);
    const std::string text = log.text();
    EXPECT_NE(text.find(std::string("cannot use the shortcuts portal: ") + GetParam().logged), std::string::npos)
        << text;
    // The X11 grab is tried after the portal and is ruled out on the offscreen platform, so the
    // log gives a reason for each backend passed over.
    EXPECT_NE(text.find("cannot use an X11 key grab: the app does not run on an X server"), std::string::npos) << text;
    EXPECT_NE(text.find("works through `vevu --capture` only"), std::string::npos) << text;
    if (GetParam().sessionClosed) {
        EXPECT_TRUE(eventually([&] { return portal.count("Close") == 1; })) << "the refused session was left open";
    } else {
        // That something did not happen can only be checked after giving it time to happen.
        aWhile();
        EXPECT_EQ(portal.count("Close"), 0U);
    }
    if (!GetParam().setup.globalShortcuts) {
        EXPECT_EQ(portal.count("CreateSession"), 0U);
    }
    // The session may linger; its presses do not count any more.
    if (!portal.session().empty()) portal.press();
    // Where CreateSession was called, session() holds a path even after a refusal, so the fake
    // does send an activation in those two cases. With no interface there is no session and no
    // press to send.
    aWhile();
    EXPECT_EQ(presses, 0);
}

// One case for each stage: no interface, so no call is made; the session refused with code 2, so
// there is nothing to close; the binding cancelled with code 1 after a granted session, which must
// then be closed.
INSTANTIATE_TEST_SUITE_P(
    Refusals, HotkeyPortalRefusalTest,
    ::testing::Values(
        Refusal{"NoInterface", {.globalShortcuts = false}, "the desktop portal offers no global shortcuts", false},
        Refusal{"SessionRefused", {.sessionAnswer = 2}, "the portal refused the session", false},
        Refusal{"BindingCancelled", {.bindAnswer = 1}, "the portal refused the shortcut", true}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

TEST_F(HotkeyPortalTest, NoPortalOnTheBusAndNoBusAtAllLeaveTheCommand) {
    {
        // The inner scope ends this centre and its log before the bus stops, so the second half
        // starts afresh with its own.
        const fixtures::LogCapture log(log::Level::info);
        const auto center = makeCenter();
        registerAndChoose(*center);
        EXPECT_EQ(center->backend(), Backend::command);
        EXPECT_TRUE(log.contains("cannot use the shortcuts portal: no desktop portal answers")) << log.text();
    }
    // From here connectBus gets an error from the stopped bus and returns null.
    bus->stop();
    const fixtures::LogCapture log(log::Level::info);
    const auto center = makeCenter();
    registerAndChoose(*center);
    EXPECT_EQ(center->backend(), Backend::command);
    EXPECT_TRUE(log.contains("cannot use the shortcuts portal: there is no session bus")) << log.text();
}

TEST_F(HotkeyPortalTest, OnlyThePortalsOwnActivationsOfCaptureOnOurSessionArePresses) {
    fixtures::FakeShortcutsPortal portal(bus->address(), {.captureBound = true});
    const auto center = makeCenter();
    registerAndChoose(*center);
    ASSERT_EQ(center->backend(), Backend::portal);

    portal.press("another");
    portal.release("another");
    // The right shortcut on a session the centre never made.
    portal.pressOnSession("/org/freedesktop/portal/desktop/session/1_1/someone_else");
    // Another program on the bus speaks in the portal's name.
    {
        // A second connection has its own unique name. Path, interface, session and id are all
        // those of a real activation, so the sender is the only thing that gives it away.
        dbus::SessionBus impostor(qtMainExecutor(), bus->address());
        (void)impostor.emitSignal({"/org/freedesktop/portal/desktop",
                                   "org.freedesktop.portal.GlobalShortcuts",
                                   "Activated",
                                   {dbus::Value::objectPath(portal.session()), dbus::Value::string("capture"),
                                    dbus::Value::uint64(1), dbus::Value::dictionary("s", "v", {})},
                                   {}});
        impostor.flush();
        aWhile();
    }
    EXPECT_EQ(presses, 0);
    // A real press at the end shows that the centre was listening all along and turned the others
    // down.
    portal.press();
    EXPECT_TRUE(eventually([&] { return presses == 1; }));
}

TEST_F(HotkeyPortalTest, ASessionThePortalClosesIsMadeAgainOnceOnTheNextCommandPressNeverInALoop) {
    fixtures::FakeShortcutsPortal portal(bus->address(), {});
    const auto center = makeCenter();
    registerAndChoose(*center);
    ASSERT_EQ(center->backend(), Backend::portal);

    // The first of two closures. The centre falls back to the command by itself, but makes no new
    // session until someone presses.
    portal.closeSession();
    ASSERT_TRUE(eventually([&] { return center->backend() == Backend::command; }));
    aWhile();
    EXPECT_EQ(portal.count("CreateSession"), 1U) << "the closure alone must not register again";

    // One command press does two things: it counts as a press, and it starts the second
    // registration.
    center->commandPressed();
    ASSERT_TRUE(eventually([&] { return center->backend() == Backend::portal; }));
    EXPECT_EQ(presses, 1) << "the command's press counts";
    EXPECT_EQ(portal.count("CreateSession"), 2U);
    // The first binding set captureBound in the fake, so the second ListShortcuts finds "capture"
    // there.
    EXPECT_EQ(portal.count("BindShortcuts"), 1U) << "the desktop kept the binding: not asked again";
    portal.press();
    ASSERT_TRUE(eventually([&] { return presses == 2; }));

    // Closed again, and this time the portal refuses the new session: one
    // more try, then the command for good.
    portal.setup.sessionAnswer = 2;
    portal.closeSession();
    ASSERT_TRUE(eventually([&] { return center->backend() == Backend::command; }));
    center->commandPressed();
    // The backend is already the command when this press comes, so waiting for the backend alone
    // would pass at once. The third CreateSession is awaited first, and the backend after it.
    ASSERT_TRUE(eventually([&] { return portal.count("CreateSession") == 3; }));
    ASSERT_TRUE(eventually([&] { return center->backend() == Backend::command; }));
    center->commandPressed();
    center->commandPressed();
    aWhile();
    // The refused try was the last: two more presses leave the count at 3.
    EXPECT_EQ(portal.count("CreateSession"), 3U);
    // Four command presses, one after the first closure and three after the second, and one
    // through the portal make 5.
    EXPECT_EQ(presses, 5);
}

TEST_F(HotkeyPortalTest, APortalThatRestartsIsFoundAgainOnTheNextCommandPress) {
    auto portal = std::make_unique<fixtures::FakeShortcutsPortal>(bus->address(), PortalSetup{});
    const auto center = makeCenter();
    registerAndChoose(*center);
    ASSERT_EQ(center->backend(), Backend::portal);

    portal->quit();
    // No call is needed for this: the centre notices that the portal's name has lost its owner.
    ASSERT_TRUE(eventually([&] { return center->backend() == Backend::command; }));
    // The new fake is built before the old one is destroyed, which works because quit() gave up
    // the name. captureBound stands for a desktop that remembers the binding across the restart,
    // as a new fake knows nothing of the old one's calls.
    portal = std::make_unique<fixtures::FakeShortcutsPortal>(bus->address(), PortalSetup{.captureBound = true});
    center->commandPressed();
    ASSERT_TRUE(eventually([&] { return center->backend() == Backend::portal; }));
    EXPECT_EQ(portal->calls, (std::vector<std::string>{"CreateSession", "ListShortcuts"}));
    portal->press();
    // The command press that woke the registration was the first, this one through the portal the
    // second.
    EXPECT_TRUE(eventually([&] { return presses == 2; }));
}

TEST_F(HotkeyPortalTest, ABusThatRestartsIsConnectedAgainOnTheNextCommandPress) {
    auto portal = std::make_unique<fixtures::FakeShortcutsPortal>(bus->address(), PortalSetup{});
    const auto center = makeCenter();
    registerAndChoose(*center);
    ASSERT_EQ(center->backend(), Backend::portal);

    bus->stop();
    // Waits until the fake has seen its connection end, so the new bus is not started while the
    // old one is still going down.
    ASSERT_TRUE(eventually([&] { return !portal->connected(); }));
    aWhile();  // the centre's own connection sees the end too
    // The old fake goes before its bus is replaced; the new one connects to the new bus's address.
    portal.reset();
    bus = std::make_unique<fixtures::PrivateSessionBus>();
    portal = std::make_unique<fixtures::FakeShortcutsPortal>(bus->address(), PortalSetup{.captureBound = true});

    center->commandPressed();
    ASSERT_TRUE(eventually([&] { return center->backend() == Backend::portal; }));
    EXPECT_EQ(portal->calls, (std::vector<std::string>{"CreateSession", "ListShortcuts"}));
    // The press that made the centre connect again is counted once, neither lost with the old bus
    // nor repeated after registering.
    EXPECT_EQ(presses, 1);
    portal->press();
    EXPECT_TRUE(eventually([&] { return presses == 2; }));
}

}  // namespace hotkey_portal_tests
}  // namespace vevu
