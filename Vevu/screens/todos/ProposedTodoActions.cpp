#include "Vevu/screens/todos/ProposedTodoActions.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "Vevu/screens/common/ModelAction.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PlainText.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

namespace {

const QString acceptText = QStringLiteral("Make it a todo");
const QString dismissText = QStringLiteral("Not a todo");

}  // namespace

ProposedTodoActions::ProposedTodoActions(AppModel& model, Todo todo, QWidget* parent)
    : QWidget(parent),
      model_(model),
      todo_(std::move(todo)),
      accept_(new QPushButton(mnemonicSafe(acceptText), this)),
      dismiss_(new QPushButton(mnemonicSafe(dismissText), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : {accept_, dismiss_}) {
        button->setFont(textStyleFont(TextStyle::footnote, font()));
        // In a dialog a push button is auto-default, and Return could then press it instead of the
        // dialog's own default button.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    row->addStretch(1);
    accept_->setAccessibleName(acceptText);
    dismiss_->setAccessibleName(dismissText);
    paintAcceptButton();
    connect(accept_, &QPushButton::clicked, this, [this] { accept(); });
    connect(dismiss_, &QPushButton::clicked, this, [this] { dismiss(); });
}

void ProposedTodoActions::accept() { startModelAction(*this, model_, model_.setTodoStatus(todo_.id, true)); }

void ProposedTodoActions::dismiss() {
    // The detail pane stops showing the todo before it is dismissed.
    if (model_.windowTodoId.get() == todo_.id) model_.setWindowTodoId(std::nullopt);
    startModelAction(*this, model_, model_.setTodoStatus(todo_.id, false));
}

void ProposedTodoActions::paintAcceptButton() {
    // The prominent button: white on the forest tint.
    const QColor tint = roleColor(ColorRole::forestButton, *this);
    QPalette palette = accept_->palette();
    palette.setColor(QPalette::Button, tint);
    palette.setColor(QPalette::ButtonText, Qt::white);
    accept_->setPalette(palette);
    // The icon is a finished pixmap that no palette recolours, so its white is drawn to match the
    // button text.
    accept_->setIcon(QIcon(iconPixmap(QStringLiteral("checkmark.circle"), 14, Qt::white, devicePixelRatioF())));
}

void ProposedTodoActions::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // No loop arises: paintAcceptButton sets the palette of the child button, not of this widget.
    if (event->type() == QEvent::PaletteChange) paintAcceptButton();
}

}  // namespace vevu
