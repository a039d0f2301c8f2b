/*
 * Lays out a write's texts beside a Discard button, and sends both the button's click and the
 * accessible action through discardSoon(). The constructor fills the labels, and accessibleFacts()
 * reads its name back from them, so the spoken and shown texts agree. The time is relative to the
 * moment passed in, and the row does not refresh it.
 */
#include "forms/PendingWriteRow.hpp"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "kit/AccessibilityHidden.hpp"
#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/TextLabel.hpp"
#include "platform/time/RelativeDate.hpp"

namespace vevu {

namespace {

const QString discardText = QStringLiteral("Discard");
const QString captionSeparator = QStringLiteral(" \u00B7 ");

}  // namespace

PendingWriteRow::PendingWriteRow(const MCPPendingWrite& write, std::optional<std::string> brain,
                                 const CardMoment& moment, std::function<void()> discard, QWidget* parent)
    : QWidget(parent),
      action_(new TextLabel(QString::fromStdString(write.action()), TextStyle::body, ColorRole::primary, this)),
      caption_(new TextLabel(caption(write, brain, moment), TextStyle::caption, ColorRole::secondary, this)),
      discardButton_(new QPushButton(discardText, this)),
      discard_(std::move(discard)) {
    auto* lines = new QVBoxLayout;
    lines->setSpacing(lineSpacing);
    lines->addWidget(action_);
    if (const std::optional<std::string> detail = write.detail()) {
        detail_ = new TextLabel(QString::fromStdString(*detail), TextStyle::callout, ColorRole::secondary, this);
        detail_->setLineLimit(detailLines);
        lines->addWidget(detail_);
    }
    lines->addWidget(caption_);
    // The row already speaks these texts as its own name; visible to assistive technology, the
    // labels would be read a second time. detail_ is null when the write has no detail.
    for (TextLabel* label : {action_, detail_, caption_}) {
        if (label != nullptr) hideFromAccessibility(*label);
    }

    discardButton_->setFlat(true);
    vevuDestructive(*discardButton_);
    QObject::connect(discardButton_, &QPushButton::clicked, this, [this] { discardSoon(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the texts the spare width, and the button stays level with the first line
    // however tall they grow.
    layout->addLayout(lines, 1);
    layout->addWidget(discardButton_, 0, Qt::AlignTop);
}

QString PendingWriteRow::caption(const MCPPendingWrite& write, const std::optional<std::string>& brain,
                                 const CardMoment& moment) {
    QStringList parts;
    if (brain) parts << QString::fromStdString(*brain);
    const std::string when =
        time::relativeDate(write.createdAt, moment.now, time::RelativeUnits::wide, moment.calendar);
    // An empty time is left out, so no separator dangles after the brain's name. With neither part
    // the caption is empty, and accessibleFacts() skips it.
    if (!when.empty()) parts << QString::fromStdString(when);
    return parts.join(captionSeparator);
}

AccessibleFacts PendingWriteRow::accessibleFacts() const {
    QStringList parts{action_->text()};
    if (detail_ != nullptr) parts << detail_->text();
    if (!caption_->text().isEmpty()) parts << caption_->text();
    AccessibleFacts facts;
    facts.role = QAccessible::ListItem;
    facts.name = parts.join(QStringLiteral(", "));
    facts.actions = QStringList{discardText};
    return facts;
}

void PendingWriteRow::performAccessibleAction(const QString& name) {
    // The same constant is offered in accessibleFacts(), so the offered and the accepted name
    // cannot drift apart.
    if (name == discardText) discardSoon();
}

void PendingWriteRow::discardSoon() {
    // Deferred because the callback may remove this row, which must not happen while its button is
    // still delivering the click. An empty callback is ignored.
    if (discard_) callSoon(*this, discard_);
}

}  // namespace vevu
