/*
 * Lays out one invitation as a name line, a sentence and a pair of buttons, and turns a click into
 * a request to the model. State comes in through setRow, which sets the text, hides the buttons
 * once the invitation is accepted and applies the busy flag. A click goes out through answer,
 * which runs the request as a task and takes the busy flag from the model again when it ends. The
 * row can be given another invitation or be deleted while that task is suspended, so the task
 * holds its own copy of the invitation and a guarded pointer.
 */
#include "Vevu/shell/sidebar/SharedInviteRow.hpp"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/PanelButton.hpp"
#include "Vevu/shell/sidebar/SidebarItemRow.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

SharedInviteRow::SharedInviteRow(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      name_(new SidebarItemRow(this)),
      sentence_(new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, this)),
      buttons_(new QWidget(this)),
      accept_(new PanelButton(QStringLiteral("Accept"), PanelButton::Look::prominent, buttons_)),
      decline_(new PanelButton(QStringLiteral("Decline"), PanelButton::Look::bordered, buttons_)) {
    name_->setShowsBadge(false);
    name_->setFixedHeight(SidebarItemRow::rowHeight - 6);
    sentence_->setLineLimit(3);
    sentence_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    accept_->setTextStyle(TextStyle::callout);
    decline_->setTextStyle(TextStyle::callout);

    auto* line = new QHBoxLayout(buttons_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(accept_);
    line->addWidget(decline_);
    line->addStretch(1);

    auto* column = new QVBoxLayout(this);
    // At depth 0 this is 8 + 14 * 0 = 8, so the sentence and buttons line up with the left edge of
    // the name line's icon.
    const int textInset = static_cast<int>(SidebarItemRow::leadingInset(0));
    column->setContentsMargins(0, 2, 10, 2 + 4);
    column->setSpacing(6);
    column->addWidget(name_);
    auto* indented = new QVBoxLayout;
    indented->setContentsMargins(textInset, 0, 0, 0);
    indented->setSpacing(6);
    indented->addWidget(sentence_);
    indented->addWidget(buttons_);
    column->addLayout(indented);

    connect(accept_, &QAbstractButton::clicked, this, [this] { answer(true); });
    connect(decline_, &QAbstractButton::clicked, this, [this] { answer(false); });
}

// Asks for the explicit hide flag, so the answer holds even while the row's window is not on
// screen.
bool SharedInviteRow::showsButtons() const { return !buttons_->isHidden(); }

void SharedInviteRow::setRow(const SidebarRow& row, bool busy) {
    row_ = row;
    name_->setRow(row, false);
    const bool accepted = row.invite && row.invite->accepted();
    sentence_->setText(QString::fromUtf8(accepted ? acceptedText : invitedText));
    buttons_->setHidden(accepted);
    showBusy(busy);
    setAccessibleName(QString::fromStdString(row.title));
}

int SharedInviteRow::heightForWidth(int width) const { return layout()->heightForWidth(width); }

// The buttons go disabled at once, before the model marks the invitation
// busy on its next turn, so a second click meets a disabled button. When
// the answer ends they follow the model again: an answer refused before
// the model marked anything busy leaves no change to follow.
void SharedInviteRow::answer(bool accept) {
    if (!row_.invite) return;
    showBusy(true);
    // The invitation is copied because setRow may replace row_ during the wait; the QPointer turns
    // null if the row is deleted first.
    auto run = [row = QPointer<SharedInviteRow>(this), &model = model_, invite = *row_.invite,
                accept]() -> async::Task<> {
        if (accept) {
            co_await model.acceptSharedBrainInvite(invite);
        } else {
            co_await model.declineSharedBrainInvite(invite);
        }
        // If the row moved on to another brain meanwhile, this result must not change that brain's
        // buttons.
        if (row && row->row_.invite && row->row_.invite->brainId == invite.brainId) {
            row->showBusy(model.sharedInviteBusy->contains(invite.brainId));
        }
    };
    async::spawn(model_.runtime(), std::move(run));
}

void SharedInviteRow::showBusy(bool busy) {
    accept_->setEnabled(!busy);
    decline_->setEnabled(!busy);
}

}  // namespace vevu
