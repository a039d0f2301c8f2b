// Tells its owner whether the window holding a widget can be seen: the
// window is shown, not minimised, and exposed. It watches the window and
// every widget between it and the watched one (a widget moved into or out
// of a window is followed). A change arrives one event-loop turn after it
// was seen, and only when it differs from the last one delivered.
//
// A window counts as covered only when the platform says it lost exposure;
// where the platform never reports covering, a covered window still counts
// as seen.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

namespace vevu {

class WindowVisibilityReader : public QObject {
    Q_OBJECT

public:
    // Reads for `watched`, which owns the reader. `visible` is the value the
    // owner starts from.
    WindowVisibilityReader(QWidget& watched, bool visible);
    ~WindowVisibilityReader() override;

    WindowVisibilityReader(const WindowVisibilityReader&) = delete;
    WindowVisibilityReader& operator=(const WindowVisibilityReader&) = delete;

    // The last value delivered.
    [[nodiscard]] bool visible() const { return visible_; }

    // Whether the watched widget's window can be seen now.
    [[nodiscard]] static bool windowSeen(const QWidget& widget);

signals:
    void visibleChanged(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Filters the chain of widgets up to the window and the window's
    // platform window, dropping the filters it held before.
    void watchChain();
    void unwatch();
    void checkSoon();
    void deliver();

    QWidget& widget_;
    bool visible_;
    bool checkPending_ = false;
    std::vector<QPointer<QObject>> filtered_;
};

}  // namespace vevu
