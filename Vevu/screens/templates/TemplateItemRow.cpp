/*
 * Builds one row from a text field and a remove button, and turns typing, menu choices, drags and
 * assistive actions into requests to its owner. The row never changes the list itself: it passes
 * its itemId_ along, and the owner answers by reordering or by calling show. Typing and removal
 * are passed on at once, while menu and assistive moves meet in move, which puts them off. Each
 * callback is tested before use, so an unset one does nothing.
 */
#include "Vevu/screens/templates/TemplateItemRow.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <utility>

#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/PlainText.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/SymbolView.hpp"

namespace vevu {

namespace {

QString removeName(const std::string& title) { return QStringLiteral("Remove ") + QString::fromStdString(title); }

}  // namespace

TemplateItemRow::TemplateItemRow(const TodoTemplateItem& item, Actions actions, QWidget* parent)
    : QWidget(parent), itemId_(item.id), actions_(std::move(actions)), field_(new QLineEdit(this)) {
    field_->setPlaceholderText(fieldName);
    field_->setAccessibleName(fieldName);
    field_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // The row's menu (the moves) stands in for the field's own.
    field_->setContextMenuPolicy(Qt::NoContextMenu);
    field_->setText(QString::fromStdString(item.title));
    remove_ =
        new SymbolButton(new SymbolView(QStringLiteral("xmark.circle.fill"), TextStyle::body, ColorRole::tertiary),
                         QSize(24, 24), removeName(item.title), [this] {
                             if (actions_.remove) actions_.remove(itemId_);
                         });
    auto* layout = new QHBoxLayout(this);
    // The leading margin keeps the child widgets off the grip, so presses there reach the row
    // itself and can start a drag.
    layout->setContentsMargins(gripWidth, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(field_, 1);
    layout->addWidget(remove_);
    // textEdited fires for the user's typing only, unlike textChanged, so the setText in show does
    // not come back as an edit.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        remove_->setAccessibleName(removeName(text.toStdString()));
        if (actions_.edited) actions_.edited(itemId_, text);
    });
}

// itemId_ stays as constructed, so the item passed in must be the one this row was made for. An
// unneeded setText would also clear the field's undo history.
void TemplateItemRow::show(const TodoTemplateItem& item) {
    const QString title = QString::fromStdString(item.title);
    if (field_->text() != title) field_->setText(title);
    remove_->setAccessibleName(removeName(item.title));
}

QMenu* TemplateItemRow::makeContextMenu() {
    auto* menu = new QMenu(this);
    const auto addMove = [&](const QString& title, int by) {
        QAction* action = menu->addAction(mnemonicSafe(title));
        // Whether a move is possible is decided once, when the menu is built; without a canMove
        // callback both moves are disabled.
        action->setEnabled(actions_.canMove && actions_.canMove(itemId_, by));
        connect(action, &QAction::triggered, this, [this, by] { move(by); });
    };
    addMove(moveUpTitle, -1);
    addMove(moveDownTitle, +1);
    return menu;
}

void TemplateItemRow::contextMenuEvent(QContextMenuEvent* event) {
    if (menu_) menu_->close();
    menu_ = makeContextMenu();
    // popup returns at once, so the menu has to outlive this function and delete itself on
    // closing; menu_ is a QPointer and then turns null.
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    menu_->popup(event->globalPos());
    event->accept();
}

void TemplateItemRow::paintEvent(QPaintEvent* /*event*/) {
    // The grip: three short lines, a decoration of the row.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(roleColor(ColorRole::tertiary, *this), 1.2, Qt::SolidLine, Qt::RoundCap));
    const qreal middle = height() / 2.0;
    for (const qreal dy : {-3.5, 0.0, 3.5})
        painter.drawLine(QPointF(2, middle + dy), QPointF(gripWidth - 4, middle + dy));
}

void TemplateItemRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void TemplateItemRow::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) return;
    // The distance is the sum of both axes: with a start distance of 10, moving 6 across and 4
    // down is enough.
    if ((event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) return;
    // Cleared before exec, which runs its own event loop, so that one press starts no more than
    // one drag.
    pressedAt_.reset();
    auto* carried = new QMimeData();
    carried->setData(dragType, QByteArray::fromStdString(itemId_));
    // The drag takes ownership of carried, and Qt deletes the drag object itself once it is over.
    auto* drag = new QDrag(this);
    drag->setMimeData(carried);
    drag->setPixmap(grab());
    // Places the row's picture under the pointer at the spot where it was gripped.
    drag->setHotSpot(event->position().toPoint());
    (void)drag->exec(Qt::MoveAction);
}

AccessibleFacts TemplateItemRow::accessibleFacts() const {
    return {.role = QAccessible::ListItem,
            .name = field_->text().isEmpty() ? fieldName : field_->text(),
            .actions = {moveUpAction, moveDownAction}};
}

void TemplateItemRow::performAccessibleAction(const QString& name) {
    if (name == moveUpAction) move(-1);
    if (name == moveDownAction) move(+1);
}

void TemplateItemRow::move(int by) {
    // The editor reorders the rows; it may do so only once this event ends.
    callSoon(*this, [this, by] {
        if (actions_.move) actions_.move(itemId_, by);
    });
}

}  // namespace vevu
