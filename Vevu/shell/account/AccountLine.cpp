/*
 * Shows the account's address in one MessageRow and hides the whole widget when there is none. The
 * first value and each later change go through show(), which records the outcome in present_;
 * applyVisibility() then acts on it, at once or when a parent arrives.
 */
#include "Vevu/shell/account/AccountLine.hpp"

#include <QEvent>
#include <QVBoxLayout>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/MessageRow.hpp"

namespace vevu {

AccountLine::AccountLine(AppModel& model, QWidget* parent)
    : QWidget(parent), row_(new MessageRow(QString::fromLatin1(symbol), TextStyle::footnote, ColorRole::secondary)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row_);
    show(model.account.get());
    observations_.push_back(observeOnMain<std::optional<VevuAccount>>(
        *this, model.account, [this](const std::optional<VevuAccount>& account) { show(account); }));
}

AccountLine::~AccountLine() = default;

// Asks present_ rather than isVisible(), so the address is reported even before the line is on
// screen.
QString AccountLine::email() const { return present_ ? row_->text() : QString(); }

void AccountLine::show(const std::optional<VevuAccount>& account) {
    present_ = account && !account->email.empty();
    const QString address = present_ ? QString::fromStdString(account->email) : QString();
    if (row_->text() != address) row_->setText(address);
    applyVisibility();
}

void AccountLine::applyVisibility() {
    // Never shown while it has no parent: it would open as a window.
    if (parentWidget() || !present_) setVisible(present_);
}

void AccountLine::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A line built without a parent stays hidden even with an address; this event, sent when a
    // layout adopts it, makes up for that.
    if (event->type() == QEvent::ParentChange) applyVisibility();
}

}  // namespace vevu
