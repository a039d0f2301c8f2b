// The tray item and the capture panel, for the life of the process: it
// builds both, places the panel under the tray button (or at the top
// centre of the screen under the cursor when the tray gives no usable
// button), shows, hides and toggles it, keeps the item's highlight in step,
// and hides the panel on Escape or when it loses the activation (which
// stands in for a click elsewhere: there is no global mouse monitor).
//
// The app's delegate makes one controller at launch and drives it through
// show, hide, toggle and the tray item's visibility. Every deferred step
// and handler is tied to the controller (Qt drops them once it is gone).
//
// Main thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/shell/KeyboardGrabWatch.hpp"
#include "Vevu/shell/PanelPlacement.hpp"
#include "Vevu/shell/VevuPanel.hpp"

class QKeyEvent;

namespace vevu {

class PanelController final : public QObject {
    Q_OBJECT
public:
    // After a hide, the panel is not shown again automatically (on the
    // app's activation) for this long.
    static constexpr double suppressionMillis = 500;
    // A tray click right after the panel lost the activation is the click
    // that took it away: the toggle it asks for is that hide already.
    static constexpr double trayClickGraceMillis = 300;

    // Milliseconds since 1970 before which the panel is not shown again
    // automatically; none until the first hide. Main thread only; nothing
    // resets it.
    static inline std::optional<double> suppressedUntil;

    struct Options {
        // The panel's content; an empty page of the panel's size when none.
        QWidget* content = nullptr;
        // Where the pointer is; QCursor::pos() when empty.
        std::function<QPoint()> cursor;
        // Whether a tray host shows tray items;
        // QSystemTrayIcon::isSystemTrayAvailable() when empty. Asked anew at
        // every use, so a tray host that appears later counts at once.
        std::function<bool()> trayAvailable;
    };

    // The clock gives the times of the suppression window and the grace.
    PanelController(AppModel& model, const Clock& clock, Options options);
    PanelController(AppModel& model, const Clock& clock) : PanelController(model, clock, Options{}) {}
    ~PanelController() override;
    PanelController(const PanelController&) = delete;
    PanelController& operator=(const PanelController&) = delete;

    // Places and shows the panel, gives it the keyboard focus, refreshes the
    // model and lights the item.
    void show();
    // Hides the panel and opens the suppression window, visible or not.
    void hide();
    // show() when the panel is hidden, else hide(); nothing within the grace
    // after the panel lost the activation and hid.
    void toggle();
    // The tray item's click.
    void statusItemClicked() { toggle(); }

    // Moves the panel to its place without showing it.
    void positionPanel();
    // The tray button's rectangle and its screen, when it is usable.
    [[nodiscard]] std::optional<PanelPlacement::ButtonFrame> statusButtonScreenFrame() const;
    // Sets the item's highlight on the next turn of the event loop: to the
    // panel's visibility then for true, off for false.
    void refreshHighlight(bool flag);
    // The panel lost the activation: hides it unless it is hidden, active
    // again or held, a keyboard grab took the focus, or the pointer is over
    // the panel or the tray button.
    void handleOutsideClick();
    // A key pressed in any window of the app: true when the controller
    // consumed it. Only Escape is ever consumed: it closes, in this order,
    // the mention menu, the thought open in the recent list, the panel.
    bool handleKeyDown(const QKeyEvent& event);
    bool handleEscape(const QKeyEvent& event);

    [[nodiscard]] VevuPanel& panel() noexcept { return *panel_; }
    [[nodiscard]] QSystemTrayIcon& statusItem() noexcept { return statusItem_; }
    // The tray item is switched on and a tray host shows it. With no host
    // (GNOME without its tray extension) the item counts as hidden, so the
    // app never depends on an item nobody can click.
    [[nodiscard]] bool statusItemCountsAsShown() const;
    [[nodiscard]] bool isHighlighted() const noexcept { return highlighted_; }
    // What placement sees now: screens, tray button, cursor.
    [[nodiscard]] PanelPlacement::Desktop desktop() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void configureStatusItem();
    // The steps every hide shares: the suppression window, the panel
    // ordered out, the highlight cleared.
    void orderOut();
    void setHighlighted(bool on);
    [[nodiscard]] double now() const { return clock_.nowMillis(); }

    AppModel& model_;
    const Clock& clock_;
    Options options_;
    std::unique_ptr<VevuPanel> panel_;
    QSystemTrayIcon statusItem_;
    KeyboardGrabWatch grabs_;
    bool highlighted_ = false;
    std::optional<double> deactivationHideAt_;
};

}  // namespace vevu
