/*
 * Measures and paints a chip of three items: a leading symbol, the title and a chevron. The sizes
 * it reports and the rectangles it paints into share one order, so a change to either method must
 * be matched in the other. Fonts and colours are looked up at each call and not stored.
 */
#include "kit/MoreChip.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include "kit/BrainGlyph.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

const QString numberSymbol = QStringLiteral("number");
const QString chevronSymbol = QStringLiteral("chevron.right");

}  // namespace

MoreChip::MoreChip(QString title, bool brainIcon, QWidget* parent)
    : ChipButton(parent), title_(std::move(title)), brainIcon_(brainIcon) {}

QFont MoreChip::chevronFont() const {
    // Starts from the widget's own font, so the chevron's size is derived from that font and not
    // from the chip's text font.
    QFont font = textStyleFont(TextStyle::caption2, this->font());
    font.setWeight(QFont::Bold);
    return font;
}

// The leading symbol takes the text's size, the chevron the size of bold
// caption 2.
std::vector<QSizeF> MoreChip::itemSizes() const {
    const QFont font = chipFont();
    const QFontMetricsF text(font);
    const qreal symbol = iconSide(font);
    const qreal chevron = iconSide(chevronFont());
    return {{symbol, symbol}, {text.horizontalAdvance(title_), text.height()}, {chevron, chevron}};
}

void MoreChip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = rect();
    // A radius of half the height makes the ends full half circles: 14 for a chip 28 high.
    strokeBorder(painter, capsule, capsule.height() / 2, VevuMetrics::borderWidth,
                 roleColor(ColorRole::quaternary, *this));

    const std::vector<QRectF> rects = itemRects();
    // The indices 0 to 2 below need exactly three rectangles; with any other number only the
    // border is drawn.
    if (rects.size() != 3) return;
    if (brainIcon_) {
        paintBrainGlyph(painter, rects[0], *this);
    } else {
        drawIcon(painter, rects[0], numberSymbol, roleColor(ColorRole::accentText, *this));
    }
    painter.setFont(chipFont());
    painter.setPen(roleColor(ColorRole::primary, *this));
    painter.drawText(rects[1], Qt::AlignCenter | Qt::TextSingleLine, title_);
    drawIcon(painter, rects[2], chevronSymbol, roleColor(ColorRole::tertiary, *this));
    paintFocusRing(painter);
}

}  // namespace vevu
