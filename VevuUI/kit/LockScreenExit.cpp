/*
 * Swaps a leaving screen for a still picture of it and animates that picture away. A single
 * progress value from 0 to 1, already eased, drives both the fade and the growth in the overlay's
 * paint code. The overlay is a child of the screen's parent and owns the animation, so both go
 * when that parent does.
 */
#include "kit/LockScreenExit.hpp"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

#include <utility>

#include "kit/LockArt.hpp"

namespace vevu::LockScreenExit {

namespace {

constexpr qreal grownScale = 1.03;

QEasingCurve cubicBezier(QPointF first, QPointF second) {
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(first, second, QPointF(1, 1));
    return easing;
}

// The picture of the leaving screen, drawn grown and faded by the exit.
class ExitOverlay : public QWidget {
public:
    ExitOverlay(QWidget& parent, QPixmap picture, bool reduceMotion)
        : QWidget(&parent), picture_(std::move(picture)), reduceMotion_(reduceMotion) {
        // The overlay stays on top until the animation ends, so mouse events must pass through to
        // the widgets beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void showProgress(qreal progress) {
        progress_ = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(1 - progress_);
        const qreal scale = scaleAt(progress_, reduceMotion_);
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(scale, scale);
        // Moving the origin to the centre and back makes the picture grow evenly on all sides.
        // Halfway, the scale is 1.015, so the left edge of a 1000-point picture lies 7.5 points
        // outside the overlay and is clipped.
        painter.translate(-centre);
        painter.drawPixmap(QPointF(0, 0), picture_);
    }

private:
    QPixmap picture_;
    bool reduceMotion_;
    qreal progress_ = 0;
};

void wakeLockArt(QWidget& screen) {
    if (auto* art = qobject_cast<LockArt*>(&screen)) art->setOpening(true);
    // The search covers descendants only, which is why the screen itself is tested separately
    // above.
    for (LockArt* art : screen.findChildren<LockArt*>()) art->setOpening(true);
}

}  // namespace

Animation animation(bool reduceMotion) {
    if (reduceMotion) return {200, cubicBezier(QPointF(0, 0), QPointF(0.58, 1))};
    return {350, cubicBezier(QPointF(0.42, 0), QPointF(1, 1))};
}

qreal scaleAt(qreal progress, bool reduceMotion) { return reduceMotion ? 1 : 1 + (grownScale - 1) * progress; }

void remove(QWidget& screen, bool reduceMotion, std::function<void()> finished) {
    QWidget* parent = screen.parentWidget();
    if (parent == nullptr) {
        screen.hide();
        screen.deleteLater();
        if (finished) finished();
        return;
    }
    // Waking comes before the grab because the picture no longer changes once taken.
    wakeLockArt(screen);
    auto* overlay = new ExitOverlay(*parent, screen.grab(), reduceMotion);
    overlay->setGeometry(screen.geometry());
    screen.hide();
    screen.deleteLater();
    overlay->show();
    overlay->raise();

    const Animation exit = animation(reduceMotion);
    auto* fade = new QVariantAnimation(overlay);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(exit.durationMs);
    fade->setEasingCurve(exit.easing);
    QObject::connect(fade, &QVariantAnimation::valueChanged, overlay,
                     [overlay](const QVariant& value) { overlay->showProgress(value.toReal()); });
    QObject::connect(fade, &QVariantAnimation::finished, overlay, [overlay, finished = std::move(finished)] {
        // The animation sending this signal is the overlay's child, so the overlay is deleted
        // later rather than inside the handler. It is hidden first, so the callback already finds
        // it out of sight.
        overlay->hide();
        overlay->deleteLater();
        if (finished) finished();
    });
    fade->start(QAbstractAnimation::KeepWhenStopped);
}

}  // namespace vevu::LockScreenExit
