// One await in a list: its row on a card, drawn selected while the await is
// open in the detail pane. A click (or Return, Space, or the accessible
// press) opens the await there; the context menu (also from the Menu key or
// Shift+F10) is its AwaitActionsMenu, which stays open and follows the
// await across redraws. Assistive technology reads the card as one button
// named by the title and the line.
//
// Main thread only. The card keeps no state of the vault: each redraw hands
// it the await as the model holds it, with now and the calendar.
#pragma once

#include <QPointer>
#include <QWidget>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/awaits/AwaitActionsMenu.hpp"
#include "kit/AccessibleControl.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

class AwaitRow;

class AwaitCard : public QWidget, public AccessibleControl {
public:
    static constexpr int padding = 12;

    AwaitCard(AppModel& model, const Todo& todo, double now, const time::Calendar& calendar, QWidget* parent = nullptr);

    // Shows the await (another one, or this one changed or at another time).
    void show(const Todo& todo, double now, const time::Calendar& calendar);
    using QWidget::show;

    [[nodiscard]] const Todo& todo() const { return todo_; }
    [[nodiscard]] bool selected() const;
    [[nodiscard]] AwaitRow& row() const { return *row_; }
    // The context menu while it is open; null otherwise.
    [[nodiscard]] AwaitActionsMenu* openMenu() const { return menu_.data(); }

    // Opens the await in the detail pane.
    void open();
    // Pops the context menu up at a global point.
    AwaitActionsMenu* popUpMenu(const QPoint& at);

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;
    void performAccessibleAction(const QString& name) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AppModel& model_;
    Todo todo_;
    AwaitRow* row_;
    QPointer<AwaitActionsMenu> menu_;
};

}  // namespace vevu
