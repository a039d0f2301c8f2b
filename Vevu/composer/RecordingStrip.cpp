/*
 * Draws the recording row and keeps it current with a one-shot timer that is started again at each
 * tick. A tick moves the level window on by one, reads the budget and calls present(), which
 * chooses the paused or the recording look for the mark, the labels and the meter. setClock() goes
 * straight to present(), so a pause shows without waiting for a tick, with the budget as last
 * read. The ticks go on while paused, and the levels keep moving.
 */
#include "Vevu/composer/RecordingStrip.hpp"

#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/AccessibleControl.hpp"
#include "kit/CachedDiscs.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TextStyles.hpp"
#include "kit/Waveform.hpp"
#include "storage/AttachmentRules.hpp"

namespace vevu {
namespace recording_strip {

constexpr int rowSpacing = 10;
constexpr int dotSide = 8;
constexpr QSize meterSize{140, 22};
constexpr double pausedMeterOpacity = 0.5;
const QString pausedText = QStringLiteral("Paused");

// The accent dot while recording, the amber pause bars while paused. The
// dot is decoration; the pause mark reads "Paused".
class StatusMark final : public QWidget, public AccessibleControl {
public:
    // Calls applyPaused directly, because setPaused(false) would find paused_ already false and
    // leave the widget without its fixed size.
    explicit StatusMark(QWidget* parent) : QWidget(parent) { applyPaused(false); }

    // Asked at every tick of the clock: only a change re-sizes and repaints.
    void setPaused(bool paused) {
        if (paused != paused_) applyPaused(paused);
    }
    [[nodiscard]] bool paused() const { return paused_; }
    [[nodiscard]] AccessibleFacts accessibleFacts() const override {
        return {QAccessible::Graphic, paused_ ? pausedText : QString()};
    }

protected:
    void applyPaused(bool paused) {
        paused_ = paused;
        const int side = paused ? static_cast<int>(std::ceil(iconSide(pauseFont()))) : dotSide;
        setFixedSize(side, side);
        hideFromAccessibility(*this, !paused);
        update();
    }

    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!paused_) {
            paintDisc(painter, QRectF(rect()), roleColor(ColorRole::accent, *this));
            return;
        }
        // Two upright bars with round corners, as a pause symbol is drawn.
        const QRectF box(rect());
        // In a box 20 wide a bar is 5.6 and the gap 3.6, so the left bar starts at 10 - 1.8 - 5.6
        // = 2.6 and the right one ends at 17.4, which centres the pair.
        const qreal bar = box.width() * 0.28;
        const qreal gap = box.width() * 0.18;
        const qreal left = box.center().x() - gap / 2 - bar;
        const QRectF first(left, box.top() + box.height() * 0.12, bar, box.height() * 0.76);
        const QColor amber = roleColor(ColorRole::amber, *this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(amber);
        painter.drawRoundedRect(first, bar * 0.25, bar * 0.25);
        painter.drawRoundedRect(first.translated(bar + gap, 0), bar * 0.25, bar * 0.25);
    }

private:
    [[nodiscard]] QFont pauseFont() const { return textStyleFont(TextStyle::caption, font()); }

    bool paused_ = false;
};

}  // namespace recording_strip

// The functions hold the model by reference, so it must outlive any strip that calls them. The
// microphone is looked up at each call; while there is none, the budget is VoiceBudget(0, 0).
RecordingMeter RecordingMeter::of(AppModel& model) {
    return RecordingMeter{
        [&model] { return model.runtime().clock().nowMillis(); },
        [&model] { return model.recordingLevel(); },
        [&model](double now) { return model.mic ? model.mic->budget(now) : VoiceBudget(0, 0); },
    };
}

RecordingStrip::RecordingStrip(RecordingClock clock, RecordingMeter meter, const OneShotTimerFactory& timers,
                               QWidget* parent)
    : QWidget(parent),
      clock_(std::move(clock)),
      meter_(std::move(meter)),
      levels_(levelCount, 0.0),
      mark_(new recording_strip::StatusMark(this)),
      time_(new TextLabel(QString(), TextStyle::title3, ColorRole::primary, this)),
      status_(new TextLabel(QString(), TextStyle::caption, ColorRole::secondaryLabel, this)),
      waveform_(new Waveform(levels_, ColorRole::accent, this)),
      timer_(timers()) {
    time_->setWeight(QFont::DemiBold);
    time_->setLineLimit(1);
    status_->setLineLimit(1);
    waveform_->setFixedSize(recording_strip::meterSize);
    // present() casts graphicsEffect() to this type without a check, so the effect must be set
    // before the first present() below and must not be replaced by another kind.
    waveform_->setGraphicsEffect(new QGraphicsOpacityEffect(waveform_));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(recording_strip::rowSpacing);
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    row->addWidget(time_, 0, Qt::AlignVCenter);
    row->addWidget(status_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(waveform_, 0, Qt::AlignVCenter);

    present(meter_.now());
    timer_->start(tickInterval, [this] { tick(); });
}

RecordingStrip::~RecordingStrip() { timer_->stop(); }

void RecordingStrip::setClock(RecordingClock clock) {
    clock_ = std::move(clock);
    present(meter_.now());
}

void RecordingStrip::tick() {
    // Started before the work, so the time the work takes is not added to the interval.
    timer_->start(tickInterval, [this] { tick(); });
    const double now = meter_.now();
    // Drops the oldest level and keeps the count: 0.1, 0.2, 0.3 followed by a new 0.4 becomes 0.2,
    // 0.3, 0.4.
    std::shift_left(levels_.begin(), levels_.end(), 1);
    levels_.back() = meter_.level();
    budget_ = meter_.budget(now);
    waveform_->setLevels(levels_);
    present(now);
}

void RecordingStrip::present(double now) {
    const bool paused = clock_.isPaused;
    const QString time = QString::fromStdString(AttachmentRules::formatDuration(clock_.elapsed(now) * 1000));
    static_cast<recording_strip::StatusMark*>(mark_)->setPaused(paused);
    time_->setText(time);
    // The state is put in words here because the dot is hidden from assistive technology and the
    // digits alone do not tell it.
    time_->setAccessibleName((paused ? QStringLiteral("Paused, ") : QStringLiteral("Recording, ")) + time);
    if (paused) {
        status_->setText(recording_strip::pausedText);
        status_->setWeight(QFont::DemiBold);
        status_->setColorRole(ColorRole::amber);
    } else {
        status_->setText(QString::fromStdString(budget_.totalLabel()));
        // Drops the DemiBold of the paused branch. Both looks share one label, so each branch has
        // to set text, weight and colour.
        status_->setWeight(std::nullopt);
        status_->setColorRole(ColorRole::secondaryLabel);
    }
    // While paused the mark already reads "Paused", so the label with the same word is hidden to
    // keep it from being read twice.
    hideFromAccessibility(*status_, paused);
    waveform_->setColorRole(paused ? ColorRole::secondaryLabel : ColorRole::accent);
    // Off while recording: an effect at full opacity still repaints the
    // meter through an offscreen copy.
    auto* fade = static_cast<QGraphicsOpacityEffect*>(waveform_->graphicsEffect());
    fade->setOpacity(recording_strip::pausedMeterOpacity);
    fade->setEnabled(paused);
}

}  // namespace vevu
