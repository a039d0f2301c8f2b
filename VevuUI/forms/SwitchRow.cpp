/*
 * Keeps a check box showing the owner's state while passing on the user's clicks. A click on the
 * box and one on the label both end in the box's clicked signal, whose handler undoes the flip and
 * then reports the state asked for.
 */
#include "forms/SwitchRow.hpp"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <utility>

#include "kit/PlainText.hpp"

namespace vevu {

SwitchRow::SwitchRow(bool on, Flipped flipped, QWidget* parent)
    : QWidget(parent), box_(new QCheckBox(this)), flipped_(std::move(flipped)) {
    box_->setChecked(on);
    setFocusProxy(box_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
    // Clicking an off box checks it and asks for true; setOn(false) puts it back before
    // flipped_(true), so a setOn(true) made by the owner inside that call stays.
    QObject::connect(box_, &QCheckBox::clicked, this, [this](bool asked) {
        // Controlled: the owner decides what shows.
        setOn(!asked);
        if (flipped_) flipped_(asked);
    });
}

SwitchRow::SwitchRow(const QString& title, bool on, Flipped flipped, QWidget* parent)
    : SwitchRow(on, std::move(flipped), parent) {
    box_->setText(mnemonicSafe(title));
    box_->setAccessibleName(title);
    // The cast holds because the private constructor installed a QHBoxLayout.
    static_cast<QHBoxLayout*>(layout())->addStretch(1);
}

SwitchRow::SwitchRow(QWidget* label, const QString& accessibleName, bool on, Flipped flipped, QWidget* parent)
    : SwitchRow(on, std::move(flipped), parent) {
    label_ = label;
    label_->setParent(this);
    box_->setAccessibleName(accessibleName);
    static_cast<QHBoxLayout*>(layout())->addWidget(label_, 1);
}

void SwitchRow::setIndented(bool indented) { layout()->setContentsMargins(indented ? indent : 0, 0, 0, 0); }

void SwitchRow::setOn(bool on) {
    const QSignalBlocker quiet(box_);
    box_->setChecked(on);
}

void SwitchRow::mouseReleaseEvent(QMouseEvent* event) {
    if (label_ != nullptr && event->button() == Qt::LeftButton && box_->isEnabled() &&
        label_->geometry().contains(event->position().toPoint())) {
        box_->click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace vevu
