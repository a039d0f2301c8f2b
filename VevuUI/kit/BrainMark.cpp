/*
 * Shows a brain's mark at an edge that follows a text style. The public constructors reduce their
 * input to a BrainMarkLook, so the widget keeps no reference to the brain; scaledSize() then feeds
 * both the size hint and the painting, which paintBrainMark() does.
 */
#include "kit/BrainMark.hpp"

#include <QEvent>
#include <QPainter>

#include <cmath>

#include "kit/AccessibilityHidden.hpp"
#include "kit/WidgetAppearance.hpp"
#include "model/Brain.hpp"

namespace vevu {

BrainMark::BrainMark(const Brain& brain, double size, TextStyle relativeTo, QWidget* parent)
    : BrainMark(BrainMarkLook::of(brain), size, relativeTo, parent) {}

BrainMark::BrainMark(std::string_view color, std::optional<std::string_view> emoji, double size, TextStyle relativeTo,
                     QWidget* parent)
    : BrainMark(BrainMarkLook::of(color, emoji), size, relativeTo, parent) {}

BrainMark::BrainMark(BrainMarkLook look, double size, TextStyle relativeTo, QWidget* parent)
    : QWidget(parent), look_(std::move(look)), size_(clampedBrainMarkSize(size)), relativeTo_(relativeTo) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hideFromAccessibility(*this);
}

// Clamped again because scaling can push a size already within the limit past it.
double BrainMark::scaledSize() const { return clampedBrainMarkSize(scaledToTextStyle(size_, relativeTo_, font())); }

QSize BrainMark::sizeHint() const {
    // Within 0…maxBrainMarkSize, so the rounded-up edge fits an int.
    const int edge = static_cast<int>(std::ceil(scaledSize()));
    return {edge, edge};
}

void BrainMark::paintEvent(QPaintEvent* /*event*/) {
    const double side = scaledSize();
    // The square keeps the unrounded side: 20.4 is centred in a widget 21 wide.
    QRectF square(0, 0, side, side);
    square.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    paintBrainMark(painter, square, look_, appearanceOf(*this));
}

void BrainMark::changeEvent(QEvent* event) {
    // A new font changes scaledSize(), hence both the hint and the picture.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace vevu
