/*
 * A button whose picture is a child widget that paints itself, while the button draws only the
 * focus ring. The size hint covers both picture and minimum frame, and each resize centres the
 * picture again.
 */
#include "kit/SymbolButton.hpp"

#include <QPainter>

#include <algorithm>

#include "kit/CallSoon.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

SymbolButton::SymbolButton(QWidget* picture, QSize minimumFrame, const QString& name, std::function<void()> action,
                           QWidget* parent)
    : QAbstractButton(parent), picture_(picture), minimumFrame_(minimumFrame), action_(std::move(action)) {
    picture_->setParent(this);
    // Without this the picture would receive the presses that land on it, and the button would
    // miss them.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(name);
    setPlainToolTip(*this, name);
    connect(this, &QAbstractButton::clicked, this, [this] { callSoon(*this, action_); });
}

// The larger of each dimension: a 40 by 20 picture with a 28 by 28 minimum asks for 40 by 28.
QSize SymbolButton::sizeHint() const { return picture_->sizeHint().expandedTo(minimumFrame_); }

AccessibleFacts SymbolButton::accessibleFacts() const { return {QAccessible::Button, accessibleName()}; }

void SymbolButton::paintEvent(QPaintEvent* /*event*/) {
    if (!hasFocus()) return;
    QPainter painter(this);
    strokeBorder(painter, rect(), VevuMetrics::focusRingRadius, VevuMetrics::focusRingWidth,
                 palette().color(QPalette::Highlight));
}

void SymbolButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // The picture gets its size hint, cut to the button when that is smaller. A picture of 20 in a
    // button of 44 starts at 12.
    const QSize shown = picture_->sizeHint().boundedTo(size());
    picture_->setGeometry(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown));
}

}  // namespace vevu
