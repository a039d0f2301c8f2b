// The panel header's "More" menu: open the main window, the website or the
// awaits; copy the pair link for local tools; the recent list's length;
// lock; sign out; quit. Items that need the open vault show only while the
// data key is held, those that need the session only while signed in. No
// item has a shortcut.
//
// Signing out first pushes what waits to be pushed (its outcome ignored),
// then counts what signing out would lose: nothing signs out at once,
// anything asks first ("Sign out anyway?"), and only its "Sign out" goes
// ahead.
#pragma once

#include <QPointer>
#include <QPushButton>

#include <cstdint>
#include <optional>

class QMenu;
#include <QMessageBox>

namespace vevu {

class AppModel;

class PanelMenu : public QPushButton {
    Q_OBJECT

public:
    explicit PanelMenu(AppModel& model, QWidget* parent = nullptr);
    ~PanelMenu() override;

    // The menu, rebuilt from the model each time it is about to show.
    [[nodiscard]] QMenu& moreMenu() const { return *menu_; }
    void refreshMenu();

    // The sign-out flow of the "Sign out" item.
    void signOut();
    // What the confirmation counts while it is up.
    [[nodiscard]] std::optional<std::int64_t> signOutUnsynced() const { return signOutUnsynced_; }
    [[nodiscard]] QMessageBox* signOutConfirmation() const { return confirm_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr const char* name = "More";
    static constexpr const char* openWindowTitle = "Open Vevu window";
    static constexpr const char* openWebTitle = "Open Vevu on the web";
    static constexpr const char* openAwaitsTitle = "Open Awaits";
    static constexpr const char* copyPairLinkTitle = "Copy pair link";
    static constexpr const char* recentTitle = "Recent vevus";
    static constexpr const char* lockTitle = "Lock";
    static constexpr const char* signOutTitle = "Sign out";
    static constexpr const char* quitTitle = "Quit Vevu Completely";

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openWindow();
    void openWeb();
    void openAwaits();
    void quitCompletely();
    void askToSignOut(std::int64_t unsynced);
    void closeConfirmation();

    AppModel& model_;
    QMenu* menu_;
    std::optional<std::int64_t> signOutUnsynced_;
    QPointer<QMessageBox> confirm_;
};

}  // namespace vevu
