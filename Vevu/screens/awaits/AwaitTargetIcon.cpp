/*
 * Draws the round icon of what an await waits on: a faint disc with a symbol in its middle, both
 * in the secondary colour. The widget keeps only the symbol's name, the parked flag and the faded
 * flag, and asks for a repaint when one of them changes.
 */
#include "Vevu/screens/awaits/AwaitTargetIcon.hpp"

#include <QPainter>

#include <algorithm>

#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

AwaitTargetIcon::AwaitTargetIcon(const AwaitTarget& target, QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
    setTarget(target);
}

QString AwaitTargetIcon::symbolFor(const AwaitTarget& target) {
    // One overload for each kind of target: std::visit won't compile if a kind is added without a
    // symbol here.
    struct Pick {
        QString operator()(const AwaitTarget::People&) const { return QStringLiteral("person.2"); }
        QString operator()(const AwaitTarget::Event&) const { return QStringLiteral("calendar.badge.clock"); }
        QString operator()(const AwaitTarget::Thing&) const { return QStringLiteral("shippingbox"); }
        QString operator()(const AwaitTarget::Parked&) const { return QStringLiteral("pause"); }
    };
    return std::visit(Pick{}, target.value);
}

void AwaitTargetIcon::setTarget(const AwaitTarget& target) {
    const QString symbol = symbolFor(target);
    // Two targets of the same kind look alike, so going from one group of people to another needs
    // no repaint.
    if (symbol == symbol_ && target.isParked() == parked_) return;
    symbol_ = symbol;
    parked_ = target.isParked();
    update();
}

void AwaitTargetIcon::setFaded(bool faded) {
    if (faded == faded_) return;
    faded_ = faded;
    update();
}

QString AwaitTargetIcon::spokenName() const {
    return parked_ ? QStringLiteral("Parked") : QStringLiteral("Waiting on");
}

AccessibleFacts AwaitTargetIcon::accessibleFacts() const {
    AccessibleFacts facts;
    facts.role = QAccessible::Graphic;
    facts.name = spokenName();
    return facts;
}

void AwaitTargetIcon::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so it fades disc and symbol alike: the disc's 0.12 comes down
    // to about 0.07.
    if (faded_) painter.setOpacity(0.6);
    const QColor secondary = roleColor(ColorRole::secondary, *this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(secondary, 0.12));
    painter.drawEllipse(QRectF(rect()));
    // A symbol of footnote text, a little larger than a glyph beside it.
    const qreal glyph = std::min<qreal>(side - 10, textStyleSize(TextStyle::footnote, font()) * 1.2);
    // Centres the symbol. Its size is capped at side - 10, so a large font still leaves at least 5
    // pixels free on each side.
    const QRectF square((width() - glyph) / 2.0, (height() - glyph) / 2.0, glyph, glyph);
    drawIcon(painter, square, symbol_, secondary);
}

}  // namespace vevu
