// The panel's fixed bottom strip, in small secondary text on a faint
// ground: the local tools listener's error when it has one (after an amber
// warning sign), then one row of the sync dot (forest while synced, grey
// otherwise), the sync status line ("Synced 5m ago", "Locked", ...) and the
// reminder of the capture shortcut. The status line follows the model and
// is written again every 30 seconds on the model's clock, so that its
// relative time moves on while nothing changes.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "Vevu/shell/poll/ClockPollTimers.hpp"
#include "kit/ObserveOnMain.hpp"

namespace vevu {

class AppModel;
class TextLabel;

class PanelFooter : public QWidget {
    Q_OBJECT

public:
    explicit PanelFooter(AppModel& model, QWidget* parent = nullptr);
    ~PanelFooter() override;

    [[nodiscard]] QWidget& listenerErrorRow() const { return *errorRow_; }
    [[nodiscard]] TextLabel& listenerErrorLabel() const { return *error_; }
    [[nodiscard]] QWidget& syncDot() const { return *dot_; }
    // Whether the dot shows the synced colour.
    [[nodiscard]] bool syncDotIsForest() const;
    [[nodiscard]] TextLabel& statusLabel() const { return *status_; }
    [[nodiscard]] TextLabel& shortcutLabel() const { return *shortcut_; }
    // How many times the status line was written.
    [[nodiscard]] int statusRefreshes() const { return refreshes_; }

    static constexpr double refreshSeconds = 30;
    static constexpr int spacing = 4;
    static constexpr int rowSpacing = 6;
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 9;
    static constexpr double groundOpacity = 0.03;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showListenerError();
    void refreshStatus();
    void armRefresh();

    AppModel& model_;
    QWidget* errorRow_;
    TextLabel* error_;
    QWidget* dot_;
    TextLabel* status_;
    TextLabel* shortcut_;
    int refreshes_ = 0;
    poll::ClockPollTimers timers_;
    std::unique_ptr<poll::PollTimer> tick_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
