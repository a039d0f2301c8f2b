/*
 * Measures and paints a titled push button itself, leaving the clicks and the pressed and focus
 * states to QPushButton. The setters store the title, symbol, text style or colour role and ask
 * for a repaint, and for a new layout too where the size can change. sizeHint and paintEvent both
 * measure through titleFont and contentWidth, so the width asked for is the width the content is
 * drawn at. The look decides padding, height, ink and background, and colours are resolved from
 * roles at each paint instead of being stored.
 */
#include "Vevu/shell/account/PanelButton.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <utility>

#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

constexpr double disabledOpacity = 0.45;
constexpr double pressedOpacity = 0.75;
constexpr double borderedFillOpacity = 0.07;
constexpr double borderedLineOpacity = 0.14;

}  // namespace

PanelButton::PanelButton(const QString& title, Look look, QWidget* parent) : QPushButton(parent), look_(look) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    if (look_ == Look::borderless) setCursor(Qt::PointingHandCursor);
    setTitle(title);
}

void PanelButton::setTitle(const QString& title) {
    // At construction title_ and text() are both empty, so the second condition lets even an empty
    // first title through to the calls below. Later, repeating a title that is shown stops here,
    // without a new layout or repaint.
    if (title == title_ && !text().isEmpty()) return;
    title_ = title;
    // QPushButton's own text, for what reads it (never drawn: paintEvent is
    // ours), with every "&" kept as typed.
    setText(mnemonicSafe(title));
    setAccessibleName(title);
    updateGeometry();
    update();
}

void PanelButton::setSymbol(std::optional<QString> symbol) {
    if (symbol == symbol_) return;
    symbol_ = std::move(symbol);
    updateGeometry();
    update();
}

void PanelButton::setTextStyle(TextStyle style, std::optional<QFont::Weight> weight) {
    style_ = style;
    weight_ = weight;
    updateGeometry();
    update();
}

void PanelButton::setColorRole(ColorRole role) {
    color_ = role;
    update();
}

QFont PanelButton::titleFont() const {
    QFont font = textStyleFont(style_, this->font());
    if (weight_) font.setWeight(*weight_);
    return font;
}

qreal PanelButton::contentWidth() const {
    const QFont font = titleFont();
    const qreal text = QFontMetricsF(font).horizontalAdvance(title_);
    // Without a symbol its gap goes too, so the title alone is centred.
    return symbol_ ? iconSide(font) + iconTextGap + text : text;
}

QSize PanelButton::sizeHint() const {
    const QFontMetricsF metrics(titleFont());
    const int padding = look_ == Look::borderless ? 0 : horizontalPadding;
    const int height = look_ == Look::borderless ? ceilToInt(metrics.height()) + 4 : largeControlHeight;
    return {ceilToInt(contentWidth()) + 2 * padding, height};
}

QSize PanelButton::minimumSizeHint() const {
    const QSize hint = sizeHint();
    const int padding = look_ == Look::borderless ? 0 : horizontalPadding;
    // May shrink to the padding plus one square of the line height, with the title elided on the
    // way. At a line height of 16 a bordered button goes down to 2 * 14 + 16 = 44, or stays at its
    // hint if that is narrower.
    return {std::min(hint.width(), 2 * padding + ceilToInt(QFontMetricsF(titleFont()).height())), hint.height()};
}

QColor PanelButton::ink() const {
    switch (look_) {
        case Look::prominent: return roleColor(ColorRole::white, *this);
        case Look::bordered: return roleColor(ColorRole::primary, *this);
        case Look::borderless: return roleColor(color_, *this);
    }
    return roleColor(ColorRole::primary, *this);
}

void PanelButton::paintBackground(QPainter& painter) const {
    const QRectF area = QRectF(rect());
    if (look_ == Look::prominent) {
        painter.fillPath(roundedShape(area, cornerRadius), roleColor(ColorRole::accent, *this));
    } else if (look_ == Look::bordered) {
        const QColor primary = roleColor(ColorRole::primary, *this);
        painter.fillPath(roundedShape(area, cornerRadius), withOpacity(primary, borderedFillOpacity));
        strokeBorder(painter, area, cornerRadius, 1, withOpacity(primary, borderedLineOpacity));
    }
}

void PanelButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so background, symbol and title fade together. Disabled wins
    // over pressed.
    if (!isEnabled())
        painter.setOpacity(disabledOpacity);
    else if (isDown())
        painter.setOpacity(pressedOpacity);
    paintBackground(painter);

    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    const qreal padding = look_ == Look::borderless ? 0 : horizontalPadding;
    const qreal room = std::max<qreal>(0, width() - 2 * padding);
    const qreal content = std::min(contentWidth(), room);
    const qreal lineTop = (height() - metrics.height()) / 2;
    // Centres the content in the room between the paddings. A bordered button 200 wide has 172 of
    // room, so content of 100 starts at 14 + 36 = 50. Content wider than the room was cut to it
    // above, so it starts at the padding and the title is elided.
    qreal left = padding + (room - content) / 2;
    const QColor color = ink();
    if (symbol_) {
        const QRectF square = iconSquareOnLine(font, {left, lineTop});
        // Positions are worked out left to right and mirrored only when drawn, so left must go on
        // from the unmirrored square.
        drawIcon(painter, QStyle::visualRect(layoutDirection(), rect(), square.toAlignedRect()), *symbol_, color);
        left = square.right() + iconTextGap;
    }
    const QRectF textRect(left, lineTop, std::max<qreal>(0, padding + room - left), metrics.height());
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = metrics.elidedText(title_, Qt::ElideRight, textRect.width());
    painter.drawText(QStyle::visualRect(layoutDirection(), rect(), textRect.toAlignedRect()),
                     Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
    if (hasFocus()) {
        // The focus ring keeps full strength on a pressed button.
        painter.setOpacity(1);
        strokeBorder(painter, rect(), VevuMetrics::focusRingRadius, VevuMetrics::focusRingWidth,
                     palette().color(QPalette::Highlight));
    }
}

void PanelButton::changeEvent(QEvent* event) {
    // titleFont derives from the widget's font, so the size hint changes with it.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QPushButton::changeEvent(event);
}

}  // namespace vevu
