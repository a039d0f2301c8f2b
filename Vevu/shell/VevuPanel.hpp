// The floating capture panel: a frameless top-level window that stays on
// top, keeps out of the task bar and takes the keyboard focus. Its content
// is 420 x 560 with rounded corners (radius 16), drawn with a soft shadow
// in a clear margin around it, so the window is larger than the content by
// that margin on each side; placement speaks of the content's frame.
//
// The panel is hidden, never closed or deleted: a close request (the
// window manager's, Alt+F4) hides it. It tells its controller when it
// loses the activation, which stands in for a click elsewhere.
//
// VevuPanel::current is the process's one panel, held weakly: none until
// the panel controller makes it; prompts anchor to it.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace vevu {

class VevuPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentWidth = 420;
    static constexpr int contentHeight = 560;
    static constexpr int cornerRadius = 16;
    static constexpr int shadowMargin = 14;

    // Main thread only; weak, so it never keeps the panel alive.
    static inline QPointer<VevuPanel> current;

    // The content is an empty page until setContent gives one.
    VevuPanel();

    // Takes the content (the panel root), sized to the content size; the
    // previous content is deleted.
    void setContent(QWidget* content);
    [[nodiscard]] QWidget* content() const noexcept { return content_; }

    [[nodiscard]] static QSize contentSize() { return {contentWidth, contentHeight}; }
    // The content's rectangle on the screen.
    [[nodiscard]] QRect contentFrame() const;
    // Moves the window so that the content's top-left corner is there.
    void moveContentTo(QPoint origin);

    // Gives the keyboard focus to the content's focus widget (its first
    // focusable control when it named none).
    void focusContent();

signals:
    // The panel stopped being the active window while it is shown.
    void deactivated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* content_ = nullptr;
};

}  // namespace vevu
