// One row of the brains and tags pane as a button: a brain's mark (a tag's
// "#"), the name and, below the top level, the path under it, a brain's
// badges on forest capsules (a shared tag's quiet "Shared"), and the count
// of vevus at the trailing edge; indented 18 points per level. The whole
// row takes clicks. It paints itself, so a list recycles it from row to row.
//
// Assistive technology reads one button named by the path, badges and count
// ("Work / Clients, Default, 3 vevus"), described by what a click does
// ("Edit this brain"), with the row's level (1 at the top) as its value and
// the menu as an action. The menu opens on a right click, the Menu key or
// Shift+F10; Return and Space click; Up and Down ask the owner to step.
#pragma once

#include <QAbstractButton>

#include <functional>

#include "Vevu/screens/organizer/OrganizerRows.hpp"
#include "kit/AccessibleControl.hpp"

namespace vevu {

class OrganizerRowButton : public QAbstractButton, public AccessibleControl {
public:
    explicit OrganizerRowButton(QWidget* parent = nullptr);

    void setRow(const OrganizerRow& row);
    [[nodiscard]] const OrganizerRow& row() const noexcept { return row_; }

    // The row's context menu is asked for at a point on the screen.
    std::function<void(const OrganizerRow& row, QPoint globalPosition)> onMenu;
    // Up (-1) or Down (+1) was pressed on the row.
    std::function<void(int step)> onStep;

    // Where the row's content starts: 8 points in, plus the indent.
    [[nodiscard]] int leadingInset() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;
    void performAccessibleAction(const QString& name) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Draws the badges from `left`; returns where they end.
    qreal paintBadges(QPainter& painter, qreal left, qreal centerY) const;
    [[nodiscard]] qreal badgesWidth() const;
    void askForMenu(QPoint globalPosition);

    OrganizerRow row_;
};

}  // namespace vevu
