// One placed card: a frameless top-level window of its own, kept below
// other windows, with a translucent background around the rounded card.
// The whole card is one link: a press and release without a move opens it,
// wherever on the card; a press and move beyond the drag distance moves the
// card instead, and the new position is reported on release. Its context
// menu (right click, or the Menu key while it has the keyboard) holds "Add
// Widget" with every widget the host offers and "Remove Widget".
//
// To assistive technology the card is one button named after its widget,
// described by the widget's description, whose press opens the link.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

#include "kit/AccessibleControl.hpp"
#include "widgets/VevuWidgets.hpp"

class QMenu;

namespace vevu::widgets {

class VevuWidgetView;

class WidgetCard final : public QWidget, public AccessibleControl {
public:
    // What the card asks of its host; each runs from the event loop, so the
    // host may close the card from inside.
    struct Actions {
        std::function<void()> open;
        std::function<void(QPoint)> moved;  // the card's new top-left corner
        std::function<void()> remove;
        std::function<void(const VevuWidgetDescription&)> add;
    };

    // `view` is the card's content, taken over.
    WidgetCard(VevuWidgetDescription widget, VevuWidgetView* view, Actions actions);

    void setActions(Actions actions) { actions_ = std::move(actions); }
    [[nodiscard]] const VevuWidgetDescription& widget() const noexcept { return widget_; }
    [[nodiscard]] VevuWidgetView& view() const noexcept { return *view_; }
    // The context menu while it is open.
    [[nodiscard]] QMenu* openMenu() const;

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;
    void performAccessibleAction(const QString& name) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void requestOpen();
    void showMenu(QPoint globalPosition);

    VevuWidgetDescription widget_;
    VevuWidgetView* view_;
    Actions actions_;
    QPointer<QMenu> menu_;
    bool hinted_ = false;
    // A left press under way: where it began, and where the card was then.
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressGlobal_;
    QPoint pressOrigin_;
};

}  // namespace vevu::widgets
