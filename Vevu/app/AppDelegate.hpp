// The running app's delegate: it owns the long-lived parts of the shell
// (the capture panel and its tray item, the window manager, the hot key,
// the cloud poll), wires them at launch, decides when the panel or the main
// window comes forward (launch, activation, hot key, a desktop widget's
// launch, opened links, web links, a later launch of the program) and
// whether and when the app may quit.
//
//     AppDelegate delegate(app.model(), app.clock(), {.startListener = [&] { app.start(); }});
//     delegate.didFinishLaunching(launch);
//     laterLaunches.setHandler([&](LaunchRequest request) { delegate.handleLaunch(request); });
//     signals = TerminationSignals([&](int) { delegate.requestTerminate(); });
//
// Linux has no plain quit event (a dock closes windows, it does not quit
// apps): every quit request (the Quit items, a termination signal) is a
// quit with a reason, answered at once, or later after the ingest flush,
// never cancelled. The app becoming active is Qt's application state
// turning active; there is no dock, so "reopen" is a plain later launch.
//
// Main thread only; a QApplication must exist for its whole life.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/app/launch/LaunchArguments.hpp"
#include "Vevu/app/launch/LaunchRequest.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/shell/PanelController.hpp"
#include "Vevu/shell/hotkey/HotkeyCenter.hpp"
#include "Vevu/shell/poll/CloudPoll.hpp"
#include "Vevu/shell/windows/WindowViews.hpp"

class QWidget;

namespace vevu {

class VevuWindows;

// The cloud poll as the delegate runs it: made once the panel and the
// windows exist (they tell whether the app is on screen).
class AppCloudPoll {
public:
    virtual ~AppCloudPoll() = default;
    [[nodiscard]] virtual poll::CloudPoll& poll() = 0;
};

class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // How long a quit waits for the ingest flush at most, seconds.
    static constexpr double quitFlushSeconds = 8;
    // How long a later launch's activation token may serve, milliseconds:
    // it is for the windows that launch brings forward, not for later ones.
    static constexpr double launchTokenMillis = 2000;

    enum class TerminateReply { cancel, now, later };

    struct Options {
        // The loopback listener's start (the assembly's); nothing when empty.
        std::function<void()> startListener;
        // The panel's content, cursor and tray host.
        PanelController::Options panel;
        // The screens of the main and thought windows; placeholder pages
        // where empty.
        WindowViews windows;
        // The hot key's session bus and patience; registered unless off.
        HotkeyCenter::Options hotkey;
        bool registersHotkey = true;
        // The cloud poll over the app's presence; the desktop's (system bus
        // observers, the model's continuous clock) when empty.
        std::function<std::unique_ptr<AppCloudPoll>(poll::ScreenPresence)> makeCloudPoll;
        // Brings a window forward with a later launch's activation token;
        // bringForwardWithToken when empty.
        std::function<void(const std::optional<std::string>&, const std::function<void()>&)> bringForward;
        // Brings the app forward with the shown panel: the showings "with
        // activation" (the hot key, voice links, web links); the others
        // only give the panel the keyboard. QWidget::activateWindow when
        // empty (Linux has no activation of an app apart from its window's).
        std::function<void(QWidget&)> activate;
        // Ends the event loop once the quit is decided; QCoreApplication::exit
        // when empty.
        std::function<void()> quit;
    };

    // The model and the clock outlive the delegate. Makes the hot-key
    // centre (nothing registered); the rest waits for didFinishLaunching.
    AppDelegate(AppModel& model, const Clock& clock, Options options);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The launch sequence, once: the widget launch notice, the listener, the
    // panel, the window manager and their hooks, the tray item, the hot
    // key, the cloud poll; the main window unless the app was launched to
    // open links while its tray item shows; a pending widget launch. Then
    // what the launch's own arguments ask (links, --capture).
    void didFinishLaunching(const LaunchArguments& launch);
    // A later launch of the program handed over by the single instance:
    // its links and web links, or --capture, or --intent= (the intent runs
    // here), or with none of them the main window (reopen). Windows it brings forward use its activation token.
    void handleLaunch(const LaunchRequest& request, std::string_view webHost);

    // The app became active: the captures local tools left while it was
    // locked are filed, the panel shown when nothing speaks against it, a
    // refresh when the last pull is older than two seconds, the poll re-armed.
    void applicationDidBecomeActive();
    // A plain later launch: the main window.
    void reopen();
    // Links the desktop opened with the app, in order.
    void openURLs(const std::vector<std::string>& links);
    // A web link of the product's site; true when taken (it always is).
    bool continueActivity(std::string_view webpageURL);
    // The capture hot key (or `vevu --capture`).
    void hotKeyPressed();
    // The app brought to the front ("Check for Updates…" does it first):
    // its windows raised and the one in front activated, through the
    // activate hook; nothing shows when no window is open.
    void activateApp();
    // What a desktop widget's launch asked for, taken once.
    void handlePendingWidgetLaunch();
    // The panel, unless a window is open, a voice capture is wanted or
    // running, a hide was less than half a second ago or it already shows;
    // tried again on the next turn.
    void showPanelAutomatically();
    void updateActivationPolicy();

    // Every request to quit: the Quit items, termination signals. A quit
    // being decided or waiting for its flush takes no second request, so a
    // second signal never cuts the flush short of its bound.
    void requestTerminate(bool plainQuitEvent = false);
    // The quit decision alone: cancel keeps the app in the tray (a plain
    // quit event with windows open), now quits, later waits for the
    // ingest flush, at most quitFlushSeconds, and then quits.
    TerminateReply terminateReply(bool plainQuitEvent);
    // The last step before the process ends: every queued vault write on
    // disk.
    void applicationWillTerminate();
    // Closing the last window never ends the app.
    [[nodiscard]] static bool shouldTerminateAfterLastWindowClosed() { return false; }

    [[nodiscard]] AppModel& model() const noexcept { return model_; }
    [[nodiscard]] PanelController* panel() const noexcept { return panel_.get(); }
    [[nodiscard]] VevuWindows* windows() const noexcept { return windows_.get(); }
    [[nodiscard]] HotkeyCenter& hotkey() noexcept { return hotkey_; }
    [[nodiscard]] AppCloudPoll* cloudPoll() const noexcept { return cloudPoll_.get(); }
    // A quit is being decided or waits for its flush.
    [[nodiscard]] bool isTerminating() const noexcept { return terminating_; }

private:
    enum class Activation { without, with };

    // The panel placed, shown, raised and given the keyboard; with
    // activation through the activate hook.
    void showPanel(Activation activation);
    // The suppression window, the panel ordered out, the highlight off.
    void hidePanel();
    // The tray item's setting applied: shown, or hidden with the panel.
    void applyMenuBarItem(bool shown);
    // Whether the tray item is there to bring the panel (switched on and a
    // tray host shows it); none without a panel.
    [[nodiscard]] bool menuBarItemShown() const;
    [[nodiscard]] bool automaticPanelBlocked() const;
    // One try of the automatic panel; true when it showed the panel.
    bool showPanelAutomaticallyOnce();
    // Runs `step` with the activation token of the launch being served.
    void bringForward(const std::function<void()>& step);
    void makeCloudPoll();
    // The quit's later answer: the ingest flush, at most quitFlushSeconds,
    // then the reply, unless the delegate went meanwhile.
    static async::Task<> flushThenReply(AppModel& model, QPointer<AppDelegate> self);
    void replyToTerminate();
    [[nodiscard]] double now() const { return clock_.nowMillis(); }

    AppModel& model_;
    const Clock& clock_;
    Options options_;
    HotkeyCenter hotkey_;
    std::unique_ptr<PanelController> panel_;
    std::unique_ptr<VevuWindows> windows_;
    std::unique_ptr<AppCloudPoll> cloudPoll_;
    bool launched_ = false;
    bool terminating_ = false;
    // A later launch's token and when it came.
    std::optional<std::string> launchToken_;
    double launchTokenAt_ = 0;
};

}  // namespace vevu
