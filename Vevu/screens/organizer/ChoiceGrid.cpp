/*
 * Lays out checkable cells in rows and keeps one of them at most chosen. A click on a cell, or an
 * arrow key it passes to its grid, ends in choose, which updates the cells through setChosen and
 * then tells the owner. The owner calls setChosen directly, which skips that last step. Both ways
 * also move the tab stop, so it follows the chosen cell.
 */
#include "Vevu/screens/organizer/ChoiceGrid.hpp"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>

#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"

namespace vevu {

namespace {

constexpr qreal focusLineWidth = 2;

}  // namespace

ChoiceCell::ChoiceCell(const QString& accessibleName, QSize size, QWidget* parent)
    : QAbstractButton(parent), size_(size) {
    setAccessibleName(accessibleName);
    // Checkable and exclusive: read as a radio button.
    setCheckable(true);
    setAutoExclusive(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void ChoiceCell::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (grid_ != nullptr && event->modifiers() == Qt::NoModifier) {
                grid_->moveFrom(index_, event->key());
                return;
            }
            break;
        default: break;
    }
    QAbstractButton::keyPressEvent(event);
}

void ChoiceCell::paintFocus(QPainter& painter, const QRectF& area, qreal radius) const {
    if (!hasFocus()) return;
    strokeBorder(painter, area, radius, focusLineWidth, roleColor(ColorRole::accent, *this));
}

ChoiceGrid::ChoiceGrid(int columns, int columnSpacing, int rowSpacing, QWidget* parent)
    : QWidget(parent), columns_(columns), layout_(new QGridLayout(this)) {
    layout_->setContentsMargins(0, 4, 0, 4);
    layout_->setHorizontalSpacing(columnSpacing);
    layout_->setVerticalSpacing(rowSpacing);
}

void ChoiceGrid::addCell(ChoiceCell* cell) {
    const int index = static_cast<int>(cells_.size());
    cell->setParent(this);
    cell->grid_ = this;
    cell->index_ = index;
    cells_.push_back(cell);
    // With 8 columns, the cell at index 10 goes to row 1, column 2.
    layout_->addWidget(cell, index / columns_, index % columns_, Qt::AlignCenter);
    // The clicked signal is not sent by setChecked, so setting the choice from code does not come
    // back through here.
    connect(cell, &QAbstractButton::clicked, this, [this, index] { choose(index); });
    updateTabStop();
}

void ChoiceGrid::setChosen(std::optional<int> index) {
    // An index outside the cells counts as no choice, so the cells have to be added before one is
    // set.
    if (index && (*index < 0 || *index >= static_cast<int>(cells_.size()))) index.reset();
    chosen_ = index;
    // An exclusive button cannot be unchecked: lift the rule while setting.
    for (std::size_t at = 0; at < cells_.size(); ++at) {
        ChoiceCell* cell = cells_[at];
        cell->setAutoExclusive(false);
        cell->setChecked(index && static_cast<int>(at) == *index);
        cell->setAutoExclusive(true);
    }
    updateTabStop();
}

void ChoiceGrid::choose(int index) {
    setChosen(index);
    if (onChosen_) onChosen_(index);
}

void ChoiceGrid::moveFrom(int index, int key) {
    int next = index;
    switch (key) {
        case Qt::Key_Left: next = index - 1; break;
        case Qt::Key_Right: next = index + 1; break;
        case Qt::Key_Up: next = index - columns_; break;
        case Qt::Key_Down: next = index + columns_; break;
        default: return;
    }
    // Left and Right run on across row ends: with 8 columns, Left from 8 goes to 7. A step off the
    // grid does nothing: with 24 cells, Down from 20 would be 28, so focus and choice stay.
    if (next < 0 || next >= static_cast<int>(cells_.size())) return;
    cells_[static_cast<std::size_t>(next)]->setFocus(Qt::TabFocusReason);
    choose(next);
}

void ChoiceGrid::updateTabStop() {
    const int stop = chosen_.value_or(0);
    for (std::size_t at = 0; at < cells_.size(); ++at) {
        cells_[at]->setFocusPolicy(static_cast<int>(at) == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

}  // namespace vevu
