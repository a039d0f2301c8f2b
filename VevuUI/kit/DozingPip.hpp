// Pip asleep in its pocket: eyes closed, a z drifting up beside the head,
// breathing slowly (the head sinks and rises once every 5.2 seconds). Shown
// still, at mid-breath, when told to be still or while reduce motion is on;
// when the lock opens the head pops up, the eyes open and the z is gone.
// The breathing runs only while the figure is shown and not still: a hidden
// figure costs no animation ticks, and it breathes in from the start when it
// comes back.
#pragma once

#include <QEasingCurve>
#include <QWidget>

class QVariantAnimation;

namespace vevu {

// The figure's moving parts at one phase of a breath, in grid units (one
// unit is the figure's side / 78); y grows downward.
struct DozingPose {
    qreal headDown = 0;  // negative: up
    bool eyesOpen = false;
    qreal zOpacity = 0;
    qreal zRight = 0;
    qreal zUp = 0;

    // Phase 0 is breathed out, 1 breathed in; opening overrides the phase.
    [[nodiscard]] static DozingPose at(qreal phase, bool opening);
};

class DozingPip : public QWidget {
public:
    // Half a breath; a whole one goes 0 -> 1 -> 0.
    static constexpr int halfBreathMs = 2600;
    // The phase shown while still.
    static constexpr qreal stillPhase = 0.5;

    // The ease of each half breath.
    [[nodiscard]] static QEasingCurve breathEasing();

    DozingPip(qreal size, bool opening, bool still, QWidget* parent = nullptr);
    ~DozingPip() override;

    void setOpening(bool opening);
    [[nodiscard]] bool opening() const { return opening_; }
    void setStill(bool still);
    [[nodiscard]] bool still() const { return still_; }

    // The phase drawn now.
    [[nodiscard]] qreal phase() const { return phase_; }
    [[nodiscard]] bool isBreathing() const;
    // The square the figure is drawn in, 1.15 x size across, centred.
    [[nodiscard]] QRectF figureFrame() const;

    [[nodiscard]] QSize sizeHint() const override;

    // Draws the figure at a phase into the square `frame` (fitted 68 : 78 and
    // centred in it).
    static void paintFigure(QPainter& painter, const QRectF& frame, qreal phase, bool opening);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    [[nodiscard]] bool shouldBreathe() const;
    // Starts or stops the breathing to match the figure's state; a new
    // breath starts at phase 0.
    void followState();
    void showPhase(qreal phase);

    qreal side_;
    bool opening_;
    bool still_;
    qreal phase_ = stillPhase;
    QVariantAnimation* breath_;
};

}  // namespace vevu
