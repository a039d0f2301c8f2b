// The application delegate over a model of fakes, on the offscreen
// platform: the cloud poll over counting timers and a recording poll model,
// no hot-key registration, no tray host unless the test says so, and the
// activation requests, launch tokens and quit replies recorded instead of
// reaching a desktop or ending the test program.
#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/app/AppDelegate.hpp"
#include "Vevu/model/update/QuitPolicy.hpp"
#include "Vevu/shell/ActivationPolicy.hpp"
#include "Vevu/shell/CloudPollFakes.hpp"
#include "Vevu/shell/windows/GeneralSettings.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "model/JSONValue.hpp"
#include "support/AppModelFixture.hpp"
#include "support/WidgetTest.hpp"
#include "widgets/intents/WidgetLaunch.hpp"

namespace vevu::fixtures {

class TestCloudPoll final : public AppCloudPoll {
public:
    TestCloudPoll(poll::PollTimers& timers, poll::PollModel& model, poll::ScreenPresence presence)
        : poll_(timers, model, std::move(presence), {}) {}
    [[nodiscard]] poll::CloudPoll& poll() override { return poll_; }

private:
    poll::CloudPoll poll_;
};

class AppDelegateTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        resetProcessState();
    }
    void TearDown() override {
        delegate.reset();
        resetProcessState();
        WidgetTest::TearDown();
    }
    static void resetProcessState() {
        AppActivation::policy = ActivationPolicy::accessory;
        QuitPolicy::setQuitsCompletely(false);
        PanelController::suppressedUntil.reset();
        (void)widgets::takeWidgetLaunch();
    }

    [[nodiscard]] AppDelegate::Options options() {
        AppDelegate::Options options;
        options.startListener = [this] { ++listenerStarts; };
        options.panel.cursor = [] { return QPoint(3, 597); };
        options.panel.trayAvailable = [this] { return trayHostRuns; };
        options.registersHotkey = false;
        options.makeCloudPoll = [this](poll::ScreenPresence presence) {
            return std::make_unique<TestCloudPoll>(timers, pollModel, std::move(presence));
        };
        options.bringForward = [this](const std::optional<std::string>& token, const std::function<void()>& step) {
            tokens.push_back(token);
            step();
        };
        options.activate = [this](QWidget& window) {
            activations.push_back(&window);
            window.activateWindow();
        };
        options.quit = [this] { ++quits; };
        return options;
    }

    // Makes the delegate and runs its launch with these arguments.
    AppDelegate& launch(const LaunchArguments& arguments = {}) {
        delegate = std::make_unique<AppDelegate>(*model, parts.rt.clock, options());
        delegate->didFinishLaunching(arguments);
        return *delegate;
    }
    // A default launch whose main window was closed again: nothing of the
    // app on screen.
    AppDelegate& launchBehindTheTray() {
        launch();
        delegate->windows()->mainWindow()->close();
        delegate->panel()->hide();
        PanelController::suppressedUntil.reset();
        return *delegate;
    }
    void hideMenuBarItemSetting() { parts.settings.setValue(GeneralSettings::showMenuBarItemKey, JSONValue(false)); }

    [[nodiscard]] VevuPanel& panel() const { return delegate->panel()->panel(); }
    [[nodiscard]] bool panelShows() const { return panel().isVisible(); }
    [[nodiscard]] bool mainShows() const {
        const QWidget* main = delegate->windows()->mainWindow();
        return main != nullptr && main->isVisible();
    }
    [[nodiscard]] double now() const { return parts.rt.clock.nowMillis(); }
    [[nodiscard]] int panelActivations() const {
        return static_cast<int>(std::count(activations.begin(), activations.end(), &panel()));
    }
    // Turns of the event loop: what was posted for the next turns runs.
    static void nextTurns() {
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }
    // Moves the model's clocks on, running what comes due.
    void advance(double seconds) { parts.rt.advance(seconds); }

    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    CountingPollTimers timers{parts.rt.clock, parts.rt.main.port()};
    FakePollModel pollModel;
    bool trayHostRuns = true;
    int listenerStarts = 0;
    int quits = 0;
    std::vector<std::optional<std::string>> tokens;
    std::vector<QWidget*> activations;
    std::unique_ptr<AppDelegate> delegate;
};

}  // namespace vevu::fixtures
