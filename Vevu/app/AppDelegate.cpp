#include "Vevu/app/AppDelegate.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <variant>

#include "Vevu/app/LaunchIntentRun.hpp"
#include "Vevu/app/launch/ActivationToken.hpp"
#include "Vevu/model/runtime/WaitFor.hpp"
#include "Vevu/model/update/AppUpdater.hpp"
#include "Vevu/model/update/QuitPolicy.hpp"
#include "Vevu/shell/ActivationPolicy.hpp"
#include "Vevu/shell/poll/DesktopCloudPoll.hpp"
#include "Vevu/shell/windows/GeneralSettings.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "identity/DeepLink.hpp"
#include "inlets/widget/WidgetCapture.hpp"
#include "platform/log/Log.hpp"
#include "platform/url/Url.hpp"
#include "widgets/intents/WidgetLaunch.hpp"

namespace vevu {
namespace {

constexpr log::Logger launchLog("launch");

class DesktopAppCloudPoll final : public AppCloudPoll {
public:
    DesktopAppCloudPoll(AppModel& model, poll::ScreenPresence presence)
        : poll_(model, model.runtime(), std::move(presence)) {}
    [[nodiscard]] poll::CloudPoll& poll() override { return poll_.poll(); }

private:
    poll::DesktopCloudPoll poll_;
};

// A link as the log may show it: its scheme and host, never its path or
// query (a capture link carries what the user wrote).
std::string loggable(std::string_view link) {
    constexpr std::size_t longestHost = 64;
    const std::optional<url::Url> parsed = url::Url::parse(link);
    if (!parsed) return "a link that is not a URL";
    return parsed->scheme() + "://" + parsed->host().substr(0, longestHost);
}

}  // namespace

AppDelegate::AppDelegate(AppModel& model, const Clock& clock, Options options)
    : model_(model), clock_(clock), options_(std::move(options)), hotkey_(options_.hotkey) {
    if (!options_.bringForward) {
        options_.bringForward = [](const std::optional<std::string>& token, const std::function<void()>& step) {
            bringForwardWithToken(token, step);
        };
    }
    if (!options_.activate) options_.activate = [](QWidget& window) { window.activateWindow(); };
    // The quit is decided by then: exit, not quit(), which Qt 6 hands to
    // the windows first and any window that keeps itself open cancels.
    if (!options_.quit) options_.quit = [] { QCoreApplication::exit(0); };
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) applicationDidBecomeActive();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { applicationWillTerminate(); });
    // The menu's target is the process's and outlives the delegate.
    UpdateMenuTarget::shared().activateApp = [self = QPointer<AppDelegate>(this)] {
        if (self) self->activateApp();
    };
}

AppDelegate::~AppDelegate() {
    // The poll asks the panel and the windows; the model must not keep a
    // manager that is going.
    cloudPoll_.reset();
    if (windows_) model_.bindWindows(nullptr);
    windows_.reset();
    panel_.reset();
}

// --- Launch ---

void AppDelegate::didFinishLaunching(const LaunchArguments& launch) {
    if (launched_) return;
    launched_ = true;
    model_.trace.bootMark("did finish launching");
    // Queued by the notifier: always on a later turn than the recording.
    connect(&widgets::WidgetLaunchNotifier::shared(), &widgets::WidgetLaunchNotifier::launched, this,
            [this] { handlePendingWidgetLaunch(); });
    if (options_.startListener) options_.startListener();

    panel_ = std::make_unique<PanelController>(model_, clock_, options_.panel);
    windows_ = std::make_unique<VevuWindows>(model_);
    windows_->setViews(options_.windows);
    model_.bindWindows(windows_.get());
    windows_->onShowWindow = [this] { hidePanel(); };
    windows_->onMenuBarItemChange = [this](bool shown) { applyMenuBarItem(shown); };
    windows_->statusItemShown = [this] { return menuBarItemShown(); };
    windows_->onTerminate = [this] { requestTerminate(); };
    applyMenuBarItem(GeneralSettings::showsMenuBarItem(model_.settings()));

    hotkey_.onPress = [this] { hotKeyPressed(); };
    if (options_.registersHotkey) hotkey_.registerHotkey();

    makeCloudPoll();
    cloudPoll_->poll().startSystemObservers();

    // Launched to open links or in a capture mode, the app shows only what
    // the launch asks while its tray item can bring the rest; with no tray
    // item to come back through, the main window always shows.
    const bool asksForSomething = launch.opensLinks() || launch.intent.has_value();
    if (!asksForSomething || !menuBarItemShown()) windows_->showMain();
    handlePendingWidgetLaunch();

    for (const std::string& link : launch.webLinks) continueActivity(link);
    if (!launch.links.empty()) openURLs(launch.links);
    if (launch.capture) hotkey_.commandPressed();
}

void AppDelegate::makeCloudPoll() {
    poll::ScreenPresence presence{
        .appIsActive = &poll::isApplicationActive,
        .hasOpenWindow = [this] { return windows_ && windows_->hasOpenWindow(); },
        .panelIsVisible = [this] { return panel_ && panel_->panel().isVisible(); },
    };
    cloudPoll_ = options_.makeCloudPoll ? options_.makeCloudPoll(std::move(presence))
                                        : std::make_unique<DesktopAppCloudPoll>(model_, std::move(presence));
}

void AppDelegate::handleLaunch(const LaunchRequest& request, std::string_view webHost) {
    const LaunchArguments launch = readLaunchArguments(request.arguments, webHost);
    launchToken_ = request.activationToken;
    launchTokenAt_ = now();
    for (const std::string& link : launch.webLinks) continueActivity(link);
    if (!launch.links.empty()) openURLs(launch.links);
    if (launch.capture) hotkey_.commandPressed();
    // Its mode is taken on the notice's turn, with this launch's token.
    if (launch.intent) performLaunchIntent(*launch.intent);
    if (!launch.opensLinks() && !launch.capture && !launch.intent) reopen();
}

// --- Activation ---

void AppDelegate::applicationDidBecomeActive() {
    if (!launched_) return;
    (void)async::spawn(model_.runtime(), model_.drainListenerQueue());
    showPanelAutomatically();
    // The refresh when the last pull is more than two seconds old, and the
    // poll re-armed at the on-screen interval.
    if (cloudPoll_) cloudPoll_->poll().activated();
}

void AppDelegate::reopen() {
    if (!windows_) return;
    bringForward([this] { windows_->showMain(); });
}

bool AppDelegate::automaticPanelBlocked() const {
    if (windows_ && windows_->hasOpenWindow()) return true;
    if (model_.wantsImmediateVoice.get()) return true;
    if (model_.isRecording.get()) return true;
    if (PanelController::suppressedUntil && *PanelController::suppressedUntil > now()) return true;
    return panel_->panel().isVisible();
}

void AppDelegate::showPanelAutomatically() {
    if (!showPanelAutomaticallyOnce()) return;
    // Once more on the next turn, for a show the desktop did not carry out;
    // that second try schedules nothing further.
    QMetaObject::invokeMethod(
        this, [this] { showPanelAutomaticallyOnce(); }, Qt::QueuedConnection);
}

bool AppDelegate::showPanelAutomaticallyOnce() {
    if (!panel_ || automaticPanelBlocked()) return false;
    updateActivationPolicy();
    showPanel(Activation::without);
    return true;
}

void AppDelegate::updateActivationPolicy() {
    if (windows_) {
        windows_->updateActivationPolicy();
    } else {
        AppActivation::policy = ActivationPolicy::accessory;
    }
}

// --- The panel ---

void AppDelegate::showPanel(Activation activation) {
    if (!panel_) return;
    VevuPanel& window = panel_->panel();
    bringForward([&] {
        panel_->positionPanel();
        window.show();
        window.raise();
        // The panel takes the keyboard either way, and on Linux only an
        // active window has it: both forms ask for the activation, the
        // activating one through the hook that stands for the app's.
        if (activation == Activation::with) {
            options_.activate(window);
        } else {
            window.activateWindow();
        }
        window.focusContent();
    });
    model_.refreshOnActivate();
    panel_->refreshHighlight(true);
}

void AppDelegate::hidePanel() {
    // The suppression window, the panel ordered out, the highlight off.
    if (panel_) panel_->hide();
}

void AppDelegate::applyMenuBarItem(bool shown) {
    if (!panel_) return;
    panel_->statusItem().setVisible(shown);
    if (shown) {
        // On when the panel shows, off otherwise.
        panel_->refreshHighlight(true);
    } else {
        hidePanel();
    }
}

bool AppDelegate::menuBarItemShown() const { return panel_ && panel_->statusItemCountsAsShown(); }

void AppDelegate::bringForward(const std::function<void()>& step) {
    std::optional<std::string> token;
    // A launch's token serves the windows that launch brings forward, once.
    if (launchToken_ && now() - launchTokenAt_ <= launchTokenMillis) token = std::move(launchToken_);
    launchToken_.reset();
    options_.bringForward(token, step);
}

// --- What the user asked for ---

void AppDelegate::hotKeyPressed() {
    if (!menuBarItemShown()) {
        // No tray item to bring the panel: a new capture in the main window.
        if (windows_) bringForward([this] { windows_->newVevu(); });
        return;
    }
    const bool wasVisible = panel_->panel().isVisible();
    if (wasVisible) {
        hidePanel();
    } else {
        showPanel(Activation::with);
    }
    panel_->refreshHighlight(!wasVisible);
}

void AppDelegate::activateApp() {
    if (!windows_) return;
    windows_->bringAllToFront();
    QWidget* front = QApplication::activeWindow();
    QWidget* const main = windows_->mainWindow();
    if (front == nullptr && main != nullptr && main->isVisible()) front = main;
    if (front == nullptr && panel_ && panel_->panel().isVisible()) front = &panel_->panel();
    if (front != nullptr) options_.activate(*front);
}

void AppDelegate::handlePendingWidgetLaunch() {
    if (!panel_) return;
    switch (widgets::takeWidgetLaunch()) {
        case widgets::WidgetLaunch::none: return;
        case widgets::WidgetLaunch::voiceCapture: model_.handleOpenURL(WidgetCapture::voiceURL()); break;
        case widgets::WidgetLaunch::quickCapture: break;
    }
    const auto showQuietly = [this] {
        updateActivationPolicy();
        showPanel(Activation::without);
    };
    showQuietly();
    QMetaObject::invokeMethod(this, showQuietly, Qt::QueuedConnection);
}

void AppDelegate::openURLs(const std::vector<std::string>& links) {
    const bool voice =
        std::any_of(links.begin(), links.end(), [](const std::string& link) { return WidgetCapture::isVoice(link); });
    for (const std::string& link : links) {
        launchLog.info("opening " + loggable(link));
        model_.handleOpenURL(link);
    }
    if (voice) {
        showPanel(Activation::with);
        return;
    }
    showPanel(Activation::without);
    updateActivationPolicy();
    QMetaObject::invokeMethod(
        this, [this] { updateActivationPolicy(); }, Qt::QueuedConnection);
}

bool AppDelegate::continueActivity(std::string_view webpageURL) {
    launchLog.info("opening the web link " + loggable(webpageURL));
    model_.handleOpenURL(webpageURL);
    const std::optional<DeepLink> link = DeepLink::parse(webpageURL);
    const bool noteLink = link && std::holds_alternative<DeepLink::Note>(link->value);
    // An unlocked vault opens the thought in the main window; anything else
    // needs the panel (a locked vault is unlocked there first).
    if (noteLink && model_.dek.get()) return true;
    showPanel(Activation::with);
    return true;
}

// --- Quitting ---

void AppDelegate::requestTerminate(bool plainQuitEvent) {
    if (terminating_) return;
    switch (terminateReply(plainQuitEvent)) {
        case TerminateReply::cancel: return;
        case TerminateReply::now: replyToTerminate(); return;
        case TerminateReply::later: terminating_ = true; return;
    }
}

AppDelegate::TerminateReply AppDelegate::terminateReply(bool plainQuitEvent) {
    if (!QuitPolicy::quitsCompletely() && plainQuitEvent && windows_ && windows_->hasOpenWindow() &&
        windows_->closeAllForQuit()) {
        return TerminateReply::cancel;
    }
    if (!model_.hasPendingListenerCaptures()) return TerminateReply::now;
    (void)async::spawn(model_.runtime(), flushThenReply(model_, QPointer<AppDelegate>(this)));
    return TerminateReply::later;
}

async::Task<> AppDelegate::flushThenReply(AppModel& model, QPointer<AppDelegate> self) {
    // The flush is a task of its own, so the wait can give up on it while
    // it still runs.
    const async::TaskHandle<> flush = async::spawn(model.runtime(), model.flushListenerQueue(true));
    co_await async::waitFor(model.runtime(), flush, quitFlushSeconds);
    if (self) self->replyToTerminate();
}

void AppDelegate::replyToTerminate() {
    terminating_ = true;
    options_.quit();
}

void AppDelegate::applicationWillTerminate() {
    // Blocks until every queued vault write is on disk.
    model_.local->flush();
}

}  // namespace vevu
