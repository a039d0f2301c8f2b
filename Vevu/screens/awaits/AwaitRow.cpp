/*
 * Lays out an await card's row and fills it from its facts. The constructor places the widgets
 * with empty texts and then calls show(), the same step setFacts() uses, so a new row and an
 * updated one are filled alike. The spoken texts are built from the stored facts, not from the
 * labels, which is why facts_ is replaced before each redraw.
 */
#include "Vevu/screens/awaits/AwaitRow.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Vevu/screens/awaits/AwaitChip.hpp"
#include "Vevu/screens/awaits/AwaitTargetIcon.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

QString qText(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

// The two chips take chips_ as their parent, so chips_ has to stay declared before them in the
// class: members are initialised in declaration order.
AwaitRow::AwaitRow(const AwaitRowFacts& facts, QWidget* parent)
    : QWidget(parent),
      facts_(facts),
      icon_(new AwaitTargetIcon(facts.target, this)),
      title_(new TextLabel(QString(), TextStyle::body, ColorRole::primary, this)),
      line_(new TextLabel(QString(), TextStyle::callout, ColorRole::secondary, this)),
      chips_(new QWidget(this)),
      checkOnChip_(new AwaitChip(QString(), CheckOnState::none, chips_)),
      neededByChip_(new AwaitChip(QString(), CheckOnState::later, chips_)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(lineSpacing);
    title_->setWeight(QFont::DemiBold);
    texts->addWidget(title_);
    texts->addWidget(line_);
    auto* chipRow = new QHBoxLayout(chips_);
    chipRow->setContentsMargins(0, 2, 0, 0);
    chipRow->setSpacing(chipSpacing);
    chipRow->addWidget(checkOnChip_, 0, Qt::AlignVCenter);
    chipRow->addWidget(neededByChip_, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the chips together at the leading edge.
    chipRow->addStretch(1);
    texts->addWidget(chips_);
    row->addLayout(texts, 1);
    // The card reads as one element: its parts say nothing of their own.
    for (QWidget* part :
         {static_cast<QWidget*>(icon_), static_cast<QWidget*>(title_), static_cast<QWidget*>(line_), chips_}) {
        hideFromAccessibility(*part);
    }
    show(facts_);
}

void AwaitRow::setFacts(const AwaitRowFacts& facts) {
    // Equal facts change nothing, so a caller can pass fresh facts on every draw without touching
    // the widgets.
    if (facts == facts_) return;
    facts_ = facts;
    show(facts_);
}

// This overload fills the row; it doesn't make the row itself visible as QWidget's show() does.
void AwaitRow::show(const AwaitRowFacts& facts) {
    icon_->setTarget(facts.target);
    icon_->setFaded(!facts.active);
    title_->setText(qText(facts.title));
    title_->setColorRole(facts.active ? ColorRole::primary : ColorRole::secondary);
    line_->setText(qText(facts.line));
    // The whole strip follows the check-on chip, so a needed-by chip without one would stay
    // unseen. awaitRowFacts sets the check-on chip for every active await, which keeps the two in
    // step.
    chips_->setVisible(facts.checkOnChip.has_value());
    if (facts.checkOnChip) checkOnChip_->show(qText(facts.checkOnChip->text), facts.checkOnChip->state);
    neededByChip_->setVisible(facts.neededByChip.has_value());
    if (facts.neededByChip) neededByChip_->show(qText(facts.neededByChip->text), facts.neededByChip->state);
}

QString AwaitRow::spokenLabel() const {
    QStringList parts{qText(facts_.title), qText(facts_.line)};
    // Empty parts are dropped before joining: the title "Passport" with no line reads "Passport",
    // not "Passport, ".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

// Empty for an ended await, whose facts carry no chips.
QString AwaitRow::spokenDates() const {
    QStringList parts;
    if (facts_.checkOnChip) parts << qText(facts_.checkOnChip->text);
    if (facts_.neededByChip) parts << qText(facts_.neededByChip->text);
    return parts.join(QStringLiteral(", "));
}

}  // namespace vevu
