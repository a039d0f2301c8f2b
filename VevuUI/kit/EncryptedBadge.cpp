/*
 * Draws a padlock with a title beside it, or the padlock alone when the title does not fit. Sizes
 * and painting both take their measurements from BadgeMetrics in badgeFont(), so the room asked
 * for matches what is drawn. The size hints offer the layout both forms, and the width actually
 * given decides between them at each paint.
 */
#include "kit/EncryptedBadge.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

namespace {

const QString badgeTitle = QStringLiteral("Encrypted");
const QString padlock = QStringLiteral("lock.fill");

// The widths of the label's parts in one font.
struct BadgeMetrics {
    qreal icon = 0;
    qreal title = 0;
    qreal lineHeight = 0;

    explicit BadgeMetrics(const QFont& font) {
        const QFontMetricsF metrics(font);
        icon = iconSide(font);
        title = metrics.horizontalAdvance(badgeTitle);
        lineHeight = metrics.height();
    }

    [[nodiscard]] qreal fullWidth() const { return icon + iconTextGap + title; }
};

}  // namespace

EncryptedBadge::EncryptedBadge(QWidget* parent) : QWidget(parent) {
    // The full form is the widest the layout should make it; it may shrink to minimumSizeHint(),
    // while the height stays fixed.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QFont EncryptedBadge::badgeFont() const { return textStyleFont(TextStyle::caption, font()); }

bool EncryptedBadge::showsTitle() const {
    // Compares with the same rounded-up width that sizeHint() asks for: a full width of 70.2 needs
    // 71, and a badge given its hint keeps its title.
    return contentsRect().width() >= ceilToInt(BadgeMetrics(badgeFont()).fullWidth());
}

QSize EncryptedBadge::sizeHint() const {
    const BadgeMetrics metrics(badgeFont());
    return QSize(ceilToInt(metrics.fullWidth()), ceilToInt(metrics.lineHeight)).grownBy(contentsMargins());
}

// Room for the padlock only, at the same line height, so losing the title does not change the
// badge's height.
QSize EncryptedBadge::minimumSizeHint() const {
    const BadgeMetrics metrics(badgeFont());
    return QSize(ceilToInt(metrics.icon), ceilToInt(metrics.lineHeight)).grownBy(contentsMargins());
}

// The title is reported even while only the padlock is drawn, so its meaning is not lost to a
// screen reader.
AccessibleFacts EncryptedBadge::accessibleFacts() const { return {QAccessible::StaticText, badgeTitle}; }

void EncryptedBadge::paintEvent(QPaintEvent* /*event*/) {
    const QFont font = badgeFont();
    const BadgeMetrics metrics(font);
    const bool withTitle = showsTitle();
    // The chosen form is centred in the space it is given.
    const QRectF area = contentsRect();
    // Centring uses the width of the chosen form: 60 in an area of 100 starts 20 in.
    const qreal width = withTitle ? metrics.fullWidth() : metrics.icon;
    const QPointF lineTopLeft(area.left() + (area.width() - width) / 2,
                              area.top() + (area.height() - metrics.lineHeight) / 2);
    const QColor forest = roleColor(ColorRole::forest, *this);

    QPainter painter(this);
    drawIcon(painter, iconSquareOnLine(font, lineTopLeft), padlock, forest);
    if (!withTitle) return;
    painter.setFont(font);
    painter.setPen(forest);
    // drawText() places text by its baseline, so the ascent is added to the line's top.
    const QPointF baseline(lineTopLeft.x() + metrics.icon + iconTextGap,
                           lineTopLeft.y() + QFontMetricsF(font).ascent());
    painter.drawText(baseline, badgeTitle);
}

void EncryptedBadge::changeEvent(QEvent* event) {
    // Both hints depend on the font, so the layout must read them again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

}  // namespace vevu
