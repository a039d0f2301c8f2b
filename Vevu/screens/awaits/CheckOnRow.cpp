#include "Vevu/screens/awaits/CheckOnRow.hpp"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Vevu/screens/awaits/AwaitActions.hpp"
#include "Vevu/screens/awaits/AwaitActionsMenu.hpp"
#include "Vevu/screens/awaits/CheckAgainChoices.hpp"
#include "Vevu/screens/awaits/RowButton.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "planning/AwaitTexts.hpp"

namespace vevu {

CheckOnRow::CheckOnRow(AppModel& model, const Todo& todo, double now, std::function<void()> open, QWidget* parent,
                       time::Calendar calendar)
    : QWidget(parent),
      model_(model),
      todo_(todo),
      open_(new RowButton(this)),
      title_(new TextLabel(QString(), TextStyle::callout, ColorRole::primary, open_)),
      line_(new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, open_)),
      gotIt_(new QPushButton(QStringLiteral("Got it"), this)),
      checkAgain_(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);

    auto* label = new QHBoxLayout(open_);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(10);
    label->addWidget(new SymbolView(QStringLiteral("hourglass"), TextStyle::callout, ColorRole::secondary, open_,
                                    SymbolPlacement::onTextLine),
                     0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_->setWeight(QFont::DemiBold);
    texts->addWidget(title_);
    texts->addWidget(line_);
    label->addLayout(texts, 1);
    open_->quietParts();
    // The caller may pass an empty function; calling that would throw, so it is checked at the
    // click.
    connect(open_, &QAbstractButton::clicked, this, [open = std::move(open)] {
        if (open) open();
    });
    layout->addWidget(open_);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(24, 0, 0, 0);
    gotIt_->setAutoDefault(false);
    gotIt_->setIcon(QIcon(iconPixmap(QStringLiteral("checkmark"), 14, Qt::white, devicePixelRatioF())));
    // The prominent button of the row: white on the dark green.
    QPalette prominent = gotIt_->palette();
    prominent.setColor(QPalette::Button, roleColor(ColorRole::forestButton, *this));
    prominent.setColor(QPalette::ButtonText, Qt::white);
    gotIt_->setPalette(prominent);
    // The id is read at the click, so the button follows the await last given to show.
    connect(gotIt_, &QPushButton::clicked, this,
            [this] { await_actions::end(model_, todo_.id, await_actions::Ending::gotIt); });
    checkAgain_->setText(CheckAgainChoices::title());
    checkAgain_->setPopupMode(QToolButton::InstantPopup);
    checkAgain_->setMenu(new CheckAgainChoices(model_, todo_.id, checkAgain_));
    actions->addWidget(gotIt_);
    actions->addWidget(checkAgain_);
    actions->addStretch(1);
    layout->addLayout(actions);
    show(todo, now, calendar);
}

void CheckOnRow::show(const Todo& todo, double now, const time::Calendar& calendar) {
    // Another await has moved into this row. Its menus must not act on the old one: the context
    // menu is closed, and the submenu, fixed to its id, is replaced. setMenu does not take
    // ownership, so the old submenu is deleted explicitly, and only later, from the event loop, in
    // case one of its signals is still being handled.
    if (todo.id != todo_.id) {
        if (menu_) menu_->close();
        checkAgain_->menu()->deleteLater();
        checkAgain_->setMenu(new CheckAgainChoices(model_, todo.id, checkAgain_));
    } else if (menu_) {
        // The same await with new values: an open menu is updated rather than closed under the
        // user.
        menu_->setTodo(todo);
    }
    // Assigned only after the comparison above, which needs the previous id.
    todo_ = todo;
    const QString title = QString::fromStdString(todo_.title);
    const QString line = QString::fromStdString(
        Awaits::checkOnLine(todo_, model_.people.get(), model_.calendarEvents.get(), now, calendar));
    title_->setText(title);
    line_->setText(line);
    open_->setSpokenName(title + QStringLiteral(", ") + line);
}

// Keeps at most one context menu per row. The menu deletes itself on closing, which also clears
// the QPointer menu_; popup returns at once, so the caller gets a menu that is still open.
AwaitActionsMenu* CheckOnRow::popUpMenu(const QPoint& at) {
    if (menu_) menu_->close();
    auto* menu = new AwaitActionsMenu(model_, todo_, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu_ = menu;
    menu->popup(at);
    return menu;
}

void CheckOnRow::contextMenuEvent(QContextMenuEvent* event) {
    // A menu asked for by keyboard has no useful pointer position, so it opens at the row's
    // centre.
    popUpMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : mapToGlobal(rect().center()));
    event->accept();
}

}  // namespace vevu
