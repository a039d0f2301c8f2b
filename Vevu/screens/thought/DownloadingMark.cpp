/*
 * Draws an open ring and turns it with an endlessly looping animation. Showing, hiding and a
 * change of the reduce-motion setting all pass through followMotion, which starts or stops that
 * animation; each animation step only asks for a repaint. paintEvent reads the angle from the
 * animation itself, so none is stored here.
 */
#include "Vevu/screens/thought/DownloadingMark.hpp"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PlainText.hpp"
#include "kit/ReduceMotion.hpp"

namespace vevu {

namespace {

constexpr int turnMilliseconds = 1000;
constexpr int arcSpan = 270;  // degrees: an open ring
constexpr qreal strokeShare = 0.14;

}  // namespace

DownloadingMark::DownloadingMark(TextStyle style, QWidget* parent)
    : QWidget(parent), style_(style), turn_(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPlainToolTip(*this, name);
    turn_->setStartValue(0.0);
    turn_->setEndValue(360.0);
    turn_->setDuration(turnMilliseconds);
    turn_->setLoopCount(-1);
    connect(turn_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, [this] { followMotion(); });
}

bool DownloadingMark::isTurning() const { return turn_->state() == QAbstractAnimation::Running; }

QSize DownloadingMark::sizeHint() const {
    const auto side = static_cast<int>(std::ceil(iconSide(textStyleFont(style_, font()))));
    return {side, side};
}

AccessibleFacts DownloadingMark::accessibleFacts() const { return {QAccessible::ProgressBar, name}; }

void DownloadingMark::followMotion() {
    if (isVisible() && !ReduceMotion::isOn()) {
        if (!isTurning()) turn_->start();
    } else {
        turn_->stop();
    }
    // Stopping reports no new value, so this repaint is what puts the ring back at its resting
    // angle.
    update();
}

void DownloadingMark::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followMotion();
}

void DownloadingMark::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    followMotion();
}

void DownloadingMark::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    // A side of 20 gives a stroke of 2.8; below a side of about 10.7 the floor of 1.5 takes over.
    const qreal stroke = std::max<qreal>(1.5, side * strokeShare);
    // The pen paints half its width outside the arc's line, so the inset keeps the ring within the
    // widget.
    const QRectF ring =
        QRectF((width() - side) / 2, (height() - side) / 2, side, side).adjusted(stroke, stroke, -stroke, -stroke);
    QPen pen(roleColor(ColorRole::secondary, *this), stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const double turned = isTurning() ? turn_->currentValue().toDouble() : 0.0;
    // drawArc counts sixteenths of a degree, anticlockwise from three o'clock, so 90 * 16 = 1440
    // is the top. Taking the turn away moves clockwise: at 90 degrees turned the start is 1440 -
    // 1440 = 0, three o'clock.
    const int start = 90 * 16 - static_cast<int>(std::lround(turned * 16));
    painter.drawArc(ring, start, -arcSpan * 16);
}

}  // namespace vevu
