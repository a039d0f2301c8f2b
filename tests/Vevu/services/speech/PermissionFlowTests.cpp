// The microphone and speech permission checks over a platform that asks:
// the decision order, the prompt sequence around the question, and the wait
// for the app to come to the front.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SpeechFakes.hpp"
#include "Vevu/services/speech/PermissionFlow.hpp"
#include "support/ModelRuntime.hpp"

namespace vevu::speech {
namespace {

using fixtures::speech::FakePermissionPlatform;
using Kind = MicAccess::Kind;

// Runs PermissionFlow against a scripted platform and a clock that moves only when a test moves
// it. A test sets the platform's states and answers first, builds the flow over it, spawns
// requestAccess or speechPermission as a task, and lets the runtime work before it reads results.
// Outcomes come from the task handle, side effects from what the platform and the panel recorded.
// The platform has to outlive the flow, which works on it by reference. The text below starts the
// message whenever a question was put and nothing came of it.
const std::string notShown = "macOS did not show the microphone question. ";
// The settings page tried first; the older address below is tried only when this one does not
// open.
const std::string newSettings =
    "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_Microphone";
const std::string oldSettings = "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone";

// One row of the decision table: the state before the check, then the result and the side effects
// it must leave.
struct AccessCase {
    const char* name;
    std::function<void(FakePermissionPlatform&)> setUp;
    MicAccess outcome;
    bool prompted;
    // The addresses tried, in order, including those that failed to open.
    std::vector<std::string> opened;
};

std::vector<AccessCase> accessCases() {
    // The denial arrives while the question is being put, so it counts as refused and opens no
    // settings page. A denial that stood before the check gives turnedOff instead. The inner
    // lambda keeps a reference to the platform that stores it, so that platform must stay where it
    // is.
    const auto denyWhenAsked = [](FakePermissionPlatform& p) {
        p.onRecordAsked = [&p] { p.record = RecordPermission::denied; };
    };
    // In the last four rows nothing answers and neither state changes, so the prompt has been
    // shown and the result is still notAsked. The text after the common start then depends on the
    // build: background-only, signature unreadable, entitlement signed or entitlement missing.
    return {
        {"a build that cannot ask",
         [](FakePermissionPlatform& p) {
             // The permission is granted as well, which proves that a problem with the build is
             // looked at before any permission state.
             p.problem = "No microphone was found.";
             p.record = RecordPermission::granted;
         },
         {Kind::notAsked, "No microphone was found."},
         false,
         {}},
        {"record permission granted",
         [](FakePermissionPlatform& p) { p.record = RecordPermission::granted; },
         {Kind::allowed, ""},
         false,
         {}},
        {"capture already authorised",
         [](FakePermissionPlatform& p) { p.capture = CaptureAuthorization::authorized; },
         {Kind::allowed, ""},
         false,
         {}},
        {"record permission denied before",
         [](FakePermissionPlatform& p) {
             p.record = RecordPermission::denied;
             // Both pages would open, yet only the newer one is expected: the flow stops at the
             // first that opens.
             p.openableAddresses = {newSettings, oldSettings};
         },
         {Kind::turnedOff, ""},
         false,
         {newSettings}},
        {"capture restricted, the newer settings page missing",
         [](FakePermissionPlatform& p) {
             // Restricted capture is handled as denied capture is: turnedOff, with the settings
             // opened and no question put.
             p.capture = CaptureAuthorization::restricted;
             // Only the older page opens, so the failed try at the newer one is recorded ahead of
             // it.
             p.openableAddresses = {oldSettings};
         },
         {Kind::turnedOff, ""},
         false,
         {newSettings, oldSettings}},
        {"capture denied, no settings page at all",
         [](FakePermissionPlatform& p) { p.capture = CaptureAuthorization::denied; },
         {Kind::turnedOff, ""},
         false,
         {newSettings, oldSettings}},
        {"asked, and the user allows",
         [](FakePermissionPlatform& p) { p.recordAnswer = true; },
         {Kind::allowed, ""},
         true,
         {}},
        {"asked, and the record answer came through the states",
         [](FakePermissionPlatform& p) { p.onRecordAsked = [&p] { p.record = RecordPermission::granted; }; },
         {Kind::allowed, ""},
         true,
         {}},
        {"asked, the capture question gives access",
         [](FakePermissionPlatform& p) { p.captureAnswer = true; },
         {Kind::allowed, ""},
         true,
         {}},
        {"asked, and the user refuses", denyWhenAsked, {Kind::refused, ""}, true, {}},
        {"never asked, a background-only build",
         [](FakePermissionPlatform& p) { p.backgroundOnly = true; },
         {Kind::notAsked, notShown + "This build is still background-only."},
         true,
         {}},
        {"never asked, the signature unreadable",
         [](FakePermissionPlatform& p) { p.entitlement = AudioInputEntitlement::unreadable; },
         {Kind::notAsked, notShown + "The app signature could not be read."},
         true,
         {}},
        {"never asked, the entitlement signed",
         [](FakePermissionPlatform& p) { p.entitlement = AudioInputEntitlement::present; },
         {Kind::notAsked, notShown + "The microphone entitlement is signed. Quit the Xcode run and open the built "
                                     "Vevu app, then try the mic again."},
         true,
         {}},
        {"never asked, the entitlement missing",
         [](FakePermissionPlatform& p) { p.entitlement = AudioInputEntitlement::missing; },
         {Kind::notAsked, notShown + "The microphone entitlement is not in this app's signature. Quit Xcode, delete "
                                     "~/Library/Developer/Xcode/DerivedData/Vevu-*, then build again."},
         true,
         {}},
    };
}

TEST(PermissionFlow, DecidesMicrophoneAccessInItsOrderAndAsksOnlyWhileTheQuestionIsOpen) {
    // Every row gets its own runtime, platform and flow, so no answer or recorded event carries
    // over to the next.
    for (const AccessCase& c : accessCases()) {
        SCOPED_TRACE(c.name);
        fixtures::ModelRuntime rt;
        FakePermissionPlatform platform;
        c.setUp(platform);
        PermissionFlow flow(platform, rt.clock);

        const async::TaskHandle<MicAccess> access = async::spawn(rt.runtime, flow.requestAccess());
        // Five seconds is well past the 1.5-second wait for the app to become active, so even the
        // slowest prompt has ended.
        rt.advance(5);

        ASSERT_TRUE(access.done());
        EXPECT_EQ(access.get(), c.outcome);
        // The count also shows that a prompt uses a single window, even where the record question
        // brings nothing and the capture question follows.
        EXPECT_EQ(platform.windows.size(), c.prompted ? 1U : 0U);
        EXPECT_EQ(platform.openedAddresses, c.opened);
        EXPECT_EQ(platform.policy, ActivationPolicy::accessory);
        EXPECT_FALSE(platform.windowOpen);
        // Without a prompt the platform must see no event whatsoever, not even a brief change of
        // activation policy.
        if (!c.prompted) {
            EXPECT_TRUE(platform.events.empty());
        }
    }
}

// The panel as the prompt sequence sees it, with what was done to it.
struct FakePanel {
    // Empty stands for a panel without a window. The hook reads it at the time of the call, so a
    // test may set it after handing out the hooks.
    std::optional<WindowFrame> frame;
    std::vector<std::string> events;

    // The hooks hold a pointer to this object, so the panel must outlive the flow and must not be
    // moved. The tests declare it before the flow, which is therefore destroyed first.
    PanelHooks hooks() {
        // std::to_string writes six decimals, so a call with 2 seconds is recorded as "suppress
        // 2.000000". Reading the frame is not recorded.
        return {.frame = [this] { return frame; },
                .suppressFor = [this](double seconds) { events.push_back("suppress " + std::to_string(seconds)); },
                .hide = [this] { events.push_back("hide"); },
                .bringToFront = [this] { events.push_back("front"); }};
    }
};

TEST(PermissionFlow, APromptPutsTheQuestionInFrontOfThePanelAndEverythingBackAfterwards) {
    fixtures::ModelRuntime rt;
    FakePermissionPlatform platform;
    platform.recordAnswer = true;
    FakePanel panel;
    panel.frame = WindowFrame{50, 60, 300, 200};
    PermissionFlow flow(platform, rt.clock);
    flow.setPanel(panel.hooks());

    const async::TaskHandle<MicAccess> access = async::spawn(rt.runtime, flow.requestAccess());
    rt.advance(5);

    EXPECT_EQ(access.get().kind, Kind::allowed);
    // The panel is suppressed before it is hidden, and comes to the front once the prompt is over.
    // This list and the platform's are separate, so they prove no order between each other.
    EXPECT_EQ(panel.events, (std::vector<std::string>{"suppress 2.000000", "hide", "front"}));
    // The app turns regular before the window shows and is activated before the question is put.
    // Afterwards the window closes first, and only then does the app return to accessory.
    EXPECT_EQ(platform.events, (std::vector<std::string>{"regular", "show window", "activate", "ask record in front",
                                                         "close window", "accessory"}));
    ASSERT_EQ(platform.windows.size(), 1U);
    EXPECT_EQ(platform.windows[0].first, "macOS is asking for the microphone.");
    // The panel's frame is passed on unchanged, although 300 is narrow: widening is left to the
    // window itself.
    EXPECT_EQ(platform.windows[0].second, (WindowFrame{50, 60, 300, 200}));
}

TEST(PermissionFlow, WithoutAPanelTheWindowTakesTheDefaultPlaceAndNoPanelComesBack) {
    fixtures::ModelRuntime rt;
    FakePermissionPlatform platform;
    FakePanel panel;  // no panel window
    PermissionFlow flow(platform, rt.clock);
    flow.setPanel(panel.hooks());

    (void)async::spawn(rt.runtime, flow.requestAccess());
    rt.advance(5);

    ASSERT_EQ(platform.windows.size(), 1U);
    EXPECT_EQ(platform.windows[0].second, (WindowFrame{0, 0, 420, 220}));
    // Suppression is asked for even without a panel window, but hide and bringToFront are left
    // out, so a panel that was not there does not appear after the prompt.
    EXPECT_EQ(panel.events, std::vector<std::string>{"suppress 2.000000"});
}

// When the question is put: 300 ms after the look that finds the app
// active, or at the first look after the 1.5-second deadline.
TEST(PermissionFlow, AsksOnceTheAppIsActiveOrOnceTheDeadlineHasPassed) {
    struct Timing {
        bool becomesActive;
        double askedAfter;
    };
    // An active app is found at the first look, at 0 s, and the 0.3 s pause follows. An app that
    // never becomes active is asked at 1.5 s with no pause added, so 1.8 s would fail.
    for (const Timing t : {Timing{true, 0.3}, Timing{false, 1.5}}) {
        SCOPED_TRACE(t.becomesActive);
        fixtures::ModelRuntime rt;
        FakePermissionPlatform platform;
        platform.becomesActive = t.becomesActive;
        std::optional<MonotonicTime> askedAt;
        // Notes the moment of the question itself, which the platform's event list does not hold.
        platform.onRecordAsked = [&] { askedAt = rt.clock.continuousNow(); };
        PermissionFlow flow(platform, rt.clock);
        // Read before the spawn, so that the measured time covers the whole flow.
        const MonotonicTime started = rt.clock.continuousNow();

        (void)async::spawn(rt.runtime, flow.requestAccess());
        // The task's handle was dropped at once, and the task must still run on to its question:
        // dropping a handle does not cancel.
        rt.advance(5);

        ASSERT_TRUE(askedAt);
        EXPECT_NEAR(std::chrono::duration<double>(*askedAt - started).count(), t.askedAfter, 0.001);
    }
}

TEST(PermissionFlow, TheSpeechStepAsksOnlyWhenNothingIsDetermined) {
    struct SpeechCase {
        SpeechAuthorization status;
        std::optional<SpeechAuthorization> answer;
        SpeechAuthorization outcome;
        bool prompted;
    };
    // A determined status is returned as it is. Restricted therefore stays restricted here, unlike
    // for the microphone, where it becomes turnedOff.
    const std::vector<SpeechCase> cases = {
        {SpeechAuthorization::authorized, std::nullopt, SpeechAuthorization::authorized, false},
        {SpeechAuthorization::restricted, std::nullopt, SpeechAuthorization::restricted, false},
        {SpeechAuthorization::notDetermined, SpeechAuthorization::authorized, SpeechAuthorization::authorized, true},
        {SpeechAuthorization::notDetermined, SpeechAuthorization::denied, SpeechAuthorization::denied, true},
    };
    for (const SpeechCase& c : cases) {
        fixtures::ModelRuntime rt;
        FakePermissionPlatform platform;
        platform.speech = c.status;
        platform.speechAnswer = c.answer;
        PermissionFlow flow(platform, rt.clock);

        const async::TaskHandle<SpeechAuthorization> step = async::spawn(rt.runtime, flow.speechPermission());
        rt.advance(5);

        EXPECT_EQ(step.get(), c.outcome);
        EXPECT_EQ(platform.windows.size(), c.prompted ? 1U : 0U);
        if (c.prompted) {
            EXPECT_EQ(platform.windows[0].first, "macOS is asking to transcribe on this Mac.");
        }
        EXPECT_EQ(platform.policy, ActivationPolicy::accessory);
    }
}

// A prompt whose task is cancelled does not go on waiting for the app to
// come to the front, and still puts everything back.
TEST(PermissionFlow, ACancelledPromptStillClosesItsWindowAndReturnsToAccessory) {
    fixtures::ModelRuntime rt;
    FakePermissionPlatform platform;
    // Keeps the prompt in its wait for the front, so that the cancel arrives there.
    platform.becomesActive = false;
    PermissionFlow flow(platform, rt.clock);

    const async::TaskHandle<SpeechAuthorization> step = async::spawn(rt.runtime, flow.speechPermission());
    // Runs the task up to that wait without moving the clock.
    rt.drain();
    step.cancel();
    rt.drain();

    EXPECT_TRUE(step.done());
    // No timer may be left behind: the task ended through the cancel, not because the deadline
    // passed.
    EXPECT_EQ(rt.clock.nextWake(), std::nullopt);
    EXPECT_FALSE(platform.windowOpen);
    EXPECT_EQ(platform.policy, ActivationPolicy::accessory);
}

}  // namespace
}  // namespace vevu::speech
