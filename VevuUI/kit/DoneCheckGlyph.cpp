#include "kit/DoneCheckGlyph.hpp"

#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/CheckStroke.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/ReduceMotion.hpp"

namespace vevu {

namespace {

// QVariantAnimation takes whole milliseconds: 0.75 s becomes 750.
constexpr int celebrationMilliseconds = static_cast<int>(DoneCheckMotion::celebrationLength * 1000);

// The square of the area's shorter side, centred: where the circle is drawn.
[[nodiscard]] QRectF centredSquare(const QRectF& area) {
    // An area of 30 by 20 gives a square of 20 that starts 5 in from the left.
    const qreal side = std::min(area.width(), area.height());
    return {area.center().x() - side / 2, area.center().y() - side / 2, side, side};
}

[[nodiscard]] QRectF circleAround(QPointF centre, double diameter) {
    return {centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter};
}

}  // namespace

bool DoneCheckGlyph::plays(bool enabled) { return enabled && !ReduceMotion::isOn(); }

int DoneCheckGlyph::haloMargin(qreal side) {
    // The default progress is the rest frame, where the ring is at its widest though fully faded.
    // For a side of 20 the ring is 37 across with a line of 3.33, so (37 + 3.33 - 20) / 2 = 10.165
    // is needed on each side, rounded up to 11.
    const DoneCheckLayers widest = DoneCheckLayers::in(QRectF(0, 0, side, side), DoneCheckProgress{});
    return ceilToInt((widest.ringDiameter + widest.ringWidth - side) / 2);
}

DoneCheckGlyph::DoneCheckGlyph(Look look, Colors colors, int celebrate, bool enabled, QWidget* parent)
    : QWidget(parent), look_(look), colors_(std::move(colors)), celebrate_(celebrate), enabled_(enabled) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The animation only tells the time since the celebration began; every
    // frame is computed from it. A child object, it goes with the glyph.
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    // Start and end are in seconds and the default easing is linear, so the value is the time
    // elapsed; another easing curve here would distort the motion's own curves.
    animation_->setEndValue(DoneCheckMotion::celebrationLength);
    animation_->setDuration(celebrationMilliseconds);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& seconds) { showFrame(DoneCheckMotion::frameAt(seconds.toDouble())); });
    connect(animation_, &QVariantAnimation::finished, this, [this] { settle(); });
    // Reduce motion turned on mid-celebration ends it at rest.
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, [this](bool on) {
        // Turning reduce motion off again starts nothing; the next celebration waits for a new
        // counter value.
        if (on) settle();
    });
}

DoneCheckGlyph::~DoneCheckGlyph() = default;

void DoneCheckGlyph::setLook(Look look) {
    if (look_ == look) return;
    look_ = look;
    update();
}

void DoneCheckGlyph::setColors(Colors colors) {
    colors_ = std::move(colors);
    update();
}

void DoneCheckGlyph::setCelebrate(int celebrate) {
    // Setting the same value again must not replay, so an owner can pass its counter on at each
    // refresh. A different value counts as a change even when it is lower.
    if (celebrate_ == celebrate) return;
    celebrate_ = celebrate;
    celebrateNow();
}

// Read when the next celebration would start; one that is already running plays on to its end.
void DoneCheckGlyph::setCelebrationEnabled(bool enabled) { enabled_ = enabled; }

bool DoneCheckGlyph::isCelebrating() const { return animation_->state() == QAbstractAnimation::Running; }

void DoneCheckGlyph::celebrateNow() {
    // The new counter value is already stored here, so a celebration skipped now is not made up
    // for later.
    if (!plays(enabled_)) return;
    // A celebration that is still running starts over from its first frame.
    animation_->stop();
    // Shows the disc at 0.6 of its size at once, without waiting for the first tick.
    showFrame(DoneCheckMotion::frameAt(0));
    animation_->start();
}

void DoneCheckGlyph::showFrame(DoneCheckProgress progress) {
    progress_ = progress;
    // The other looks do not depend on progress_, so they need no repaint, but the frame is kept
    // in case the look becomes done midway.
    if (look_ == Look::done) update();
}

// Stops first, so that no later tick can replace the rest frame.
void DoneCheckGlyph::settle() {
    animation_->stop();
    showFrame(DoneCheckProgress{});
}

QColor DoneCheckGlyph::resolved(const Color& color) const {
    // Roles are looked up at each paint rather than stored as colours, so the result follows the
    // widget's current appearance.
    if (const auto* role = std::get_if<ColorRole>(&color)) return roleColor(*role, *this);
    return std::get<QColor>(color);
}

QSize DoneCheckGlyph::sizeHint() const {
    const int side = ceilToInt(iconSide(font()));
    return QSize(side, side).grownBy(contentsMargins());
}

void DoneCheckGlyph::paintEvent(QPaintEvent* /*event*/) {
    const QRectF area = contentsRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (look_) {
        case Look::open:
            drawIcon(painter, centredSquare(area), QStringLiteral("circle"), resolved(colors_.open));
            break;
        case Look::proposed:
            drawIcon(painter, centredSquare(area), QStringLiteral("circle.dashed"), resolved(colors_.proposed));
            break;
        case Look::done: paintDone(painter, area); break;
    }
}

// The disc over the (invisible) circle, the ring behind it, the check on top.
void DoneCheckGlyph::paintDone(QPainter& painter, const QRectF& area) const {
    const DoneCheckLayers layers = DoneCheckLayers::in(area, progress_);
    // An empty contents rectangle gives a side of 0, and nothing is drawn.
    if (!(layers.side > 0)) return;
    const QColor done = resolved(colors_.done);

    // At rest the halo is 1 and the opacity (1 - 1) × 0.5 = 0, so a settled glyph skips the ring.
    if (layers.ringOpacity > 0) {
        // Saving and restoring keeps the ring's opacity away from the disc and the check.
        painter.save();
        painter.setOpacity(layers.ringOpacity);
        QPen ring(done, layers.ringWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        ring.setMiterLimit(10);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circleAround(layers.centre, layers.ringDiameter));
        painter.restore();
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(done);
    // While the spring overshoots, the disc is briefly a little wider than the circle.
    painter.drawEllipse(circleAround(layers.centre, layers.discDiameter));

    const QPainterPath check = CheckStroke::trimmedPath(layers.checkRect, layers.checkFraction);
    if (check.isEmpty()) return;
    QPen stroke(roleColor(ColorRole::white, *this), layers.checkWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    stroke.setMiterLimit(10);
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}

void DoneCheckGlyph::changeEvent(QEvent* event) {
    // The size hint is computed from the font, so the layout has to ask for it again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}

}  // namespace vevu
