/*
 * Keeps a coloured dot and a status line in step with the model's sync state. Ticks of the timer,
 * changes of the observed model values and showing the widget all lead to refresh(), which reads
 * the model afresh and sets both parts. The timer is started on show and stopped on hide, while
 * the observations are held as long as the footer lives.
 */
#include "Vevu/shell/sidebar/SyncFooter.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/sidebar/IntervalTicker.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/CachedDiscs.hpp"
#include "kit/Colors.hpp"
#include "kit/PlainText.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

SyncDot::SyncDot(QWidget* parent) : QWidget(parent) {
    setFixedSize(7, 7);
    hideFromAccessibility(*this);
}

void SyncDot::setSynced(bool synced) {
    // refresh() calls this on every tick, so an unchanged state returns before a needless repaint.
    if (synced == synced_) return;
    synced_ = synced;
    update();
}

void SyncDot::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    paintDisc(painter, QRectF(rect()), roleColor(synced_ ? ColorRole::forest : ColorRole::secondary, *this));
}

SyncFooter::SyncFooter(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      dot_(new SyncDot(this)),
      status_(new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, this)),
      settings_(new SymbolButton(new SymbolView(QStringLiteral("gearshape"), TextStyle::body, ColorRole::secondary),
                                 QSize(22, 22), QStringLiteral("Settings"),
                                 [] {
                                     // The windows object may be absent, in which case the click
                                     // does nothing.
                                     if (VevuWindows* windows = VevuWindows::shared.data()) windows->showSettings();
                                 })),
      ticker_(new IntervalTicker(model.runtime().clock(), model.runtime().mainExecutor(), refreshSeconds, this)) {
    status_->setLineLimit(2);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(6);
    line->addWidget(dot_, 0, Qt::AlignVCenter);
    line->addWidget(status_, 1, Qt::AlignVCenter);
    line->addWidget(settings_, 0, Qt::AlignVCenter);

    connect(ticker_, &IntervalTicker::ticked, this, [this] { refresh(); });
    // The new value is ignored, because the line and the dot depend on several fields together and
    // refresh() reads them all.
    const auto changed = [this](const auto&) { refresh(); };
    observations_.push_back(observeOnMain<std::optional<double>>(*this, model.lastSyncedAt, changed));
    observations_.push_back(observeOnMain<std::int64_t>(*this, model.syncFailures, changed));
    observations_.push_back(observeOnMain<bool>(*this, model.online, changed));
    observations_.push_back(observeOnMain<bool>(*this, model.signedIn, changed));
    observations_.push_back(observeOnMain<std::optional<crypto::SymmetricKey>>(*this, model.dek, changed));
    // Fills the line and the dot at once, before any change or tick arrives.
    refresh();
}

void SyncFooter::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // No ticks come while hidden, so the age in the line may be out of date by now and is renewed
    // before the first tick.
    refresh();
    ticker_->start();
}

void SyncFooter::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ticker_->stop();
}

void SyncFooter::refresh() {
    // Both conditions count: a synced standing without a recorded last sync still leaves the dot
    // in the secondary colour.
    const bool synced =
        model_.syncState() == MacSyncSchedule::Standing::synced && model_.lastSyncedAt.get().has_value();
    dot_->setSynced(synced);
    const QString line = QString::fromStdString(model_.syncStatusLine(model_.runtime().clock().nowMillis()));
    status_->setText(line);
    setPlainToolTip(*status_, line);
}

}  // namespace vevu
