/*
 * Builds a borderless popup window around one content widget and places it beside a control. The
 * layout ties the window's size to the content, open() measures that size before choosing a
 * position, and each hide ends in closed(). Content is set before open(), since the position
 * depends on its size.
 */
#include "kit/Popover.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "kit/Colors.hpp"

namespace vevu {

namespace {

constexpr int popoverBorderWidth = 1;

}  // namespace

Popover::Popover(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    auto* layout = new QVBoxLayout(this);
    // The margins leave the outermost pixels free for the border that paintEvent draws, so the
    // content never covers it.
    layout->setContentsMargins(popoverBorderWidth, popoverBorderWidth, popoverBorderWidth, popoverBorderWidth);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Popover::setContent(QWidget* content, std::optional<QSize> fixedSize) {
    if (content_ != nullptr) {
        layout()->removeWidget(content_);
        delete content_;
    }
    content_ = content;
    if (content_ == nullptr) return;
    if (fixedSize) content_->setFixedSize(*fixedSize);
    layout()->addWidget(content_);
}

void Popover::open(const QWidget& anchor) {
    const QRect bounds(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    const QScreen* screen = anchor.screen();
    // With no screen the usable area is empty, and placement() then puts the popover below the
    // control, flush with its left edge.
    const QRect usable = screen != nullptr ? screen->availableGeometry() : QRect(bounds.topLeft(), QSize(0, 0));
    adjustSize();
    const QRect place = placement(bounds, size(), usable);
    move(place.topLeft());
    show();
}

QRect Popover::placement(const QRect& anchor, const QSize& size, const QRect& screen) {
    // Centred on the control, then slid back within the screen's width
    // (left edge first when the popover is wider than the screen).
    int left = anchor.center().x() - size.width() / 2;
    // The right edge is held first and the left last, so the left wins. With a screen 1920 wide, a
    // popover of 280 wanted at 1709 moves to 1640.
    left = std::min(left, screen.x() + screen.width() - size.width());
    left = std::max(left, screen.x());
    const int below = anchor.y() + anchor.height() + anchorGap;
    const int above = anchor.y() - anchorGap - size.height();
    const bool fitsBelow = below + size.height() <= screen.y() + screen.height();
    const bool fitsAbove = above >= screen.y();
    const int top = !fitsBelow && fitsAbove ? above : below;
    return {QPoint(left, top), size};
}

void Popover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Escape, a click outside and a plain hide() all pass through here, which makes this the one
// source of closed().
void Popover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit closed();
}

void Popover::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), roleColor(ColorRole::windowBackground, *this));
    painter.setPen(QPen(roleColor(ColorRole::separator, *this), popoverBorderWidth));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel in, a line one pixel wide covers exactly the outermost pixels.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace vevu
