// The application delegate's decisions over the real model, panel and
// window manager, offscreen: what a launch shows, a desktop widget's
// launch, the automatic panel on activation, the hot key, opened links and
// web links, a later launch's hand-over and token, and the quit decision
// with its bounded flush.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AppDelegateFixture.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/update/AppUpdater.hpp"
#include "inlets/LocalCapture.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "support/FakeListenerHandOff.hpp"
#include "support/FakeListenerQueue.hpp"
#include "support/MemoryVaultRecords.hpp"

namespace vevu {
namespace app_delegate_tests {

using fixtures::AppDelegateTest;

// Each test starts a delegate over the fixture's model, drives it through an entry point such as a
// launch, a hot-key press, a link or a quit request, and reads the outcome from window visibility
// and the fixture's recorded tokens, activations and quits. The model, its settings and the
// recording lists belong to the fixture and outlive a delegate. Tests that loop over cases
// therefore drop the delegate, reset the process-wide state and undo what they left in the model
// before the next pass. Model time moves with advance, while work posted to Qt's loop waits for
// nextTurns, so the order of the two decides several results.
const std::string webHost = "web.vevu.test";

// Sets the links alone; the other launch arguments keep their defaults. The list is taken by value
// so it can be moved in.
LaunchArguments linksLaunch(std::vector<std::string> links) {
    LaunchArguments launch;
    launch.links = std::move(links);
    return launch;
}

// --- Launch ---

TEST_F(AppDelegateTest, ALaunchShowsTheMainWindowUnlessItCameToOpenLinksWhileTheTrayItemShows) {
    struct Case {
        const char* name;
        LaunchArguments launch;
        // The setting and the tray host are separate conditions, and the tray item can be seen
        // only when both hold. With the setting on and no host, a link launch still has to show
        // the main window, or nothing of the app could be reached.
        bool settingShown;
        bool trayHost;
        bool mainShown;
    };
    const std::vector<Case> cases = {
        {"a default launch", {}, true, true, true},
        {"launched to open a link", linksLaunch({"vevu://capture"}), true, true, false},
        {"to open a link with the tray item switched off", linksLaunch({"vevu://capture"}), false, true, true},
        {"to open a link with no tray host", linksLaunch({"vevu://capture"}), true, false, true},
        {"a default launch with the tray item off", {}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parts.settings.setValue(GeneralSettings::showMenuBarItemKey, JSONValue(c.settingShown));
        // The fixture's trayAvailable callback reads this flag whenever it is called, so the flag
        // and the setting are both in place before the launch decides what to show.
        trayHostRuns = c.trayHost;
        launch(c.launch);
        EXPECT_EQ(mainShows(), c.mainShown);
        EXPECT_EQ(listenerStarts, 1);
        // The next line dereferences the poll, so a missing one has to stop the test here.
        ASSERT_NE(delegate->cloudPoll(), nullptr);
        EXPECT_TRUE(delegate->cloudPoll()->poll().armedInterval()) << "the first poll is armed at launch";
        delegate.reset();
        resetProcessState();
        // The counter belongs to the fixture, not to the delegate; left alone, it would be 2 in
        // the second pass.
        listenerStarts = 0;
    }
}

TEST_F(AppDelegateTest, WithTheTrayItemSwitchedOffTheItemHidesAndThePanelStaysAwayForHalfASecond) {
    hideMenuBarItemSetting();
    launch();
    EXPECT_FALSE(delegate->panel()->statusItem().isVisible());
    EXPECT_FALSE(panelShows());
    ASSERT_TRUE(PanelController::suppressedUntil);
    // The suppression is a point on the model's clock in milliseconds. That clock has not been
    // advanced since the launch, so now() is still the launch's time and the end lies exactly 500
    // ms ahead.
    EXPECT_DOUBLE_EQ(*PanelController::suppressedUntil, now() + 500);
    EXPECT_TRUE(mainShows());
}

TEST_F(AppDelegateTest, TheTraySettingChangedInTheWindowsShowsOrHidesTheItemAndPutsThePanelAway) {
    launch();
    // The panel has to be on screen first, or its absence after the setting changes would prove
    // nothing.
    delegate->hotKeyPressed();
    ASSERT_TRUE(panelShows());
    delegate->windows()->onMenuBarItemChange(false);
    EXPECT_FALSE(delegate->panel()->statusItem().isVisible());
    EXPECT_FALSE(panelShows());
    delegate->windows()->onMenuBarItemChange(true);
    EXPECT_TRUE(delegate->panel()->statusItem().isVisible());
}

TEST_F(AppDelegateTest, ALinkOfTheFirstLaunchReachesTheModelAndShowsThePanel) {
    launch(linksLaunch({"vevu://capture?text=call%20Ada"}));
    // The link's percent-encoding is undone on the way to the model: call%20Ada arrives as "call
    // Ada".
    EXPECT_EQ(model->captureDraft.get(), "call Ada");
    EXPECT_TRUE(panelShows());
    EXPECT_FALSE(mainShows());
}

// --- Widget launches ---

TEST_F(AppDelegateTest, AWidgetLaunchRecordedBeforeTheLaunchIsTakenAtItsEnd) {
    struct Case {
        const char* name;
        widgets::WidgetLaunch recorded;
        bool panel;
        bool voiceWanted;
    };
    const std::vector<Case> cases = {
        {"quick capture", widgets::WidgetLaunch::quickCapture, true, false},
        {"voice capture", widgets::WidgetLaunch::voiceCapture, true, true},
        {"nothing pending", widgets::WidgetLaunch::none, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trayHostRuns = true;
        // The launch is recorded before any delegate exists, so didFinishLaunching has to pick it
        // up by itself; no event loop turn is run for it here.
        if (c.recorded != widgets::WidgetLaunch::none) widgets::recordWidgetLaunch(c.recorded);
        launch();
        EXPECT_EQ(panelShows(), c.panel);
        EXPECT_EQ(model->wantsImmediateVoice.get(), c.voiceWanted) << "vevu://voice went to the model";
        // Taking a recorded launch also clears it, so reading none here shows that the delegate
        // has already consumed it.
        EXPECT_EQ(widgets::takeWidgetLaunch(), widgets::WidgetLaunch::none) << "taken once";
        delegate.reset();
        resetProcessState();
        // The model outlives the delegate, and the voice case leaves this flag on. Without the
        // reset, the "nothing pending" case after it would find voice still wanted.
        model->wantsImmediateVoice.set(false);
    }
}

TEST_F(AppDelegateTest, AVoiceWidgetLaunchHandsTheVoiceLinkToTheModelBeforeThePanelShows) {
    launch();
    delegate->windows()->mainWindow()->close();
    std::vector<bool> panelShownWhenVoiceWanted;
    // The observer samples the panel's visibility at the moment the flag turns true, which makes
    // the order of the two steps visible. A single false means one voice request, made while the
    // panel was still hidden.
    const auto token = model->wantsImmediateVoice.observe([&](bool wanted) {
        if (wanted) panelShownWhenVoiceWanted.push_back(panelShows());
    });
    widgets::recordWidgetLaunch(widgets::WidgetLaunch::voiceCapture);
    nextTurns();
    EXPECT_EQ(panelShownWhenVoiceWanted, std::vector<bool>{false});
    EXPECT_TRUE(panelShows());
    // The observer refers to a local vector, while the model lives on until the fixture is
    // destroyed, so it has to be removed before the body returns.
    model->wantsImmediateVoice.unobserve(token);
}

TEST_F(AppDelegateTest, QuickThenVoiceBeforeTheAppLooksIsOneVoiceCapture) {
    launch();
    delegate->windows()->mainWindow()->close();
    int voiceRequests = 0;
    const auto token = model->wantsImmediateVoice.observe([&](bool wanted) { voiceRequests += wanted ? 1 : 0; });
    widgets::recordWidgetLaunch(widgets::WidgetLaunch::quickCapture);
    // Both launches are recorded before the event loop gets a turn, so the delegate looks only
    // once both have been made, and one voice request must come out of the two.
    widgets::recordWidgetLaunch(widgets::WidgetLaunch::voiceCapture);
    nextTurns();
    // Work may wait in Qt's loop and in the model's runtime, so both are run, and then the loop
    // once more for anything the runtime posted. A late second request would then still be
    // counted.
    parts.rt.drain();
    nextTurns();
    EXPECT_EQ(voiceRequests, 1);
    EXPECT_TRUE(model->armVoiceVevu.get()) << "the locked vault records once it is unlocked";
    model->wantsImmediateVoice.unobserve(token);
}

// --- The automatic panel ---

TEST_F(AppDelegateTest, BecomingActiveShowsThePanelOnlyWhenNothingSpeaksAgainstIt) {
    struct Case {
        const char* name;
        // The steps run after each pass has launched its delegate. They capture this rather than
        // the delegate, which does not exist yet when the table is built.
        std::function<void()> arrange;
        bool panel;
    };
    const std::vector<Case> cases = {
        {"nothing in the way", [] {}, true},
        {"the main window open", [this] { delegate->windows()->showMain(); }, false},
        {"recording", [this] { model->isRecording.set(true); }, false},
        {"voice capture wanted", [this] { model->wantsImmediateVoice.set(true); }, false},
        {"a hide 0.4 s ago",
         [this] {
             // A hide through the controller starts the 500 ms suppression. After 0.4 s, 100 ms of
             // it remain and the panel stays away; in the next case 0.6 s have passed and it may
             // show.
             delegate->panel()->hide();
             advance(0.4);
         },
         false},
        {"a hide 0.6 s ago",
         [this] {
             delegate->panel()->hide();
             advance(0.6);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchBehindTheTray();
        delegate->panel()->hide();
        // The hide above starts a suppression of its own; left in place, it would keep the panel
        // away even in the case with nothing in the way.
        PanelController::suppressedUntil.reset();
        c.arrange();
        delegate->applicationDidBecomeActive();
        EXPECT_EQ(panelShows(), c.panel);
        EXPECT_TRUE(activations.empty()) << "shown without activation";
        // Becoming active also posts a second try for the next turn. Running it here checks that
        // it obeys the same conditions as the first.
        nextTurns();
        EXPECT_EQ(panelShows(), c.panel) << "the second try changes nothing";
        delegate.reset();
        resetProcessState();
        model->isRecording.set(false);
        model->wantsImmediateVoice.set(false);
    }
}

TEST_F(AppDelegateTest, TheSecondTryOnTheNextTurnShowsThePanelAgainWhenItWentMeanwhile) {
    launchBehindTheTray();
    delegate->panel()->panel().hide();  // gone without a hide's suppression
    delegate->showPanelAutomatically();
    ASSERT_TRUE(panelShows());
    // Hiding the widget itself goes round the controller and sets no suppression, so the try
    // already posted for the next turn is free to show the panel again.
    panel().hide();
    nextTurns();
    EXPECT_TRUE(panelShows());
}

TEST_F(AppDelegateTest, BecomingActiveRefreshesWhenThePullIsOlderThanTwoSecondsAndReArmsThePoll) {
    launch();
    // The launch has armed a poll already, so only the growth of this count tells what becoming
    // active adds.
    const std::size_t armedBefore = timers.started.size();
    pollModel.calls.clear();
    delegate->applicationDidBecomeActive();
    // The 2 is the age in seconds that a pull may have before it is refreshed.
    EXPECT_EQ(pollModel.calls, std::vector<std::string>{"refresh(2)"});
    EXPECT_EQ(timers.started.size(), armedBefore + 1);
    // One more timer was started, yet one is armed in all, so the earlier timer was replaced
    // rather than joined by a second.
    EXPECT_EQ(timers.armed(), 1) << "one poll armed at a time";
}

// --- The hot key ---

TEST_F(AppDelegateTest, TheHotKeyTogglesThePanelWithActivationAndItsHideKeepsItAwayForHalfASecond) {
    launchBehindTheTray();
    delegate->panel()->hide();
    PanelController::suppressedUntil.reset();

    delegate->hotKeyPressed();
    EXPECT_TRUE(panelShows());
    EXPECT_EQ(panelActivations(), 1);
    // The highlight follows the panel on a later turn, so the loop has to run before it is read,
    // here and after the hide below.
    nextTurns();
    EXPECT_TRUE(delegate->panel()->isHighlighted());

    delegate->hotKeyPressed();
    EXPECT_FALSE(panelShows());
    nextTurns();
    EXPECT_FALSE(delegate->panel()->isHighlighted());

    advance(0.4);
    delegate->applicationDidBecomeActive();
    EXPECT_FALSE(panelShows()) << "within the suppression";
    // The two steps add up to 0.6 s since the hide, past the 0.5 s limit. The refused try at 0.4 s
    // must not have started the suppression anew, or the panel would still be away.
    advance(0.2);
    delegate->applicationDidBecomeActive();
    EXPECT_TRUE(panelShows());
}

TEST_F(AppDelegateTest, APressRightAfterThePanelLostTheActivationStillShowsIt) {
    launchBehindTheTray();
    delegate->hotKeyPressed();
    ASSERT_TRUE(panelShows());
    delegate->panel()->handleOutsideClick();  // the panel lost the activation: hidden
    ASSERT_FALSE(panelShows());
    advance(0.1);
    delegate->hotKeyPressed();
    EXPECT_TRUE(panelShows()) << "a tray click's grace is not the hot key's";
}

TEST_F(AppDelegateTest, WithoutATrayItemTheHotKeyOpensANewCaptureInTheMainWindow) {
    for (const bool settingOff : {true, false}) {
        SCOPED_TRACE(settingOff ? "the tray item switched off" : "no tray host");
        if (settingOff) hideMenuBarItemSetting();
        // Exactly one cause applies in each pass: first the setting is off while a tray host runs,
        // then the setting is back at its default and the host is missing.
        trayHostRuns = settingOff;
        launch();
        delegate->windows()->mainWindow()->close();
        // An open note is put in place so that the new capture has something to clear.
        model->windowNoteId.set("note-1");
        delegate->hotKeyPressed();
        EXPECT_TRUE(mainShows());
        EXPECT_FALSE(panelShows());
        EXPECT_EQ(model->windowNoteId.get(), std::nullopt) << "New Vevu";
        delegate.reset();
        resetProcessState();
        // Removing the key brings back the default, so the second pass tests the missing tray host
        // alone.
        parts.settings.remove(GeneralSettings::showMenuBarItemKey);
    }
}

// --- Links ---

TEST_F(AppDelegateTest, CheckingForUpdatesBringsTheAppForwardFirstAndOnlyWhileTheDelegateLives) {
    launch();
    ASSERT_TRUE(mainShows());
    activations.clear();
    UpdateMenuTarget::shared().check();
    ASSERT_EQ(activations.size(), 1U);
    EXPECT_EQ(activations.front(), delegate->windows()->mainWindow()) << "the window in front, activated";

    // Nothing of the app on screen: nothing shows, nothing is activated.
    launchBehindTheTray();
    // The fixture keeps one activation list across delegates, so entries from before the check
    // have to go for an empty list to mean anything.
    activations.clear();
    UpdateMenuTarget::shared().check();
    EXPECT_TRUE(activations.empty());
    EXPECT_FALSE(mainShows());
    EXPECT_FALSE(panelShows());

    delegate.reset();
    activations.clear();
    UpdateMenuTarget::shared().check();  // the process's target outlives the delegate
    EXPECT_TRUE(activations.empty());
}

TEST_F(AppDelegateTest, OpenedLinksActivateTheAppOnlyForVoice) {
    struct Case {
        const char* name;
        std::vector<std::string> links;
        int activations;
    };
    // The panel shows in all three cases, even for an empty list; only the activation differs. One
    // voice link among others is enough, and its scheme and host match whatever their letter case.
    const std::vector<Case> cases = {
        {"a capture link", {"vevu://capture?text=hi"}, 0},
        {"no link at all", {}, 0},
        {"voice among others", {"vevu://capture?text=hi", "VEVU://Voice"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchBehindTheTray();
        delegate->panel()->hide();
        delegate->openURLs(c.links);
        EXPECT_TRUE(panelShows());
        EXPECT_EQ(panelActivations(), c.activations);
        delegate.reset();
        resetProcessState();
        activations.clear();
    }
}

TEST_F(AppDelegateTest, EveryLinkReachesTheModelInOrder) {
    launchBehindTheTray();
    delegate->openURLs({"vevu://capture?text=one", "vevu://capture?text=two"});
    // The second text is added on a new line below the first, so this one value proves both that
    // no link was lost and that their order was kept.
    EXPECT_EQ(model->captureDraft.get(), "one\ntwo");
}

TEST_F(AppDelegateTest, ANoteWebLinkOpensThePanelOnlyWhileTheVaultIsLocked) {
    struct Case {
        const char* name;
        std::string link;
        bool unlocked;
        bool panel;
    };
    const std::vector<Case> cases = {
        {"a note link, unlocked", "https://" + webHost + "/notes/note-1", true, false},
        {"a note link, locked", "https://" + webHost + "/notes/note-1", false, true},
        {"another page, unlocked", "https://" + webHost + "/pricing", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchBehindTheTray();
        delegate->panel()->hide();
        // A key in dek is what makes the vault count as unlocked; the locked case leaves it empty.
        if (c.unlocked) model->dek.set(crypto::SymmetricKey::random());
        // The link counts as handled in every case, including the page that is no note and the
        // note that has to wait for the unlock.
        EXPECT_TRUE(delegate->continueActivity(c.link));
        EXPECT_EQ(panelShows(), c.panel);
        EXPECT_EQ(panelActivations(), c.panel ? 1 : 0);
        delegate.reset();
        resetProcessState();
        activations.clear();
        // The key stays in the model when the delegate goes, so without this the locked case would
        // run with the first case's key.
        model->dek.set(std::nullopt);
    }
}

// --- Later launches ---

TEST_F(AppDelegateTest, APlainLaterLaunchBringsTheMainWindowWithItsToken) {
    launchBehindTheTray();
    tokens.clear();
    delegate->handleLaunch({{}, "launch-token"}, webHost);
    EXPECT_TRUE(mainShows());
    // Comparing the whole list also proves that the window was brought forward just once.
    EXPECT_EQ(tokens, (std::vector<std::optional<std::string>>{"launch-token"}));

    delegate->hotKeyPressed();
    EXPECT_EQ(tokens.back(), std::nullopt) << "a token serves its own launch once";
}

TEST_F(AppDelegateTest, ALaterCaptureLaunchIsOneHotKeyPressWithItsToken) {
    launchBehindTheTray();
    delegate->panel()->hide();
    tokens.clear();
    delegate->handleLaunch({{"--capture"}, "capture-token"}, webHost);
    // The capture press is posted to the event loop rather than made inside handleLaunch, so the
    // panel and the token are checked only after some turns.
    nextTurns();
    EXPECT_TRUE(panelShows());
    EXPECT_EQ(panelActivations(), 1);
    EXPECT_EQ(tokens, (std::vector<std::optional<std::string>>{"capture-token"}));
    EXPECT_FALSE(mainShows());
}

TEST_F(AppDelegateTest, ATokenTooOldForItsLaunchIsNotUsed) {
    launchBehindTheTray();
    delegate->panel()->hide();
    tokens.clear();
    delegate->handleLaunch({{"--capture"}, "late-token"}, webHost);
    // The model's clock moves before the loop gets a turn, so the posted press finds its token
    // expired. The limit is in milliseconds and advance takes seconds, hence the division; the
    // added second puts it clearly past the limit.
    advance(AppDelegate::launchTokenMillis / 1000 + 1);
    nextTurns();
    EXPECT_TRUE(panelShows());
    // The one entry without a value means that the panel was still brought forward, only without
    // the old token.
    EXPECT_EQ(tokens, (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST_F(AppDelegateTest, ALaunchsTokenServesUpToTwoSecondsAfterItCame) {
    struct Case {
        double seconds;
        bool used;
    };
    // The limit itself still counts: at 2.0 s the token is used, at 2.01 s it is dropped.
    for (const Case& c : {Case{0.0, true}, Case{1.5, true}, Case{2.0, true}, Case{2.01, false}}) {
        SCOPED_TRACE(c.seconds);
        launchBehindTheTray();
        delegate->panel()->hide();
        tokens.clear();
        delegate->handleLaunch({{"--capture"}, "capture-token"}, webHost);
        advance(c.seconds);
        nextTurns();
        ASSERT_TRUE(panelShows());
        EXPECT_EQ(tokens, (std::vector<std::optional<std::string>>{c.used ? std::optional<std::string>("capture-token")
                                                                          : std::nullopt}));
    }
}

TEST_F(AppDelegateTest, ALaterLaunchsLinksAndWebLinksGoWhereTheFirstLaunchsGo) {
    launchBehindTheTray();
    delegate->panel()->hide();
    delegate->handleLaunch({{"vevu://capture?text=from%20a%20shortcut"}, std::nullopt}, webHost);
    EXPECT_EQ(model->captureDraft.get(), "from a shortcut");
    EXPECT_TRUE(panelShows());
    EXPECT_FALSE(mainShows()) << "links show no main window";

    delegate->panel()->hide();
    delegate->handleLaunch({{"https://" + webHost + "/notes/note-1"}, std::nullopt}, webHost);
    EXPECT_TRUE(panelShows()) << "locked: the panel, to unlock";
    // The list has not been cleared since the launch, so a total of one also shows that the
    // capture link before it activated nothing.
    EXPECT_EQ(panelActivations(), 1);
}

// --- Quitting ---

class AppDelegateQuitTest : public AppDelegateTest {
protected:
    // Puts one capture in the queue that a quit has to flush, and sets how long the fake hand-off
    // takes for it. The capture carries the id of the account set here, so that it belongs to the
    // signed-in account. The assertion at the end leaves only this helper when it fails, not the
    // calling test.
    void pendCaptures(double flushSeconds) {
        VevuAccount account;
        account.id = "acct-1";
        account.email = "ana@example.test";
        account.ingestToken = "ingest-token";
        model->account.set(account);
        LocalCapture capture;
        capture.id = "cap-1";
        capture.text = "call Ada";
        capture.createdAt = 1'700'000'000'000;
        capture.accountId = "acct-1";
        dynamic_cast<fixtures::FakeListenerQueue&>(*model->listenerQueue).queued = {capture};
        handOff().seconds = flushSeconds;
        ASSERT_TRUE(model->hasPendingListenerCaptures());
    }
    // Gives the model's own hand-off as its fake type. The cast to a reference throws when the
    // model holds another type, so a wrong set-up fails at once.
    fixtures::FakeListenerHandOff& handOff() {
        return dynamic_cast<fixtures::FakeListenerHandOff&>(*model->listenerHandOff);
    }
};

// A window that keeps itself open when asked to close (as a window with
// something unsaved may).
class KeepsItselfOpen : public QWidget {
protected:
    // An ignored close event leaves the window visible and makes QWidget::close() return false.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Qt 6's quit() asks every window to close first and gives up when one
// refuses; the delegate's quit is decided already and ends the loop.
TEST_F(AppDelegateQuitTest, ADecidedQuitEndsTheEventLoopEvenWhenAWindowKeepsItselfOpen) {
    AppDelegate::Options withTheRealQuit = options();
    // With no callback given, the delegate falls back on its own way of ending the program. The
    // fixture's launch() would put the counting callback back, so the delegate is built by hand
    // here.
    withTheRealQuit.quit = nullptr;
    delegate = std::make_unique<AppDelegate>(*model, parts.rt.clock, std::move(withTheRealQuit));
    delegate->didFinishLaunching({});
    KeepsItselfOpen window;
    window.show();
    bool gaveUp = false;
    // The request is queued so that it runs inside exec(); an exit asked for before the loop
    // starts would have no effect.
    QTimer::singleShot(0, delegate.get(), [this] { delegate->requestTerminate(); });
    // If the loop fails to end, this timer stops it after 10 real seconds with exit code 1, so the
    // test fails instead of hanging.
    QTimer::singleShot(10'000, &window, [&gaveUp] {
        gaveUp = true;
        QCoreApplication::exit(1);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(gaveUp);
}

TEST_F(AppDelegateQuitTest, WithNothingPendingAQuitIsAnsweredAtOnce) {
    launch();
    delegate->requestTerminate();
    EXPECT_EQ(quits, 1);
    // No hand-off run was started, so the quit did not go through the flush at all.
    EXPECT_TRUE(handOff().runs.empty());
}

TEST_F(AppDelegateQuitTest, APendingFlushThatNeverEndsQuitsAfterEightSecondsAndASecondRequestChangesNothing) {
    launch();
    // The flush would take 60 s, far beyond the bound, so only the bound can end this quit.
    pendCaptures(60);
    delegate->requestTerminate();
    EXPECT_TRUE(delegate->isTerminating());
    advance(1);
    delegate->requestTerminate();  // a second signal during the flush
    EXPECT_EQ(quits, 0);
    // This brings the time since the first request to 7.9 s, and the next step to 8.0 s. Had the
    // second request at 1 s started the bound again, the quit would come only at 9 s.
    advance(6.9);
    EXPECT_EQ(quits, 0) << "the bound is 8 seconds";
    advance(0.1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(handOff().runs, std::vector<std::string>{"run bounded"}) << "the ignored request started none";
}

TEST_F(AppDelegateQuitTest, AFlushThatEndsInTimeQuitsAsSoonAsItEnds) {
    launch();
    pendCaptures(2);
    delegate->requestTerminate();
    advance(1.9);
    EXPECT_EQ(quits, 0);
    advance(0.1);
    EXPECT_EQ(quits, 1);
    // The hand-off completed, so it was its end at 2 s that let the quit go on, not the 8 s bound.
    EXPECT_EQ(handOff().finished, 1);
}

TEST_F(AppDelegateQuitTest, OnlyAPlainQuitEventWithWindowsOpenAndTheTrayItemShownIsCancelled) {
    struct Case {
        const char* name;
        bool plain;
        bool completely;
        bool trayHost;
        AppDelegate::TerminateReply reply;
    };
    const std::vector<Case> cases = {
        {"a plain quit event", true, false, true, AppDelegate::TerminateReply::cancel},
        {"a quit with a reason (a signal, the session's end)", false, false, true, AppDelegate::TerminateReply::now},
        {"Quit Vevu Completely", true, true, true, AppDelegate::TerminateReply::now},
        {"a plain quit event with no tray host", true, false, false, AppDelegate::TerminateReply::now},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trayHostRuns = c.trayHost;
        launch();
        ASSERT_TRUE(mainShows());
        QuitPolicy::setQuitsCompletely(c.completely);
        EXPECT_EQ(delegate->terminateReply(c.plain), c.reply);
        // The window is expected to be gone only when the quit is cancelled with a tray host
        // running: the app then closes its windows and stays behind the tray item. A reply of now
        // leaves the window as it was.
        EXPECT_EQ(mainShows(), c.reply != AppDelegate::TerminateReply::cancel || !c.trayHost);
        delegate.reset();
        resetProcessState();
    }
}

TEST_F(AppDelegateQuitTest, TheQuitItemKeepsTheAppInTheTrayOnlyWhileTheTrayItemCanBeSeen) {
    launch();
    delegate->windows()->quitToMenuBarFromMenu();
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(mainShows());
    delegate.reset();
    resetProcessState();

    // Without a host the tray item cannot be seen, so the same menu action has to quit for real.
    trayHostRuns = false;
    launch();
    delegate->windows()->quitToMenuBarFromMenu();
    EXPECT_EQ(quits, 1) << "Ctrl+Q quits when nothing could bring the app back";
}

TEST_F(AppDelegateQuitTest, ClosingTheLastWindowNeverQuits) {
    EXPECT_FALSE(AppDelegate::shouldTerminateAfterLastWindowClosed());
    launch();
    delegate->windows()->mainWindow()->close();
    // A quit might be posted rather than made at once, so the loop runs before the count is read.
    nextTurns();
    EXPECT_EQ(quits, 0);
}

TEST_F(AppDelegateQuitTest, TheLastStepPutsEveryQueuedVaultWriteOnDisk) {
    launch();
    auto& store = fixtures::AppModelParts::vaultRecords(*model);
    // Earlier steps may have flushed already, so the last step is measured against this count and
    // must add exactly one.
    const int before = store.flushes;
    delegate->applicationWillTerminate();
    EXPECT_EQ(store.flushes, before + 1);
}

}  // namespace app_delegate_tests
}  // namespace vevu
