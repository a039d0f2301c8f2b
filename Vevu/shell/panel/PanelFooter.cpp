/*
 * Builds the panel's bottom strip and keeps its error row, sync dot and status line in step with
 * the model. Two paths lead to refreshStatus: a change in one of five observed values, and a
 * one-shot timer that arms itself again after each tick. The listener's error has its own
 * observation and touches only the error row. Both kinds of callback hold a plain pointer to the
 * footer, so the destructor stops them before anything else goes.
 */
#include "Vevu/shell/panel/PanelFooter.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdint>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "identity/CaptureHotkey.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

constexpr int syncDotSide = 6;

// The sync dot: a decoration, the status line beside it says it in words.
class FooterSyncDot final : public QWidget {
public:
    FooterSyncDot() {
        setFixedSize(syncDotSide, syncDotSide);
        hideFromAccessibility(*this);
    }

    void setForest(bool forest) {
        // An unchanged colour asks for no repaint, which matters because refreshStatus calls this
        // at each tick.
        if (forest == forest_) return;
        forest_ = forest;
        update();
    }
    [[nodiscard]] bool forest() const { return forest_; }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(roleColor(forest_ ? ColorRole::forest : ColorRole::secondary, *this));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    bool forest_ = false;
};

TextLabel* footerLine(const QString& text) {
    auto* label = new TextLabel(text, TextStyle::caption, ColorRole::secondary);
    label->setLineLimit(1);
    return label;
}

}  // namespace

PanelFooter::PanelFooter(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      errorRow_(new QWidget),
      error_(footerLine(QString())),
      dot_(new FooterSyncDot),
      status_(footerLine(QString())),
      shortcut_(footerLine(QString::fromStdString(std::string(CaptureHotkey::label) + " opens Vevu anywhere"))),
      timers_(model.runtime().clock(), model.runtime().mainExecutor()) {
    auto* errorLayout = new QHBoxLayout(errorRow_);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(rowSpacing);
    errorLayout->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), TextStyle::caption,
                                          ColorRole::amber, nullptr, SymbolPlacement::onTextLine));
    // The stretch gives the message all the width the warning sign leaves.
    errorLayout->addWidget(error_, 1);

    auto* statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(rowSpacing);
    statusRow->addWidget(dot_, 0, Qt::AlignVCenter);
    statusRow->addWidget(status_, 0, Qt::AlignVCenter);
    statusRow->addStretch(1);
    statusRow->addWidget(shortcut_, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(spacing);
    layout->addWidget(errorRow_);
    // The dot and the labels are created without a parent; adding their row to the footer's own
    // layout makes the footer their parent and owner.
    layout->addLayout(statusRow);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The first values are written here by hand, so the strip is complete before any observation
    // or tick arrives.
    showListenerError();
    refreshStatus();
    armRefresh();
    observations_.push_back(observeOnMain<std::optional<std::string>>(*this, model_.listenerError,
                                                                      [this](const auto&) { showListenerError(); }));
    // The generic parameter lets one callable serve observations of different value types; the
    // value is ignored because refreshStatus reads the model itself.
    const auto follow = [this](const auto&) { refreshStatus(); };
    observations_.push_back(observeOnMain<bool>(*this, model_.signedIn, follow));
    observations_.push_back(observeOnMain<std::optional<crypto::SymmetricKey>>(*this, model_.dek, follow));
    observations_.push_back(observeOnMain<bool>(*this, model_.online, follow));
    observations_.push_back(observeOnMain<std::int64_t>(*this, model_.syncFailures, follow));
    observations_.push_back(observeOnMain<std::optional<double>>(*this, model_.lastSyncedAt, follow));
}

// Resetting the timer disarms it and cancels its wake-up, so even a turn already posted to the
// main executor finds it disarmed and does not call back into the footer.
PanelFooter::~PanelFooter() {
    observations_.clear();
    tick_.reset();
}

// The cast holds because the constructor puts nothing but a FooterSyncDot in dot_.
bool PanelFooter::syncDotIsForest() const { return static_cast<const FooterSyncDot*>(dot_)->forest(); }

void PanelFooter::showListenerError() {
    const std::optional<std::string>& error = model_.listenerError.get();
    // An empty message counts as no error, so the warning sign does not stand alone; the hidden
    // row takes no space in the layout.
    const bool present = error && !error->empty();
    error_->setText(present ? QString::fromStdString(*error) : QString());
    errorRow_->setVisible(present);
}

void PanelFooter::refreshStatus() {
    ++refreshes_;
    status_->setText(QString::fromStdString(model_.syncStatusLine(model_.runtime().clock().nowMillis())));
    // Forest needs both a synced standing and a recorded sync time, so a synced standing with no
    // time yet still shows grey.
    static_cast<FooterSyncDot*>(dot_)->setForest(model_.syncState() == MacSyncSchedule::Standing::synced &&
                                                 model_.lastSyncedAt.get().has_value());
}

// Arming replaces the previous timer, so at most one tick is pending at a time.
void PanelFooter::armRefresh() {
    // One-shot on the model's continuous clock, armed again at each tick.
    tick_ = timers_.start(refreshSeconds, [this] {
        refreshStatus();
        // This destroys the timer whose callback is running. That works because the posted turn
        // holds its own copy of the callback, so the lambda outlives the timer object.
        armRefresh();
    });
}

void PanelFooter::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(roleColor(ColorRole::primary, *this), groundOpacity));
}

}  // namespace vevu
