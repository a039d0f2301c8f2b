/*
 * Implements two custom-painted buttons that take clicks and pressed state from QAbstractButton.
 * Their setters return early on unchanged values, so repeated calls cost no repaint or layout
 * pass. A symbol button has a fixed size hint, so its changes need only a repaint, while the
 * submit button's size follows its title, hint and font, so a change to those must also reach the
 * layout.
 */
#include "Vevu/composer/ComposerButtons.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>

#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {
namespace {

constexpr double disabledOpacity = 0.4;

}  // namespace

ComposerSymbolButton::ComposerSymbolButton(QString symbol, ColorRole color, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), color_(color) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ComposerSymbolButton::setSymbol(const QString& symbol, ColorRole color) {
    if (symbol == symbol_ && color == color_) return;
    symbol_ = symbol;
    color_ = color;
    update();
}

void ComposerSymbolButton::setName(const QString& name, const QString& help) {
    // Done before the early return below: when the help text stays the same, a new name still has
    // to reach assistive technology.
    if (accessibleName() != name) setAccessibleName(name);
    const QString tip = help.isEmpty() ? name : help;
    if (tip == tip_) return;
    tip_ = tip;
    setPlainToolTip(*this, tip);
}

QSize ComposerSymbolButton::sizeHint() const { return {side, side}; }

void ComposerSymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dims through the painter, so the icon keeps its colour role when disabled.
    if (!isEnabled()) painter.setOpacity(disabledOpacity);
    const QRectF square(QPointF(0, 0), QSizeF(iconSide, iconSide));
    drawIcon(painter, square.translated(rect().center() - square.center()), symbol_, roleColor(color_, *this));
}

SubmitButton::SubmitButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void SubmitButton::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    setAccessibleName(title);
    // The title's width is part of sizeHint(). With update() alone the layout would keep the old
    // width for the new text.
    updateGeometry();
    update();
}

void SubmitButton::setHint(const QString& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    updateGeometry();
    update();
}

void SubmitButton::setHelp(const QString& help) {
    if (help == help_) return;
    help_ = help;
    setPlainToolTip(*this, help);
}

QFont SubmitButton::labelFont() const {
    QFont font = textStyleFont(TextStyle::callout, this->font());
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize SubmitButton::sizeHint() const {
    const QFontMetricsF metrics(labelFont());
    // paintEvent() computes the same sum with the same font, so the two must change together. A
    // title of 60.2 and a hint of 20.5 give 86.7 with the gap, rounded up to 87, and 111 with both
    // paddings.
    const double text = metrics.horizontalAdvance(title_) + gap + metrics.horizontalAdvance(hint_);
    return {static_cast<int>(std::ceil(text)) + 2 * horizontalPadding,
            static_cast<int>(std::ceil(metrics.height())) + 2 * verticalPadding};
}

void SubmitButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    const double corner = 6;
    if (isEnabled()) {
        painter.fillPath(roundedShape(shape, corner), roleColor(ColorRole::accent, *this));
    } else {
        painter.fillPath(roundedShape(shape, corner), roleColor(ColorRole::quaternaryFill, *this));
    }
    // The press tint lies over the fill already painted and under the text drawn next.
    if (isDown())
        painter.fillPath(roundedShape(shape, corner), withOpacity(roleColor(ColorRole::primary, *this), 0.12));
    const QColor text = isEnabled() ? roleColor(ColorRole::white, *this) : roleColor(ColorRole::tertiary, *this);
    painter.setFont(labelFont());
    const QFontMetricsF metrics(painter.font());
    const double width = metrics.horizontalAdvance(title_) + gap + metrics.horizontalAdvance(hint_);
    // The line is exactly as wide as title, gap and hint, so aligning one left and the other right
    // leaves the gap between them. In a button 111 wide with 86.7 of text it starts at 12.15.
    QRectF line((shape.width() - width) / 2, 0, width, shape.height());
    painter.setPen(text);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, title_);
    painter.setPen(withOpacity(text, hintOpacity));
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, hint_);
}

void SubmitButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // labelFont() derives from the widget's font, so a font change can alter the size hint.
    if (event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace vevu
