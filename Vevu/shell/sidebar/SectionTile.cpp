/*
 * Draws a tile from its title, symbol, tint, count and selection, and tells accessibility tools
 * when the last two change. The setters do nothing for an unchanged value; otherwise they store
 * it, ask for a repaint and announce it. Measuring and painting share the fonts and the spacing
 * constants, so a change to the layout in paintEvent() needs the same change in sizeHint().
 */
#include "Vevu/shell/sidebar/SectionTile.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/CachedDiscs.hpp"
#include "kit/Colors.hpp"
#include "kit/FontSize.hpp"
#include "kit/Icons.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

SectionTile::SectionTile(QString title, QString symbol, ColorRole tint, QWidget* parent)
    : QAbstractButton(parent), title_(std::move(title)), symbol_(std::move(symbol)), tint_(tint) {
    // Reached with Tab, while a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SectionTile::setCount(std::size_t count) {
    // Counts are set again on every recount, mostly unchanged; returning here saves the repaint
    // and keeps screen readers quiet.
    if (count == count_) return;
    count_ = count;
    update();
    // The count is part of the accessible name, as in "Today, 3", so a new count is a new name.
    announceNameChange(*this);
}

void SectionTile::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
    QAccessible::State changed;
    // Marks which state changed, not its new value, so it is set on deselection too;
    // accessibleFacts() gives the value.
    changed.selected = true;
    announceStateChange(*this, changed);
}

QFont SectionTile::numberFont() const {
    QFont font = textStyleFont(TextStyle::title3, this->font());
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont SectionTile::titleFont() const {
    QFont font = textStyleFont(TextStyle::callout, this->font());
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize SectionTile::sizeHint() const {
    const QFontMetricsF numbers(numberFont());
    const QFontMetricsF titles(titleFont());
    // The top line is as tall as the disc or the number, whichever is taller, so a large font
    // makes the tile grow.
    const qreal top = std::max<qreal>(discSide, numbers.height());
    const qreal height = padding + top + lineGap + titles.height() + padding;
    // The wider line decides: a number 20 wide needs 26 + 8 + 20 = 54, a title 60 wide wins, and
    // the padding makes it 80.
    const qreal width =
        padding +
        std::max(discSide + 8 + numbers.horizontalAdvance(QString::number(count_)), titles.horizontalAdvance(title_)) +
        padding;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

// Room across for the disc and its padding, 26 + 20 = 46; the title is elided when it does not
// fit, but the height is never given up.
QSize SectionTile::minimumSizeHint() const { return {discSide + 2 * padding, sizeHint().height()}; }

AccessibleFacts SectionTile::accessibleFacts() const {
    return AccessibleFacts{.role = QAccessible::Button,
                           .name = title_ + QStringLiteral(", ") + QString::number(count_),
                           .selectable = true,
                           .selected = selected_};
}

void SectionTile::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const QColor tint = roleColor(tint_, *this);
    const QColor white = roleColor(ColorRole::white, *this);
    const QColor primary = roleColor(ColorRole::primary, *this);

    // Selection swaps the whole scheme: accent fill with white ink, against surface fill with the
    // tint on the symbol and a faint border.
    painter.fillPath(roundedShape(box, cornerRadius),
                     roleColor(selected_ ? ColorRole::accentFill : ColorRole::surface, *this));
    if (!selected_) strokeBorder(painter, box, cornerRadius, 1, withOpacity(primary, 0.08));

    const QFont numbers = numberFont();
    const QFont titles = titleFont();
    const qreal topHeight = std::max<qreal>(discSide, QFontMetricsF(numbers).height());
    const QRectF disc(padding, padding + (topHeight - discSide) / 2, discSide, discSide);
    paintDisc(painter, disc, selected_ ? withOpacity(white, 0.22) : withOpacity(tint, 0.14));
    QFont symbolFont = font();
    setFontPixelSize(symbolFont, 13);
    const qreal side = iconSide(symbolFont);
    drawIcon(painter, QRectF(disc.center().x() - side / 2, disc.center().y() - side / 2, side, side), symbol_,
             selected_ ? white : tint);

    const QColor ink = selected_ ? white : primary;
    painter.setPen(ink);
    painter.setFont(numbers);
    // From 8 past the disc to the right padding: in a tile 120 wide the disc ends at 36, so the
    // box runs from 44 to 110.
    const QRectF numberBox(disc.right() + 8, padding, box.width() - disc.right() - 8 - padding, topHeight);
    painter.drawText(numberBox, Qt::AlignRight | Qt::AlignVCenter, QString::number(count_));

    painter.setFont(titles);
    const QRectF titleBox(padding, padding + topHeight + lineGap, box.width() - 2 * padding,
                          QFontMetricsF(titles).height());
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titles).elidedText(title_, Qt::ElideRight, titleBox.width()));
}

}  // namespace vevu
