// The bar under the window sidebar: a dot that is green while the vault
// syncs and has synced at least once, the sync status line (refreshed every
// 30 seconds while shown, so its age moves on when nothing else changes),
// and the button that opens the settings window.
#pragma once

#include <QWidget>

#include <vector>

#include "kit/ObserveOnMain.hpp"

namespace vevu {

class AppModel;
class IntervalTicker;
class SymbolButton;
class TextLabel;

class SyncDot : public QWidget {
public:
    explicit SyncDot(QWidget* parent = nullptr);
    void setSynced(bool synced);
    [[nodiscard]] bool synced() const noexcept { return synced_; }
    [[nodiscard]] QSize sizeHint() const override { return {7, 7}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool synced_ = false;
};

class SyncFooter : public QWidget {
public:
    explicit SyncFooter(AppModel& model, QWidget* parent = nullptr);

    [[nodiscard]] SyncDot& dot() const noexcept { return *dot_; }
    [[nodiscard]] TextLabel& status() const noexcept { return *status_; }
    [[nodiscard]] SymbolButton& settingsButton() const noexcept { return *settings_; }
    [[nodiscard]] IntervalTicker& ticker() const noexcept { return *ticker_; }

    static constexpr double refreshSeconds = 30;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    SyncDot* dot_;
    TextLabel* status_;
    SymbolButton* settings_;
    IntervalTicker* ticker_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
