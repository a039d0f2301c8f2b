/*
 * Connects Qt's layout protocol to the flow rules: the size hints of the shown items go to
 * flow::measure when Qt asks for a size and to flow::place when it sets the geometry. Spacing
 * stays fractional throughout, and rounding to pixels comes last. The size hint and the latest
 * height are cached until invalidate(), so whatever changes the items or the spacing has to call
 * it.
 */
#include "kit/FlowLayout.hpp"

#include <QSizeF>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "kit/FlowRules.hpp"

namespace vevu {

namespace {

// A measured length as whole pixels: rounded up, never negative, never
// beyond what a widget can be.
[[nodiscard]] int pixelsUp(double length) {
    if (!(length > 0)) return 0;  // also for NaN
    return static_cast<int>(std::min<double>(std::ceil(length), QWIDGETSIZE_MAX));
}

// A placed coordinate as a whole pixel, kept within the widget coordinate
// range.
[[nodiscard]] int nearestPixel(double coordinate) {
    constexpr double limit = QWIDGETSIZE_MAX;
    if (std::isnan(coordinate)) return 0;
    return static_cast<int>(std::lround(std::clamp(coordinate, -limit, limit)));
}

[[nodiscard]] double validSpacing(double spacing) { return spacing > 0 ? spacing : 0; }

}  // namespace

FlowLayout::FlowLayout(double spacing, QWidget* parent) : QLayout(parent), spacing_(validSpacing(spacing)) {}

// Goes through takeAt because the layout owns its items: an item taken out belongs to the caller,
// here to be deleted.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::setFlowSpacing(double spacing) {
    spacing_ = validSpacing(spacing);
    invalidate();
}

void FlowLayout::setSpacing(int spacing) { setFlowSpacing(spacing); }

// Halves round away from zero: a flow spacing of 4.5 reads as 5 here, while the lines are still
// laid out with 4.5.
int FlowLayout::spacing() const { return nearestPixel(spacing_); }

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

int FlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

std::pair<std::vector<QLayoutItem*>, std::vector<QSizeF>> FlowLayout::shownItems() const {
    std::vector<QLayoutItem*> shown;
    std::vector<QSizeF> sizes;
    shown.reserve(static_cast<std::size_t>(items_.size()));
    sizes.reserve(static_cast<std::size_t>(items_.size()));
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;  // a hidden widget
        shown.push_back(item);
        sizes.emplace_back(item->sizeHint());
    }
    return {std::move(shown), std::move(sizes)};
}

QSize FlowLayout::measuredAt(double innerWidth) const {
    // The temporary vectors live until the end of this statement, so the span passed to measure
    // stays valid.
    const QSizeF size = flow::measure(shownItems().second, innerWidth, spacing_);
    return {pixelsUp(size.width()), pixelsUp(size.height())};
}

int FlowLayout::heightForWidth(int width) const {
    if (lastHeightForWidth_ && lastHeightForWidth_->first == width) return lastHeightForWidth_->second;
    const QMargins margins = contentsMargins();
    // Negative when the margins exceed the width; items of positive width then take a line each,
    // and the height is still meaningful.
    const double inner = static_cast<double>(width) - margins.left() - margins.right();
    const int height = measuredAt(inner).height() + margins.top() + margins.bottom();
    lastHeightForWidth_ = {width, height};
    return height;
}

QSize FlowLayout::sizeHint() const {
    // With an infinite width nothing wraps, and measure returns the finite width of the single
    // line.
    if (!openSize_) openSize_ = measuredAt(flow::openWidth).grownBy(contentsMargins());
    return *openSize_;
}

QSize FlowLayout::minimumSize() const {
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    // Has to come first: contentsRect() derives from the rectangle stored here.
    QLayout::setGeometry(rect);
    const QRect bounds = contentsRect();
    const auto [shown, sizes] = shownItems();
    const std::vector<QPointF> corners = flow::place(sizes, QRectF(bounds), spacing_);
    const Qt::LayoutDirection direction =
        parentWidget() != nullptr ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Each corner is rounded from its exact position, so errors don't add up: widths of 10
        // with spacing 4.5 start at 0, 14.5 and 29, placed at 0, 15 and 29.
        const QRect placed(QPoint(nearestPixel(corners[i].x()), nearestPixel(corners[i].y())), sizes[i].toSize());
        shown[i]->setGeometry(QStyle::visualRect(direction, bounds, placed));
    }
}

void FlowLayout::invalidate() {
    lastHeightForWidth_.reset();
    openSize_.reset();
    QLayout::invalidate();
}

}  // namespace vevu
