/*
 * Paints a rounded card whose rows each draw a symbol and two wrapped texts by hand. The legend
 * marks the highlighted secret through row opacity alone. A row measures and paints its texts with
 * the same helpers, fonts and column widths, so the height it gives the layout fits what it
 * paints; a change to one side must be made to the other.
 */
#include "forms/SecretsLegend.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/LabelLayout.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

constexpr qreal symbolColumn = 24;
constexpr qreal columnGap = 12;
constexpr qreal titleTextGap = 2;

// Lays a text out to wrap at a width. A row narrower than its fixed columns gives a negative
// width, which is raised to 0: a row 30 wide leaves 30 - 24 - 12 = -6.
[[nodiscard]] std::unique_ptr<LabelLayout> wrapped(const QString& text, const QFont& font, qreal width) {
    return std::make_unique<LabelLayout>(text, font, QList<QTextLayout::FormatRange>{}, std::nullopt,
                                         std::max<qreal>(width, 0), Qt::AlignLeading);
}

[[nodiscard]] qreal textColumnWidth(qreal rowWidth) { return rowWidth - symbolColumn - columnGap; }

}  // namespace

SecretsLegend::SecretsLegend(SecretKind highlight, QWidget* parent) : QWidget(parent), highlight_(highlight) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(rowSpacing);
    for (std::size_t index = 0; index < allSecretKinds.size(); ++index) {
        // Created without a parent; addWidget hands the row to the legend, which then deletes it.
        rows_[index] = new SecretsLegendRow(allSecretKinds[index]);
        column->addWidget(rows_[index]);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setHighlight(highlight);
}

void SecretsLegend::setHighlight(SecretKind highlight) {
    highlight_ = highlight;
    for (SecretsLegendRow* row : rows_) row->setOpacity(row->kind() == highlight ? 1.0 : fadedOpacity);
}

// Indexes by the enumerator's value, which works because allSecretKinds lists the kinds in
// enumerator order. A new or moved kind must keep the two in step.
SecretsLegendRow& SecretsLegend::row(SecretKind kind) const { return *rows_[static_cast<std::size_t>(kind)]; }

void SecretsLegend::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedShape(rect(), VevuMetrics::cardRadius), roleColor(ColorRole::surface, *this));
}

SecretsLegendRow::SecretsLegendRow(SecretKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SecretsLegendRow::setOpacity(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    // Opacity affects painting alone, so a repaint is enough and the layout is left as it was.
    update();
}

QFont SecretsLegendRow::titleFont() const {
    QFont font = textStyleFont(TextStyle::subheadline, this->font());
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont SecretsLegendRow::textFont() const { return textStyleFont(TextStyle::footnote, font()); }

// The symbol stands at the size of body text.
QFont SecretsLegendRow::symbolFont() const { return textStyleFont(TextStyle::body, font()); }

qreal SecretsLegendRow::stackHeight(qreal textWidth) const {
    return wrapped(legendTitle(kind_), titleFont(), textWidth)->height() + titleTextGap +
           wrapped(legendText(kind_), textFont(), textWidth)->height();
}

// Measures both texts without wrapping: the wider one sets the width, and the height is that of
// the two unwrapped texts, or of the symbol if taller.
QSize SecretsLegendRow::sizeHint() const {
    const qreal textWidth = std::max(wrapped(legendTitle(kind_), titleFont(), unboundedWidth)->naturalWidth(),
                                     wrapped(legendText(kind_), textFont(), unboundedWidth)->naturalWidth());
    return QSize(ceilToInt(symbolColumn + columnGap + textWidth), heightForWidth(ceilToInt(unboundedWidth)));
}

// Room for the fixed columns and an ellipsis, 36 plus the ellipsis's width, and for one symbol
// line; the height needed at a real width comes from heightForWidth.
QSize SecretsLegendRow::minimumSizeHint() const {
    const QFontMetricsF metrics(textFont());
    const qreal narrowest = symbolColumn + columnGap + metrics.horizontalAdvance(ellipsisCharacter);
    return QSize(ceilToInt(narrowest), ceilToInt(QFontMetricsF(symbolFont()).height()));
}

int SecretsLegendRow::heightForWidth(int width) const {
    const qreal symbolHeight = QFontMetricsF(symbolFont()).height();
    return ceilToInt(std::max(symbolHeight, stackHeight(textColumnWidth(width))));
}

AccessibleFacts SecretsLegendRow::accessibleFacts() const {
    return {QAccessible::StaticText, legendTitle(kind_) + QStringLiteral(", ") + legendText(kind_)};
}

void SecretsLegendRow::paintEvent(QPaintEvent* /*event*/) {
    const QRectF area = rect();
    const qreal textWidth = textColumnWidth(area.width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);

    // The symbol centred in its column, on the first line.
    const QFont symbolLine = symbolFont();
    const qreal side = iconSide(symbolLine);
    drawIcon(painter, iconSquareOnLine(symbolLine, QPointF(area.left() + (symbolColumn - side) / 2, area.top())),
             symbol(kind_), roleColor(color(kind_), *this));

    const qreal textLeft = area.left() + symbolColumn + columnGap;
    // Kept in a variable since its wrapped height decides where the second text starts.
    const auto title = wrapped(legendTitle(kind_), titleFont(), textWidth);
    painter.setPen(roleColor(ColorRole::primary, *this));
    title->draw(painter, QPointF(textLeft, area.top()));
    painter.setPen(roleColor(ColorRole::secondary, *this));
    wrapped(legendText(kind_), textFont(), textWidth)
        ->draw(painter, QPointF(textLeft, area.top() + title->height() + titleTextGap));
}

void SecretsLegendRow::changeEvent(QEvent* event) {
    // The size hints are computed from the font, so a new font must make the layout ask for them
    // again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

}  // namespace vevu
