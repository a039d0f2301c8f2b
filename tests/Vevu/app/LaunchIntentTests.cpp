// The desktop actions' capture modes: a launch with --intent= runs its
// intent, in the first launch before the delegate exists and in a later one
// inside the running app, which then shows the panel (and for voice starts
// a recording) without the main window; and the real program as a later
// launch hands its --intent=voice to an app that records on its microphone.
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "AppDelegateFixture.hpp"
#include "AppProcess.hpp"
#include "Vevu/app/LaunchIntentRun.hpp"
#include "Vevu/app/launch/LaunchServer.hpp"
#include "Vevu/app/launch/SingleInstance.hpp"
#include "Vevu/model/ports/AppDataFolder.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "platform/files/Folders.hpp"
#include "support/FakeMicCapture.hpp"

namespace vevu {
namespace launch_intent_tests {

using namespace std::chrono_literals;

// Each handleLaunch call needs a web host beside the request. The launches here carry intents and
// no web links, so its text decides none of the results.
const std::string webHost = "web.vevu.test";

// Adds a microphone and an open vault to the delegate fixture. The later-launch tests keep one
// order: launch behind the tray, open the vault if a recording is expected, hand over the request,
// then settle before checking windows.
class LaunchIntentTest : public fixtures::AppDelegateTest {
protected:
    // The cast is unchecked, so it holds only while the fixture's model is built with a
    // FakeMicCapture.
    fixtures::FakeMicCapture& mic() const { return static_cast<fixtures::FakeMicCapture&>(*model->mic); }
    // An open vault whose microphone answers: a voice capture records.
    void openVaultWithMicrophone() {
        model->dek.set(crypto::SymmetricKey::random());
        mic().access = MicAccess{MicAccess::Kind::allowed, ""};
    }
    // Turns of the event loop and of the model's tasks, until both are idle.
    void settle() {
        // An event can start a task and a task can post an event, so a single pass could leave
        // work behind; the further rounds let such a chain run on.
        for (int round = 0; round < 3; ++round) {
            nextTurns();
            parts.rt.drain();
        }
    }
};

TEST_F(LaunchIntentTest, ALaterLaunchsIntentShowsThePanelWithItsTokenAndNoMainWindow) {
    struct Case {
        const char* name;
        std::string argument;
        bool records;
    };
    const std::vector<Case> cases = {
        {"quick", "--intent=quick", false},
        {"voice", "--intent=voice", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchBehindTheTray();
        openVaultWithMicrophone();
        // The microphone's count runs on from case to case, so the check below uses the
        // difference: 0 for quick, 1 for voice.
        const int startsBefore = mic().starts;
        // Cleared after the launch, so that front() below is the first token this hand-over
        // produced.
        tokens.clear();
        delegate->handleLaunch({{c.argument}, "intent-token"}, webHost);
        // This has to come before settle(), which runs the turn that shows the panel.
        EXPECT_FALSE(panelShows()) << "the mode is taken on the notice's turn, not inside the hand-over";
        settle();
        EXPECT_TRUE(panelShows());
        EXPECT_FALSE(mainShows()) << "an intent is no plain reopen";
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens.front(), std::optional<std::string>("intent-token"));
        EXPECT_EQ(mic().starts - startsBefore, c.records ? 1 : 0);
        EXPECT_EQ(model->isRecording.get(), c.records);
        // takeWidgetLaunch removes the mode it returns, so none here means the app had already
        // taken it, and nothing is left for the next case.
        EXPECT_EQ(widgets::takeWidgetLaunch(), widgets::WidgetLaunch::none) << "taken once";
        if (model->isRecording.get()) (void)model->stopRecording(false);
        delegate.reset();
        resetProcessState();
    }
}

TEST_F(LaunchIntentTest, AnUnknownIntentIsIgnoredAndTheLaunchIsAPlainReopen) {
    launchBehindTheTray();
    delegate->handleLaunch({{"--intent=photo"}, std::nullopt}, webHost);
    settle();
    EXPECT_TRUE(mainShows());
    EXPECT_FALSE(panelShows());
    EXPECT_FALSE(model->wantsImmediateVoice.get());
    EXPECT_EQ(widgets::takeWidgetLaunch(), widgets::WidgetLaunch::none);
}

TEST_F(LaunchIntentTest, TwoIntentsBeforeTheAppLooksAreOneCaptureOfTheLast) {
    launchBehindTheTray();
    openVaultWithMicrophone();
    // No turn of the event loop runs between the three calls, so the mode goes from quick to voice
    // to voice before a notice is handled. The first notice takes voice and the other two find
    // nothing.
    delegate->handleLaunch({{"--intent=quick"}, std::nullopt}, webHost);
    delegate->handleLaunch({{"--intent=voice"}, std::nullopt}, webHost);
    delegate->handleLaunch({{"--intent=voice"}, std::nullopt}, webHost);
    settle();
    EXPECT_EQ(mic().starts, 1) << "three notices, one mode taken";
    EXPECT_TRUE(model->isRecording.get()) << "a second voice run would have stopped it";
    EXPECT_TRUE(panelShows());
}

TEST_F(LaunchIntentTest, TheFirstLaunchsIntentRunsBeforeTheDelegateAndShowsOnlyThePanel) {
    struct Case {
        const char* name;
        LaunchIntent intent;
        bool trayItem;
        bool main;
        bool voice;
    };
    const std::vector<Case> cases = {
        {"quick with a tray item", LaunchIntent::quick, true, false, false},
        {"voice with a tray item", LaunchIntent::voice, true, false, true},
        {"quick without a tray host: the main window too", LaunchIntent::quick, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before launch(), which has to find the tray host present or absent.
        trayHostRuns = c.trayItem;
        LaunchArguments arguments;
        arguments.intent = c.intent;
        // Runs before launch(), as in the program's first start: the mode waits without a delegate
        // until launch() takes it. That is why the checks below need no settle() first.
        performLaunchIntent(c.intent);
        launch(arguments);
        EXPECT_EQ(mainShows(), c.main);
        // The vault is not opened in this test, so the voice request is read from the model's flag
        // and not from a recording.
        EXPECT_EQ(model->wantsImmediateVoice.get(), c.voice) << "vevu://voice went to the model";
        EXPECT_EQ(widgets::takeWidgetLaunch(), widgets::WidgetLaunch::none) << "taken by the last launch step";
        if (c.trayItem) {
            EXPECT_TRUE(panelShows());
        }
        settle();
        delegate.reset();
        resetProcessState();
        // The model outlives the delegate. Without this, the voice case would leave the flag true
        // and the quick case after it, which expects false, would fail.
        model->wantsImmediateVoice.set(false);
        model->armVoiceVevu.set(false);
    }
}

// The instance name the program claims for these arguments.
std::string instanceName(const std::vector<std::string>& arguments) {
    // Must give the name the program works out from the same arguments. With another name the
    // later launch would find no running instance to hand over to, and the wait for its request
    // would time out.
    std::string name(AppDataFolder::name(IdentityEndpoints::resolved(arguments, /*allowLocal=*/true)));
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

TEST_F(LaunchIntentTest, TheProgramAsALaterLaunchHandsItsVoiceIntentToTheRunningAppWhichRecords) {
    // Comes first because it sets the runtime folder's variable: the claim below and the child
    // process must both look in the same private folder.
    const fixtures::AppProcessEnvironment environment;
    // This test is the running app: it holds the instance and listens.
    const InstanceClaim claim =
        SingleInstance::claim(files::runtimeFolder(), instanceName(environment.arguments()), LaunchRequest{});
    ASSERT_FALSE(claim.forwarded);
    // Declared after the claim, so it is destroyed first and stops listening while the instance is
    // still held.
    LaunchServer laterLaunches(claim.socket);
    launchBehindTheTray();
    openVaultWithMicrophone();
    std::vector<LaunchRequest> received;
    laterLaunches.setHandler([&](const LaunchRequest& request) {
        received.push_back(request);
        delegate->handleLaunch(request, webHost);
    });

    std::vector<std::string> command{VEVU_PROGRAM};
    for (const std::string& argument : environment.arguments()) command.push_back(argument);
    command.emplace_back("--intent=voice");
    fixtures::AppProcess later(command);
    // The server answers on this thread's event loop, so the loop has to turn before waitForExit
    // blocks the thread; otherwise the later launch would wait for an answer while the test waits
    // for its exit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 60'000));
    EXPECT_EQ(later.waitForExit(30s), std::optional<int>(0)) << "the later launch hands over and ends";
    // Stops the test unless exactly one request came, which also guards the received[0] below.
    ASSERT_EQ(received.size(), 1U);
    EXPECT_NE(std::find(received[0].arguments.begin(), received[0].arguments.end(), "--intent=voice"),
              received[0].arguments.end())
        << "forwarded verbatim";

    settle();
    EXPECT_EQ(mic().starts, 1);
    EXPECT_TRUE(model->isRecording.get());
    EXPECT_TRUE(panelShows());
    EXPECT_FALSE(mainShows());
    (void)model->stopRecording(false);
}

}  // namespace launch_intent_tests
}  // namespace vevu
