/*
 * A small button that shows either an icon or a short bold text, with a tinted fill while its
 * format is on. The owner sets the lit state through setOn; a click runs the given handler but
 * does not change that state itself. Size and painting both derive from the widget's current font,
 * so a font change leads to a new size hint as well as a repaint.
 */
#include "editor/RichFormatButton.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

// The widest text a button shows is a few letters; anything that measures
// wider than this still gets a frame of a sane size.
constexpr qreal widestText = 400;

}  // namespace

RichFormatButton::RichFormatButton(QString symbol, QString text, const QString& label, std::function<void()> press,
                                   QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), press_(std::move(press)) {
    // QAbstractButton reads "&" in its text as a shortcut mark, so the text is passed through
    // mnemonicSafe first and painted with TextHideMnemonic.
    setText(mnemonicSafe(text));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label);
    setPlainToolTip(*this, label);
    connect(this, &QAbstractButton::clicked, this, [this] { callSoon(*this, press_); });
}

void RichFormatButton::setOn(bool on) {
    // The format bar calls this for every button at each state change; without the early return
    // all of them would repaint and announce themselves each time.
    if (on == on_) return;
    on_ = on;
    update();
    QAccessible::State changed;
    // Marks which flag changed, not its new value, so it is true when the button goes off too.
    // `on_` is already updated by the time the change is announced.
    changed.selected = true;
    announceStateChange(*this, changed);
}

QFont RichFormatButton::textFont() const {
    QFont bold = textStyleFont(TextStyle::subheadline, font());
    bold.setWeight(QFont::Bold);
    return bold;
}

qreal RichFormatButton::symbolSide() const { return iconSide(textStyleFont(TextStyle::body, font())); }

QSize RichFormatButton::sizeHint() const {
    qreal width = 0;
    qreal height = 0;
    if (symbol_.isEmpty()) {
        const QFontMetricsF metrics(textFont());
        // Capped before the conversion to int below.
        width = std::min(metrics.horizontalAdvance(text()), widestText);
        height = metrics.height();
    } else {
        width = height = symbolSide();
    }
    // Both are small and positive here, so the rounding cannot overflow.
    return QSize(std::max(minimumWidth, static_cast<int>(std::ceil(width))),
                 std::max(minimumHeight, static_cast<int>(std::ceil(height))));
}

AccessibleFacts RichFormatButton::accessibleFacts() const { return {QAccessible::Button, accessibleName(), on_, on_}; }

void RichFormatButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    if (on_) {
        painter.fillPath(roundedShape(frame, cornerRadius),
                         withOpacity(roleColor(ColorRole::accent, *this), litFillOpacity));
    }
    const QColor foreground = roleColor(on_ ? ColorRole::accentText : ColorRole::primary, *this);
    if (symbol_.isEmpty()) {
        painter.setFont(textFont());
        painter.setPen(foreground);
        painter.drawText(frame, Qt::AlignCenter | Qt::TextHideMnemonic, text());
    } else {
        const qreal side = symbolSide();
        const QRectF square(frame.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        drawIcon(painter, square, symbol_, foreground);
    }
    // Drawn last, so the ring lies over the lit fill.
    if (hasFocus())
        strokeBorder(painter, frame, cornerRadius, VevuMetrics::focusRingWidth, palette().color(QPalette::Highlight));
}

void RichFormatButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The new size hint reaches the layout through updateGeometry; in the format bar, the row's
    // resulting layout request makes the bar adjust its own height.
    if (event->type() == QEvent::FontChange) updateGeometry();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) update();
}

}  // namespace vevu
