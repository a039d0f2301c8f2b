// The window that focus mode took into full screen, in a thought's own
// window: taken in when focus begins (unless it is full screen already),
// taken back out when focus ends, and forgotten when it goes away. When the
// window leaves full screen by other means (its title bar, the window
// manager, a key of the desktop's), `leftByItself` runs: focus ends with
// it. Only the remembered window counts, compared by identity; other
// windows change nothing.
//
// Window managers that refuse full screen leave the window as it was; focus
// stays on and nothing is reported.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace vevu {

class FocusWindow : public QObject {
public:
    FocusWindow(std::function<void()> leftByItself, QObject* parent);
    ~FocusWindow() override;
    FocusWindow(const FocusWindow&) = delete;
    FocusWindow& operator=(const FocusWindow&) = delete;

    // Remembers the top-level window and takes it into full screen.
    void enter(QWidget& window);
    // Forgets the window and takes it out of full screen, also when it was
    // full screen before focus began; back to maximised when it was so.
    void leave();

    // The window remembered; null when none (or when it has gone).
    [[nodiscard]] QWidget* window() const { return window_.data(); }

private:
    void watch(QWindow* handle);
    void stateChanged();
    void forget();

    std::function<void()> leftByItself_;
    QPointer<QWidget> window_;
    QPointer<QWindow> handle_;
    QMetaObject::Connection watching_;
    bool wasMaximized_ = false;
    // Whether the window has been seen in full screen since focus began: a
    // window the manager never took in has nothing to leave.
    bool seenFullScreen_ = false;
};

}  // namespace vevu
