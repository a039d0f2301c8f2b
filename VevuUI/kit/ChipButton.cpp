/*
 * Measures and places a chip's items from the sizes its subclass reports, and switches it between
 * picture and button. sizeHint and itemRects use the same sizes, padding and spacing, so the space
 * asked for matches the places given. setAction changes mouse handling, focus and cursor together,
 * and the accessible role follows from the same test.
 */
#include "kit/ChipButton.hpp"

#include <QEvent>
#include <QPainter>

#include <algorithm>

#include "kit/PixelRounding.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

// The row's width and height: the items and the spacing between them.
[[nodiscard]] QSizeF rowSize(const std::vector<QSizeF>& items) {
    qreal width = 0;
    qreal height = 0;
    for (const QSizeF& item : items) {
        width += item.width();
        height = std::max(height, item.height());
    }
    // Three items have two gaps, 10 points. The size is unsigned, so without the test an empty row
    // would wrap round to a huge width.
    if (items.size() > 1) width += ChipButton::itemSpacing * static_cast<qreal>(items.size() - 1);
    return {width, height};
}

}  // namespace

ChipButton::ChipButton(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Runs the branch without an action, so a new chip starts out passing clicks through and
    // refusing focus.
    setAction({});
    // Connected once: action_ is read at each click, so setAction never has to reconnect.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
}

void ChipButton::setAction(std::function<void()> action) {
    action_ = std::move(action);
    const bool clickable = hasAction();
    setAttribute(Qt::WA_TransparentForMouseEvents, !clickable);
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    // Changing the focus policy does not take away focus the chip already holds.
    if (!clickable) clearFocus();
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

AccessibleFacts ChipButton::accessibleFacts() const {
    const bool selected = isChipSelected();
    return {hasAction() ? QAccessible::Button : QAccessible::StaticText, accessibleLabel(), selected, selected};
}

QSize ChipButton::sizeHint() const {
    const QSizeF row = rowSize(itemSizes());
    return {ceilToInt(row.width() + 2 * horizontalPadding), ceilToInt(row.height() + 2 * verticalPadding)};
}

QFont ChipButton::chipFont() const {
    QFont font = textStyleFont(TextStyle::footnote, this->font());
    font.setWeight(QFont::Medium);
    return font;
}

std::vector<QRectF> ChipButton::itemRects() const {
    std::vector<QRectF> rects;
    const qreal middle = height() / 2.0;
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    qreal x = horizontalPadding;
    for (const QSizeF& item : itemSizes()) {
        // In a mirrored chip 100 wide, a first item 20 wide starts at 100 - 10 - 20 = 70 and ends
        // 10 short of the right edge.
        const qreal left = mirrored ? width() - x - item.width() : x;
        rects.emplace_back(left, middle - item.height() / 2, item.width(), item.height());
        x += item.width() + itemSpacing;
    }
    return rects;
}

void ChipButton::paintFocusRing(QPainter& painter) const {
    if (!hasFocus() || !hasAction()) return;
    const QRectF capsule = rect();
    strokeBorder(painter, capsule, capsule.height() / 2, VevuMetrics::focusRingWidth,
                 palette().color(QPalette::Highlight));
}

void ChipButton::changeEvent(QEvent* event) {
    // chipFont builds on the widget's font, so the items may change size and the layout has to ask
    // for sizeHint again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QAbstractButton::changeEvent(event);
}

}  // namespace vevu
