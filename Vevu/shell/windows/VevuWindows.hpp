// Every window of the app apart from the capture panel: the main window,
// the settings window and one window per thought opened on its own. The
// manager builds each on first use and keeps it (a closed main or settings
// window is hidden and shown again as it was; a closed thought window is
// dropped and deleted), shows them, keeps the app's activation state
// regular while any of them is open, owns the main menu and answers its
// app-specific items.
//
// The app makes one manager after the panel controller and binds it to the
// model (AppModel::bindWindows); everything else reaches it through
// VevuWindows::shared, which is empty before and after, and does nothing
// then.
//
// The app's delegate hooks in through the optional callbacks: onShowWindow
// (it hides the panel), onMenuBarItemChange, statusItemShown (whether the
// tray item is there to come back through) and onTerminate (the quit
// request it decides on). Every deferred step is tied to the manager.
//
// Main thread only.
#pragma once

#include <QMainWindow>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/ports/Windows.hpp"
#include "Vevu/shell/windows/WindowViews.hpp"

class QAction;

namespace vevu {

class AppModel;
class MainMenu;
class WindowSettings;

class VevuWindows final : public QObject, public Windows {
    Q_OBJECT
public:
    static constexpr QSize mainContentSize{1120, 760};
    static constexpr QSize mainFirstMinimumSize{420, 400};
    static constexpr QSize mainMinimumSize{520, 480};
    static constexpr QSize thoughtContentSize{720, 680};
    static constexpr QSize thoughtMinimumSize{420, 400};
    static constexpr QSize settingsMinimumSize{420, 400};
    // A new thought window's offset from the main window's top-left corner.
    static constexpr int thoughtOffset = 40;

    // The live manager; empty while there is none.
    static inline QPointer<VevuWindows> shared;

    // Builds the main menu; no window yet.
    explicit VevuWindows(AppModel& model);
    ~VevuWindows() override;
    VevuWindows(const VevuWindows&) = delete;
    VevuWindows& operator=(const VevuWindows&) = delete;

    // Run whenever one of the windows is brought forward.
    std::function<void()> onShowWindow;
    // Run by the General settings pane when the tray item setting changes.
    std::function<void(bool)> onMenuBarItemChange;
    // Whether the tray item is there to bring the app back; the
    // "showMenuBarItem" setting when unset.
    std::function<bool()> statusItemShown;
    // Asks the app to quit; its delegate may still keep it running. Quits
    // the event loop when unset.
    std::function<void()> onTerminate;

    // The screens the windows show; windows built from now on use them
    // (the app gives them before it shows a window).
    void setViews(WindowViews views);

    // The main window in front, built on first use; refreshes the model.
    void showMain() override;
    // The main window with no thought open and the capture field focused.
    void newVevu();
    // The main window with the search field focused.
    void find();
    // The thought's own window in front, built when it has none.
    void openThought(const std::string& noteId);
    // Closes the thought's own window, if it has one.
    void closeThought(const std::string& noteId);
    // The settings window in front, built on first use, on the stored pane.
    void showSettings();

    // Any of the windows shown or minimised.
    [[nodiscard]] bool hasOpenWindow() const;
    // With the tray item shown, closes every window and answers true (the
    // app stays in the tray); otherwise closes nothing and answers false.
    bool closeAllForQuit();
    // Regular while a window is open, accessory otherwise; set only when it
    // changes.
    void updateActivationPolicy();

    // The menu's actions.
    void quitToMenuBarFromMenu();
    void quitCompletely();
    void lock();
    void signOut();
    void openSelectedInNewWindow();
    void hideAll();
    void bringAllToFront();
    void showAbout();
    // Whether an item of the manager's is enabled now.
    [[nodiscard]] bool validateMenuItem(const QAction& item) const;

    [[nodiscard]] AppModel& model() const noexcept { return model_; }
    [[nodiscard]] MainMenu& menu() const noexcept { return *menu_; }
    [[nodiscard]] QMainWindow* mainWindow() const noexcept { return main_.get(); }
    [[nodiscard]] QWidget* settingsWindow() const noexcept { return settings_.get(); }
    // The open thought window of the note; none when it has none.
    [[nodiscard]] QWidget* thoughtWindow(const std::string& noteId) const;
    [[nodiscard]] std::size_t thoughtWindowCount() const;
    // The manager's window that has the activation; none when another has.
    [[nodiscard]] QWidget* activeWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<QMainWindow> makeMainWindow();
    std::unique_ptr<QWidget> makeSettingsWindow();
    QWidget* makeThoughtWindow(const std::string& noteId);
    void buildMainMenu();
    // The steps every window shares: kept when closed, the manager watches
    // it, the menu's keys work in it, centred.
    void adopt(QWidget& window);
    void placeThoughtWindow(QWidget& window) const;
    void bringForward(QWidget& window);
    void windowWillClose(QWidget& window);
    void runOnShowWindow();
    void terminate();
    [[nodiscard]] bool trayItemShown() const;
    // The focus requests of New Vevu and Find, one turn after the window is
    // shown and only while it has the activation.
    void requestFocusSoon(bool capture);
    void raiseFocusRequest(bool capture);
    // Every window built and not dropped, main and settings first.
    [[nodiscard]] std::vector<QPointer<QWidget>> allWindows() const;

    AppModel& model_;
    WindowViews views_;
    std::unique_ptr<MainMenu> menu_;
    std::unique_ptr<QMainWindow> main_;
    std::unique_ptr<QWidget> settings_;
    WindowSettings* settingsRoot_ = nullptr;
    // Weak: a window mid-close reads as none, never as a deleted one.
    std::map<std::string, QPointer<QWidget>> thoughts_;
    QPointer<QWidget> about_;
    // A focus request waiting for the main window's activation: true for
    // the capture field, false for the search field.
    std::optional<bool> pendingFocus_;
};

}  // namespace vevu
